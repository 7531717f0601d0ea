// The title screen. Until its real body exists: its colour, and keys post transitions.
#pragma once

#include "app/Scene.h"

class TitleScene : public Scene {
 public:
  TitleScene();
  int Update(const InputFrame* input) override;
  void OnEntered() override {}
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  int Draw(float depth, const float* offset) override;
  void Pause(std::string name, std::intptr_t param) override;
  void Resume(std::string name, std::intptr_t param) override;
};
