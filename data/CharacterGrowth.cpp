// Growth rates, growth types and level-up.
#include <cstdio>

#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/CharacterServices.h"
#include "data/ItemTable.h"
#include "data/LevelUpTable.h"
#include "platform/Debug.h"

namespace characters {
// This array and the two below run in parallel: index i means the same stat in all three.
// TryLevelUp rolls the gain by the name and adds it to the stat key at the same index, so
// reordering one array alone would credit the wrong stat.
const char* const kGrowthNames[6] = {"最大HP", "最大MP", "力", "魔力", "素早さ", "器用さ"};
const char* const kGrowthRateKeys[6] = {attr::kMaxHpGrowthRate, attr::kMaxMpGrowthRate, attr::kStrengthGrowthRate,
                                        attr::kMagicGrowthRate, attr::kSpeedGrowthRate, attr::kDexterityGrowthRate};
const char* const kStatKeys[6] = {attr::kMaxHp, attr::kMaxMp, attr::kStrength,
                                  attr::kMagic, attr::kSpeed, attr::kDexterity};
}  // namespace characters

using characters::kGrowthRateKeys;
using characters::Random;

// Expects a roll from 1 to 100, which makes the types 8, 22, 40, 18, 7 and 5 percent likely in the
// order listed. GetGrowthMultiplier compares against these same texts, so the two must change
// together.
void Character::SetGrowthType(int roll) {
  const char* type;
  if (roll <= 8)
    type = "超早熟";
  else if (roll <= 30)
    type = "早熟";
  else if (roll <= 70)
    type = "普通";
  else if (roll <= 88)
    type = "晩成";
  else if (roll <= 95)
    type = "超晩成";
  else
    type = "バラバラ";
  SetString(attr::kGrowthType, type);
}

// Starts the rates at 1 and spreads 24 points, for a total of 30. Existing rates are replaced.
void Character::RollGrowthRates() {
  int rates[6] = {1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 24; ++i) ++rates[Random().Next(6)];
  for (int i = 0; i < 6; ++i) SetInt(kGrowthRateKeys[i], rates[i]);
}

// Keeps a rate at 1 or above: lowering a rate of 1 makes it 0, which is then set back to 1, so
// that fall has no effect.
void Character::AdjustGrowthRate(const std::string& growthRateKey, std::int32_t delta) {
  if (AccumulateInt(growthRateKey, delta) < 1) SetInt(growthRateKey, 1);
}

// The rate is drawn anew for each point, so one rate may take several. A count of 0 leaves the
// rates alone.
void Character::RaiseRandomGrowthRates(int count) {
  for (int i = 0; i < count; ++i) AdjustGrowthRate(kGrowthRateKeys[Random().Next(6)], 1);
}

void Character::LowerRandomGrowthRates(int count) {
  for (int i = 0; i < count; ++i) AdjustGrowthRate(kGrowthRateKeys[Random().Next(6)], -1);
}

// The higher the six rates together, the more points are drawn to fall. A sum of 95 with d = 35
// gives 10; below 30 nothing falls and no random number is used, and from 90 on at least 5 fall.
// The sum is 64-bit because six large rates can exceed 32 bits.
int Character::RollGrowthRateFalls() {
  std::int64_t sum = 0;
  for (const char* key : kGrowthRateKeys) sum += GetInt(key);
  if (sum < 30) return 0;
  const int d = Random().Next(100);
  if (sum < 50) return d < 60 ? 0 : d < 90 ? 5 : 10;
  if (sum < 70) return d < 50 ? 0 : d < 80 ? 5 : 10;
  if (sum < 90) return d < 25 ? 0 : d < 50 ? 5 : d < 75 ? 10 : 20;
  if (sum < 110) return d < 10 ? 5 : d < 40 ? 10 : d < 70 ? 15 : 30;
  return d < 10 ? 5 : d < 30 ? 10 : d < 60 ? 30 : 50;
}

