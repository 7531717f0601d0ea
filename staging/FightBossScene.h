// The floor-boss battle.
#pragma once

#include "battle/FightScene.h"

class FightBossScene : public FightScene {
 public:
  FightBossScene();
};
