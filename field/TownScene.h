// The town.
#pragma once

#include "field/StandInFieldScene.h"

class TownScene : public StandInFieldScene {
 public:
  TownScene();
};
