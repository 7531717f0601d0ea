// The named-boss battle ("FIGHTBOSS"): one of five roaming bosses by "TB", the number already
// beaten. An ordinary turn battle without reel digits and without escape; a defeat still pays
// bonus experience, a win pays a large bonus, fills every member's stars and starts STAR RUSH,
// and the fifth win runs "069.lua".
#pragma once

#include <cstdint>
#include <string>

#include "battle/FightScene.h"

class FightBossScene : public FightScene {
 public:
  // What each value of "TB" meets and pays.
  struct Boss {
    std::int32_t id;
    const char* music;
    const char* picture;
    std::int32_t winBonus;
    std::int32_t defeatBonus;
  };
  static Boss BossOf(std::int32_t tb);
  static constexpr const char* kLastScript = "069.lua;main";

  FightBossScene();
  ~FightBossScene() override;
  void ReleaseResources() override;
  void Enter(std::string previousName, std::intptr_t param) override;
  // None of the ordinary battle's after-battle member steps.
  void Leave(std::string) override { ReleaseResources(); }
  // Only the reel flag: Enter does the set-up.
  void SetUp() override { reelShown = 0; }
  void LoadBackground() override;
  void OnEnemyDefeated(int step, Character* enemy) override;
  void OnDefeat() override;
  void OnVictory() override;
  int OverrideAttack() override;
  bool TryEscape(Character*) override { return false; }

  std::string battleName;  // the event-script parameter after the fifth win
};
