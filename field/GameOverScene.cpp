#include "field/GameOverScene.h"

#include "app/ActionManager.h"
#include "app/actions/SpriteActions.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/FieldScene.h"
#include "field/TitleScene.h"
#include "field/TownScene.h"
#include "platform/Debug.h"

namespace {

constexpr float kPictureX = 320, kPictureY = 240;

// The picture as a lasting, non-blocking sprite on the draw layer; the next free step.
int CreateSpriteAction(ActionManager* manager, int step, const char* atlas, const char* picture, const float* at,
                       int layer) {
  auto* sprite = new SpriteAction;
  sprite->layer = layer;
  sprite->blocking = 0;
  sprite->Setup(atlas, picture, at[0], at[1], 1, 0xFFFFFFFFu);
  PushOrdered(manager, step, sprite);
  return step + 1;
}

}  // namespace

GameOverScene::GameOverScene() { seeThrough = 1; }
GameOverScene::~GameOverScene() = default;

void GameOverScene::Enter(std::string previousName, std::intptr_t) {
  enteredFrom = std::move(previousName);
  actions_ = std::make_unique<ActionManager>();
  ActionManager* m = actions_.get();
  const float at[2] = {kPictureX, kPictureY};
  CreateSpriteAction(m, 1, SpriteAction::kAtlas, kPicture, at, 1);
  CreateWaitInputAction(m, 2, kWaitInputMs);
  CreateStopMusicAction(m, 3);
  CreateDoorAction(m, 4, 0);  // keyed at step 5, beside the wait
  CreateWaitAction(m, 5, kDoorWaitMs);
}

void GameOverScene::Leave(std::string) { actions_.reset(); }

int GameOverScene::Draw(float depth, const float* offset) {
  if (actions_) actions_->Draw(depth, offset);
  return seeThrough;
}

int GameOverScene::Update(const InputFrame*) {
  if (actions_ && actions_->Update() == 0) return 0;
  GameSystem* gs = GameSystem::Instance();
  SettleLostParty();
  ScriptService* scripts = gs->ScriptHostService();
  eventResult_ = scripts ? scripts->RunHookFunction(kHookFile, kHookFunction) : std::string();
  areaText_ = TownScene::kArea;
  if (!eventResult_.empty()) {
    // The town is entered afresh with the party parked; the event script runs over it, and
    // the resume after it places the party at (40, 6).
    gs->flags[sceneflag::kReturnFromGameOver] = 1;
    gs->flags[sceneflag::kTownArrival] = 2;
    request.SetChangeAndPush("TOWN", 0, reinterpret_cast<std::intptr_t>(&areaText_));
    secondRequest.SetPush("EVENTSCRIPT", 0, reinterpret_cast<std::intptr_t>(&eventResult_));
    request.next = &secondRequest;
    gs->flags[sceneflag::kTownEventDone] = 1;
  } else {
    BringBackCompanion();
    gs->flags[sceneflag::kTownArrival] = 1;
    request.SetPopTo("TOWN", 0);
  }
  SaveGameOrReport("game over");
  return 1;
}

void GameOverScene::SettleLostParty() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  while (!party->party.empty()) {
    Character* member = party->RemoveMember(party->party, party->party.front());
    if (member->GetInt(attr::kNpc) != 0) {
      party->reserve.push_back(member);
    } else {
      party->AddStone(member);  // with its growth drift
    }
  }
  party->SetCounter("所持金", 0);
}

void GameOverScene::BringBackCompanion() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  Character* companion = party->FindReserveByGuid(kCompanionGuid);
  if (companion) {
    party->RemoveMember(party->reserve, companion);
  } else if (Character* npc = party->FindNpcByGuid(kCompanionGuid)) {
    companion = new Character(*npc);  // a guid of its own; the list keeps its character
  }
  if (!companion) {
    // Without anybody the town would push the game over again at once, saving an empty party
    // each time, and the title would offer only a new game: one new member plays on instead.
    platform::DebugPrintf(
        "game over: the companion %s is in neither the reserve nor the NPC list; a new member "
        "joins\n",
        kCompanionGuid);
    party->CreatePartyMember(nullptr);
  } else {
    companion->RecoverAll();
    party->party.push_back(companion);
  }
  party->RelinkParty();
}
