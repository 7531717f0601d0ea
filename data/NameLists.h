// The name and message lists: attribute records that load their pairs from XML. Sound,
// music and message names used in code are translated through them. In every list the
// first entry of a key in the file wins.
#pragma once

#include <string>

#include "data/AttributeRecord.h"
#include "data/XmlDataFile.h"

// Every element named elementName; each child element that has the attribute
// attributeName is one entry: child's element name -> that attribute's value.
class KeyedList : public AttributeRecord, public XmlDataFile {
 public:
  KeyedList() = default;
  KeyedList(std::string elementName, std::string attributeName)
      : elementName_(std::move(elementName)), attributeName_(std::move(attributeName)) {}
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return attributes.size(); }

 private:
  std::string elementName_;
  std::string attributeName_;
};

// "env.xml": every 環境 element; child name -> its ファイル名.
class EnvTable : public KeyedList {
 public:
  EnvTable() : KeyedList("環境", "ファイル名") {}
};

// Every element named elementName; for each child element and each of its attributes the
// key is the child's name followed directly by the attribute's name.
class AttributeKeyedList : public AttributeRecord, public XmlDataFile {
 public:
  AttributeKeyedList() = default;
  explicit AttributeKeyedList(std::string elementName, std::string attributeName = std::string())
      : elementName_(std::move(elementName)), attributeName_(std::move(attributeName)) {}
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return attributes.size(); }

  // The text under entry + attribute; a missing pair reads "" and is inserted.
  std::string GetText(const std::string& entry, const std::string& attribute);

 private:
  std::string elementName_;
  std::string attributeName_;  // kept with the list; the reader does not use it
};

// Every ROOT element; each child with both メッセージ and 名称: 名称 -> メッセージ.
class MessageTable : public AttributeRecord, public XmlDataFile {
 public:
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return attributes.size(); }
};