// The sell value of the equipment selects a row of weights, and a draw along that row selects how
// many growth points are gained. The falls are drawn afterwards from the already raised rates, so
// a large gain can bring on a larger loss.
void Character::RollGrowthRateChanges() {
  std::int64_t total = 0;
  for (const char* slot : characters::kSlots) {
    if (const ItemDefinition* def = SlotDefinition(&GetStringRef(slot))) total += def->sellPrice;
  }
  static const std::int64_t kThresholds[7] = {1, 10000, 50000, 100000, 300000, 500000, 1000000};
  // Row 7 stands when the total is at or above the last threshold. A total of 0 stops at row 0,
  // and 60000 stops at row 3, where 100000 is the first larger threshold.
  int row = 7;
  for (int i = 0; i < 7; ++i) {
    if (kThresholds[i] > total) {
      row = i;
      break;
    }
  }
  // Each row must add up to 100 to match the draw from 0 to 99. Columns correspond to the entries
  // of kRaises.
  static const int kWeights[8][8] = {
      {85, 5, 5, 1, 1, 1, 1, 1},    {50, 30, 15, 1, 1, 1, 1, 1},     {40, 30, 20, 2, 2, 2, 2, 2},
      {30, 20, 20, 10, 7, 5, 5, 3}, {10, 10, 10, 30, 15, 10, 10, 5}, {5, 5, 5, 15, 25, 20, 15, 10},
      {5, 5, 5, 5, 20, 20, 20, 20}, {0, 0, 5, 5, 10, 10, 30, 40},
  };
  static const int kRaises[8] = {0, 5, 10, 20, 30, 50, 75, 100};
  const int r = Random().Next(100);
  int k = 7;
  int running = 0;
  for (int i = 0; i < 8; ++i) {
    // Accumulates weights until they pass r: in row 3 with r = 65 the sums are 30, 50 and 70, so
    // column 2 wins and gives 10 raises. The strict comparison keeps a weight of 0 from being
    // picked.
    running += kWeights[row][i];
    if (running > r) {
      k = i;
      break;
    }
  }
  RaiseRandomGrowthRates(kRaises[k]);
  const int falls = RollGrowthRateFalls();
  LowerRandomGrowthRates(falls);
  // Lost growth is paid back as bonus experience, 8000 a point, so 10 falls give 80000. Falls
  // absorbed by the minimum rate of 1 are paid as well.
  AddInt(attr::kBonusExp, falls * 8000);
}

// Four of the types have one span of twenty levels with a chance of a higher factor; outside it
// they return 1 without using a random number. バラバラ draws at any level, while 普通 has its span at
// 41 to 60. TryLevelUp raises the level first, so the new level decides.
float Character::GetGrowthMultiplier() {
  const std::string& type = GetStringRef(attr::kGrowthType);
  const std::int32_t level = GetInt(attr::kLevel);
  auto early = [] {
    const int d = Random().Next(100);
    return d < 33 ? 2.0f : d < 66 ? 1.5f : 1.0f;
  };
  if (type == "超早熟") return level <= 20 ? early() : 1.0f;
  if (type == "早熟") return level >= 21 && level <= 40 ? early() : 1.0f;
  if (type == "普通") return level >= 41 && level <= 60 ? early() : 1.0f;
  if (type == "晩成") {
    if (level < 61 || level > 80) return 1.0f;
    const int d = Random().Next(100);
    return d < 20 ? 3.0f : d < 40 ? 2.0f : d < 60 ? 1.5f : 1.0f;
  }
  if (type == "超晩成") {
    if (level < 81 || level > 100) return 1.0f;
    const int d = Random().Next(100);
    return d < 15 ? 4.0f : d < 30 ? 3.0f : d < 50 ? 2.0f : d < 70 ? 1.5f : 1.0f;
  }
  if (type == "バラバラ") {
    const int d = Random().Next(100);
    return d < 15 ? 2.0f : d < 30 ? 1.5f : 1.0f;
  }
  return 1.0f;
}

// A single d decides how many rerolls happen, and each works from the previous result. From 75 up
// the growth rate itself is the gain; 25 to 74 rerolls once within the rate; 10 to 24 again with
// twice that result as the limit; below 10 once more with three times the latest.
std::int32_t Character::RollStatGain(const std::string& growthName) {
  std::int32_t g = GetInt(growthName + attr::kGrowthRateSuffix);
  if (g < 2) g = 1;
  const int d = Random().Next(100);
  if (d < 75) g = Random().RangeOpenLow(1, g);
  if (d < 25) g = Random().RangeOpenLow(1, Saturate(2 * static_cast<std::int64_t>(g)));
  if (d < 10) g = Random().RangeOpenLow(1, Saturate(3 * static_cast<std::int64_t>(g)));
  return g;
}

