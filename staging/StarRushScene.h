// The star rush.
#pragma once

#include "battle/FightScene.h"

class StarRushScene : public FightScene {
 public:
  StarRushScene();
};
