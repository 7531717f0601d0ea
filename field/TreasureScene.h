// The treasure-chest scene, drawn as depth layers like a battle.
#pragma once

#include "app/Scene.h"

class TreasureScene : public LayeredScene {
 public:
  TreasureScene();
  int Update(const InputFrame* input) override;
  void OnEntered() override {}
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  void Pause(std::string name, std::intptr_t param) override;
  void Resume(std::string name, std::intptr_t param) override;
  void SetUp() override;
  void DrawBackground(float depth, const float* offset) override;
  void DrawField(float, const float*) override {}
  void DrawWindows(float, const float*) override {}
};
