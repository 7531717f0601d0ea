// The star battle ("FIGHTSTAR"): one party member faces a star enemy alone, with a
// one-member panel and the experience counter; the notice reach stages the whole fight and
// the drawn result "RE" decides it.
#pragma once

#include <memory>
#include <string>

#include "staging/ScriptedFightScene.h"

class SinglePartyStatusWindow;

class FightStarScene : public ScriptedFightScene {
 public:
  FightStarScene();
  ~FightStarScene() override;
  void ReleaseResources() override;
  void Enter(std::string previousName, std::intptr_t param) override;
  // Only a new action manager: no windows, no music, no background.
  void SetUp() override;
  void DrawWindows(float depth, const float* offset) override;

  std::unique_ptr<SinglePartyStatusWindow> singlePanel;
};
