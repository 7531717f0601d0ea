// The fixed boss battle.
#pragma once

#include "staging/FightSceneStandIn.h"

class FightFixBossScene : public FightSceneStandIn {
 public:
  FightFixBossScene();
};
