/*
 * Keeps records from the children of ROOT elements in a map by element name; Find and GetIntOr
 * read it, and Reload retires the old records before loading again.
 */
#include "data/RecordTable.h"

int RecordTable::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& root : FindElements(document, "ROOT")) {
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element || records.count(child.name())) continue;
      auto record = std::make_unique<AttributeRecord>();
      ReadAttributeBag(*record, child);
      records.emplace(child.name(), std::move(record));
    }
  }
  return 0;
}

AttributeRecord* RecordTable::Find(const std::string& name) const {
  auto it = records.find(name);
  return it == records.end() ? nullptr : it->second.get();
}

std::int32_t RecordTable::GetIntOr(std::int32_t defaultValue, const std::string& recordName,
                                   const std::string& attribute) const {
  AttributeRecord* record = Find(recordName);
  return record ? record->GetInt(attribute) : defaultValue;
}

void RecordTable::Reload(const std::string& fileName) {
  // Only ownership moves; each record stays at its address. Parse skips names already in the map,
  // so it must be emptied before loading.
  for (auto& [name, record] : records) retired_.push_back(std::move(record));
  records.clear();
  Load(fileName);
}
