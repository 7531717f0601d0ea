// The game's one data object: a named bag of text attributes. Numbers are kept as decimal
// text and converted on every access. Most readers insert the key they ask for ("0" or
// the empty text), so a record that was read gains those keys and saves them with itself;
// PeekInt, FindString, Has and IsEmptyValue read without inserting.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "app/IntegerMath.h"

class AttributeRecord {
 public:
  AttributeRecord() = default;
  virtual ~AttributeRecord() = default;
  AttributeRecord(const AttributeRecord&) = delete;
  AttributeRecord& operator=(const AttributeRecord&) = delete;

  std::string GetString(std::string key);
  std::string& GetStringRef(std::string key);
  const std::string* FindString(std::string key) const;
  std::string* FindString(std::string key);
  bool Has(std::string key) const;
  int IsEmptyValue(std::string key) const;

  std::int32_t GetInt(std::string key);
  std::int32_t PeekInt(std::string key) const;
  float GetFloat(std::string key);

  void SetString(std::string key, std::string value);
  std::int32_t SetInt(std::string key, std::int32_t n);
  void StoreInt(std::string key, std::int32_t n);
  void ClearValue(std::string key);
  std::int32_t AddInt(std::string key, std::int32_t d);
  std::int32_t AccumulateInt(std::string key, std::int32_t d);
  std::int32_t SubtractInt(std::string key, std::int32_t d);
  std::int32_t AddIntCapped(std::string key, std::int32_t d, std::int32_t max);
  std::int32_t SubtractIntFloored(std::string key, std::int32_t d, std::int32_t min);

  // Takes other's name and every attribute of other (overwriting equal keys); keeps the
  // keys only this record has and its own tag.
  void CopyFrom(const AttributeRecord& other);

  // The value under the one-letter key "A" + n mod the attribute count, or the first
  // attribute's value when that letter is missing; "" for a record without attributes.
  std::string GetLetterValue(std::uint32_t n) const;

  std::string name;
  std::string tag;
  // std::string compares as unsigned bytes, so iteration follows the CP932 byte order.
  std::map<std::string, std::string> attributes;
};

// The text conversions every record uses: atoi / atof (single precision) and radix-10 text.
std::int32_t TextToInt(std::string_view text);
float TextToFloat(std::string_view text);
std::string IntToText(std::int32_t n);

// 1 when the text holds the curse mark "呪" (at a character boundary), else 0.
int ContainsCurseMark(std::string_view text);
int ContainsCurseMark(const char* text);
