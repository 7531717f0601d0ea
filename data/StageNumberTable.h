// The stage numbers of the demon-king world: plain text lines "n.key,a,b,...", CR LF;
// each key collects the numbers of all its lines.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

class StageNumberTable {
 public:
  // Reads the file through the archive; a missing file (or empty name) reads nothing.
  void LoadFromFile(const std::string& fileName);
  void ParseText(std::string_view text);

  const std::vector<std::int32_t>* Find(std::int32_t key) const;

  std::map<std::int32_t, std::vector<std::int32_t>> stages;
};
