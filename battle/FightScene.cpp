#include "battle/FightScene.h"

#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "data/GameSystem.h"
#include "media/TextRenderer.h"
#include "media/TextureManager.h"
#include "ui/WindowActions.h"

FightScene::FightScene() : StandInScene("GAMEOVER") {}

FightScene::~FightScene() = default;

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

void FightScene::Leave(std::string) { ReleaseResources(); }

void FightScene::ReleaseResources() {
  if (!backgroundTexture.empty()) {
    TextureManager::Instance()->Release(backgroundTexture);
    backgroundTexture.clear();
  }
}

namespace {

constexpr int kKeyI = 23;  // the stand-in's treasure messages

}  // namespace

int FightScene::Update(const InputFrame* input) {
  // While its actions run they take the keys: the stand-in reads none of its own.
  const bool busy = actions && !actions->IsFinished();
  if (actions) actions->Update();
  if (busy) return 0;
  if (actions && GameSystem::Instance()->input.keys[kKeyI].pressCount == 1) {
    QueueTestMessages();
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

void FightScene::DrawWindows(float, const float*) {}
