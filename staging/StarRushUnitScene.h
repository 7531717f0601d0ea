// The round controller of a STAR RUSH ("STARRUSHUNIT"): it plays a block of rounds, pushing
// "STARRUSH" again and again, and gives the floor back after every fifth round. It draws
// nothing, and frames that show it skip the sprite render, so the last round's picture stays.
#pragma once

#include <string>

#include "app/Scene.h"

class StarRushUnitScene : public Scene {
 public:
  // "ROUND" starts at 0 (when a game is there already).
  StarRushUnitScene();
  // 1 at once: the request Enter or Resume set is carried out on the first frame.
  int Update(const InputFrame*) override { return 1; }
  void OnEntered() override {}
  void Enter(std::string, std::intptr_t param) override { RunRound(param != 0 ? 1 : 0); }
  void Leave(std::string) override {}
  int Draw(float, const float*) override { return 1; }
  void Pause(std::string, std::intptr_t) override {}
  void Resume(std::string, std::intptr_t) override { RunRound(0); }

  // The rush music when it is not playing yet; then a round at once, or, after a round, the
  // next one unless the block is over.
  void RunRound(int startAtOnce);
};
