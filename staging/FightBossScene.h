// The floor-boss battle.
#pragma once

#include "staging/FightSceneStandIn.h"

class FightBossScene : public FightSceneStandIn {
 public:
  FightBossScene();
};
