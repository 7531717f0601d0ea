/*
 * Reads each job's EXP numbers from the children of ROOT elements and looks up the requirement for
 * a level.
 */
#include "data/LevelUpTable.h"

int LevelUpTable::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& root : FindElements(document, "ROOT")) {
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      const pugi::xml_attribute exp = child.attribute("EXP");
      if (!exp) {
        ReportDataError("an entry without EXP", child.name());
        continue;
      }
      levels.insert_or_assign(child.name(), ReadNumberList(exp.value()));
    }
  }
  return 0;
}

std::int32_t LevelUpTable::GetRequiredExp(const std::string& job, std::int32_t level) const {
  auto it = levels.find(job);
  if (it == levels.end() || level >= 100) return -1;
  // Clamped before the cast, as level 0 or below would otherwise wrap to a huge index; level 5
  // reads index 4.
  const std::size_t index = level > 1 ? static_cast<std::size_t>(level - 1) : 0;
  return index < it->second.size() ? it->second[index] : -1;
}
