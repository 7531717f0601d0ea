// The event-script scene ("EVENTSCRIPT" and "ENDING" are two instances of it): plays one
// function of a script file in an action manager of its own, above a fade-out of the screen
// that was left, and ends when the script and all it queued are done or as soon as the script
// asks for another scene. words[0] is its pending-request flag (System.Push and Change set it).
#pragma once

#include <memory>
#include <string>

#include "app/Scene.h"

class ActionManager;
class ScriptAction;

// The parameter "file;function" split at its first ";": without one the function is "main".
// The file keeps its extension; an empty file (a leading ";") runs nothing.
struct EventParameter {
  std::string file;
  std::string function;
};
EventParameter SplitEventParameter(const std::string& parameter);

class EventScriptScene : public Scene {
 public:
  EventScriptScene();
  ~EventScriptScene() override;
  int Update(const InputFrame* input) override;
  void OnEntered() override {}
  void ReleaseResources() override;
  // The parameter is the address of the "file;function" text (0: none, nothing runs).
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  int Draw(float depth, const float* offset) override;
  // A request the script filled for the scene being left or resumed is not this one's.
  void Pause(std::string, std::intptr_t) override { ClearRequestFlag(); }
  void Resume(std::string, std::intptr_t) override { ClearRequestFlag(); }
  void ClearRequestFlag() { words[0] = 0; }

  // Made on entering, gone (with every action still in it) on leaving.
  std::unique_ptr<ActionManager> actions;
  // The script's action on the idle queue (owned by the manager), while the manager lives.
  ScriptAction* script = nullptr;

 private:
  std::string areaText_;  // the town's parameter when the scene would otherwise end the game
};
