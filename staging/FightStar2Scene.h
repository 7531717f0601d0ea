// The second star battle.
#pragma once

#include "staging/FightSceneStandIn.h"

class FightStar2Scene : public FightSceneStandIn {
 public:
  FightStar2Scene();
};
