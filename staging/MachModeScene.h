// The mach mode battle.
#pragma once

#include "battle/FightScene.h"

class MachModeScene : public FightScene {
 public:
  MachModeScene();
};
