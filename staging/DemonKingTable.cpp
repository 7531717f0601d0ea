/*
 * Holds the constant data of the demon-king world and answers lookups on it without keeping any
 * changing state. Kings, record slots and rank groups are tied together only by the king's index,
 * so their order has to change in step. Rank and world numbers outside their range fall back to a
 * fixed entry instead of failing. World lookups pass through one helper, so prefix, shown name,
 * music and exit odds come from the same row.
 */
#include "staging/DemonKingTable.h"

#include <cstring>

#include "platform/Debug.h"

namespace demonking {

// Sorted by rank without gaps: index 0 is S, 1 to 3 are A, 4 to 11 B, 12 to 19 C and 20 to 27 D.
// The ranges in kGroups rely on this order.
const Entry kTable[kCount] = {
    {"アークビー", 0, 70}, {"ダイガム", 1, 50},  {"バルハン", 1, 25}, {"エスタン", 1, 40},     {"ドリヤ", 2, 20},
    {"チョモエ", 2, 19},   {"クズポシ", 2, 19},  {"ヤミト", 2, 26},   {"プトリトット", 2, 21}, {"スペセン", 2, 20},
    {"テンチュル", 2, 18}, {"ノスラン", 2, 17},  {"ピング", 3, 24},   {"スズサン", 3, 12},     {"ウィグレット", 3, 11},
    {"バラゾー", 3, 8},    {"ボリオン", 3, 15},  {"ヌコラク", 3, 13}, {"ライジン", 3, 7},      {"ペリア", 3, 9},
    {"タイヤー", 4, 7},    {"ハマリヤ", 4, 8},   {"メガト", 4, 5},    {"バルパル", 4, 4},      {"ダイトーリョー", 4, 3},
    {"ピマワリ", 4, 2},    {"ドンキュー", 4, 4}, {"モスマン", 4, 1},
};

const char* RankName(int rank) {
  static const char* const names[5] = {"Ｓランク", "Ａランク", "Ｂランク", "Ｃランク", "Ｄランク"};
  return names[rank >= 0 && rank < 5 ? rank : 4];
}

std::uint32_t RankColour(int rank) {
  static const std::uint32_t colours[5] = {0xFF0000FF, 0xFFFF0000, 0xFFFFC0CB, 0xFFB9C42F, 0xFFFFD400};
  return colours[rank >= 0 && rank < 5 ? rank : 4];
}

std::uint32_t GradeColour(const std::string& grade) {
  static const char* const letters[4] = {"S", "A", "B", "C"};
  // The position of a letter in the list is also its rank number, so the match can be passed on as
  // a rank.
  for (int i = 0; i < 4; ++i)
    if (grade == letters[i]) return RankColour(i);
  return RankColour(4);
}

int IndexOf(const std::string& name) {
  for (int i = 0; i < kCount; ++i)
    if (name == kTable[i].name) return i;
  return -1;
}

// Slot i belongs to kTable[i]. The first slot stands alone, the next three share a row, and each
// later group of eight fills two rows of four.
const Slot kSlots[kCount] = {
    {275, 46},  {184, 120}, {275, 120}, {366, 120}, {139, 195}, {230, 195}, {321, 195},
    {412, 195}, {139, 225}, {230, 225}, {321, 225}, {412, 225}, {139, 297}, {230, 297},
    {321, 297}, {412, 297}, {139, 327}, {230, 327}, {321, 327}, {412, 327}, {139, 410},
    {230, 410}, {321, 410}, {412, 410}, {139, 440}, {230, 440}, {321, 440}, {412, 440},
};

// The ranges cover indices 0 to 3, 4 to 11, 12 to 19 and 20 to 27, which together are the whole
// table without overlap. S has a single king and shares its group with A.
const Group kGroups[kGroupCount] = {
    {0, 4, "SAランク", "Ｓ・Ａランクコンプリート.png", "Ｓ・Ａランクコンプリートボーナス\\n%sを手に入れた！"},
    {4, 8, "Bランク", "Ｂランクコンプリート.png", "Ｂランクコンプリートボーナス\\n%sを手に入れた！"},
    {12, 8, "Cランク", "Ｃランクコンプリート.png", "Ｃランクコンプリートボーナス\\n%sを手に入れた！"},
    {20, 8, "Dランク", "Ｄランクコンプリート.png", "Ｄランクコンプリートボーナス\\n%sを手に入れた！"},
};
const Group kWholeTable = {0, kCount, "オール", "オールコンプリート.png",
                           "オールコンプリートボーナス\\n%sを手に入れた！"};

// Ranks 0 and 1 give group 0, 2 gives 1, 3 gives 2, and 4 or more gives 3.
int GroupOfRank(int rank) { return rank <= 1 ? 0 : rank >= 4 ? 3 : rank - 1; }
int GroupFirst(int group) { return kGroups[group >= 0 && group < kGroupCount ? group : 0].first; }
int GroupSize(int group) { return kGroups[group >= 0 && group < kGroupCount ? group : 0].size; }

// The result points into the constant tables, so the caller must not free it and may keep it.
const Group* GroupOfBonusKey(const std::string& key) {
  if (key == kWholeTable.bonusKey) return &kWholeTable;
  for (const Group& g : kGroups)
    if (key == g.bonusKey) return &g;
  return nullptr;
}

int RestBonus(int mlo) {
  static const int bonus[5] = {-10, -5, 0, 5, 10};
  // A counter of 0 takes 10 off, 2 changes nothing and 4 adds 10; a value outside 0 to 4 also
  // changes nothing.
  return mlo >= 0 && mlo < 5 ? bonus[mlo] : 0;
}

float MmpFactor(char digit) {
  switch (digit) {
    case '1':
      return 1.2f;
    case '2':
      return 1.0f;
    case '3':
      return 0.7f;
    case '4':
      return 0.5f;
    default:
      return 0.3f;
  }
}

namespace {

struct GradeBonus {
  const char* grade;
  float points80, points90, points100;
};
const GradeBonus kGradeBonuses[5] = {
    {"S", 300, 600, 1000}, {"A", 120, 240, 400}, {"B", 60, 120, 200}, {"C", 30, 60, 100}, {"D", 15, 30, 50},
};

// The stage keys in band order and each rank's upper bounds; 0 marks a band the rank skips.
const int kBandKeys[12] = {1, 10, 20, 25, 35, 40, 50, 55, 60, 65, 70, 80};
// Columns pair with kBandKeys and rows with rank numbers. Within a row the bounds that are not 0
// must rise from left to right, because StageKeyOf takes the first one above the value.
const float kBands[5][12] = {
    {200, 300, 450, 600, 750, 900, 1000, 1100, 1300, 1500, 1750, 4500},
    {50, 100, 150, 220, 290, 360, 400, 440, 520, 600, 700, 1750},
    {0, 60, 90, 120, 150, 180, 200, 220, 260, 300, 350, 700},
    {0, 30, 45, 60, 75, 90, 100, 110, 130, 150, 170, 350},
    {0, 0, 15, 25, 35, 45, 50, 55, 65, 75, 88, 175},
};
inline constexpr int kLastKey = 95;

struct WorldNames {
  const char* prefix;
  const char* name;
  const char* music;
};
const WorldNames kGold = {"黄城", "黄金城", "魔王モード黄金城"};
const WorldNames kCastle = {"城", "城", "魔王モード城"};
const WorldNames kShrine = {"神", "神", "魔王モード神殿"};
const WorldNames kDungeon = {"ダ", "ダンジョン", "魔王モードダンジョン"};
const WorldNames kField = {"草", "草原", "魔王モード草原"};
const WorldNames kTown = {"町", "町", "魔王モード町"};

struct WorldType {
  const WorldNames* names;
  int odds;
};
// Entry 0 is world type 1. The odds are the n of a 1 in n chance, so exits are marked most often
// in type 1 and most rarely in type 16.
const WorldType kWorlds[16] = {
    {&kGold, 2},      {&kCastle, 2},  {&kShrine, 4},   {&kCastle, 8},  {&kDungeon, 8}, {&kTown, 8},
    {&kShrine, 16},   {&kField, 16},  {&kDungeon, 32}, {&kCastle, 64}, {&kShrine, 64}, {&kField, 128},
    {&kDungeon, 128}, {&kField, 256}, {&kTown, 512},   {&kTown, 1024},
};

const WorldType& WorldOf(int worldType) { return kWorlds[worldType >= 1 && worldType <= 16 ? worldType - 1 : 15]; }

}  // namespace

// Points must match exactly: grade B gives 120 at 90 points, but 0 at 85.
float MmpRecordBonus(const std::string& grade, int points) {
  for (const GradeBonus& b : kGradeBonuses) {
    if (grade != b.grade) continue;
    if (points == 80) return b.points80;
    if (points == 90) return b.points90;
    if (points == 100) return b.points100;
    return 0;
  }
  return 0;
}

// A value equal to a bound belongs to the next band. For rank 2 and an MMP of 60, the first bound
// is 0 and skipped, 60 is not below 60, and 90 fits, so the key is 20. For rank 4, anything from
// 175 up gets 95.
int StageKeyOf(int rank, float mmp) {
  const float* bounds = kBands[rank >= 0 && rank < 5 ? rank : 4];
  for (int i = 0; i < 12; ++i)
    if (bounds[i] > 0 && mmp < bounds[i]) return kBandKeys[i];
  return kLastKey;
}

const char* RoomPiecePrefix(int worldType) { return WorldOf(worldType).names->prefix; }
const char* WorldDisplayName(int worldType) { return WorldOf(worldType).names->name; }
const char* WorldMusicName(int worldType) { return WorldOf(worldType).names->music; }

int ExitOdds(int worldType) {
  if (worldType < 1 || worldType > 16)
    platform::DebugPrintf("demon-king world: world type %d lies outside 1..16; its exits take type 16's odds\n",
                          worldType);
  return WorldOf(worldType).odds;
}

// These are all the non-empty combinations of the four sides. The sides are always written in the
// same order, and the candidate lists of the walk use the same spelling, since the text becomes
// part of the file name and the cache key.
const char* const kPieceExits[kPieceCount] = {"右",   "下",   "下右",   "下左",   "下左右",   "左",   "左右",  "上",
                                              "上右", "上下", "上下右", "上下左", "上下左右", "上左", "上左右"};

}  // namespace demonking
