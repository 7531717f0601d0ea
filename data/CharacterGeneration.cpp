// Rolling new characters and passing an inheritance stone on to a new one.
#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/CharacterServices.h"
#include "data/RecordTable.h"

using characters::kGrowthRateKeys;
using characters::Random;

namespace {

// The const lookup yields a null pointer for an attribute the source lacks, and that becomes empty
// text here, so callers can copy or compare the result without a null check.
std::string TextOf(const Character& c, const char* key) {
  const std::string* v = c.FindString(key);
  return v ? *v : std::string();
}

// The 301-500 row has no simple pattern: upper bound of each band of r and its value.
struct Band {
  // Inclusive: with {14, 7} first and {17, 8} next, draws of 15, 16 and 17 give 8.
  int upTo;
  int value;
};
// Entries must stay in ascending order of upTo, because the lookup takes the first band that r
// does not exceed. The values themselves do not ascend: r = 84 gives 25 and r = 85 gives 2.
const Band kRow301[] = {{14, 7},  {17, 8},  {20, 9},  {23, 10}, {26, 11}, {32, 12}, {35, 14},
                        {39, 15}, {44, 16}, {49, 17}, {54, 18}, {59, 19}, {64, 20}, {68, 21},
                        {72, 22}, {76, 23}, {80, 24}, {84, 25}, {85, 2},  {86, 3},  {87, 4},
                        {88, 5},  {89, 6},  {91, 26}, {93, 27}, {95, 28}, {97, 29}, {100, 30}};

}  // namespace

// Six stats start at 1 and share 42 single points, so they sum to 48 whatever the draws, an
// average of 8. The stats are overwritten, not added to, and HP and MP are filled from the maxima
// only after those are stored.
void Character::RollBaseStats() {
  int stats[6] = {1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 42; ++i) ++stats[Random().Next(6)];
  for (int i = 0; i < 6; ++i) SetInt(characters::kStatKeys[i], stats[i]);
  SetString(attr::kHp, GetString(attr::kMaxHp));
  SetString(attr::kMp, GetString(attr::kMaxMp));
}

// Adds a percentage of the source's stat to what this character already has. The product is taken
// in 64 bits, since 100000000 at 35 percent passes through 3500000000 before the division. The
// division drops the fraction: 57 at 15 percent gives 8.
void Character::InheritStat(const Character& source, const std::string& statKey, std::int32_t percent) {
  const std::int64_t share = static_cast<std::int64_t>(source.PeekInt(statKey)) * percent / 100;
  AccumulateInt(statKey, Saturate(share));
}

// The bonus row is chosen by the job of the source, not of the new character. Without a table, or
// without a row for that job, the growth rates stay as they are.
void Character::InheritJobBonus(const Character& source) {
  const RecordTable* table = characters::JobBonuses();
  if (!table) return;
  const AttributeRecord* bonus = table->Find(TextOf(source, attr::kCurrentJob));
  if (!bonus) return;
  for (const char* key : kGrowthRateKeys) AccumulateInt(key, bonus->PeekInt(key));
}

// The grade picks the column and the result the row: "90" with "B" is row 1, column 2, which
// scores 20. A grade outside S to D, such as the "E" that Generate writes, scores 0 before the
// result is looked at.
int Character::GetDemonKingScore(const std::string& result, const std::string& grade) {
  static const char* const kGrades[5] = {"S", "A", "B", "C", "D"};
  static const int kScores[5][5] = {
      {70, 50, 30, 20, 10}, {50, 32, 20, 12, 7}, {35, 20, 12, 8, 5}, {20, 12, 8, 5, 3}, {10, 5, 3, 1, 0}};
  int column = -1;
  for (int i = 0; i < 5; ++i) {
    if (grade == kGrades[i]) column = i;
  }
  if (column < 0) return 0;
  const std::int32_t r = TextToInt(result);
  // Only exact values reach the upper rows, so a result of 95 falls into the last row just as 60
  // does.
  const int row = r == 100 ? 0 : r == 90 ? 1 : r == 80 ? 2 : r == 70 ? 3 : 4;
  return kScores[row][column];
}

