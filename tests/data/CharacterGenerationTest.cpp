// New characters rolled from nothing and born from inheritance stones.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/Character.h"
#include "tests/data/CharacterFixture.h"

namespace {

using chartest::CharacterTest;

// The position in kRanks serves as the rank's height, which lets the shown and the real rank be
// compared as numbers. An unknown name gives -1, which the callers reject with EXPECT_GE.
int RankIndex(const std::string& rank) {
  for (int i = 0; i < 5; ++i) {
    if (rank == characters::kRanks[i]) return i;
  }
  return -1;
}

bool IsJob(const std::string& job) {
  // The groups are listed by address, so no array is copied; a braced list like this needs all
  // four to have the same array type.
  for (auto* group :
       {&characters::kBaseJobs, &characters::kMiddleJobs, &characters::kUpperJobs, &characters::kTopJobs}) {
    for (const char* j : *group) {
      if (job == j) return true;
    }
  }
  return false;
}

// What every generated character holds, whatever its source.
void ExpectCommonDefaults(Character& c) {
  // Values are compared as text, which also pins how they are written. GetString adds a missing
  // key as empty text, so an absent "0" shows up as a mismatch instead of an exception, and `c`
  // cannot be const.
  EXPECT_EQ(c.GetString("星の数"), "0");
  EXPECT_EQ(c.GetString("状態"), "正常");
  EXPECT_EQ(c.GetString("レベル"), "1");
  EXPECT_EQ(c.GetString("EXP"), "0");
  EXPECT_EQ(c.GetString("倒した敵の数"), "0");
  EXPECT_EQ(c.GetString("魔王戦獲得賞金"), "0");
  for (const char* slot : characters::kSlots) EXPECT_EQ(c.GetString(slot), "") << slot;
  for (const char* n : {"1", "2", "3"}) {
    EXPECT_EQ(c.GetString(std::string("魔王戦のグレード") + n), "E");
    EXPECT_EQ(c.GetString(std::string("魔王戦の成績") + n), "－");
  }
  EXPECT_EQ(c.GetString("現在の職業"), "無職");
  for (const char* key : {"MT", "MLO", "コピーが成功したことがあるか", "コピーしたものかオリジナルか"})
    EXPECT_EQ(c.GetString(key), "0") << key;
  EXPECT_EQ(c.GetString("HP"), c.GetString("MAXHP"));
  EXPECT_EQ(c.GetString("MP"), c.GetString("MAXMP"));
  const int real = RankIndex(c.GetString("実際のランク"));
  const int shown = RankIndex(c.GetString("見せかけのランク"));
  EXPECT_GE(real, 0);
  EXPECT_GE(shown, 0);
  EXPECT_LE(shown, real) << "the shown rank is never above the real one";
  const std::string job = c.GetString("転職後の職業");
  EXPECT_TRUE(IsJob(job)) << job;
  const std::string sex = c.GetString("性別");
  EXPECT_TRUE(sex == "男" || sex == "女");
  const std::string sheet = c.GetString("外見");
  // Two digits plus ".png" make six bytes. The assertion leaves this helper early, before stoi
  // could throw on a name of another shape.
  ASSERT_EQ(sheet.size(), 6u);
  const int number = std::stoi(sheet.substr(0, 2));
  // The sheets form four blocks of twenty: ordinary men 1 to 20, ordinary women 21 to 40, advanced
  // men 41 to 60 and advanced women 61 to 80.
  const int base = (c.IsDestinedForAdvancedJob() ? 40 : 0) + (sex == "女" ? 20 : 0);
  EXPECT_GE(number, base + 1) << sheet;
  EXPECT_LE(number, base + 20) << sheet;
  const std::set<std::string> types = {"超早熟", "早熟", "普通", "晩成", "超晩成", "バラバラ"};
  EXPECT_TRUE(types.count(c.GetString("成長タイプ")));
  // The slots are empty at this point, so no weapon adds to the attack total and it must equal the
  // bare strength.
  EXPECT_EQ(c.GetString("攻撃力"), c.GetString("力")) << "totals recomputed";
}

TEST_F(CharacterTest, GenerationFromNothingStaysInRange) {
  // The seeds are a fixed series, so a failure repeats on the next run and SCOPED_TRACE names the
  // seed behind it.
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    *gs->random = RandomGenerator(seed * 7919u);
    Character c;
    c.Generate(nullptr);
    SCOPED_TRACE(seed);
    int statSum = 0;
    for (const char* stat : characters::kStatKeys) {
      EXPECT_GE(c.GetInt(stat), 1) << stat;
      statSum += c.GetInt(stat);
    }
    // Six stats start at 1 and share 42 points, so the sum is 48 however the points fall.
    EXPECT_EQ(statSum, 48);
    int rateSum = 0;
    for (const char* key : characters::kGrowthRateKeys) {
      EXPECT_GE(c.GetInt(key), 1) << key;
      rateSum += c.GetInt(key);
    }
    // Likewise six rates start at 1 and share 24 points: 6 + 24 = 30.
    EXPECT_EQ(rateSum, 30);
    EXPECT_EQ(c.GetString("代数"), "1");
    EXPECT_EQ(c.GetString("MMP"), "0");
    EXPECT_GE(c.GetInt("MMP係数"), 2);
    EXPECT_LE(c.GetInt("MMP係数"), 30);
    EXPECT_GE(c.GetInt("寿命"), 10001);
    EXPECT_LE(c.GetInt("寿命"), 50000);
    EXPECT_EQ(c.GetString("BEXP"), "0");
    EXPECT_EQ(c.GetString("BB"), "0");
    EXPECT_EQ(c.GetString("精神レベル"), "1");
    EXPECT_EQ(c.GetString("戦闘回数"), "0");
    ExpectCommonDefaults(c);
  }
}

