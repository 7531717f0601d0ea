/*
 * Fills attribute records with key and text pairs from XML, with one Parse per list shape. Each
 * walks the children of the matching elements, skips nodes that are not elements, such as
 * comments, and inserts with try_emplace, so an existing key keeps its text, also when Parse runs
 * again on a filled list.
 */
#include "data/NameLists.h"

int KeyedList::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& list : FindElements(document, elementName_.c_str())) {
    for (pugi::xml_node child : list.children()) {
      if (child.type() != pugi::node_element) continue;
      const pugi::xml_attribute a = child.attribute(attributeName_.c_str());
      if (a) attributes.try_emplace(child.name(), a.value());
    }
  }
  return 0;
}

int AttributeKeyedList::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& list : FindElements(document, elementName_.c_str())) {
    for (pugi::xml_node child : list.children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string entry = child.name();
      // No separator goes between the names: a child 戦闘 with attribute 開始 is stored under 戦闘開始.
      for (pugi::xml_attribute a : child.attributes()) attributes.try_emplace(entry + a.name(), a.value());
    }
  }
  return 0;
}

std::string AttributeKeyedList::GetText(const std::string& entry, const std::string& attribute) {
  return GetString(entry + attribute);
}

int MessageTable::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& root : FindElements(document, "ROOT")) {
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      const pugi::xml_attribute message = child.attribute("メッセージ");
      const pugi::xml_attribute title = child.attribute("名称");
      if (message && title) attributes.try_emplace(title.value(), message.value());
    }
  }
  return 0;
}
