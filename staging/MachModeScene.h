// The mach mode battle.
#pragma once

#include "staging/FightSceneStandIn.h"

class MachModeScene : public FightSceneStandIn {
 public:
  MachModeScene();
};
