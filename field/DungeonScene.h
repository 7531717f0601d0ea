// A dungeon floor.
#pragma once

#include "field/FieldScene.h"

class DungeonScene : public FieldScene {
 public:
  DungeonScene();
  int Update(const InputFrame* input) override;
  void OnEntered() override {}
  int Draw(float depth, const float* offset) override;
  void Pause(std::string name, std::intptr_t param) override;
  void Resume(std::string name, std::intptr_t param) override;
};
