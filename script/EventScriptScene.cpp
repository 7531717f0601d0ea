#include "script/EventScriptScene.h"

#include "app/ActionManager.h"
#include "script/ScriptHost.h"

// Built by the scene registry: from here on the game system makes its script host (at once
// on first use when it has already started).
EventScriptScene::EventScriptScene() { InstallScriptHost(); }

EventScriptScene::~EventScriptScene() = default;

int EventScriptScene::Update(const InputFrame* input) {
  if (words[0]) {
    words[0] = 0;
    return 1;
  }
  if (actions) actions->Update();
  return placeholder::HandleKeys(this, input, Name() == "ENDING" ? "TITLE" : "ENDING");
}

void EventScriptScene::Enter(std::string, std::intptr_t) {
  // The script's coroutine joins the idle queue once the script host exists.
  actions.reset();  // first, so that the shared text renderer is made afresh with the new one
  actions = std::make_unique<ActionManager>();
}

void EventScriptScene::Leave(std::string) { actions.reset(); }

int EventScriptScene::Draw(float depth, const float* offset) {
  StandInScene::Draw(depth, offset);
  if (actions) actions->Draw(depth, offset);
  return 1;
}
