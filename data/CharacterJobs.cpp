// Jobs, ranks, the critical-rate table, appearance and the trap factor.
#include <cstdint>
#include <cstdio>
#include <map>

#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/CharacterServices.h"
#include "data/ItemTable.h"

namespace characters {
const char* const kBaseJobs[6] = {"戦士", "盗賊", "料理人", "関取", "ギャンブラー", "ニート"};
const char* const kMiddleJobs[6] = {"格闘家", "魔法使い", "僧侶", "群使い", "死霊使い", "ゲーマー"};
const char* const kUpperJobs[6] = {"勇者", "鑑定士", "侍", "忍者", "君主", "超能力者"};
// 雀鬼 must stay first: PickTopFive leaves it out by starting at index 1.
const char* const kTopJobs[6] = {"雀鬼", "阿修羅", "魔王", "聖人", "観測者", "道化師"};
// Ordered from lowest to highest. SetShownRank and the rank setters work with positions in this
// array.
const char* const kRanks[5] = {"見習い", "（なし）", "大", "超", "真"};
}  // namespace characters

using characters::Random;

namespace {

struct ChanceRow {
  const char* job;
  // Not the order of kRanks: the third column is for a character without any rank text. It must
  // agree with kRankTexts in ChanceTable.
  int byRank[6];  // 見習い, （なし）, empty, 大, 超, 真
};

const ChanceRow kChances[] = {
    {"雀鬼", {15, 25, 25, 25, 25, 40}}, {"阿修羅", {8, 8, 8, 15, 25, 25}},    {"魔王", {4, 4, 4, 4, 8, 8}},
    {"聖人", {4, 4, 4, 4, 4, 15}},      {"観測者", {4, 25, 25, 4, 4, 15}},    {"道化師", {40, 4, 4, 4, 4, 15}},
    {"勇者", {4, 4, 4, 4, 8, 15}},      {"鑑定士", {2, 2, 2, 2, 4, 4}},       {"侍", {8, 8, 8, 15, 15, 25}},
    {"忍者", {4, 8, 8, 8, 15, 15}},     {"君主", {2, 2, 2, 4, 8, 8}},         {"超能力者", {2, 2, 2, 2, 2, 8}},
    {"格闘家", {4, 8, 8, 8, 15, 25}},   {"魔法使い", {2, 2, 2, 2, 2, 8}},     {"僧侶", {2, 2, 2, 2, 2, 4}},
    {"群使い", {2, 4, 4, 2, 4, 4}},     {"死霊使い", {2, 2, 2, 2, 8, 4}},     {"ゲーマー", {8, 4, 4, 2, 4, 8}},
    {"戦士", {2, 2, 2, 4, 8, 15}},      {"盗賊", {2, 2, 2, 2, 4, 8}},         {"料理人", {2, 40, 40, 2, 4, 8}},
    {"関取", {2, 2, 2, 15, 2, 8}},      {"ギャンブラー", {2, 2, 2, 2, 2, 8}}, {"ニート", {2, 2, 2, 2, 2, 4}},
};

// The table keyed by rank text followed directly by job text, as the game looks it up.
const std::map<std::string, int>& ChanceTable() {
  // Built once, on first use, from 24 jobs with six ranks each. 真 and 戦士 form the key "真戦士" with
  // the value 15, while the empty rank leaves the bare job name as the key.
  static const std::map<std::string, int> table = [] {
    static const char* const kRankTexts[6] = {"見習い", "（なし）", "", "大", "超", "真"};
    std::map<std::string, int> t;
    for (const ChanceRow& row : kChances) {
      for (int r = 0; r < 6; ++r) t[std::string(kRankTexts[r]) + row.job] = row.byRank[r];
    }
    return t;
  }();
  return table;
}

// The parameter is a reference to an array of exactly six, so a group of another size does not
// compile instead of being read past its end.
const char* PickFrom(const char* const (&group)[6]) { return group[Random().Next(6)]; }

// One of the top group without 雀鬼.
const char* PickTopFive() { return characters::kTopJobs[1 + Random().Next(5)]; }

bool IsBasicJob(const std::string& job) {
  for (const char* j : characters::kBaseJobs)
    if (job == j) return true;
  for (const char* j : characters::kMiddleJobs)
    if (job == j) return true;
  return false;
}

}  // namespace

