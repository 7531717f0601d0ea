// A dungeon floor.
#pragma once

#include "field/StandInFieldScene.h"

class DungeonScene : public StandInFieldScene {
 public:
  DungeonScene();
};
