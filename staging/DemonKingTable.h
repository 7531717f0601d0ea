// The fixed tables of the demon-king world: the 28 demon kings (name, rank, level), the rank
// colours, the record table's slots and rank groups, the trip's world types and the bands
// and bonuses that turn a member's MMP into a stage key.
#pragma once

#include <cstdint>
#include <string>

namespace demonking {

inline constexpr int kCount = 28;

struct Entry {
  const char* name;
  int rank;  // 0 S, 1 A, 2 B, 3 C, 4 D
  int level;
};

// Index 0..27 is the demon king's number everywhere (monster record 1000 + index).
extern const Entry kTable[kCount];

// "Ｓランク".."Ｄランク"; any other rank number reads as D.
const char* RankName(int rank);
// The colour words of the rank letters (and of the result grades).
std::uint32_t RankColour(int rank);
// "S", "A", "B", "C" take their rank's colour; any other text, "" included, D's.
std::uint32_t GradeColour(const std::string& grade);
// -1 for a name outside the table.
int IndexOf(const std::string& name);

// The record table: top-left corner of each demon king's box.
struct Slot {
  float x, y;
};
extern const Slot kSlots[kCount];
// The rank group of a rank number (0 S·A, 1 B, 2 C, 3 D) and its first index (4 or 8 kings).
int GroupOfRank(int rank);
int GroupFirst(int group);
int GroupSize(int group);
// The record table's groups, S·A to D, and the whole table: their kings (first index and
// count), the key of their list in the completion bonus table, their picture and their bonus
// page ("%s" the item; "\n" the two characters the message window breaks the line at).
struct Group {
  int first, size;
  const char* bonusKey;
  const char* picture;
  const char* message;
};
inline constexpr int kGroupCount = 4;
extern const Group kGroups[kGroupCount];
extern const Group kWholeTable;
// The group of a bonus key ("オール" the whole table); null for any other key.
const Group* GroupOfBonusKey(const std::string& key);

// ---- the trip ----

// The time limit before the accessory bonuses never falls below this.
inline constexpr int kTimeFloor = 5;
// The change of the time limit by the member's rest counter "MLO" 0..4.
int RestBonus(int mlo);
// The factor of one MMP digit class ('1'..'4'; anything else 0.3).
float MmpFactor(char digit);
// The bonus of the newest result: exact grade letter and 80, 90 or 100 points, else 0.
float MmpRecordBonus(const std::string& grade, int points);
// The stage key of an MMP value against a rank's bands (95 beyond the last).
int StageKeyOf(int rank, float mmp);

// World types 1..16: the room pieces' prefix, the shown name and the music; outside 1..16
// the town's names, as type 16.
const char* RoomPiecePrefix(int worldType);
const char* WorldDisplayName(int worldType);
const char* WorldMusicName(int worldType);
// The exit odds n (each side marked with 1/n); outside 1..16 type 16's with a diagnostic.
int ExitOdds(int worldType);

// The fifteen room pieces' opening texts, in the order the pieces are loaded.
inline constexpr int kPieceCount = 15;
extern const char* const kPieceExits[kPieceCount];

}  // namespace demonking
