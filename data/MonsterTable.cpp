#include "data/MonsterTable.h"
#include "data/AttributeKeys.h"

int MonsterTable::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& root : FindElements(document, "ROOT")) {
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      auto record = std::make_unique<AttributeRecord>();
      ReadAttributeBag(*record, child);
      // The maxima always start at the element's own HP and MP.
      record->SetString(attr::kMaxHp, record->GetString(attr::kHp));
      record->SetString(attr::kMaxMp, record->GetString(attr::kMp));
      const std::int32_t id = record->GetInt(attr::kMonsterId);
      monsters.try_emplace(id, std::move(record));  // the first monster of an ID wins
    }
  }
  return 0;
}

const AttributeRecord* MonsterTable::Find(std::int32_t id) const {
  auto it = monsters.find(id);
  return it == monsters.end() ? nullptr : it->second.get();
}
