#include "battle/FightScene.h"

#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/TextRenderer.h"
#include "media/TextureManager.h"
#include "platform/Debug.h"
#include "ui/WindowActions.h"
#include "ui/windows/BattleWindows.h"
#include "ui/windows/PartyStatusWindows.h"

FightScene::FightScene() : StandInScene("GAMEOVER") {}

FightScene::~FightScene() = default;  // the windows' classes are complete here

void FightScene::SetUp() {
  ResetPartyPositions();
  // The old ones go before the new ones are made: with no manager left, the shared text
  // renderer is made afresh for the battle.
  battleText.reset();
  battleText = std::make_unique<TextRenderer>();
  battleText->SetPageFormat(512, 512, 32);
  actions.reset();
  actions = std::make_unique<ActionManager>();
}

void FightScene::Enter(std::string, std::intptr_t param) {
  entryParameter = param;
  SetUp();
  // Every battle starts with empty text pages.
  battleText->Reset();
  battleText->ClearPage();
}

void FightScene::Leave(std::string) {
  targetWindow.reset();
  commandMenu.reset();
  partyPanel.reset();
  ReleaseResources();
}

void FightScene::ReleaseResources() {
  if (!backgroundTexture.empty()) {
    TextureManager::Instance()->Release(backgroundTexture);
    backgroundTexture.clear();
  }
}

namespace {

constexpr int kKeyI = 23;  // the stand-in's treasure messages
constexpr int kKeyB = 48;  // the stand-in's command menu
constexpr const char* kAttack = "通常攻撃";

}  // namespace

int FightScene::Update(const InputFrame* input) {
  // While its actions run they take the keys: the stand-in reads none of its own.
  const bool busy = actions && !actions->IsFinished();
  if (actions) actions->Update();
  if (busy) return 0;
  if (UpdateTestWindows()) return 0;
  if (actions && GameSystem::Instance()->input.keys[kKeyI].pressCount == 1) {
    QueueTestMessages();
    return 0;
  }
  if (GameSystem::Instance()->input.keys[kKeyB].pressCount == 1) {
    OpenTestCommandMenu();
    return 0;
  }
  return StandInScene::Update(input);
}

void FightScene::QueueTestMessages() {
  auto* info = new InfoWindowAction("先手を取った！");
  info->startTime = GameTime();
  actions->timed.push_back(info);
  auto* pages = new RunWindowAction();
  std::vector<std::string> texts = {"敵は宝箱を落としていった", "\\sound宝箱取得",
                                    "宝箱を開けますか？\\tキーを押すと続きます。"};
  pages->Open(texts);
  pages->startTime = GameTime() + 100;
  actions->timed.push_back(pages);
}

void FightScene::DrawBackground(float depth, const float*) { placeholder::DrawQuad(Name(), depth, 0); }

void FightScene::DrawField(float depth, const float* offset) {
  if (actions) actions->Draw(depth, offset);
}

void FightScene::OpenTestCommandMenu() {
  PartyManager* party = GameSystem::Instance()->party;
  partyPanel = std::make_unique<BattlePartyStatusWindow>();
  partyPanel->Open(BattlePartyStatusWindow::kLayout, 0);
  partyPanel->Begin(0);
  commandMenu = std::make_unique<BattleCommandMenuWindow>();
  commandMenu->Open(BattleCommandMenuWindow::kLayout, 0);
  commandMenu->Refresh(reinterpret_cast<std::intptr_t>(party ? party->GetFirstPartyMember() : nullptr));
  commandMenu->Begin(0);
  commandMenu->backgroundColour[0] = commandMenu->backgroundColour[1] = commandMenu->backgroundColour[2] = 0;
  commandMenu->alpha = 0.5f;
}

bool FightScene::UpdateTestWindows() {
  if (targetWindow) {
    const int code = targetWindow->Update();
    if (code != 0) {
      Character* unit = code > 0 ? targetWindow->GetSelectedUnit() : nullptr;
      platform::DebugPrintf("FIGHT: target %s\n", unit ? unit->GetString(attr::kName).c_str() : "(cancelled)");
      targetWindow.reset();
      commandMenu.reset();
      partyPanel.reset();
    }
    return true;
  }
  if (!commandMenu) return false;
  if (commandMenu->Update() > 0) {
    const WindowElement* chosen = commandMenu->GetSelectedElement();
    const std::string text = chosen && chosen->ownedText ? *chosen->ownedText : std::string();
    platform::DebugPrintf("FIGHT: command %d %s\n", commandMenu->cursor, text.c_str());
    PartyManager* party = GameSystem::Instance()->party;
    if (text == kAttack && party && !party->party.empty()) {
      ResetPartyPositions();
      targetUnits = party->party;
      targetWindow = std::make_unique<BattleTargetWindow>();
      targetWindow->Open("", reinterpret_cast<std::intptr_t>(&targetUnits));
    } else {
      commandMenu.reset();
      partyPanel.reset();
    }
  }
  return true;
}

void FightScene::DrawWindows(float depth, const float* offset) {
  if (partyPanel) partyPanel->Draw(depth, offset);
  if (commandMenu) commandMenu->Draw(depth * 0.99f, offset);
  if (targetWindow) targetWindow->Draw(depth * 0.98f, offset);
}
