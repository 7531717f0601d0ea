// The boss introduction: any key ends it.
#pragma once

#include "app/ScenePlaceholder.h"

class BossIntroScene : public placeholder::StandInScene<> {
 public:
  BossIntroScene();
  int Update(const InputFrame* input) override;
};
