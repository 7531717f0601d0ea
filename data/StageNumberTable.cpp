/*
 * Collects number lists by key from text lines; parsing adds to the stored lists, so reading a
 * text twice repeats its numbers.
 */
#include "data/StageNumberTable.h"

#include "data/XmlDataFile.h"

void StageNumberTable::LoadFromFile(const std::string& fileName) {
  const ByteBuffer bytes = ReadDataFile(fileName);
  if (!bytes) return;
  ParseText(bytes.view());
  ReportEntryCount(fileName, stages.size());
}

void StageNumberTable::ParseText(std::string_view text) {
  for (const std::string& line : SplitText(text, "\r\n")) {
    const std::vector<std::int32_t> numbers = ReadNumberList(TextBehindNumber(line));
    if (numbers.empty()) continue;  // a line without any number says nothing
    // "3.7,12,15" appends 12 and 15 under key 7; a key alone still creates an empty list, which
    // Find returns as non-null.
    std::vector<std::int32_t>& list = stages[numbers.front()];
    list.insert(list.end(), numbers.begin() + 1, numbers.end());
  }
}

const std::vector<std::int32_t>* StageNumberTable::Find(std::int32_t key) const {
  auto it = stages.find(key);
  return it == stages.end() ? nullptr : &it->second;
}