TEST_F(CharacterTest, GenerationFromNothingWithFixedDraws) {
  Fix(0);
  Character c;
  EXPECT_EQ(c.Generate(nullptr), &c);
  EXPECT_EQ(c.GetInt("MAXHP"), 43) << "all 42 points to the first stat";
  EXPECT_EQ(c.GetInt("HP"), 43);
  EXPECT_EQ(c.GetInt("力"), 1);
  // All 24 points land on the first rate: 1 + 24 = 25.
  EXPECT_EQ(c.GetInt("最大HPの成長率"), 25);
  EXPECT_EQ(c.GetString("成長タイプ"), "超早熟");
  EXPECT_EQ(c.GetInt("MMP係数"), 2);
  EXPECT_EQ(c.GetInt("寿命"), 10001);
  EXPECT_EQ(c.GetString("実際のランク"), "真");
  EXPECT_EQ(c.GetString("見せかけのランク"), "見習い");
  EXPECT_EQ(c.GetString("転職後の職業"), "雀鬼");
  EXPECT_EQ(c.GetString("性別"), "男");
  // An advanced job adds 40 and a man adds 0, so the first sheet of the block is 41.
  EXPECT_EQ(c.GetString("外見"), "41.png");
  ExpectCommonDefaults(c);
}

// A stone of known values. Under the draw 0 every random choice takes its first option.
void MakeStone(Character& s) {
  s.SetInt("代数", 5);
  s.SetInt("魔王戦獲得賞金", 0);
  s.SetInt("MAXHP", 100);
  s.SetInt("MAXMP", 50);
  s.SetInt("力", 30);
  s.SetInt("魔力", 20);
  s.SetInt("素早さ", 10);
  s.SetInt("器用さ", 9);
  s.SetString("現在の職業", "戦士");
  for (const char* key : characters::kGrowthRateKeys) s.SetInt(key, 4);
  // The figures are picked to land inside known bands: 150 enemies lie in 101 to 200, and a BEXP
  // of 40000 covers bonus levels 1 and 2, which need 10000 and 30000.
  s.SetInt("倒した敵の数", 150);
  s.SetInt("戦闘回数", 0);
  s.SetString("MMP", "123");
  s.SetString("BEXP", "40000");
  // Each pair of "100" and "S" scores 70, so the three together give the 210 that the rank roll
  // works from.
  for (const char* n : {"1", "2", "3"}) {
    s.SetString(std::string("魔王戦の成績") + n, "100");
    s.SetString(std::string("魔王戦のグレード") + n, "S");
  }
  s.SetInt("精神レベル", 9);
  s.SetString("特技1", "ファイア");
  s.SetString("特技2", "ヒール");
  s.SetString("特技3", "サンダー");
}

