// The fixed boss battle.
#pragma once

#include "battle/FightScene.h"

class FightFixBossScene : public FightScene {
 public:
  FightFixBossScene();
};
