// What the sound code reads of the game system: its sound-effect name list (名前 -> file)
// and its music name list.
#pragma once

#include <map>
#include <string>

namespace media {

// The sound-effect list read as the game reads it for a play: the file of the name; a name
// the list lacks is added with an empty value and gives "".
std::string GetSoundEffectFile(const std::string& name);
// The same list read without adding: the file, or null.
const std::string* FindSoundEffectFile(const std::string& name);
// The music list read without adding: the file, or null.
const std::string* FindMusicFile(const std::string& name);

// Replace the lists (CP932 names and file names); for tools and tests.
void SetSoundEffectNames(std::map<std::string, std::string> names);
void SetMusicNames(std::map<std::string, std::string> names);

}  // namespace media
