#include "data/StageNumberTable.h"

#include <memory>

#include "app/Archive.h"
#include "data/XmlDataFile.h"
#include "platform/Debug.h"

void StageNumberTable::LoadFromFile(const std::string& fileName) {
  if (fileName.empty()) return;
  unsigned size = 0;
  std::unique_ptr<char[]> bytes(Archive::Instance()->ReadFile(fileName, &size));
  if (!bytes) {
    platform::DebugPrintf("data file %s: not found", fileName.c_str());
    return;
  }
  ParseText(std::string_view(bytes.get(), size));
  if (XmlDataFile::Verbose()) platform::DebugPrintf("data file %s: %zu entries", fileName.c_str(), stages.size());
}

void StageNumberTable::ParseText(std::string_view text) {
  for (const std::string& line : SplitText(text, "\r\n")) {
    const std::size_t dot = line.find('.');
    const std::vector<std::int32_t> numbers =
        ReadNumberList(dot == std::string::npos ? std::string_view(line) : std::string_view(line).substr(dot + 1));
    if (numbers.empty()) continue;  // a line without any number says nothing
    std::vector<std::int32_t>& list = stages[numbers.front()];
    list.insert(list.end(), numbers.begin() + 1, numbers.end());
  }
}

const std::vector<std::int32_t>* StageNumberTable::Find(std::int32_t key) const {
  auto it = stages.find(key);
  return it == stages.end() ? nullptr : &it->second;
}
