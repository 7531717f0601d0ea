#include "data/TreasureTable.h"

const std::vector<std::string>* TreasureFloorData::FindItems(const std::string& key) const {
  auto it = items.find(key);
  return it == items.end() ? nullptr : &it->second;
}

int TreasureTable::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& root : FindElements(document, "ROOT")) {
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      floors.push_back(std::make_unique<TreasureFloorData>());
      TreasureFloorData& floor = *floors.back();
      for (pugi::xml_node chest : child.children()) {
        if (chest.type() != pugi::node_element) continue;
        // The list is the attribute named like its own element: <赤 赤="a,b"/>.
        const pugi::xml_attribute a = chest.attribute(chest.name());
        if (!a) {
          ReportDataError("a chest without the attribute of its own name", chest.name());
          continue;
        }
        floor.items.insert_or_assign(chest.name(), SplitText(a.value(), ","));  // the last of a key wins
      }
    }
  }
  return 0;
}

const TreasureFloorData* TreasureTable::GetFloor(std::int32_t index) const {
  static const TreasureFloorData kEmpty;
  if (floors.empty()) return &kEmpty;
  if (index < 0 || static_cast<std::size_t>(index) >= floors.size()) return floors.front().get();
  return floors[static_cast<std::size_t>(index)].get();
}
