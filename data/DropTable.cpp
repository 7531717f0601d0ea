#include "data/DropTable.h"

int DropTable::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& table : FindElements(document, elementName_.c_str())) {
    for (pugi::xml_node child : table.children()) {
      if (child.type() != pugi::node_element) continue;
      const pugi::xml_attribute a = child.attribute(attributeName_.c_str());
      if (!a) continue;
      // The draws index list[Next(size)]: an empty name or a key without names would give
      // nothing or read past the list, so neither is kept (the key reads as absent).
      std::vector<std::string> names;
      for (std::string& item : SplitText(a.value(), ","))
        if (!item.empty()) names.push_back(std::move(item));
      if (names.empty()) continue;
      std::vector<std::string>& list = lists[child.name()];
      for (std::string& item : names) list.push_back(std::move(item));
    }
  }
  return 0;
}

const std::vector<std::string>* DropTable::GetList(const std::string& key) const {
  auto it = lists.find(key);
  return it == lists.end() ? nullptr : &it->second;
}