TEST_F(CharacterTest, GenerationFromAStoneWithFixedDraws) {
  Character stone;
  MakeStone(stone);
  // A full copy of the map catches added keys as well as changed values: reading the stone with
  // GetInt or GetString would insert whatever it lacks.
  const auto before = stone.attributes;
  Fix(0);
  Character c;
  c.Generate(&stone);
  EXPECT_EQ(stone.attributes, before) << "the stone is only read";
  EXPECT_EQ(c.GetInt("MAXHP"), 53) << "43 rolled + 10% of 100";
  // The rolled points all went to MAXHP, so the other stats are 1 plus a tenth of the stone's: 1 +
  // 5 here, then 1 + 3 for 力.
  EXPECT_EQ(c.GetInt("MAXMP"), 6);
  EXPECT_EQ(c.GetInt("力"), 4);
  EXPECT_EQ(c.GetInt("魔力"), 3);
  EXPECT_EQ(c.GetInt("素早さ"), 2);
  EXPECT_EQ(c.GetInt("器用さ"), 1) << "10% of 9 is 0";
  // Job bonus 2 + stone 4, ten raises and ten falls on the same rate.
  EXPECT_EQ(c.GetInt("最大HPの成長率"), 6);
  EXPECT_EQ(c.GetInt("力の成長率"), 7) << "job bonus 3 + stone 4";
  EXPECT_EQ(c.GetInt("最大MPの成長率"), 4);
  EXPECT_EQ(c.GetString("成長タイプ"), "超早熟");
  EXPECT_EQ(c.GetInt("代数"), 6);
  EXPECT_EQ(c.GetString("MMP"), "123");
  EXPECT_EQ(c.GetString("BEXP"), "40000");
  EXPECT_EQ(c.GetInt("MMP係数"), 7) << "101..200 enemies, r = 1";
  EXPECT_EQ(c.GetInt("BB"), 1) << "level 1 needs 10000";
  // The lifespan counts the child's generation, 6, and not the stone's 5: 10001 + 30000 = 40001.
  EXPECT_EQ(c.GetInt("寿命"), 10001 + 6 * 5000);
  EXPECT_EQ(c.GetString("実際のランク"), "真") << "score 210";
  EXPECT_EQ(c.GetString("転職後の職業"), "雀鬼");
  EXPECT_EQ(c.GetInt("精神レベル"), 4) << "9 / 2";
  EXPECT_EQ(c.GetString("特技1"), "") << "draw 0 keeps the skill back";
  EXPECT_EQ(c.GetString("BB"), "1");
  ExpectCommonDefaults(c);

  // The same stone under draw 1 takes the other branches: the skills are passed on, the spirit
  // level is divided by 3 and bonus level 2 is tried.
  Fix(1);
  Character d;
  d.Generate(&stone);
  EXPECT_EQ(d.GetString("特技1"), "ファイア");
  EXPECT_EQ(d.GetString("特技3"), "サンダー");
  EXPECT_EQ(d.GetInt("精神レベル"), 3) << "9 / 3";
  EXPECT_EQ(d.GetInt("BB"), 2) << "level 2 needs 30000";
}

TEST_F(CharacterTest, StoneInheritancePercentGenerationAndBonusLevel) {
  struct Prize {
    // The inherited share grows with the prize in steps of 5 percent, from 10 to 35, and a step
    // starts one above its limit: 20000 still gives 10 percent (1 + 100), while 20001 gives 15 (1
    // + 150).
    int prize, maxHp;
  };
  // Draw 1: the 42 base points go to MAXMP, so MAXHP is 1 + the inherited share of 1000.
  for (const Prize& p : {Prize{0, 101}, Prize{20000, 101}, Prize{20001, 151}, Prize{50001, 201}, Prize{100001, 251},
                         Prize{200001, 301}, Prize{300000, 301}, Prize{300001, 351}}) {
    Character stone;
    MakeStone(stone);
    stone.SetInt("MAXHP", 1000);
    stone.SetInt("魔王戦獲得賞金", p.prize);
    Fix(1);
    Character c;
    c.Generate(&stone);
    EXPECT_EQ(c.GetInt("MAXHP"), p.maxHp) << p.prize;
  }
  struct Gen {
    int stone, child;
  };
  // A generation far past 999 (a hand-edited save) keeps its lifespan at the largest value
  // instead of overflowing.
  for (const Gen& g : {Gen{998, 999}, Gen{999, 999}, Gen{1, 2}, Gen{1000000, 1000000}}) {
    Character stone;
    MakeStone(stone);
    stone.SetInt("代数", g.stone);
    Fix(0);
    Character c;
    c.Generate(&stone);
    // The child is one generation on until 999; a stone already at or past that hands its number
    // down unchanged.
    EXPECT_EQ(c.GetInt("代数"), g.child);
    // The product is formed in 64 bits because 1000000 * 5000 would overflow an int before
    // std::min could limit it.
    EXPECT_EQ(c.GetInt("寿命"), std::min<std::int64_t>(10001 + std::int64_t{g.child} * 5000, INT32_MAX)) << g.stone;
  }
  // Cursed equipment on the stone leaves only the top bonus level.
  struct Bb {
    int draw;
    const char* bexp;
    bool cursed;
    // A rolled level that the BEXP cannot pay for gives 0 and not the next lower one: draw 6 with
    // 40000 yields 0 although level 2 would be affordable. The last two rows mark the exact price
    // of level 6, 500000.
    int bb;
  };
  for (const Bb& b : {Bb{1, "40000", true, 0}, Bb{6, "40000", false, 0}, Bb{6, "1000000", true, 7},
                      Bb{9, "1000000", false, 7}, Bb{5, "500000", false, 6}, Bb{5, "499999", false, 0}}) {
    Character stone;
    MakeStone(stone);
    stone.SetString("BEXP", b.bexp);
    for (const char* slot : characters::kSlots) stone.SetString(slot, "");
    if (b.cursed) {
      stone.attributes.erase("現在の職業");  // no job letters on the cursed sword
      Wear(stone, "呪いの剣");
      // The job is restored after equipping, so Generate sees the same stone as in the uncursed
      // rows apart from the sword.
      stone.SetString("現在の職業", "戦士");
    }
    Fix(b.draw);
    Character c;
    c.Generate(&stone);
    EXPECT_EQ(c.GetInt("BB"), b.bb) << b.draw << " " << b.bexp << (b.cursed ? " cursed" : "");
  }
}