// The rate is cleared first, so a combination missing from the table, such as 無職, ends at 0 and
// does not keep the rate of an earlier job.
void Character::ApplyJobRankChance() {
  criticalRate = 0;
  const std::string key = GetString(attr::kCurrentRank) + GetString(attr::kCurrentJob);
  auto it = ChanceTable().find(key);
  if (it != ChanceTable().end()) criticalRate = it->second;
}

// Starts again from the table value, so repeated calls do not pile up the weapon's bonus. The
// return value is the weapon's part alone; the full rate is in criticalRate.
int Character::UpdateAbilityChance() {
  ApplyJobRankChance();
  const ItemDefinition* def = SlotDefinition(&GetStringRef(attr::kWeapon));
  if (!def) return 0;
  const int add = def->equipBlock[StatBlock::kCritical];
  criticalRate += add;
  return add;
}

namespace {

// The shown rank: uniform among the ranks up to the real one.
void SetShownRank(Character& c, int realIndex) {
  c.SetString(attr::kRealRank, characters::kRanks[realIndex]);
  // The lowest rank has nothing to hide behind and uses no random number.
  const int shown = realIndex == 0 ? 0 : Random().Next(realIndex + 1);
  c.SetString(attr::kShownRank, characters::kRanks[shown]);
}

}  // namespace

// Low rolls are the rare ones: of 100, one gives 真, four 超, five 大, ten （なし） and eighty 見習い.
void Character::SetRankFromRoll(int roll) {
  int real;
  if (roll >= 21)
    real = 0;
  else if (roll >= 11)
    real = 1;
  else if (roll >= 6)
    real = 2;
  else if (roll >= 2)
    real = 3;
  else
    real = 4;
  SetShownRank(*this, real);
}

void Character::SetRankFromScore(int score) {
  // Per band of scores, the upper bounds of the draw for 真, 超, 大 and （なし）; the rest
  // of the draw is 見習い. From 210 on the rank is 真 whatever the draw.
  struct ScoreBand {
    int minScore;
    int bounds[4];
  };
  // Bands run from the highest minimum down, and the final INT32_MIN accepts any score, which is
  // what ends the search loop below.
  static const ScoreBand kBands[] = {
      {210, {99, 99, 99, 99}}, {150, {30, 70, 85, 95}}, {100, {15, 35, 70, 95}},
      {50, {7, 17, 30, 95}},   {10, {3, 9, 20, 95}},    {INT32_MIN, {1, 5, 10, 95}},
  };
  const int b = Random().Next(100);
  const ScoreBand* band = kBands;
  while (score < band->minScore) ++band;
  int real = 0;
  // The bounds ascend from 真 to （なし）, so the first one reached is the rank and index i maps to
  // rank 4 - i. A score of 120 with b = 50 passes 15 and 35, stops at 70 and gives 大.
  for (int i = 0; i < 4; ++i) {
    if (b <= band->bounds[i]) {
      real = 4 - i;
      break;
    }
  }
  SetShownRank(*this, real);
}

// Of 100 rolls, one gives 雀鬼, one another top job, three an upper job, four a middle job and 91 a
// base job.
void Character::SetDestinedJobFromRoll(int roll) {
  const char* job;
  if (roll >= 10)
    job = PickFrom(characters::kBaseJobs);
  else if (roll >= 6)
    job = PickFrom(characters::kMiddleJobs);
  else if (roll >= 3)
    job = PickFrom(characters::kUpperJobs);
  else if (roll == 2)
    job = PickTopFive();
  else
    job = "雀鬼";
  SetString(attr::kDestinedJob, job);
}

