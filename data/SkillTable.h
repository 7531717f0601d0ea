// The definitions of every skill (magic and techniques), looked up by name.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "data/XmlDataFile.h"

class PartyManager;

struct SkillDefinition {
  static constexpr std::size_t kValues = 16;  // further numbers of a list are ignored
  std::string name;
  std::int32_t mpCost = 0;
  std::int32_t lifespanCost = 0;
  std::array<std::int32_t, kValues> enemyDamage{};
  std::array<std::int32_t, kValues> chance{};
  std::int32_t damageCount = 0;
  std::array<std::int32_t, kValues> damage{};
  std::string element;
  std::string target;
  std::string additional;
  std::array<std::int32_t, kValues> additionalDamage{};
  std::int32_t critical = 0;
  std::int32_t evadable = 1;
  std::int32_t targetsMp = 0;

  // The use outside battle on the party manager's selection (owner = the user, selected
  // member = the target): heals, revives or cures by the skill's name (FieldSkillUse.cpp).
  // 1 when used (the caller charges the costs), 0 when refused with the sound "MP不足".
  int UseInField(PartyManager& selection) const;
};

class SkillTable : public XmlDataFile {
 public:
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return definitions.size(); }

  const SkillDefinition* Find(const std::string& name) const;

  std::map<std::string, std::unique_ptr<SkillDefinition>> definitions;
};