// Generate passes the source's defeated-enemy count as k. It selects one of seven distributions,
// and one draw then picks a value from 1 to 30. Integer division spreads a run of draws over
// consecutive values: with k = 50, d = 60 gives 8 + 10 / 2 = 13.
int Character::RollMmpCoefficient(std::int32_t k) {
  if (k <= 0) {
    const int d = Random().Next(100);
    return d <= 94 ? 1 : 26 + (d - 95);
  }
  if (k <= 100) {
    const int d = Random().Next(100);
    if (d <= 49) return 7;
    if (d <= 75) return 8 + (d - 50) / 2;
    if (d <= 80) return 21 + (d - 76);
    if (d <= 95) return 2 + (d - 81) / 3;
    return 1;
  }
  // The draw counts from 1 here but from 0 in the two branches above, so the offsets in the
  // formulas differ by one and cannot be copied between them.
  const int r = Random().Roll(100);
  if (k <= 200) {
    if (r <= 39) return 7;
    if (r <= 78) return 8 + (r - 40) / 3;
    if (r <= 88) return 21 + (r - 79) / 2;
    if (r <= 98) return 2 + (r - 89) / 2;
    return r == 99 ? 28 : 29;
  }
  if (k <= 300) {
    if (r <= 28) return 7;
    if (r <= 60) return 8 + (r - 29) / 4;
    if (r <= 90) return 16 + (r - 61) / 3;
    if (r <= 95) return 2 + (r - 91);
    return 26 + (r - 96);
  }
  if (k <= 500) {
    for (const Band& band : kRow301) {
      if (r <= band.upTo) return band.value;
    }
    return 30;
  }
  if (k <= 1000) {
    if (r <= 2) return 7;
    if (r <= 10) return 5 + r;  // 3: 8 ... 10: 15
    if (r <= 30) return 16 + (r - 11) / 4;
    if (r <= 70) return 21 + (r - 31) / 8;
    if (r <= 75) return 2 + (r - 71);
    return 26 + (r - 76) / 5;
  }
  // Above 1000 nothing below 16 can come up: r from 1 to 50 gives 16 to 25, and r from 51 to 100
  // gives 26 to 30.
  if (r <= 50) return 16 + (r - 1) / 5;
  return 26 + (r - 51) / 10;
}

