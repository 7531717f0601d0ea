// The game-over screen, drawn over the battle it ended (see-through).
#pragma once

#include "app/Scene.h"

class GameOverScene : public Scene {
 public:
  GameOverScene();
  int Update(const InputFrame* input) override;
  void OnEntered() override {}
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  int Draw(float depth, const float* offset) override;
  void Pause(std::string name, std::intptr_t param) override;
  void Resume(std::string name, std::intptr_t param) override;
};
