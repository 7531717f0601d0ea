#include "battle/FightScene.h"

#include "app/ActionManager.h"
#include "media/TextRenderer.h"
#include "media/TextureManager.h"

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

int FightScene::Update(const InputFrame* input) {
  if (actions) actions->Update();
  return StandInScene::Update(input);
}

void FightScene::DrawBackground(float depth, const float*) { placeholder::DrawQuad(Name(), depth, 0); }

void FightScene::DrawField(float depth, const float* offset) {
  if (actions) actions->Draw(depth, offset);
}

void FightScene::DrawWindows(float, const float*) {}
