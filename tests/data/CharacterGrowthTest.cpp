// Growth types and rates, stat gains, level-up and the growth drift of stones.
#include <gtest/gtest.h>

#include "data/Character.h"
#include "platform/Text.h"
#include "tests/data/CharacterFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using chartest::CharacterTest;

// Writes the rates by position in kGrowthRateKeys: MAXHP, MAXMP, 力, 魔力, 素早さ, 器用さ. Nothing bounds
// the index, so a call may pass at most as many values as there are keys; a shorter list leaves
// the later rates as they were.
void SetRates(Character& c, std::initializer_list<int> rates) {
  int i = 0;
  for (int r : rates) c.SetInt(characters::kGrowthRateKeys[i++], r);
}

// Adds up all the growth rates, so a test can check the total without knowing where the draws put
// the points. A rate that was not set counts as 0.
int RateSum(Character& c) {
  int sum = 0;
  for (const char* key : characters::kGrowthRateKeys) sum += c.GetInt(key);
  return sum;
}

// Covers the whole life of a growth rate: the type from a roll, the starting spread, single
// adjustments and random cuts. The rule running through it is that an adjusted or rolled rate does
// not end below 1.
TEST_F(CharacterTest, GrowthTypeRatesAndAdjustments) {
  struct Type {
    int roll;
    const char* type;
  };
  // The rolls sit on both edges of each band: 1..8, 9..30, 31..70, 71..88, 89..95 and 96..100.
  // Moving a limit by one breaks a row.
  for (const Type& t : {Type{1, "超早熟"}, Type{8, "超早熟"}, Type{9, "早熟"}, Type{30, "早熟"}, Type{31, "普通"},
                        Type{70, "普通"}, Type{71, "晩成"}, Type{88, "晩成"}, Type{89, "超晩成"}, Type{95, "超晩成"},
                        Type{96, "バラバラ"}, Type{100, "バラバラ"}}) {
    Character c;
    c.SetGrowthType(t.roll);
    EXPECT_EQ(c.GetString("成長タイプ"), t.type) << t.roll;
  }
  Character c;
  // With the draw held at 2, every free point goes to index 2, which is 力. The other five rates
  // keep their starting 1, so 力 gets 30 - 5 = 25.
  Fix(2);
  c.RollGrowthRates();
  EXPECT_EQ(c.GetInt("力の成長率"), 25) << "every point to the rate the draw names";
  EXPECT_EQ(RateSum(c), 30);
  Rng().fixedValue = -1;
  for (int i = 0; i < 20; ++i) {
    Character d;
    d.RollGrowthRates();
    // The total and the floor are checked together because a sum of 30 alone would still allow a
    // rate of 0.
    EXPECT_EQ(RateSum(d), 30);
    for (const char* key : characters::kGrowthRateKeys) EXPECT_GE(d.GetInt(key), 1);
  }
  Character a;
  a.SetInt("力の成長率", 1);
  // 1 - 1 would give 0, so this shows the floor of 1 at work.
  a.AdjustGrowthRate("力の成長率", -1);
  EXPECT_EQ(a.GetInt("力の成長率"), 1);
  a.AdjustGrowthRate("魔力の成長率", -1);
  EXPECT_EQ(a.GetInt("魔力の成長率"), 1) << "a missing rate starts from 0 and is raised to 1";
  a.AdjustGrowthRate("力の成長率", 4);
  EXPECT_EQ(a.GetInt("力の成長率"), 5);
  SetRates(a, {3, 3, 3, 3, 3, 3});
  // Index 4 is 素早さ, so all the cuts land there. Taking 5 from 3 would give -2, but the rate stops
  // at 1.
  Fix(4);
  a.LowerRandomGrowthRates(5);
  EXPECT_EQ(a.GetInt("素早さの成長率"), 1);
}

