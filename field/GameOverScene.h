// The game-over screen, drawn over the battle it ended (see-through).
#pragma once

#include "app/ScenePlaceholder.h"

class GameOverScene : public placeholder::StandInScene<> {
 public:
  GameOverScene();
  int Update(const InputFrame* input) override;
  int Draw(float depth, const float* offset) override;
};
