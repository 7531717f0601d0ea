// Writes the sample's tile maps: every sample/generated/maps/NAME.txt becomes NAME.map in the
// archive, through the same writer as `qarn-tool map`.
#include <algorithm>
#include <filesystem>

#include "platform/Files.h"
#include "tools/common/MapWriter.h"
#include "tools/sample-builder/SampleBuilder.h"

namespace {

namespace fs = std::filesystem;

// A missing or unreadable folder fails the step, while a folder without .txt files succeeds and
// adds nothing. Maps added before a failure stay in the build.
bool WriteMaps(SampleBuild& build, std::string* error) {
  const fs::path folder = fs::path(build.sourceDir) / "generated" / "maps";
  std::error_code ec;
  std::vector<fs::path> sources;
  // The error_code forms report failures through ec instead of throwing; a failed open or
  // increment ends the loop, so ec must be checked after it.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (it->path().extension() == ".txt") sources.push_back(it->path());
  }
  if (ec) {
    *error = "cannot read " + folder.string() + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified; sorting keeps the archive's order the same on every run.
  std::sort(sources.begin(), sources.end());
  for (const fs::path& p : sources) {
    auto text = platform::ReadWholeFile(p.string());
    if (!text) {
      *error = "cannot read " + p.string();
      return false;
    }
    TileMapContents map;
    std::string problem;
    if (!ParseMapSource(std::string(text->begin(), text->end()), &map, &problem)) {
      *error = p.string() + ": " + problem;
      return false;
    }
    // Add expects CP932, and ASCII bytes are the same there, so the stem needs no conversion:
    // town.txt becomes town.map.
    build.Add(p.stem().string() + ".map", EncodeTileMap(map));  // ASCII names
  }
  return true;
}

const bool registered = RegisterSampleStep("30-maps", WriteMaps);

}  // namespace
