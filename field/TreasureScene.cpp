#include "field/TreasureScene.h"

TreasureScene::TreasureScene() : StandInScene("TOWN") {}

void TreasureScene::SetUp() { ResetPartyPositions(); }

void TreasureScene::Enter(std::string, std::intptr_t param) {
  entryParameter = param;
  SetUp();
}

void TreasureScene::Leave(std::string) { ReleaseResources(); }

void TreasureScene::DrawBackground(float depth, const float*) { placeholder::DrawQuad(Name(), depth, 0); }
