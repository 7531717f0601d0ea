#include "staging/StarRushUnitScene.h"

#include "app/ScenePlaceholder.h"

StarRushUnitScene::StarRushUnitScene() { noRender = 1; }

int StarRushUnitScene::Update(const InputFrame* input) { return placeholder::HandleKeys(this, input, "MACHMODE"); }

void StarRushUnitScene::Enter(std::string previousName, std::intptr_t) {
  placeholder::LogCall(this, "Enter", previousName);
}

void StarRushUnitScene::Leave(std::string name) { placeholder::LogCall(this, "Leave", name); }

int StarRushUnitScene::Draw(float depth, const float*) {
  placeholder::DrawQuad(Name(), depth, 0);
  return 1;
}

void StarRushUnitScene::Pause(std::string name, std::intptr_t) { placeholder::LogCall(this, "Pause", name); }

void StarRushUnitScene::Resume(std::string name, std::intptr_t) { placeholder::LogCall(this, "Resume", name); }
