// The star rush.
#pragma once

#include "staging/FightSceneStandIn.h"

class StarRushScene : public FightSceneStandIn {
 public:
  StarRushScene();
};
