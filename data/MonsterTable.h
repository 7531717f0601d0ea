// The monsters by numeric ID: one attribute record each, copied by battles into enemies.
#pragma once

#include <map>
#include <memory>

#include "data/AttributeRecord.h"
#include "data/XmlDataFile.h"

class MonsterTable : public XmlDataFile {
 public:
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return monsters.size(); }

  const AttributeRecord* Find(std::int32_t id) const;

  std::map<std::int32_t, std::unique_ptr<AttributeRecord>> monsters;
};
