#include "field/FieldScene.h"

#include "app/ScenePlaceholder.h"

void FieldScene::Enter(std::string previousName, std::intptr_t param) {
  enteredFrom = previousName;
  placeholder::LogCall(this, "Enter", previousName);
  EnterField(param);
  OnEntered();
}

void FieldScene::Leave(std::string name) {
  placeholder::LogCall(this, "Leave", name);
  ReleaseResources();
}
