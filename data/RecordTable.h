// Tables of attribute records keyed by element name: character pictures, job bonuses,
// the settings and the stone-to-item grades. The first element of a name wins.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/AttributeRecord.h"
#include "data/XmlDataFile.h"

class RecordTable : public XmlDataFile {
 public:
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return records.size(); }

  AttributeRecord* Find(const std::string& name) const;
  // The record's attribute read with GetInt (inserted as "0" when missing), or the default
  // when the table has no such record.
  std::int32_t GetIntOr(std::int32_t defaultValue, const std::string& recordName, const std::string& attribute) const;

  // Replaces the contents with what fileName holds now. The table object stays, and the
  // records it held before are kept aside until the table goes, so a record pointer taken
  // before the reload reads the old values instead of freed memory.
  void Reload(const std::string& fileName);

  std::map<std::string, std::unique_ptr<AttributeRecord>> records;

 private:
  std::vector<std::unique_ptr<AttributeRecord>> retired_;
};

class StoneItemTable : public RecordTable {};
