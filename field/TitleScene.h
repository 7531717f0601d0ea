// The title screen. Until its real body exists: its colour, and keys post transitions.
#pragma once

#include "app/ScenePlaceholder.h"

class TitleScene : public placeholder::StandInScene<> {
 public:
  TitleScene();
};
