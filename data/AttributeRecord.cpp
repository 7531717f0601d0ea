/*
 * Attributes live as text in a sorted map; the numeric methods parse the text, compute in 32 bits
 * and write decimal text back. The readers differ in what a missing key does: try_emplace creates
 * it with "0" or the empty text, while find leaves the map alone, which is why the const methods
 * use find. The changing methods answer the number they stored, so callers need no second read.
 */
#include "data/AttributeRecord.h"

#include <cstdint>
#include <cstdlib>

#include "platform/Text.h"

std::int32_t TextToInt(std::string_view text) {
  // Read as atoi reads (blanks, a sign, digits up to the first other character) on a copy,
  // since the view need not be terminated. A number past the 32-bit range, which atoi
  // leaves undefined, reads as the nearest value: saves and tables edited by hand can hold one.
  const std::string s(text);
  // strtoll itself stops at the 64-bit limits, so even a number too long for long long reaches
  // Saturate with the right sign.
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  return Saturate(v);
}

float TextToFloat(std::string_view text) {
  const std::string s(text);
  return static_cast<float>(std::atof(s.c_str()));
}

std::string IntToText(std::int32_t n) { return std::to_string(n); }

std::string AttributeRecord::GetString(std::string key) { return attributes.try_emplace(std::move(key)).first->second; }

// The reference stays valid while other keys are added, since map nodes do not move; it ends when
// this key is erased.
std::string& AttributeRecord::GetStringRef(std::string key) {
  return attributes.try_emplace(std::move(key)).first->second;
}

const std::string* AttributeRecord::FindString(std::string key) const {
  auto it = attributes.find(key);
  return it == attributes.end() ? nullptr : &it->second;
}

std::string* AttributeRecord::FindString(std::string key) {
  auto it = attributes.find(key);
  return it == attributes.end() ? nullptr : &it->second;
}

bool AttributeRecord::Has(std::string key) const { return attributes.count(key) != 0; }

// A missing key answers 0 here, although GetString would give the empty text for it.
int AttributeRecord::IsEmptyValue(std::string key) const {
  auto it = attributes.find(key);
  return it != attributes.end() && it->second.empty() ? 1 : 0;
}

// Only a missing key becomes "0"; a key that holds the empty text reads as 0 and stays empty.
std::int32_t AttributeRecord::GetInt(std::string key) {
  return TextToInt(attributes.try_emplace(std::move(key), "0").first->second);
}

std::int32_t AttributeRecord::PeekInt(std::string key) const {
  auto it = attributes.find(key);
  return it == attributes.end() ? 0 : TextToInt(it->second);
}

float AttributeRecord::GetFloat(std::string key) {
  return TextToFloat(attributes.try_emplace(std::move(key), "0").first->second);
}

void AttributeRecord::SetString(std::string key, std::string value) {
  attributes.insert_or_assign(std::move(key), std::move(value));
}

std::int32_t AttributeRecord::SetInt(std::string key, std::int32_t n) {
  attributes.insert_or_assign(std::move(key), IntToText(n));
  return n;
}

void AttributeRecord::StoreInt(std::string key, std::int32_t n) {
  attributes.insert_or_assign(std::move(key), IntToText(n));
}

void AttributeRecord::ClearValue(std::string key) { attributes.insert_or_assign(std::move(key), std::string()); }

std::int32_t AttributeRecord::AddInt(std::string key, std::int32_t d) {
  std::string& v = attributes.try_emplace(std::move(key), "0").first->second;
  const std::int32_t n = WrappingAdd(TextToInt(v), d);
  v = IntToText(n);
  return n;
}

// A new entry takes d directly instead of first being given "0"; the stored number is the same as
// AddInt's.
std::int32_t AttributeRecord::AccumulateInt(std::string key, std::int32_t d) {
  auto [it, inserted] = attributes.try_emplace(std::move(key));
  const std::int32_t n = inserted ? d : WrappingAdd(TextToInt(it->second), d);
  it->second = IntToText(n);
  return n;
}

std::int32_t AttributeRecord::SubtractInt(std::string key, std::int32_t d) {
  std::string& v = attributes.try_emplace(std::move(key), "0").first->second;
  const std::int32_t n = WrappingSub(TextToInt(v), d);
  v = IntToText(n);
  return n;
}

// "95" plus 10 with max 100 stores "100". The cap also applies to a value that was already too
// high: "120" plus 0 becomes "100".
std::int32_t AttributeRecord::AddIntCapped(std::string key, std::int32_t d, std::int32_t max) {
  std::string& v = attributes.try_emplace(std::move(key), "0").first->second;
  std::int32_t n = WrappingAdd(TextToInt(v), d);
  if (n > max) n = max;
  v = IntToText(n);
  return n;
}

// "5" minus 10 with min 0 stores "0"; a value already below min is raised to it.
std::int32_t AttributeRecord::SubtractIntFloored(std::string key, std::int32_t d, std::int32_t min) {
  std::string& v = attributes.try_emplace(std::move(key), "0").first->second;
  std::int32_t n = WrappingSub(TextToInt(v), d);
  if (n < min) n = min;
  v = IntToText(n);
  return n;
}

void AttributeRecord::CopyFrom(const AttributeRecord& other) {
  if (&other == this) return;
  name = other.name;
  for (const auto& [key, value] : other.attributes) attributes.insert_or_assign(key, value);
}

std::string AttributeRecord::GetLetterValue(std::uint32_t n) const {
  // Also keeps the modulo below from dividing by zero.
  if (attributes.empty()) return std::string();
  // With 3 attributes, n = 7 gives 7 % 3 = 1 and so the key "B".
  const char letter = static_cast<char>(65 + n % attributes.size());
  auto it = attributes.find(std::string(1, letter));
  return it != attributes.end() ? it->second : attributes.begin()->second;
}

int ContainsCurseMark(std::string_view text) { return platform::ContainsText(text, "呪") ? 1 : 0; }

// The null test comes first because a string_view cannot be built from a null pointer.
int ContainsCurseMark(const char* text) { return text ? ContainsCurseMark(std::string_view(text)) : 0; }
