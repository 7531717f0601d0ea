/*
 * Holds chest lists per floor and draws items from them. Parse stores the floors in document
 * order, so an element's position is its index. DrawTreasureItem takes the floor from the party's
 * counter, turns a first random number into a chest key and uses a second to pick from that key's
 * list.
 */
#include "data/TreasureTable.h"

#include <algorithm>

#include "app/RandomGenerator.h"
#include "data/CharacterServices.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"

const std::vector<std::string>* TreasureFloorData::FindItems(const std::string& key) const {
  auto it = items.find(key);
  return it == items.end() ? nullptr : &it->second;
}

int TreasureTable::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& root : FindElements(document, "ROOT")) {
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      // The floor is added before its chests are read, so one without chests still keeps its place
      // and later indexes do not shift.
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

std::string TreasureChestKey(int chestKind, std::int32_t r) {
  // Later tests override earlier ones: the rarest class is tested last.
  switch (chestKind) {
    case chests::kRed:
      // The smallest bound is tested first: of 1000 values, 0 to 3 give 赤大当, 4 to 15 give 赤当 and
      // the other 984 give 赤.
      return r < 4 ? "赤大当" : r < 16 ? "赤当" : "赤";
    case chests::kYellow:
      return r < 2 ? "黄大当" : r < 8 ? "黄当" : "黄";
    default:
      return r < 1 ? "黄大当" : r < 4 ? "黄当" : "青";
  }
}

std::string DrawTreasureItem(int chestKind) {
  GameSystem* game = GameSystem::Instance();
  std::int32_t floor = game->party ? game->party->GetCounter("面") : chests::kFirstFloor;
  floor = std::clamp(floor, chests::kFirstFloor, chests::kLastFloor);
  RandomGenerator& random = characters::Random();
  // This draw happens even without a treasure table; the second happens only for a list with
  // entries, which also keeps its modulo from dividing by zero.
  const std::string key = TreasureChestKey(chestKind, random.NextRaw() % 1000);
  if (!game->treasure) return std::string();
  // Floors count from 1, indexes from 0. With ten entries, floor 13 asks for index 12 and gets the
  // first entry.
  const std::vector<std::string>* list = game->treasure->GetFloor(floor - 1)->FindItems(key);
  if (!list || list->empty()) return std::string();
  return (*list)[static_cast<std::size_t>(random.NextRaw() % static_cast<std::int32_t>(list->size()))];
}