// A stone without a job bonus, every growth rate 1, with these battle records.
void MakeFlatStone(Character& s, int defeated, int battles) {
  MakeStone(s);
  // 無職 has no row in the fixture's bonus table, so each rate starts from the stone's 1 alone and
  // every raise or fall can be counted.
  s.SetString("現在の職業", "無職");
  for (const char* key : characters::kGrowthRateKeys) s.SetInt(key, 1);
  s.SetInt("倒した敵の数", defeated);
  s.SetInt("戦闘回数", battles);
}

TEST_F(CharacterTest, StoneGrowthRaisesAndFalls) {
  // Rates 1 from a stone that fought no battle: ten falls, none below 1.
  Character stone;
  MakeFlatStone(stone, 0, 0);
  Fix(3);
  Character c;
  c.Generate(&stone);
  for (const char* key : characters::kGrowthRateKeys) EXPECT_EQ(c.GetInt(key), 1) << key;

  struct Case {
    // `raised` is the net change. Enemies set the raises, from 0 at 100 up to 160 at 2001, and
    // battles set the falls: none at 101, three at 100 (160 - 3 = 157), seven at 50 and at 1
    // (153).
    int defeated, battles, raised;  // all draws hit 最大HPの成長率 (draw 0)
  };
  for (const Case& k :
       {Case{2001, 101, 160}, Case{1201, 101, 80}, Case{701, 101, 40}, Case{301, 101, 20}, Case{101, 101, 10},
        Case{100, 101, 0}, Case{2001, 100, 157}, Case{2001, 50, 153}, Case{2001, 1, 153}}) {
    Character s;
    MakeFlatStone(s, k.defeated, k.battles);
    Fix(0);
    Character d;
    d.Generate(&s);
    EXPECT_EQ(d.GetInt("最大HPの成長率"), 1 + k.raised) << k.defeated << " / " << k.battles;
  }
}

TEST_F(CharacterTest, GenerationFromStonesStaysInRange) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    *gs->random = RandomGenerator(seed * 104729u);
    Character stone;
    MakeStone(stone);
    // Over the 60 seeds the stone's generation stays between 3 and 986, the enemies run from 37 to
    // 2220 and the battles from 3 to 180, so the bands for raises and falls are all visited.
    stone.SetInt("代数", static_cast<int>(seed * 17 % 1000));
    stone.SetInt("倒した敵の数", static_cast<int>(seed * 37));
    stone.SetInt("戦闘回数", static_cast<int>(seed * 3));
    stone.SetString("魔王戦の成績1", seed % 2 ? "90" : "－");
    stone.SetString("魔王戦のグレード2", seed % 3 ? "A" : "E");
    Character c;
    c.Generate(&stone);
    SCOPED_TRACE(seed);
    int statSum = 0;
    for (const char* stat : characters::kStatKeys) statSum += c.GetInt(stat);
    // The stone's share comes on top of the 48 rolled points, so only a lower limit holds here.
    EXPECT_GE(statSum, 48);
    for (const char* key : characters::kGrowthRateKeys) EXPECT_GE(c.GetInt(key), 1) << key;
    const int generation = c.GetInt("代数");
    EXPECT_GE(generation, 1);
    EXPECT_LE(generation, 999);
    // The lower limit is 1, not the 2 of a character rolled from nothing, since the table for up
    // to 100 enemies can yield 1.
    EXPECT_GE(c.GetInt("MMP係数"), 1);
    EXPECT_LE(c.GetInt("MMP係数"), 30);
    EXPECT_GE(c.GetInt("寿命"), 10001 + generation * 5000);
    EXPECT_LE(c.GetInt("寿命"), 50000 + generation * 5000);
    EXPECT_GE(c.GetInt("BB"), 0);
    EXPECT_LE(c.GetInt("BB"), 7);
    EXPECT_GE(c.GetInt("精神レベル"), 1);
    EXPECT_LE(c.GetInt("精神レベル"), 9);
    ExpectCommonDefaults(c);
  }
}