// Fills this record either from a source, which is only read, or from fresh rolls, then runs a
// shared tail that resets progress, equipment and results. The source must be another object,
// because its values are still read after this record's own have been overwritten. Returns this
// record, not a new one.
Character* Character::Generate(const Character* source) {
  if (source) {
    AddInt(attr::kGeneration, source->PeekInt(attr::kGeneration));
    RollBaseStats();
    const std::int32_t prize = source->PeekInt(attr::kDemonKingPrize);
    // Upper limits are inclusive: a prize of 50000 gives 15 percent and 50001 gives 20.
    const std::int32_t percent = prize <= 20000    ? 10
                                 : prize <= 50000  ? 15
                                 : prize <= 100000 ? 20
                                 : prize <= 200000 ? 25
                                 : prize <= 300000 ? 30
                                                   : 35;
    // Has to follow RollBaseStats, which overwrites the six stats and would wipe out an inherited
    // share added earlier.
    for (const char* key : characters::kStatKeys) InheritStat(*source, key, percent);
    InheritJobBonus(*source);
    // The source's growth rates carry over whole, on top of the job bonus. RollGrowthRates is not
    // used in this branch because it would replace both.
    for (const char* key : kGrowthRateKeys) AccumulateInt(key, source->PeekInt(key));
    const std::int32_t defeatedCount = source->PeekInt(attr::kEnemiesDefeated);
    const int raises = defeatedCount > 2000   ? 160
                       : defeatedCount > 1200 ? 80
                       : defeatedCount > 700  ? 40
                       : defeatedCount > 300  ? 20
                       : defeatedCount > 100  ? 10
                                              : 0;
    // Raises come before falls. A rate cannot drop below 1, so falls applied first could be lost
    // on low rates and leave a higher total.
    RaiseRandomGrowthRates(raises);
    const std::int32_t battles = source->PeekInt(attr::kBattleCount);
    // More battles cost fewer growth points: none costs 10, 50 costs 7, 100 costs 3 and 101 costs
    // nothing.
    const int falls = battles < 1 ? 10 : battles <= 50 ? 7 : battles <= 100 ? 3 : 0;
    LowerRandomGrowthRates(falls);
    SetGrowthType(Random().Next(100) + 1);
    // Counts this character as the next generation but stops at 999; a number already above that
    // is kept. The lifespan further down uses the raised value.
    if (GetInt(attr::kGeneration) < 999) AddInt(attr::kGeneration, 1);
    SetString(attr::kMmp, TextOf(*source, attr::kMmp));
    SetString(attr::kBonusExp, TextOf(*source, attr::kBonusExp));
    SetInt(attr::kMmpCoefficient, RollMmpCoefficient(defeatedCount));
    static const int kBbLevel[10] = {1, 2, 3, 4, 5, 6, 7, 7, 7, 7};
    static const std::int32_t kBbThreshold[10] = {10000,  30000,   50000,   100000,  300000,
                                                  500000, 1000000, 1000000, 1000000, 1000000};
    // One of ten entries is tried, and its rank is granted only if the bonus experience copied
    // above reaches its threshold. With 60000, the first three entries give ranks 1 to 3 and the
    // other seven give 0. From 1000000 on, rank 7 has four chances in ten.
    const int pick = Random().Next(10);
    int bb = GetInt(attr::kBonusExp) >= kBbThreshold[pick] ? kBbLevel[pick] : 0;
    // Cursed equipment on the source cancels ranks 1 to 6; only rank 7 survives it.
    if (source->HasCursedEquipment() && bb != 7) bb = 0;
    SetInt(attr::kBonusExpRank, bb);
    // 代数 comes from the stone unbounded (a hand-edited save can hold any number), so the
    // lifespan is worked out in 64 bits and kept to what an attribute can hold.
    const std::int64_t lifespan =
        Random().RangeOpenLow(10000, 50000) + static_cast<std::int64_t>(GetInt(attr::kGeneration)) * 5000;
    SetInt(attr::kLifespan, Saturate(lifespan));
    int scores[3];
    for (int i = 0; i < 3; ++i) {
      scores[i] =
          GetDemonKingScore(TextOf(*source, attr::kDemonKingResults[i]), TextOf(*source, attr::kDemonKingGrades[i]));
    }
    // The rank uses the sum of the three scores and the destined job just one of them, drawn at
    // random. Three scores of 70 make 210, the start of the highest band in SetRankFromScore.
    SetRankFromScore(scores[0] + scores[1] + scores[2]);
    SetDestinedJobFromScore(scores[Random().Next(3)]);
    SetString(attr::kSex, Random().Next(2) == 0 ? "男" : "女");
    const std::int32_t spirit = source->PeekInt(attr::kSpiritLevel);
    const int s = Random().Next(5);
    // A source level of 9 becomes 4, 3 or 2, while two draws in five drop it to 1.
    SetInt(attr::kSpiritLevel, s == 0 ? spirit / 2 : s == 1 ? spirit / 3 : s == 2 ? spirit / 4 : 1);
    for (const char* key : characters::kSkillSlots) {
      // Slots are drawn independently, so a skill has four chances in five to pass on and a source
      // may hand over only part of its set.
      if (Random().Next(5) != 0) SetString(key, TextOf(*source, key));
    }
  } else {
    RollBaseStats();
    RollGrowthRates();
    SetGrowthType(Random().Roll(100));
    SetInt(attr::kGeneration, 1);
    SetInt(attr::kMmp, 0);
    SetInt(attr::kMmpCoefficient, Random().RangeOpenLow(1, 30));
    SetInt(attr::kLifespan, Random().RangeOpenLow(10000, 50000));
    SetRankFromRoll(Random().Roll(100));
    SetDestinedJobFromRoll(Random().Roll(100));
    SetString(attr::kSex, Random().Next(2) == 0 ? "男" : "女");
    SetInt(attr::kBonusExp, 0);
    SetInt(attr::kBonusExpRank, 0);
    SetInt(attr::kSpiritLevel, 1);
    SetInt(attr::kBattleCount, 0);
  }
  SetInt(attr::kStars, 0);
  SetString(attr::kStatus, status_text::kNormal);
  SetInt(attr::kLevel, 1);
  SetInt(attr::kExp, 0);
  SetInt(attr::kEnemiesDefeated, 0);
  SetInt(attr::kDemonKingPrize, 0);
  // The slots must be empty before RecomputeEquipmentTotals runs below. SetAppearance after it
  // reads the sex and destined job that both branches have set by then.
  for (const char* slot : characters::kSlots) SetString(slot, std::string());
  for (int i = 0; i < 3; ++i) {
    SetString(attr::kDemonKingGrades[i], "E");
    SetString(attr::kDemonKingResults[i], "－");
  }
  SetString(attr::kCurrentJob, "無職");
  SetInt(attr::kMt, 0);
  SetInt(attr::kMlo, 0);
  SetInt(attr::kCopySucceeded, 0);
  SetInt(attr::kIsCopy, 0);
  RecomputeEquipmentTotals();
  SetAppearance();
  // RollBaseStats filled HP and MP before inheritance raised the maxima, so they are filled again
  // from the final values.
  SetString(attr::kHp, GetString(attr::kMaxHp));
  SetString(attr::kMp, GetString(attr::kMaxMp));
  return this;
}
