// One round of a STAR RUSH ("STARRUSH"): three enemies walk in, one member cuts them down in
// a single run, and their experience is banked into the counter "EXP" enemy by enemy. Every
// other counter change is made when Enter builds the timeline.
#pragma once

#include <cstdint>
#include <string>

#include "staging/ScriptedFightScene.h"

class StarRushScene : public ScriptedFightScene {
 public:
  StarRushScene() = default;
  void Enter(std::string previousName, std::intptr_t param) override;
  // The manager, the party at its places, the panel and the background; nothing released
  // first, no battle text and no opening.
  void SetUp() override;
  void LoadBackground() override;
  void DrawWindows(float depth, const float* offset) override;

  // The background by the rush pattern d and the rounds played e.
  static const char* BackgroundOf(std::int32_t pattern, std::int32_t round);
  // The round number's picture, "１５.png" for any n outside 1..15.
  static std::string RoundPictureOf(std::int32_t n);
  // A number that stays at the position until removed, started at step and kept in the
  // sticky list for the banking.
  void AddStickyNumber(int step, int value, const float position[2], std::uint32_t colour);
};
