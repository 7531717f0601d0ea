// The mach-mode battle ("MACHMODE"): the whole fight is one stroke. A member dashes through
// the three enemies and the reel digits of the drawn result appear over them at once; when
// the first two agree, the middle enemy stays standing and the reach chosen by "RA" plays.
// Every counter change is made when Enter builds the timeline; Update only plays it.
#pragma once

#include <string>

#include "staging/ScriptedFightScene.h"

class MachModeScene : public ScriptedFightScene {
 public:
  MachModeScene() = default;
  void Enter(std::string previousName, std::intptr_t param) override;
  // The manager, the party at its places, the panel and the battle text; every member that
  // can act counts one more battle. No release of a previous battle and no opening.
  void SetUp() override;
  // The whole fight from step; the unit is not used.
  void SpinReel(int step, Character* unit) override;
  // The digit's picture as a sticky sprite at the unit's home, started at step.
  void ShowReelDigit(int step, Character* unit, int digit);
};
