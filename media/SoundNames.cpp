#include "media/SoundNames.h"

namespace media {

namespace {

std::map<std::string, std::string>& SoundEffectNames() {
  static std::map<std::string, std::string> names;
  return names;
}

std::map<std::string, std::string>& MusicNames() {
  static std::map<std::string, std::string> names;
  return names;
}

const std::string* Find(const std::map<std::string, std::string>& list, const std::string& name) {
  auto it = list.find(name);
  return it == list.end() ? nullptr : &it->second;
}

}  // namespace

std::string GetSoundEffectFile(const std::string& name) { return SoundEffectNames()[name]; }

const std::string* FindSoundEffectFile(const std::string& name) { return Find(SoundEffectNames(), name); }

const std::string* FindMusicFile(const std::string& name) { return Find(MusicNames(), name); }

void SetSoundEffectNames(std::map<std::string, std::string> names) { SoundEffectNames() = std::move(names); }

void SetMusicNames(std::map<std::string, std::string> names) { MusicNames() = std::move(names); }

}  // namespace media