// The fixed value serves both as the draw that picks the branch and as the draw inside each range.
// In the chained rows the next range's top comes from the previous result: 4 opens 2..8 (twice 4),
// and 2 opens 2..6 (three times 2). A gain can therefore exceed the rate, as rate 1 with draw 9
// gives 6.
TEST_F(CharacterTest, StatGainChainsDraws) {
  struct Case {
    int rate, draw, gain;
  };
  const Case cases[] = {
      {1, 80, 1},                 // d >= 75: the full rate
      {10, 80, 10}, {10, 50, 7},  // 2..10: 2 + 50 % 9
      {10, 20, 8},                // 2 + 20 % 9 = 4, then 2..8: 2 + 20 % 7
      {1, 9, 6},                  // 1, then 2..2 = 2, then 2..6: 2 + 9 % 5
      {0, 80, 1},                 // below 2 counts as 1
  };
  for (const Case& k : cases) {
    Character c;
    c.SetInt("力の成長率", k.rate);
    Fix(k.draw);
    EXPECT_EQ(c.RollStatGain("力"), k.gain) << k.rate << " draw " << k.draw;
  }
}

// Checks separately the three parts that TryLevelUp combines for each stat: the multiplier from
// growth type and level, the rank bonus, and the bonus tied to BB.
TEST_F(CharacterTest, GrowthMultiplierAndBonuses) {
  struct Case {
    const char* type;
    int level, draw;
    float multiplier;
  };
  // The level is decided before the draw: outside the type's level window even draw 0, the best
  // one, gives 1.0, as 超早熟 at 21 and 普通 at 40 show. Inside it, lower draws pay more: 晩成 gives 3.0
  // at 19, 2.0 at 39, 1.5 at 59 and nothing extra from 60. バラバラ pays at levels 1 and 99 alike.
  const Case cases[] = {
      {"超早熟", 20, 32, 2.0f}, {"超早熟", 20, 33, 1.5f},  {"超早熟", 20, 66, 1.0f},   {"超早熟", 21, 0, 1.0f},
      {"早熟", 21, 40, 1.5f},   {"早熟", 41, 0, 1.0f},     {"普通", 60, 0, 2.0f},      {"普通", 40, 0, 1.0f},
      {"晩成", 61, 19, 3.0f},   {"晩成", 80, 39, 2.0f},    {"晩成", 70, 59, 1.5f},     {"晩成", 70, 60, 1.0f},
      {"超晩成", 81, 14, 4.0f}, {"超晩成", 100, 29, 3.0f}, {"超晩成", 90, 49, 2.0f},   {"超晩成", 90, 69, 1.5f},
      {"超晩成", 80, 0, 1.0f},  {"バラバラ", 1, 14, 2.0f}, {"バラバラ", 99, 29, 1.5f}, {"バラバラ", 50, 30, 1.0f},
      {"", 10, 0, 1.0f},
  };
  for (const Case& k : cases) {
    Character c;
    c.SetString("成長タイプ", k.type);
    c.SetInt("レベル", k.level);
    Fix(k.draw);
    EXPECT_FLOAT_EQ(c.GetGrowthMultiplier(), k.multiplier) << k.type << " " << k.level << " " << k.draw;
  }
  struct Rank {
    const char* rank;
    int draw, bonus;
  };
  // The bonus is a base for the rank plus the draw. 真 starts at 6, so draw 4 gives 10; 大 starts at
  // 3, so draw 2 gives 5. 見習い and an empty rank give 0 whatever is drawn.
  for (const Rank& r : {Rank{"真", 4, 10}, Rank{"真", 0, 6}, Rank{"超", 3, 7}, Rank{"大", 2, 5}, Rank{"大", 0, 3},
                        Rank{"（なし）", 1, 4}, Rank{"見習い", 3, 0}, Rank{"", 3, 0}}) {
    Character c;
    c.SetString("現在のランク", r.rank);
    Fix(r.draw);
    EXPECT_EQ(c.RollRankLevelBonus(), r.bonus) << r.rank << " " << r.draw;
  }
  struct Bb {
    int bb, draw, gain;
  };
  // Values 1 to 7 give 2 plus the draw, so 7 with draw 58 gives 60. The rows for 0 and 8 lie just
  // outside and give 0 even though the draw is 5.
  for (const Bb& b : {Bb{1, 0, 2}, Bb{1, 1, 3}, Bb{2, 4, 6}, Bb{7, 58, 60}, Bb{0, 5, 0}, Bb{8, 5, 0}}) {
    Character c;
    c.SetInt("BB", b.bb);
    Fix(b.draw);
    EXPECT_EQ(c.RollBonusExpGain(), b.gain) << b.bb << " " << b.draw;
  }
}

