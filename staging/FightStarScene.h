// The star battle.
#pragma once

#include "staging/FightSceneStandIn.h"

class FightStarScene : public FightSceneStandIn {
 public:
  FightStarScene();
};
