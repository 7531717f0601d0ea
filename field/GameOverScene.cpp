#include "field/GameOverScene.h"

#include "media/InputState.h"

GameOverScene::GameOverScene() : StandInScene("TOWN") { seeThrough = 1; }

int GameOverScene::Update(const InputFrame* input) {
  if (input && input->buttons[0]) {
    // Back to the town with the event script pushed over it.
    request.SetChangeAndPush("TOWN", 0, 0);
    secondRequest.SetPush("EVENTSCRIPT", 0, 0);
    request.next = &secondRequest;
    return 1;
  }
  return StandInScene::Update(input);
}

int GameOverScene::Draw(float depth, const float*) {
  // In front of the battle's layers below it, which reach down to 0.9 x their depth.
  placeholder::DrawQuad(Name(), depth * 0.5f, 120);
  return 1;
}
