// The game over, drawn over the battle it ended (see-through): "ＧＡＭＥ　ＯＶＥＲ" until a key
// (or 200 s), the music stopped and the door closed; then the lost party is settled once
// (companions to the reserve, everybody else to the stones, the money gone), the hook
// "gameover" of "event.lua" may name an event to run in the town, the companion is brought
// back otherwise, the game is saved and the scene returns to the town.
#pragma once

#include <memory>
#include <string>

#include "app/Scene.h"

class ActionManager;

class GameOverScene : public Scene {
 public:
  static constexpr const char* kPicture = "ＧＡＭＥ　ＯＶＥＲ.png";
  static constexpr const char* kCompanionGuid = "84218ad1-6219-493c-9978-a639a7a2ad08";
  static constexpr const char* kHookFile = "event.lua";
  static constexpr const char* kHookFunction = "gameover";
  static constexpr int kWaitInputMs = 200000;
  static constexpr int kDoorWaitMs = 2000;

  GameOverScene();
  ~GameOverScene() override;
  // 0 while the picture sequence runs; then the outcome is settled, the request posted, 1.
  int Update(const InputFrame* input) override;
  void OnEntered() override {}
  // The picture sequence on a new action manager.
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  int Draw(float depth, const float* offset) override;
  void Pause(std::string, std::intptr_t) override {}
  void Resume(std::string, std::intptr_t) override {}

  // Every party member out of the party: those with "NPC" to the reserve, the others to the
  // stones after their growth drift; "所持金" 0.
  static void SettleLostParty();
  // The companion from the reserve, else a copy of the NPC list's with a guid of its own,
  // else (reported) a new member as a new game makes one; healed and in the party.
  static void BringBackCompanion();

  ActionManager* Actions() const { return actions_.get(); }
  const std::string& EventResult() const { return eventResult_; }

 private:
  std::string eventResult_;
  std::string areaText_;
  std::unique_ptr<ActionManager> actions_;
};
