// Item-name lists keyed by child element name (the demon kings' drops, the complete
// bonuses). Children of the same name collect their items in document order; every list kept
// holds at least one non-empty name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/AttributeRecord.h"
#include "data/XmlDataFile.h"

class DropTable : public AttributeRecord, public XmlDataFile {
 public:
  DropTable(std::string elementName, std::string attributeName)
      : elementName_(std::move(elementName)), attributeName_(std::move(attributeName)) {}
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return lists.size(); }

  const std::vector<std::string>* GetList(const std::string& key) const;

  std::map<std::string, std::vector<std::string>> lists;

 private:
  std::string elementName_;
  std::string attributeName_;
};
