/*
 * Decides whether a data name stays inside the data folders, walking it once and testing each part
 * when its separator is reached.
 */
#include "app/DataNames.h"

#include <set>
#include <string>

#include "platform/Debug.h"
#include "platform/Text.h"

bool IsInsideDataName(std::string_view name) {
  std::size_t partStart = 0;
  // The whole part must be "..": "a/../b" is refused, "a..b" passes.
  const auto climbs = [&](std::size_t end) { return name.substr(partStart, end - partStart) == ".."; };
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = platform::Cp932CharLength(name, i);
    if (n == 1) {
      const unsigned char c = static_cast<unsigned char>(name[i]);
      if (c < 0x20 || c == 0x7F || c == ':') return false;
      if (c == '/' || c == '\\') {
        if (i == 0 || climbs(i)) return false;
        partStart = i + 1;
      }
    }
    i += n;
  }
  // The last part has no separator after it, so "event/.." is caught here.
  return !climbs(name.size());
}

bool AcceptDataName(std::string_view name) {
  if (IsInsideDataName(name)) return true;
  static std::set<std::string, std::less<>> reported;
  // After 256 different names the set stops growing and new ones are refused without a message.
  if (reported.size() < 256 && reported.emplace(name).second)
    platform::DebugPrintf("data name refused (it would leave the data folder): %s\n",
                          platform::Cp932ForDisplay(std::string(name)).c_str());
  return false;
}
