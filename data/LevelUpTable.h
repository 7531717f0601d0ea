// EXP needed per level, by job name (and "NPC"). The last element of a name wins.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/XmlDataFile.h"

class LevelUpTable : public XmlDataFile {
 public:
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return levels.size(); }

  // The value at index max(0, level - 1) of the job's list; -1 when the job is missing,
  // the level is 100 or more, or the list is shorter than that.
  std::int32_t GetRequiredExp(const std::string& job, std::int32_t level) const;

  std::map<std::string, std::vector<std::int32_t>> levels;
};
