// The bytes of sound files, read once and shared by name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SoundDataEntry {
  std::int32_t useCount = 0;
  std::vector<unsigned char> bytes;
  std::size_t Size() const { return bytes.size(); }
};

class SoundDataCache {
 public:
  static SoundDataCache* Instance();
  static void DestroyInstance();

  // The entry of the file, read through the data archive when it is not cached yet; null
  // when the file is not found. Each acquire counts one use.
  SoundDataEntry* Acquire(const std::string& fileName);
  // The entry of the name, made from a copy of the bytes when it is not cached yet.
  SoundDataEntry* AcquireCopy(const std::string& fileName, const void* bytes, std::size_t size);
  // One use fewer; the entry goes with its last use.
  void Release(const std::string& fileName);

  const SoundDataEntry* Find(const std::string& fileName) const;

 private:
  SoundDataCache() = default;
  std::map<std::string, SoundDataEntry> entries_;
};