// Gives 6 to 10 for 真, 4 to 7 for 超, 3 to 5 for 大 and 3 or 4 for （なし）. 見習い and any other text give
// 0 without a draw.
int Character::RollRankLevelBonus() {
  const std::string& rank = GetStringRef(attr::kCurrentRank);
  if (rank == "真") return 6 + Random().Next(5);
  if (rank == "超") return 4 + Random().Next(4);
  if (rank == "大") return 2 + Random().Roll(3);
  if (rank == "（なし）") return 2 + Random().Roll(2);
  return 0;
}

int Character::RollBonusExpGain() {
  static const int kTop[8] = {0, 3, 6, 12, 18, 24, 30, 60};
  const std::int32_t bb = GetInt(attr::kBonusExpRank);
  // Also guards the index into kTop, since the stored rank could be any number.
  if (bb < 1 || bb > 7) return 0;
  return Random().RangeOpenLow(1, kTop[bb]);
}

// Raises at most one level per call, however much experience has built up. Unless the level lookup
// fails, the return value is 1 when messages holds anything, including entries the caller passed
// in.
int Character::TryLevelUp(std::vector<std::string>& messages) {
  const LevelUpTable* table = characters::LevelUps();
  // The NPC row replaces the job only for the experience lookup; the bonuses below still go by the
  // character's own current job.
  const std::string job = GetInt(attr::kNpc) != 0 ? std::string("NPC") : GetString(attr::kCurrentJob);
  const std::int32_t level = GetInt(attr::kLevel);
  const std::int32_t required = table ? table->GetRequiredExp(job, level) : -1;
  if (required < 0) {
    // A job row shorter than the level is a data error. The game threw out of the frame
    // here; the character simply stops levelling, and the data is named for whoever fixes it.
    if (table && level < 100) {
      auto it = table->levels.find(job);
      if (it != table->levels.end()) {
        platform::DebugPrintf("level-up table: row %s has %zu entries, level %d asked for; no level-up", job.c_str(),
                              it->second.size(), level);
      }
    }
    return 0;
  }
  // Experience must exceed the requirement, so 100 against 100 is not enough. It is not deducted
  // here.
  if (GetInt(attr::kExp) > required) {
    const std::int32_t newLevel = AddInt(attr::kLevel, 1);
    std::string lines;
    // A character without a job gets the plain growth roll, with no multiplier, rank bonus or
    // bonus-experience gain.
    const bool hasJob = GetStringRef(attr::kCurrentJob) != "無職";
    for (int i = 0; i < 6; ++i) {
      std::int32_t gain = RollStatGain(characters::kGrowthNames[i]);
      if (hasJob) {
        // Each draw in a statement of its own: the order of operands is the compiler's choice,
        // and the same seed must give the same game everywhere.
        const float multiplier = GetGrowthMultiplier();
        const int rankBonus = RollRankLevelBonus();
        const int bonusExpGain = RollBonusExpGain();
        const std::int64_t raised = static_cast<std::int64_t>(gain) + rankBonus + bonusExpGain;
        // Multiplied in double because a float cannot hold every integer above 16777216. The
        // fraction is dropped, so 7 times 1.5 gives 10.
        gain = Saturate(static_cast<std::int64_t>(static_cast<double>(raised) * multiplier));
      }
      AddInt(characters::kStatKeys[i], gain);
      char line[96];
      std::snprintf(line, sizeof line, "%sが%d上がった", characters::kStatKeys[i], gain);
      lines += line;
      // Appends a backslash and the letter n as two characters, not a line break.
      lines += "\\n";
    }
    messages.push_back(lines);
    char levelText[48];
    std::snprintf(levelText, sizeof levelText, "はレベル%dになった", newLevel);
    // Inserted at the front so that the level announcement comes before the stat lines pushed
    // above.
    messages.insert(messages.begin(), GetString(attr::kFamilyName) + GetString(attr::kName) + levelText);
    RecomputeEquipmentTotals();
  }
  return messages.empty() ? 0 : 1;
}
