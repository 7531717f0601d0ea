// A dungeon floor.
#pragma once

#include "field/FieldScene.h"

class DungeonScene : public FieldScene {
 public:
  DungeonScene();
};
