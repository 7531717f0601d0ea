// The base of the town and dungeon scenes: Enter keeps the previous scene's name and calls
// OnEntered last; Leave drops the visit's resources.
#pragma once

#include "app/ScenePlaceholder.h"

class FieldScene : public placeholder::StandInScene<> {
 public:
  using StandInScene::StandInScene;
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;

 protected:
  // What a field scene does on entry, before OnEntered.
  virtual void EnterField(std::intptr_t param) { (void)param; }
};
