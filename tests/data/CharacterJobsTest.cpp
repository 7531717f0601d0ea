// Ranks, destined jobs, the critical rate, appearance and the trap factor.
#include <gtest/gtest.h>

#include <set>

#include "data/Character.h"
#include "tests/data/CharacterFixture.h"

namespace {

using chartest::CharacterTest;

// The rate depends on rank and job as an exact pair. 侍 gets 15 with 大 but 0 with 中, and a trailing
// space after 雀鬼 is enough to miss. 料理人 matches with either an empty rank or （なし）.
TEST_F(CharacterTest, CriticalRateByRankAndJob) {
  struct Case {
    const char* rank;
    const char* job;
    int rate;
  };
  const Case cases[] = {
      {"真", "雀鬼", 40}, {"見習い", "道化師", 40}, {"", "料理人", 40}, {"（なし）", "料理人", 40},
      {"大", "関取", 15}, {"超", "死霊使い", 8},    {"真", "僧侶", 4},  {"", "無職", 0},
      {"真", "雀鬼 ", 0}, {"中", "侍", 0},          {"大", "侍", 15},
  };
  for (const Case& k : cases) {
    Character c;
    // Starting from 99 shows that the call replaces the rate, with 0 when no pair matches, instead
    // of leaving or adding to it.
    c.criticalRate = 99;
    c.SetString("現在のランク", k.rank);
    c.SetString("現在の職業", k.job);
    c.ApplyJobRankChance();
    EXPECT_EQ(c.criticalRate, k.rate) << k.rank << k.job;
  }
  Character c;
  Stats(c, 10, 10);
  c.SetString("現在のランク", "大");
  c.SetString("現在の職業", "侍");
  EXPECT_EQ(c.UpdateAbilityChance(), 0) << "no weapon";
  EXPECT_EQ(c.criticalRate, 15);
  Wear(c, "銅の剣");
  // Returns only the weapon's part, 5, while criticalRate holds the total, 15 + 5 = 20. The total
  // is rebuilt on each call; adding to the previous 15 would have given 35.
  EXPECT_EQ(c.UpdateAbilityChance(), 5);
  EXPECT_EQ(c.criticalRate, 20);
}

// Low rolls are the good ones: 1 is 真, 2..5 超, 6..10 大, 11..20 （なし） and anything from 21 up 見習い.
// The shown rank is drawn separately and may be lower than the real one.
TEST_F(CharacterTest, RankFromRoll) {
  struct Case {
    int roll;
    const char* real;
  };
  for (const Case& k : {Case{100, "見習い"}, Case{21, "見習い"}, Case{20, "（なし）"}, Case{11, "（なし）"},
                        Case{10, "大"}, Case{6, "大"}, Case{5, "超"}, Case{2, "超"}, Case{1, "真"}}) {
    Character c;
    Fix(0);
    c.SetRankFromRoll(k.roll);
    EXPECT_EQ(c.GetString("実際のランク"), k.real) << k.roll;
    EXPECT_EQ(c.GetString("見せかけのランク"), "見習い") << "draw 0 shows the lowest";
  }
  // A real 真 may be shown as any of the five, in rank order by the draw.
  const char* const ranks[] = {"見習い", "（なし）", "大", "超", "真"};
  for (int d = 0; d < 5; ++d) {
    Character c;
    Fix(d);
    c.SetRankFromRoll(1);
    EXPECT_EQ(c.GetString("見せかけのランク"), ranks[d]) << d;
  }
  // 超 has four ranks to show, itself and those below it, so the draw that shows 真 for a real 真
  // wraps round to the lowest here.
  Character c;
  Fix(4);
  c.SetRankFromRoll(5);  // 超: draw 4 % 4 = 0
  EXPECT_EQ(c.GetString("見せかけのランク"), "見習い");
}

// Unlike the roll, a higher score is better. The score picks a band, with limits at 210, 150, 100,
// 50 and 10, and the draw then picks the rank, low draws being best. At 210 even draw 99 gives 真,
// whereas a score of 0 has already dropped to 超 at draw 2.
TEST_F(CharacterTest, RankFromScore) {
  struct Case {
    int score, draw;
    const char* real;
  };
  const Case cases[] = {
      {210, 99, "真"},      {209, 30, "真"},     {209, 31, "超"},     {150, 85, "大"},   {150, 86, "（なし）"},
      {150, 96, "見習い"},  {149, 15, "真"},     {100, 36, "大"},     {99, 7, "真"},     {50, 17, "超"},
      {50, 31, "（なし）"}, {49, 3, "真"},       {10, 20, "大"},      {9, 1, "真"},      {0, 2, "超"},
      {0, 10, "大"},        {0, 11, "（なし）"}, {0, 95, "（なし）"}, {0, 99, "見習い"},
  };
  for (const Case& k : cases) {
    Character c;
    Fix(k.draw);
    c.SetRankFromScore(k.score);
    EXPECT_EQ(c.GetString("実際のランク"), k.real) << k.score << " draw " << k.draw;
  }
}

// Both ways of choosing the later job share one table; the flag says which method gets the value.
// For rolls, small values lead to the rarer groups, and 1 or 0 gives 雀鬼 even with draw 3. For
// scores, draw 0 gives 雀鬼 in every row, and a negative score is a band of its own: draw 10 gives
// 死霊使い at 0 but ギャンブラー at -1.
TEST_F(CharacterTest, DestinedJobFromRollAndScore) {
  struct Case {
    bool score;
    int value, draw;
    const char* job;
  };
  // With a fixed value every draw gives value % n: the group draw and the job draw alike.
  const Case cases[] = {
      {false, 10, 0, "戦士"},  {false, 100, 5, "ニート"}, {false, 9, 1, "魔法使い"},
      {false, 6, 0, "格闘家"}, {false, 5, 2, "侍"},       {false, 3, 5, "超能力者"},
      {false, 2, 0, "阿修羅"}, {false, 2, 4, "道化師"},   {false, 1, 3, "雀鬼"},
      {false, 0, 3, "雀鬼"},   {true, 70, 0, "雀鬼"},     {true, 70, 1, "魔王"},  // top five: 1 + 1 % 5
      {true, 50, 0, "雀鬼"},   {true, 50, 1, "鑑定士"},   {true, 20, 0, "雀鬼"},
      {true, 20, 3, "忍者"},   {true, 20, 5, "ゲーマー"}, {true, 10, 0, "雀鬼"},
      {true, 10, 1, "鑑定士"}, {true, 10, 4, "死霊使い"}, {true, 10, 9, "関取"},
      {true, 0, 0, "雀鬼"},    {true, 0, 1, "鑑定士"},    {true, 0, 10, "死霊使い"},
      {true, 0, 11, "ニート"}, {true, -1, 0, "雀鬼"},     {true, -1, 2, "聖人"},
      {true, -1, 4, "君主"},   {true, -1, 9, "群使い"},   {true, -1, 10, "ギャンブラー"},
  };
  for (const Case& k : cases) {
    Character c;
    Fix(k.draw);
    if (k.score)
      c.SetDestinedJobFromScore(k.value);
    else
      c.SetDestinedJobFromRoll(k.value);
    EXPECT_EQ(c.GetString("転職後の職業"), k.job) << (k.score ? "score " : "roll ") << k.value << " draw " << k.draw;
  }
}

// The sheet number is a block start plus the draw. Basic jobs use 01..20 for 男 and 21..40 for 女,
// advanced ones 41..60 and 61..80, so an advanced 女 with draw 5 gets 61 + 5 = 66. An empty job and
// 無職 count as advanced.
TEST_F(CharacterTest, AdvancedJobsAndAppearance) {
  struct Case {
    const char* job;
    const char* sex;
    int draw;
    const char* sheet;
    int advanced;
  };
  const Case cases[] = {
      {"戦士", "男", 0, "01.png", 0}, {"戦士", "女", 19, "40.png", 0}, {"ゲーマー", "女", 0, "21.png", 0},
      {"侍", "男", 0, "41.png", 1},   {"侍", "男", 19, "60.png", 1},   {"雀鬼", "女", 19, "80.png", 1},
      {"", "女", 5, "66.png", 1},     {"無職", "男", 5, "46.png", 1},
  };
  for (const Case& k : cases) {
    Character c;
    c.SetString("転職後の職業", k.job);
    c.SetString("性別", k.sex);
    EXPECT_EQ(c.IsDestinedForAdvancedJob(), k.advanced) << k.job;
    Fix(k.draw);
    // Reads both the later job and the sex, so these have to be set first.
    c.SetAppearance();
    EXPECT_EQ(c.GetString("外見"), k.sheet) << k.job << k.sex << k.draw;
  }
}

// The job scales 器用さ: 盗賊 turns 10 into 70, 忍者 3 into 9, and a job without a factor leaves it
// unchanged. 7 x 2000000000 does not fit in an int, so the result stops at the limit on either
// side instead of wrapping to the other sign.
TEST_F(CharacterTest, TrapSkill) {
  struct Case {
    const char* job;
    int dexterity, skill;
  };
  for (const Case& k : {Case{"盗賊", 10, 70}, Case{"鑑定士", 10, 13}, Case{"道化師", 5, 7}, Case{"超能力者", 3, 12},
                        Case{"忍者", 3, 9}, Case{"雀鬼", 4, 8}, Case{"戦士", 10, 10}, Case{"", 11, 11},
                        Case{"盗賊", 2000000000, INT32_MAX}, Case{"盗賊", -2000000000, INT32_MIN}}) {
    Character c;
    c.SetString("現在の職業", k.job);
    c.SetInt("器用さ", k.dexterity);
    EXPECT_EQ(c.GetTrapSkill(), k.skill) << k.job;
  }
}

}  // namespace
