// One unit of the star rush. Frames that show it skip the sprite render.
#pragma once

#include "app/ScenePlaceholder.h"

class StarRushUnitScene : public placeholder::StandInScene<> {
 public:
  StarRushUnitScene();
};
