#include "staging/BossIntroScene.h"

#include "ui/Window.h"

BossIntroScene::BossIntroScene() {}

int BossIntroScene::Update(const InputFrame* input) {
  (void)input;
  if (Window::IsAnyKeyPressed()) {
    request.SetPop(std::string(), 0);
    return 1;
  }
  return 0;
}
