#include "field/TownScene.h"

#include "app/ScenePlaceholder.h"

TownScene::TownScene() {}

int TownScene::Update(const InputFrame* input) { return placeholder::HandleKeys(this, input, "DUNGEON"); }

int TownScene::Draw(float depth, const float*) {
  placeholder::DrawQuad(Name(), depth, 0);
  return 1;
}

void TownScene::Pause(std::string name, std::intptr_t) { placeholder::LogCall(this, "Pause", name); }

void TownScene::Resume(std::string name, std::intptr_t) { placeholder::LogCall(this, "Resume", name); }
