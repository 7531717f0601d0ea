// Packs the prepared saves of sample/saves/ (XML written in UTF-8) into compressed save files
// as the game writes them, loose beside the archive as saves/NAME.sav. Tests copy one into a
// save folder to start the game from a known party; the archive does not hold them.
#include <filesystem>

#include "app/LzssCodec.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tools/sample-builder/SampleBuilder.h"

namespace {

namespace fs = std::filesystem;

bool PackSaves(SampleBuild& build, std::string* error) {
  const fs::path folder = fs::path(build.sourceDir) / "saves";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return true;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".xml") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  for (const fs::path& p : paths) {
    auto data = platform::ReadWholeFile(p.string());
    if (!data) {
      *error = "cannot read " + p.string();
      return false;
    }
    std::string text(data->begin(), data->end());
    const std::string utf8 = "encoding=\"UTF-8\"";
    if (const auto at = text.find(utf8); at != std::string::npos)
      text.replace(at, utf8.size(), "encoding=\"Shift_JIS\"");
    auto cp932 = platform::Utf8ToCp932(text);
    if (!cp932) {
      *error = p.string() + " holds a character that CP932 lacks";
      return false;
    }
    LzssCodec codec;
    build.looseFiles["saves/" + p.stem().string() + ".sav"] =
        codec.BuildFileImage("qarn.sav", cp932->data(), cp932->size());
  }
  return true;
}

const bool registered = RegisterSampleStep("30-saves", PackSaves);

}  // namespace
