// The event-script scene ("EVENTSCRIPT" and "ENDING" are two instances). words[0] is its
// pending-request flag: when set, the next update reports the request ready.
#pragma once

#include <memory>

#include "app/ScenePlaceholder.h"

class ActionManager;

class EventScriptScene : public placeholder::StandInScene<> {
 public:
  EventScriptScene();
  ~EventScriptScene() override;
  int Update(const InputFrame* input) override;
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  int Draw(float depth, const float* offset) override;

  // Made on entering, gone on leaving.
  std::unique_ptr<ActionManager> actions;
};
