// The battle scene and the base of every other battle scene, drawn as depth layers.
#pragma once

#include <memory>
#include <string>

#include "app/ScenePlaceholder.h"

#include <vector>

class ActionManager;
class BattleCommandMenuWindow;
class BattlePartyStatusWindow;
class BattleTargetWindow;
class Character;
class TextRenderer;

class FightScene : public placeholder::StandInScene<LayeredScene> {
 public:
  FightScene();
  ~FightScene() override;

  int Update(const InputFrame* input) override;
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  void SetUp() override;
  void DrawBackground(float depth, const float* offset) override;
  void DrawField(float depth, const float* offset) override;
  void DrawWindows(float depth, const float* offset) override;
  void ReleaseResources() override;
  // The stand-in's I: the information box now and, 100 ms later, three event pages.
  void QueueTestMessages();
  // The stand-in's B: the party panel and the command menu of the first member.
  void OpenTestCommandMenu();
  // The open command menu or target choice takes this step's input; false when none is open.
  bool UpdateTestWindows();

  // Made afresh for each battle.
  std::unique_ptr<ActionManager> actions;
  std::unique_ptr<TextRenderer> battleText;
  std::string backgroundTexture;  // released by name when the visit ends
  std::unique_ptr<BattlePartyStatusWindow> partyPanel;
  std::unique_ptr<BattleCommandMenuWindow> commandMenu;
  std::unique_ptr<BattleTargetWindow> targetWindow;
  std::vector<Character*> targetUnits;  // the party, for the target choice
};
