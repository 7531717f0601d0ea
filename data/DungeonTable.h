// The dungeon floor layouts: map file, start and stairs cells, chest spots, exit circle and
// chest patterns. Entries keep file order (floor draws index it) and are also numbered by
// their element names "_N" (boss maps look them up by number; the last of a number wins).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/XmlDataFile.h"

struct DungeonPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const DungeonPoint&) const = default;
};

struct DungeonEntry {
  std::string mapFile;
  std::vector<DungeonPoint> starts;
  std::vector<DungeonPoint> stairs;
  std::map<std::string, DungeonPoint> chestSpots;
  std::int32_t exitX = -1;
  std::int32_t exitY = -1;
  float exitChance = 0;
  std::vector<std::string> chestPatterns;

  std::string GetMapFile() const { return mapFile; }
};

class DungeonTable : public XmlDataFile {
 public:
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return entries.size(); }

  // The entry at that file position; an index outside the table (negative included) gives
  // the first entry. Null only when the table is empty.
  const DungeonEntry* GetEntry(std::int32_t index) const;
  // The entry numbered so; an absent number gives the first entry. Null on an empty table.
  const DungeonEntry* FindByNumber(std::int32_t number) const;

  std::vector<std::unique_ptr<DungeonEntry>> entries;
  std::map<std::int32_t, DungeonEntry*> numbered;

 private:
  void ReadEntry(const pugi::xml_node& e, DungeonEntry& entry);
  bool ReadPoint(const pugi::xml_node& e, DungeonPoint* point);
};
