/*
 * Reads dungeon floor layouts from an XML document and answers lookups by position or by number.
 * Parse makes one entry for each element under ROOT, lets ReadEntry fill it from the child
 * elements, and files it under the number in its element name. The vector owns the entries, while
 * the number map only points into them. Bad data is reported and skipped, and the rest of the
 * entry is kept with its defaults.
 */
#include "data/DungeonTable.h"

#include <cstring>

#include "data/AttributeRecord.h"
#include "platform/Text.h"

namespace {

// The "_" of "_12" removed; only single-byte ones (a CP932 trail byte may be 0x5F).
std::string WithoutUnderscores(std::string_view name) {
  std::string out;
  // Advances by whole characters, so a trail byte is never looked at on its own.
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = platform::Cp932CharLength(name, i);
    if (!(n == 1 && name[i] == '_')) out.append(name.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

bool DungeonTable::ReadPoint(const pugi::xml_node& e, DungeonPoint* point) {
  const pugi::xml_attribute x = e.attribute("x");
  const pugi::xml_attribute y = e.attribute("y");
  // Both attributes are checked before anything is written, so a failed read leaves the point as
  // it was.
  if (!x || !y) {
    ReportDataError("a point without x or y", e.name());
    return false;
  }
  point->x = TextToInt(x.value());
  point->y = TextToInt(y.value());
  return true;
}

void DungeonTable::ReadEntry(const pugi::xml_node& e, DungeonEntry& entry) {
  for (pugi::xml_node child : e.children()) {
    if (child.type() != pugi::node_element) continue;
    const char* name = child.name();
    if (std::strcmp(name, "ファイル名") == 0) {
      if (auto a = child.attribute("mapfile"))
        entry.mapFile = a.value();
      else
        ReportDataError("ファイル名 without mapfile", e.name());
    } else if (std::strcmp(name, "スタート位置") == 0 || std::strcmp(name, "階段位置") == 0) {
      // Start and stairs cells have the same layout and differ only in the list they go to.
      std::vector<DungeonPoint>& list = std::strcmp(name, "スタート位置") == 0 ? entry.starts : entry.stairs;
      for (pugi::xml_node p : child.children()) {
        DungeonPoint point;
        if (p.type() == pugi::node_element && ReadPoint(p, &point)) list.push_back(point);
      }
    } else if (std::strcmp(name, "宝箱位置") == 0) {
      for (pugi::xml_node p : child.children()) {
        DungeonPoint point;
        // try_emplace keeps the first spot of a name; a later one with the same name is dropped.
        if (p.type() == pugi::node_element && ReadPoint(p, &point)) entry.chestSpots.try_emplace(p.name(), point);
      }
    } else if (std::strcmp(name, "脱出魔方陣位置") == 0) {
      DungeonPoint point;
      // Without a readable point the exit cell stays at -1, -1.
      if (ReadPoint(child, &point)) {
        entry.exitX = point.x;
        entry.exitY = point.y;
      }
    } else if (std::strcmp(name, "脱出魔方陣出現確率") == 0) {
      if (auto a = child.attribute("percent"))
        entry.exitChance = TextToFloat(a.value());
      else
        ReportDataError("脱出魔方陣出現確率 without percent", e.name());
    } else if (std::strcmp(name, "宝箱出現パターン") == 0) {
      for (pugi::xml_node p : child.children()) {
        if (p.type() != pugi::node_element) continue;
        if (auto a = p.attribute("pattern"))
          entry.chestPatterns.emplace_back(a.value());
        else
          ReportDataError("a chest pattern without pattern", e.name());
      }
    }
  }
}

int DungeonTable::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& root : FindElements(document, "ROOT")) {
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      // Each entry is allocated on its own, so the pointers in the number map stay valid when the
      // vector grows.
      entries.push_back(std::make_unique<DungeonEntry>());
      DungeonEntry* entry = entries.back().get();
      ReadEntry(child, *entry);
      // "_12" is filed under 12. An earlier entry with the same number loses its place in the map
      // but can still be reached by position.
      numbered.insert_or_assign(TextToInt(WithoutUnderscores(child.name())), entry);
    }
  }
  return 0;
}

const DungeonEntry* DungeonTable::GetEntry(std::int32_t index) const {
  if (entries.empty()) return nullptr;
  // The negative test must come before the cast, which would turn -1 into a huge index.
  if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return entries.front().get();
  return entries[static_cast<std::size_t>(index)].get();
}

const DungeonEntry* DungeonTable::FindByNumber(std::int32_t number) const {
  if (entries.empty()) return nullptr;
  auto it = numbered.find(number);
  // The fallback needs a first entry, hence the empty test above.
  return it == numbered.end() ? entries.front().get() : it->second;
}
