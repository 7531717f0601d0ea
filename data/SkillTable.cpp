/*
 * Fills a map of skill definitions, keyed by name, from the 特技 elements at any depth of the
 * document. Parse gives each element a fresh definition, ReadSkill overwrites the fields whose
 * attributes are present, and the map then owns the result. An absent attribute therefore leaves
 * the default from the struct.
 */
#include "data/SkillTable.h"

#include <cstring>

#include "data/AttributeRecord.h"
#include "data/ItemTable.h"

namespace {

// Fills values from position 0; returns how many numbers were read.
std::int32_t ReadList(const pugi::xml_attribute& a, std::array<std::int32_t, SkillDefinition::kValues>& values) {
  // Empty items take no position: "10,,30" puts 10 and 30 at positions 0 and 1.
  const std::vector<std::int32_t> numbers = ReadNumberList(a.value(), values.size());
  std::copy(numbers.begin(), numbers.end(), values.begin());
  return static_cast<std::int32_t>(numbers.size());
}

void ReadSkill(const pugi::xml_node& e, SkillDefinition& s) {
  if (auto a = e.attribute("名前")) s.name = a.value();
  // Any text counts, even "0"; only an empty value gives 0.
  if (auto a = e.attribute("クリティカル")) s.critical = *a.value() ? 1 : 0;
  if (auto a = e.attribute("消費MP")) s.mpCost = TextToInt(a.value());
  if (auto a = e.attribute("寿命")) s.lifespanCost = TextToInt(a.value());
  if (auto a = e.attribute("対象")) s.target = a.value();
  // The count separates listed numbers, zeros included, from the unused positions behind them.
  if (auto a = e.attribute("ダメージ")) s.damageCount = ReadList(a, s.damage);
  if (auto a = e.attribute("敵ダメージ")) ReadList(a, s.enemyDamage);
  if (auto a = e.attribute("属性")) s.element = a.value();
  if (auto a = e.attribute("追加")) s.additional = a.value();
  if (auto a = e.attribute("追加ダメージ")) ReadList(a, s.additionalDamage);
  if (auto a = e.attribute("確率")) ReadList(a, s.chance);
  if (auto a = e.attribute("回避")) s.evadable = std::strcmp(a.value(), "不能") == 0 ? 0 : 1;
  if (auto a = e.attribute("ターゲット")) s.targetsMp = std::strcmp(a.value(), "MP") == 0 ? 1 : 0;
}

}  // namespace

int SkillTable::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& e : FindElements(document, "特技")) {
    auto skill = std::make_unique<SkillDefinition>();
    ReadSkill(e, *skill);
    const std::string key = skill->name;
    definitions.try_emplace(key, std::move(skill));  // the first definition of a name wins
  }
  return 0;
}

const SkillDefinition* SkillTable::Find(const std::string& name) const { return FindDefinition(definitions, name); }