// The higher the score, the better the group of jobs drawn from. Generate passes a single score
// from GetDemonKingScore, where 70 is the highest, so the first band takes a perfect result.
void Character::SetDestinedJobFromScore(int score) {
  const char* job;
  if (score >= 70) {
    job = Random().Next(2) == 0 ? "雀鬼" : PickTopFive();
  } else if (score >= 50) {
    job = Random().Next(2) == 0 ? PickFrom(characters::kTopJobs) : PickFrom(characters::kUpperJobs);
  } else if (score >= 20) {
    // One chance in seven for a top job and three each for upper and middle; base jobs no longer
    // occur from 20 points on.
    const int d = Random().Next(7);
    job = d == 0   ? PickFrom(characters::kTopJobs)
          : d <= 3 ? PickFrom(characters::kUpperJobs)
                   : PickFrom(characters::kMiddleJobs);
  } else if (score >= 10) {
    const int d = Random().Next(10);
    job = d == 0   ? PickFrom(characters::kTopJobs)
          : d == 1 ? PickFrom(characters::kUpperJobs)
          : d <= 4 ? PickFrom(characters::kMiddleJobs)
                   : PickFrom(characters::kBaseJobs);
  } else if (score >= 0) {
    // A score of 0, which an ungraded result gives, still leaves 1 chance in 20 each for a top and
    // an upper job. Middle and base jobs get nine each.
    const int d = Random().Next(20);
    job = d == 0    ? PickFrom(characters::kTopJobs)
          : d == 1  ? PickFrom(characters::kUpperJobs)
          : d <= 10 ? PickFrom(characters::kMiddleJobs)
                    : PickFrom(characters::kBaseJobs);
  } else {
    const int d = Random().Next(100);
    job = d == 0   ? "雀鬼"
          : d <= 2 ? PickTopFive()
          : d <= 4 ? PickFrom(characters::kUpperJobs)
          : d <= 9 ? PickFrom(characters::kMiddleJobs)
                   : PickFrom(characters::kBaseJobs);
  }
  SetString(attr::kDestinedJob, job);
}

// Tests for absence from the base and middle groups, so an empty or unknown destined job also
// gives 1.
int Character::IsDestinedForAdvancedJob() { return IsBasicJob(GetString(attr::kDestinedJob)) ? 0 : 1; }

// The pictures form four blocks of twenty: 40 is added for an advanced destined job and 20 for 女.
// Both attributes must be set beforehand. An advanced 女 with a draw of 5 gets 40 + 20 + 5 = 65,
// and counting files from 1 makes that "66.png".
void Character::SetAppearance() {
  int n = IsDestinedForAdvancedJob() ? 40 : 0;
  if (GetStringRef(attr::kSex) == "女") n += 20;
  n += Random().Next(20);
  if (n > 79) n = 79;
  char text[16];
  std::snprintf(text, sizeof text, "%02d.png", n + 1);
  SetString(attr::kAppearance, text);
}

// Scales 器用さ by a factor for the current job; jobs not named here keep a factor of 1.
int Character::GetTrapSkill() {
  const std::string& job = GetStringRef(attr::kCurrentJob);
  double factor = 1.0;
  if (job == "盗賊")
    factor = 7;
  else if (job == "超能力者")
    factor = 4;
  else if (job == "忍者")
    factor = 3;
  else if (job == "雀鬼")
    factor = 2;
  else if (job == "道化師")
    factor = 1.5;
  else if (job == "鑑定士")
    factor = 1.3;
  // The factors were single-precision in the game: 10 x 1.3f is 13, not 12.99...
  const float product = static_cast<float>(GetInt(attr::kDexterity)) * static_cast<float>(factor);
  // A large 器用さ (a hand-edited save) times the factor leaves the int range.
  if (product >= 2147483520.0f) return INT32_MAX;
  if (product <= -2147483648.0f) return INT32_MIN;
  // Both limits are handled above because converting a float outside the int range is undefined.
  // The cast drops the fraction.
  return static_cast<int>(product);
}
