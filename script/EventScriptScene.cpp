#include "script/EventScriptScene.h"

#include "app/ActionManager.h"
#include "app/ScenePlaceholder.h"

EventScriptScene::EventScriptScene() = default;

EventScriptScene::~EventScriptScene() = default;

int EventScriptScene::Update(const InputFrame* input) {
  if (words[0]) {
    words[0] = 0;
    return 1;
  }
  if (actions) actions->Update();
  return placeholder::HandleKeys(this, input, Name() == "ENDING" ? "TITLE" : "ENDING");
}

void EventScriptScene::Enter(std::string previousName, std::intptr_t) {
  placeholder::LogCall(this, "Enter", previousName);
  // The script's coroutine joins the idle queue once the script host exists.
  actions.reset();  // first, so that the shared text renderer is made afresh with the new one
  actions = std::make_unique<ActionManager>();
}

void EventScriptScene::Leave(std::string name) {
  placeholder::LogCall(this, "Leave", name);
  actions.reset();
}

int EventScriptScene::Draw(float depth, const float* offset) {
  placeholder::DrawQuad(Name(), depth, 0);
  if (actions) actions->Draw(depth, offset);
  return 1;
}

void EventScriptScene::Pause(std::string name, std::intptr_t) { placeholder::LogCall(this, "Pause", name); }

void EventScriptScene::Resume(std::string name, std::intptr_t) { placeholder::LogCall(this, "Resume", name); }
