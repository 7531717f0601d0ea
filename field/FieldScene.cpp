#include "field/FieldScene.h"

void FieldScene::Enter(std::string previousName, std::intptr_t param) {
  enteredFrom = previousName;
  EnterField(param);
  OnEntered();
}

void FieldScene::Leave(std::string) { ReleaseResources(); }
