#include "field/TreasureScene.h"

#include "app/ScenePlaceholder.h"

TreasureScene::TreasureScene() = default;

void TreasureScene::SetUp() { ResetPartyPositions(); }

void TreasureScene::Enter(std::string previousName, std::intptr_t param) {
  placeholder::LogCall(this, "Enter", previousName);
  entryParameter = param;
  SetUp();
}

void TreasureScene::Leave(std::string name) {
  placeholder::LogCall(this, "Leave", name);
  ReleaseResources();
}

void TreasureScene::Pause(std::string name, std::intptr_t) { placeholder::LogCall(this, "Pause", name); }

void TreasureScene::Resume(std::string name, std::intptr_t) { placeholder::LogCall(this, "Resume", name); }

int TreasureScene::Update(const InputFrame* input) { return placeholder::HandleKeys(this, input, "TOWN"); }

void TreasureScene::DrawBackground(float depth, const float*) { placeholder::DrawQuad(Name(), depth, 0); }
