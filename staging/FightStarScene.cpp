/*
 * Stages a star battle for a single member and queues it from Enter: the enemy is added, the whole
 * party is moved out of view, the chosen actor is put back, and its status panel is opened before
 * the reach is queued from step 12.
 */
#include "staging/FightStarScene.h"

#include "app/ActionManager.h"
#include "app/actions/DoorActions.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/TextRenderer.h"
#include "staging/PlayModes.h"
#include "ui/windows/PartyStatusWindows.h"

FightStarScene::FightStarScene() = default;

FightStarScene::~FightStarScene() { FightStarScene::ReleaseResources(); }

void FightStarScene::ReleaseResources() {
  FightScene::ReleaseResources();
  singlePanel.reset();
}

// Builds a fresh action manager without calling the base set-up, and clears poses left from an
// earlier battle.
void FightStarScene::SetUp() {
  ReleaseResources();
  actions = std::make_unique<ActionManager>();
  for (Character* member : PartyList()) {
    member->mirrored = 0;
    member->fallen = 0;
  }
  reelShown = 0;
}

void FightStarScene::Enter(std::string, std::intptr_t param) {
  GameSystem* game = GameSystem::Instance();
  BeginEntry(param);
  const std::int32_t star = game->party ? game->party->GetCounter("STAR") : 0;
  AddStarEnemy(901 + star, 901);
  // Everyone is parked off screen first and the picked actor is brought back after; the other way
  // round the actor would vanish too.
  for (Character* member : PartyList()) {
    member->home = FigurePoint{-256, -256, 0, 0};
    member->position = member->home;
  }
  if (Character* actor = PickActor()) {
    // Side on like every battle's party: a facing of 0 is the back view.
    actor->home = FigurePoint{480, 240, kBattleFacing, 0};
    actor->position = actor->home;
  }
  singlePanel = std::make_unique<SinglePartyStatusWindow>();
  singlePanel->Open(SinglePartyStatusWindow::kLayout, 0);
  singlePanel->SetMember(actingUnit);
  if (game->textRenderer) game->textRenderer->Reset();
  CreateDoorAction(actions.get(), 0, 1);
  PlayNoticeReach(12);
}

void FightStarScene::DrawWindows(float depth, const float* offset) {
  FightScene::DrawWindows(depth, offset);
  DrawExpCounter();
  if (singlePanel) singlePanel->Draw(0.75f, offset);
}
