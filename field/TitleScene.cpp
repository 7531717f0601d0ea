#include "field/TitleScene.h"

#include "app/ScenePlaceholder.h"

TitleScene::TitleScene() {}

int TitleScene::Update(const InputFrame* input) { return placeholder::HandleKeys(this, input, "TOWN"); }

void TitleScene::Enter(std::string previousName, std::intptr_t) { placeholder::LogCall(this, "Enter", previousName); }

void TitleScene::Leave(std::string name) { placeholder::LogCall(this, "Leave", name); }

int TitleScene::Draw(float depth, const float*) {
  placeholder::DrawQuad(Name(), depth, 0);
  return 1;
}

void TitleScene::Pause(std::string name, std::intptr_t) { placeholder::LogCall(this, "Pause", name); }

void TitleScene::Resume(std::string name, std::intptr_t) { placeholder::LogCall(this, "Resume", name); }