// The comparison is strict: at level 5 the requirement is 50, so 50 fails and 51 passes. The test
// then follows one level-up through its messages, stats and recomputed totals.
TEST_F(CharacterTest, LevelUpNeedsMoreThanTheRequirement) {
  Character c;
  Stats(c, 10, 10);
  c.SetString("苗字", "山田");
  c.SetString("名前", "ハナ");
  c.SetString("現在の職業", "無職");
  c.SetInt("レベル", 5);
  c.SetInt("EXP", 50);
  SetRates(c, {1, 1, 1, 1, 1, 1});
  // Comes after Stats, which set only part of the stats, so that all six start from 10 and one
  // expected value of 11 fits them all.
  for (const char* stat : characters::kStatKeys) c.SetInt(stat, 10);
  // 80 is high enough for the gain roll to return the full rate of 1. With no growth type, rank or
  // BB set, nothing multiplies or adds to it, so each stat rises by exactly 1.
  Fix(80);
  std::vector<std::string> messages;
  EXPECT_EQ(c.TryLevelUp(messages), 0) << "EXP equal to the requirement";
  EXPECT_TRUE(messages.empty());
  c.SetInt("EXP", 51);
  EXPECT_EQ(c.TryLevelUp(messages), 1);
  EXPECT_EQ(c.GetInt("レベル"), 6);
  // ASSERT rather than EXPECT, because the lines below index into the vector and must not run if
  // it is shorter.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "山田ハナはレベル6になった");
  // Gains are joined in kStatKeys order into one message. Each ends in a backslash followed by the
  // letter n, two characters and not a line break, so the expected text needs the doubled
  // backslash.
  EXPECT_EQ(messages[1],
            "MAXHPが1上がった\\nMAXMPが1上がった\\n力が1上がった\\n魔力が1上がった\\n素早さが1上がった\\n器用さが1上が"
            "った\\n");
  for (const char* stat : characters::kStatKeys) EXPECT_EQ(c.GetInt(stat), 11) << stat;
  EXPECT_EQ(c.GetInt("EXP"), 51) << "EXP is not spent";
  EXPECT_EQ(c.GetString("攻撃力"), "11") << "totals recomputed after the gains";

  // Level 6 is past the five-entry row: no level-up, with a diagnostic instead of a failure.
  messages.clear();
  c.SetInt("EXP", 100000);
  // The capture has to begin before the call and be collected after it. While it is active, stderr
  // output goes to the capture instead of the console.
  testing::internal::CaptureStderr();
  EXPECT_EQ(c.TryLevelUp(messages), 0);
  const std::string diagnostic = testing::internal::GetCapturedStderr();
  EXPECT_NE(diagnostic.find("level-up table"), std::string::npos) << diagnostic;
  EXPECT_EQ(c.GetInt("レベル"), 6);
}

TEST_F(CharacterTest, LevelUpGainsWithJobRankAndBonus) {
  Character c;
  Stats(c, 10, 10);
  c.SetString("現在の職業", "戦士");
  c.SetString("現在のランク", "真");
  c.SetString("成長タイプ", "超早熟");
  c.SetInt("BB", 1);
  c.SetInt("レベル", 1);
  c.SetInt("EXP", 21);
  SetRates(c, {1, 1, 1, 1, 1, 1});
  // Draw 10 throughout: gain 1 -> 2, multiplier 2.0, rank bonus 6, BB bonus 2: (2 + 6 + 2) x 2.
  Fix(10);
  std::vector<std::string> messages;
  // Each call grants one level, so a caller that wants all pending levels has to call again until
  // it gets 0.
  EXPECT_EQ(c.TryLevelUp(messages), 1);
  // MAXHP starts at 10 from Stats and gains 20. 器用さ was not set and starts at 0, so the same gain
  // leaves it at 20.
  EXPECT_EQ(c.GetInt("MAXHP"), 30);
  EXPECT_EQ(c.GetInt("器用さ"), 20);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "はレベル2になった") << "no names: they contribute nothing";
  EXPECT_TRUE(platform::StartsWithText(messages[1], "MAXHPが20上がった\\n"));
  // EXP is not spent: 21 is past the next requirement (20) too, so the next call levels again.
  messages.clear();
  EXPECT_EQ(c.TryLevelUp(messages), 1);
  EXPECT_EQ(c.GetInt("レベル"), 3);
}

