#include "field/GameOverScene.h"

#include "app/ScenePlaceholder.h"
#include "media/InputState.h"

GameOverScene::GameOverScene() { seeThrough = 1; }

int GameOverScene::Update(const InputFrame* input) {
  if (input && input->buttons[0]) {
    // Back to the town with the event script pushed over it.
    request.SetChangeAndPush("TOWN", 0, 0);
    secondRequest.SetPush("EVENTSCRIPT", 0, 0);
    request.next = &secondRequest;
    return 1;
  }
  return placeholder::HandleKeys(this, input, "TOWN");
}

void GameOverScene::Enter(std::string previousName, std::intptr_t) {
  placeholder::LogCall(this, "Enter", previousName);
}

void GameOverScene::Leave(std::string name) { placeholder::LogCall(this, "Leave", name); }

int GameOverScene::Draw(float depth, const float*) {
  // In front of the battle's layers below it, which reach down to 0.9 x their depth.
  placeholder::DrawQuad(Name(), depth * 0.5f, 120);
  return 1;
}

void GameOverScene::Pause(std::string name, std::intptr_t) { placeholder::LogCall(this, "Pause", name); }

void GameOverScene::Resume(std::string name, std::intptr_t) { placeholder::LogCall(this, "Resume", name); }
