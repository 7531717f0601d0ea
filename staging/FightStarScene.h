// The star battle.
#pragma once

#include "battle/FightScene.h"

class FightStarScene : public FightScene {
 public:
  FightStarScene();
};
