// The town: the field scene on the town map, where the party walks between the facilities
// and the dungeon door. Entering loads the area's map and places the party at its start;
// scenes pushed over the town keep the party where it stood.
#pragma once

#include "field/FieldScene.h"

class TownScene : public FieldScene {
 public:
  // The area the town shows when the entering scene names none.
  static constexpr const char* kArea = "町";

  TownScene() = default;
  void OnEntered() override {}
  // Keeps the party's position for the resume.
  void Pause(std::string name, std::intptr_t param) override;
  // The people and doors again, and the party back where it stood.
  void Resume(std::string name, std::intptr_t param) override;
  // Fresh managers, the area's map and start cell, "面" = "町", the area's objects and people.
  void OnEnterMap() override;
  // Poison and regeneration, unless members whose lifespan ended still wait for their message.
  int OnStep() override;
};
