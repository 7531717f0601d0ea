// The floor-boss battle ("FIGHTFIXBOSS"): the party stands on a boss map and walks up to
// the floor's boss, an ordinary turn battle without reel digits follows, and a win breaks the
// boss picture into four, records the boss as beaten, saves and leads back to the town, into
// the event the "defeat" hook names or, after the last floor's boss, into "065.lua".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/FightScene.h"

class BossMap;

class FightFixBossScene : public FightScene {
 public:
  // The outcome states; anything else while the battle runs is 1.
  enum Outcome {
    kSettingUp = 0,
    kFighting = 1,
    kDefeatPlaying = 101,
    kCapturing = 103,
    kDone = 104,
    kDoneAfterEscape = 105,
  };
  static constexpr std::int32_t kLastBoss = 130;
  static constexpr const char* kLastBossScript = "065.lua;main";

  FightFixBossScene();
  ~FightFixBossScene() override;
  int Update(const InputFrame* input) override;
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  int Draw(float depth, const float* offset) override;
  // The walk-up on the boss map, on the scene's action manager.
  void SetUp() override;
  void LoadBackground() override;
  int OverrideAttack() override;

  // "面" + 117: floors 1..12 give 118..129, floor 13 the last boss 130.
  static std::int32_t BossId();
  // The map number of a raw value: 1001..1006.
  static std::int32_t BossMapNumber(std::int32_t raw) { return raw % 6 + 1001; }
  // The battle picture of a boss id.
  static const char* BattlePictureOf(std::int32_t id) { return id == kLastBoss ? "13面ボス.png" : "1～12面ボス.png"; }
  // The walk-up's music from step 8.
  static const char* MusicOf(std::int32_t id) { return id == kLastBoss ? "ラスボス" : "普通ボス"; }

  std::string eventScript;  // the event-script parameter after the win
  std::string arrivalArea;  // "町" when the town is entered with an event over it
  int outcome = kSettingUp;
  std::unique_ptr<BossMap> bossMap;
  std::int32_t bossId = 0;
  std::string bossName;

 private:
  // The defeat sequence of a win, on the cleared manager; the records come before the save.
  void PlayBossDefeat();
  // Draws the scene once into "EFFECTTEXTUREOUT" for the next scene's cross-fade.
  void CaptureFrame();
  void PlaceOnBossMap();
  void AddBoss();

  bool positionPushed_ = false;  // the party stands on the boss map; Leave puts it back
  bool bossBeaten_ = false;
};