// Per stat the draws come in a fixed order: the gain roll, then the rank bonus, then the
// bonus-experience bonus. Scripted raw values make a swap of the last two visible.
TEST_F(CharacterTest, LevelUpDrawsTheRankBonusBeforeTheBonusExpBonus) {
  Character c;
  Stats(c, 10, 10, 5, 5);
  c.SetString("現在の職業", "戦士");
  c.SetString("現在のランク", "真");
  c.SetString("成長タイプ", "普通");  // no multiplier draw below level 41
  c.SetInt("BB", 3);                  // bonus 2..12
  c.SetInt("レベル", 1);
  c.SetInt("EXP", 11);
  SetRates(c, {1, 1, 1, 1, 1, 1});
  struct Draws {
    int rankRaw, bonusRaw, gain;
  };
  // gain 1 (roll 99: no further gain draws) + 6 + rankRaw % 5 + 2 + bonusRaw % 11
  const Draws perStat[6] = {{0, 10, 19}, {1, 9, 19}, {4, 7, 20}, {2, 8, 19}, {3, 5, 17}, {6, 1, 11}};
  // Three raw values per stat, queued in the order the stats are raised. In the first row, 0 then
  // 10 gives 1 + 6 + 0 + 2 + 10 = 19; with the two bonuses swapped it would be 1 + 6 + 0 + 2 + 0 =
  // 9.
  for (const Draws& d : perStat) Rng().QueueRawValues({99, d.rankRaw, d.bonusRaw});
  const std::uint32_t w = Rng().w;
  std::vector<std::string> messages;
  ASSERT_EQ(c.TryLevelUp(messages), 1);
  // An empty queue shows that no scripted draw was skipped; the next check covers the opposite
  // case, extra draws.
  EXPECT_EQ(Rng().QueuedRawCount(), 0u);
  EXPECT_EQ(Rng().w, w) << "no draw beyond the scripted ones";
  for (int i = 0; i < 6; ++i) {
    const int base = i == 0 ? 10 : i == 1 ? 5 : 0;  // MAXHP and MAXMP as Stats set them
    EXPECT_EQ(c.GetInt(characters::kStatKeys[i]), base + perStat[i].gain) << characters::kStatKeys[i];
  }
}

// Shows which requirement row is used and how the level indexes it. An NPC needs 100 at level 1
// and 600 at level 6, even with a job that has no row. For others a missing row, or a level past
// the row's end, means no level-up however high the EXP.
TEST_F(CharacterTest, LevelUpRowsForNpcsAndLimits) {
  struct Case {
    const char* job;
    int npc, level, exp;
    int result;
  };
  const Case cases[] = {
      {"戦士", 1, 1, 50, 0},                                                              // NPC row: 100 needed
      {"戦士", 1, 1, 101, 1},       {"知らない", 1, 6, 601, 1},                           // NPC row whatever the job
      {"知らない", 0, 1, 1000, 0},                                                        // no row
      {"戦士", 0, 100, 1000000, 0}, {"短い", 0, 2, 21, 1},      {"短い", 0, 3, 1000, 0},  // past the row's end
      {"短い", 0, 0, 11, 1},  // level 0 reads the first entry
  };
  // Some rows run past the table on purpose, which writes a diagnostic. The object silences them
  // until the test ends.
  testsupport::ScopedQuietDiagnostics quiet;
  for (const Case& k : cases) {
    Character c;
    c.SetString("現在の職業", k.job);
    // Set only when non-zero, so the other rows run with the key absent, as on an ordinary
    // character.
    if (k.npc) c.SetInt("NPC", k.npc);
    c.SetInt("レベル", k.level);
    c.SetInt("EXP", k.exp);
    Fix(80);
    std::vector<std::string> messages;
    EXPECT_EQ(c.TryLevelUp(messages), k.result) << k.job << " npc " << k.npc << " level " << k.level;
    EXPECT_EQ(c.GetInt("レベル"), k.level + k.result);
  }
}

