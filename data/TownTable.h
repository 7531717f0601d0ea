// The towns: each town's own attributes (map file, start cell and facing) and its passive
// points, active points and people, each found by its packed cell and facing.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "data/AttributeRecord.h"
#include "data/XmlDataFile.h"

class TownEntry : public AttributeRecord {
 public:
  std::string elementName;
};

// x | y << 8 | d << 16, each the low 8 bits of the attribute (read with GetInt, so missing
// ones are inserted as "0").
std::int32_t PackTownPosition(AttributeRecord& record);
constexpr std::int32_t PackTownPosition(std::int32_t x, std::int32_t y, std::int32_t d) {
  return (x & 0xFF) | ((y & 0xFF) << 8) | ((d & 0xFF) << 16);
}

class TownRecord : public AttributeRecord {
 public:
  using PointMap = std::map<std::int32_t, std::unique_ptr<TownEntry>>;
  PointMap passive;
  PointMap active;
  PointMap people;
};

class TownTable : public XmlDataFile {
 public:
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return towns.size(); }

  TownRecord* Find(const std::string& name) const;

  std::map<std::string, std::unique_ptr<TownRecord>> towns;
};
