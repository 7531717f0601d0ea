// Chest contents per dungeon world: for each floor entry, chest key -> item names.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/XmlDataFile.h"

class TreasureFloorData {
 public:
  const std::vector<std::string>* FindItems(const std::string& key) const;
  std::map<std::string, std::vector<std::string>> items;
};

class TreasureTable : public XmlDataFile {
 public:
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return floors.size(); }

  // Entry i; an index outside the table gives the first entry; an empty table gives an
  // empty entry, so every draw from it yields no item.
  const TreasureFloorData* GetFloor(std::int32_t index) const;

  std::vector<std::unique_ptr<TreasureFloorData>> floors;
};

// Chest kinds as the callers pass them: 2 red, 3 yellow, anything else blue.
namespace chests {
constexpr int kRed = 2, kYellow = 3, kBlue = 4;
// The floor counter "面" the draws read, clamped to the table's thirteen worlds.
constexpr int kFirstFloor = 1, kLastFloor = 13;
}  // namespace chests

// The chest key a draw r (0..999) gives for a chest kind: the hit classes are rare, a blue
// chest's hits use the yellow lists.
std::string TreasureChestKey(int chestKind, std::int32_t r);
// One item drawn for a chest on the floor of the party's counter "面": a raw draw picks the
// key, a second the entry of its list. Empty when the floor has no such list or it is empty
// (or the game has no treasure table).
std::string DrawTreasureItem(int chestKind);