// The sum of the rates picks a band, then the draw picks the loss within it. Draws are tried at
// the steps: at sum 70, 24 loses nothing, 25 loses 5, 50 loses 10 and 75 loses 20. From 90 upwards
// even a draw of 9 costs 5, so high totals are pulled down more often.
TEST_F(CharacterTest, GrowthRateFalls) {
  struct Case {
    int each, extra;  // five rates of `each`, the sixth `each + extra`
    int draw, falls;
  };
  const Case cases[] = {
      {4, 8, 0, 0},                                                          // sum 28... below 30: none, no draw
      {5, 0, 59, 0},   {5, 0, 60, 5},   {5, 0, 90, 10},                      // 30..49
      {8, 2, 49, 0},   {8, 2, 50, 5},   {8, 2, 80, 10},                      // 50
      {12, -2, 24, 0}, {12, -2, 25, 5}, {12, -2, 50, 10}, {12, -2, 75, 20},  // 70
      {15, 0, 9, 5},   {15, 0, 10, 10}, {15, 0, 40, 15},  {15, 0, 70, 30},   // 90
      {20, 0, 9, 5},   {20, 0, 10, 10}, {20, 0, 30, 30},  {20, 0, 60, 50},   // 120
  };
  for (const Case& k : cases) {
    Character c;
    // The uneven sixth rate lets the sum hit a band's lower edge: 5 x 8 + 10 = 50, where six equal
    // rates of 8 would give 48.
    SetRates(c, {k.each, k.each, k.each, k.each, k.each, k.each + k.extra});
    Fix(k.draw);
    EXPECT_EQ(c.RollGrowthRateFalls(), k.falls) << "sum " << RateSum(c) << " draw " << k.draw;
  }
}

// Runs the complete drift: the equipment's total value picks a row, the draw picks the number of
// raises, and the new sum then decides the losses. Since one fixed value drives all of it, raises
// and losses hit the same rate.
TEST_F(CharacterTest, GrowthRateChangesByEquipmentValue) {
  // No equipment (row 0): draws below 85 raise nothing; a low sum loses nothing.
  Character c;
  Stats(c, 10, 10);
  SetRates(c, {1, 1, 1, 1, 1, 1});
  c.SetInt("BEXP", 7);
  Fix(84);
  c.RollGrowthRateChanges();
  EXPECT_EQ(RateSum(c), 6);
  EXPECT_EQ(c.GetInt("BEXP"), 7);
  Fix(85);
  c.RollGrowthRateChanges();
  EXPECT_EQ(c.GetInt("最大MPの成長率"), 6) << "k = 2: five raises, all to rate 85 % 6";

  // Armour worth 60000 (row 3), draw 95: k = 7, 75 raises; the sum 81 then loses 20.
  Character d;
  Stats(d, 10, 10);
  SetRates(d, {1, 1, 1, 1, 1, 1});
  Wear(d, "革の鎧");
  d.SetInt("BEXP", 0);
  Fix(95);
  d.RollGrowthRateChanges();
  // 95 % 6 = 5 picks 器用さ, which goes 1 + 75 = 76. The sum is then 5 + 76 = 81, where draw 95 costs
  // 20, and 76 - 20 = 56.
  EXPECT_EQ(d.GetInt("器用さの成長率"), 56);
  EXPECT_EQ(d.GetInt("BEXP"), 160000);

  // 1 055 000 in total (row 7): zero weights are passed over, draw 0 gives k = 3, 10 raises.
  Character e;
  Stats(e, 10, 10);
  SetRates(e, {1, 1, 1, 1, 1, 1});
  Wear(e, "革の鎧");
  Wear(e, "高級品");
  Fix(0);
  e.RollGrowthRateChanges();
  EXPECT_EQ(e.GetInt("最大HPの成長率"), 11);
  // The ten raises take the sum from 6 to 16, too low for any loss, so the whole gain remains.
  EXPECT_EQ(RateSum(e), 16);
}

}  // namespace
