// Names the game looks up and does not find: a picture, a sound, a piece of music, a record,
// a data file, a map or a script. The places that give up on such a name print their own
// diagnostic and tell this hook as well, so a whole run can be checked for names its data
// lacks. Without a sink the report costs a test of an empty function.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Kinds as the reports name them.
namespace missing {
inline constexpr std::string_view kPicture = "picture";
inline constexpr std::string_view kSound = "sound";
inline constexpr std::string_view kMusic = "music";
inline constexpr std::string_view kRecord = "record";
inline constexpr std::string_view kDataFile = "data-file";
inline constexpr std::string_view kMap = "map";
inline constexpr std::string_view kScript = "script";
}  // namespace missing

// The name is CP932, as the game holds it.
using MissingNameSink = std::function<void(std::string_view kind, const std::string& name)>;

// Replaces the sink (an empty one turns the reports off) and gives back the one before.
MissingNameSink SetMissingNameSink(MissingNameSink sink);
void ReportMissingName(std::string_view kind, const std::string& name);
