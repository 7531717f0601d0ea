#include "script/EventScriptScene.h"

#include "app/ActionManager.h"

EventScriptScene::EventScriptScene() = default;

EventScriptScene::~EventScriptScene() { delete actions; }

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
  delete actions;
  actions = new ActionManager();
}

void EventScriptScene::Leave(std::string) {
  delete actions;
  actions = nullptr;
}

int EventScriptScene::Draw(float depth, const float* offset) {
  StandInScene::Draw(depth, offset);
  if (actions) actions->Draw(depth, offset);
  return 1;
}
