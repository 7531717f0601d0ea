#include "field/DungeonScene.h"

#include "app/ScenePlaceholder.h"

DungeonScene::DungeonScene() {}

int DungeonScene::Update(const InputFrame* input) { return placeholder::HandleKeys(this, input, "FIGHT"); }

int DungeonScene::Draw(float depth, const float*) {
  placeholder::DrawQuad(Name(), depth, 0);
  return 1;
}

void DungeonScene::Pause(std::string name, std::intptr_t) { placeholder::LogCall(this, "Pause", name); }

void DungeonScene::Resume(std::string name, std::intptr_t) { placeholder::LogCall(this, "Resume", name); }
