// The treasure-chest scene, drawn as depth layers like a battle.
#pragma once

#include "app/ScenePlaceholder.h"

class TreasureScene : public placeholder::StandInScene<LayeredScene> {
 public:
  TreasureScene();
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  void SetUp() override;
  void DrawBackground(float depth, const float* offset) override;
  void DrawField(float, const float*) override {}
  void DrawWindows(float, const float*) override {}
};
