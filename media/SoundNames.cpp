/*
 * Passes each call straight to one of the GameSystem instance's two name lists and holds no state
 * of its own.
 */
#include "media/SoundNames.h"

#include "data/GameSystem.h"

// The lists are the game system's "効果音" and "bgm" name lists.
namespace media {

std::string GetSoundEffectFile(const std::string& name) { return GameSystem::Instance()->soundNames.GetString(name); }

const std::string* FindSoundEffectFile(const std::string& name) {
  return GameSystem::Instance()->soundNames.FindString(name);
}

const std::string* FindMusicFile(const std::string& name) {
  return GameSystem::Instance()->musicNames.FindString(name);
}

// The whole list is replaced, so names added by earlier GetSoundEffectFile calls go too.
void SetSoundEffectNames(std::map<std::string, std::string> names) {
  GameSystem::Instance()->soundNames.attributes = std::move(names);
}

void SetMusicNames(std::map<std::string, std::string> names) {
  GameSystem::Instance()->musicNames.attributes = std::move(names);
}

}  // namespace media
