// The second star battle.
#pragma once

#include "battle/FightScene.h"

class FightStar2Scene : public FightScene {
 public:
  FightStar2Scene();
};
