/*
 * Builds the towns from the child elements of each ROOT, keyed by element name. A town's own
 * attributes go into its record, while ReadPoints sorts the children of its three known sets into
 * maps keyed by packed position. Several sets of one kind in a town share one map.
 */
#include "data/TownTable.h"

#include <cstring>

std::int32_t PackTownPosition(AttributeRecord& record) {
  return PackTownPosition(record.GetInt("x"), record.GetInt("y"), record.GetInt("d"));
}

namespace {

void ReadPoints(const pugi::xml_node& set, TownRecord::PointMap& points) {
  for (pugi::xml_node child : set.children()) {
    if (child.type() != pugi::node_element) continue;
    auto entry = std::make_unique<TownEntry>();
    ReadAttributeBag(*entry, child);
    entry->elementName = child.name();
    // The attributes must be read before this, since the key comes from them: x=5, y=3, d=2 gives
    // 5 + 768 + 131072 = 131845.
    const std::int32_t key = PackTownPosition(*entry);
    points.try_emplace(key, std::move(entry));  // the first point of a cell and facing wins
  }
}

}  // namespace

int TownTable::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& root : FindElements(document, "ROOT")) {
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      if (towns.count(child.name())) continue;  // the first town of a name wins
      auto town = std::make_unique<TownRecord>();
      ReadAttributeBag(*town, child);
      for (pugi::xml_node set : child.children()) {
        if (std::strcmp(set.name(), "アクティブ") == 0)
          ReadPoints(set, town->active);
        else if (std::strcmp(set.name(), "パッシブ") == 0)
          ReadPoints(set, town->passive);
        else if (std::strcmp(set.name(), "人") == 0)
          ReadPoints(set, town->people);
      }
      towns.emplace(child.name(), std::move(town));
    }
  }
  return 0;
}

// The table keeps ownership; callers may change the record but must not delete it.
TownRecord* TownTable::Find(const std::string& name) const {
  auto it = towns.find(name);
  return it == towns.end() ? nullptr : it->second.get();
}
