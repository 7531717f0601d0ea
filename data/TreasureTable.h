// Chest contents per dungeon world: for each floor entry, chest key -> item names.
#pragma once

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
