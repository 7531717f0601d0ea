// The town.
#pragma once

#include "field/FieldScene.h"

class TownScene : public FieldScene {
 public:
  TownScene();
};
