#include "staging/BossIntroScene.h"

#include "app/ScenePlaceholder.h"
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

void BossIntroScene::Enter(std::string previousName, std::intptr_t) {
  placeholder::LogCall(this, "Enter", previousName);
}

void BossIntroScene::Leave(std::string name) { placeholder::LogCall(this, "Leave", name); }

int BossIntroScene::Draw(float depth, const float*) {
  placeholder::DrawQuad(Name(), depth, 0);
  return 1;
}

void BossIntroScene::Pause(std::string name, std::intptr_t) { placeholder::LogCall(this, "Pause", name); }

void BossIntroScene::Resume(std::string name, std::intptr_t) { placeholder::LogCall(this, "Resume", name); }
