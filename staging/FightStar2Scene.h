// The star-chance battle ("FIGHTSTAR2") at the end of a STAR RUSH: the acting member's
// stars buy one draw that continues the rush or ends it and pays the banked "EXP" out. The
// finale goes by "SR": 1 always wins with one of three presentations, 2 is the sure win,
// any other value plays the star sequence.
#pragma once

#include <string>
#include <vector>

#include "staging/ScriptedFightScene.h"

class FightStar2Scene : public ScriptedFightScene {
 public:
  FightStar2Scene();
  void Enter(std::string previousName, std::intptr_t param) override;
  void SetUp() override;
  void DrawWindows(float depth, const float* offset) override;
  int PlaySwordStrike(int step) override;  // the winning strike, then the rush continues
  int PlayAuraNotice(int step) override;
  int PlayDeadReach(int step) override;
  void RollAuraFrames(std::vector<std::string>& frames) override;
  void RollSpeechPicture(std::string& name) override;

  // The background picture of a finale for r in 1..n (n 18 for "SR" 1, else 24).
  static const char* BackgroundOf(std::int32_t finale, std::int32_t r);
  // The star sequence from step a; returns the next free step.
  int PlayStarSequence(int step);
  // The sure win of "SR" 2.
  int PlaySureWin(int step);
  // "ＳＴＡＲ　ＲＵＳＨ継続" and a new rush; returns the next free step.
  int PlayRushContinue(int step);
  static constexpr const char* kRushContinuePicture = "ＳＴＡＲ　ＲＵＳＨ継続.png";
  // The defeat close, the payout and the next mode, from step I.
  int PlayDefeat(int step);
  // The banked "EXP" shared among the living members; returns the next free step.
  int PayOutExp(int step);

 private:
  int PlayWinningStrike(int step, bool sure);
};
