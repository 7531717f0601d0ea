// The battle scene and the base of every other battle scene, drawn as depth layers.
#pragma once

#include <memory>
#include <string>

#include "app/Scene.h"

class ActionManager;
class TextRenderer;

class FightScene : public LayeredScene {
 public:
  FightScene();
  ~FightScene() override;

  int Update(const InputFrame* input) override;
  void OnEntered() override {}
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  void Pause(std::string name, std::intptr_t param) override;
  void Resume(std::string name, std::intptr_t param) override;
  void SetUp() override;
  void DrawBackground(float depth, const float* offset) override;
  void DrawField(float depth, const float* offset) override;
  void DrawWindows(float depth, const float* offset) override;
  void ReleaseResources() override;

  // Made afresh for each battle.
  std::unique_ptr<ActionManager> actions;
  std::unique_ptr<TextRenderer> battleText;
  std::string backgroundTexture;  // released by name when the visit ends

 protected:
  std::string next_ = "GAMEOVER";  // the scene the placeholder's decide key pushes
};
