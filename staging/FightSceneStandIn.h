// The battle scenes of the staging that are not built yet: a battle scene underneath (so
// they keep deriving from it) with the stand-in keys and the stand-in quad of their own.
#pragma once

#include "app/ScenePlaceholder.h"
#include "battle/FightScene.h"

class FightSceneStandIn : public placeholder::StandInScene<FightScene> {
 public:
  FightSceneStandIn() = default;
  void DrawBackground(float depth, const float*) override { placeholder::DrawQuad(Name(), depth, 0); }
  void DrawField(float, const float*) override {}
  void DrawWindows(float, const float*) override {}
};