TEST_F(CharacterTest, DemonKingScores) {
  struct Case {
    const char* result;
    const char* grade;
    int score;
  };
  // The grade must match exactly: "s" and "S " both score 0. The mark "－" in place of a result can
  // still score, 5 with grade A.
  const Case cases[] = {
      {"100", "S", 70}, {"100", "D", 10}, {"90", "A", 32},  {"90", "D", 7}, {"80", "B", 12},
      {"70", "C", 5},   {"70", "D", 3},   {"85", "S", 10},  {"－", "A", 5}, {"－", "D", 0},
      {"100", "E", 0},  {"100", "s", 0},  {"100", "S ", 0},
  };
  for (const Case& k : cases)
    EXPECT_EQ(Character::GetDemonKingScore(k.result, k.grade), k.score) << k.result << k.grade;
}

TEST_F(CharacterTest, DemonKingCoefficientTable) {
  struct Case {
    int defeated, draw, value;  // draw: d (0..99) up to 100 enemies, else r (1..100)
  };
  // Rows sit on both sides of each border, in the enemy count as well as in the draw: with 101 to
  // 200 enemies, r = 39 gives 7 and r = 40 gives 8. A negative count behaves like 0.
  const Case cases[] = {
      {0, 0, 1},      {-5, 94, 1},   {0, 95, 26},    {0, 99, 30},    {50, 49, 7},     {1, 50, 8},    {100, 51, 8},
      {50, 74, 20},   {50, 75, 20},  {50, 76, 21},   {50, 80, 25},   {50, 81, 2},     {50, 95, 6},   {50, 96, 1},
      {50, 99, 1},    {101, 39, 7},  {200, 40, 8},   {150, 78, 20},  {150, 79, 21},   {150, 88, 25}, {150, 89, 2},
      {150, 98, 6},   {150, 99, 28}, {150, 100, 29}, {201, 28, 7},   {300, 29, 8},    {250, 60, 15}, {250, 61, 16},
      {250, 90, 25},  {250, 91, 2},  {250, 95, 6},   {250, 96, 26},  {250, 100, 30},  {301, 14, 7},  {500, 15, 8},
      {400, 27, 12},  {400, 32, 12}, {400, 33, 14},  {400, 84, 25},  {400, 85, 2},    {400, 89, 6},  {400, 90, 26},
      {400, 97, 29},  {400, 98, 30}, {400, 100, 30}, {501, 2, 7},    {1000, 3, 8},    {800, 8, 13},  {800, 10, 15},
      {800, 11, 16},  {800, 30, 20}, {800, 31, 21},  {800, 70, 25},  {800, 71, 2},    {800, 75, 6},  {800, 76, 26},
      {800, 100, 30}, {1001, 1, 16}, {5000, 50, 25}, {5000, 51, 26}, {5000, 100, 30},
  };
  for (const Case& k : cases) {
    // Up to 100 enemies the draw is used as it is, from 0; above that r starts at 1, so the
    // generator is fixed one lower. The row {101, 39, 7} fixes 38.
    Fix(k.defeated <= 100 ? k.draw : k.draw - 1);
    EXPECT_EQ(Character::RollMmpCoefficient(k.defeated), k.value) << k.defeated << " draw " << k.draw;
  }
  // In the band of 400 enemies the value jumps from 12 at r = 32 to 14 at r = 33; trying all
  // hundred rolls shows that none yields 13.
  for (int r = 1; r <= 100; ++r) {
    Fix(r - 1);
    EXPECT_NE(Character::RollMmpCoefficient(400), 13) << r;
  }
}

}  // namespace
