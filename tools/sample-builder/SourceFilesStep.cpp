// Copies the hand-written sources of sample/ into the archive. Text sources (XML, Lua,
// plain text) are written in UTF-8 for people and stored as CP932 as the game reads them;
// XML comments are dropped and the declaration names Shift_JIS. Files under sample/event/
// are also written loose into event/, because the event-script list reads that folder.
#include <filesystem>

#include "platform/Files.h"
#include "platform/Text.h"
#include "tools/sample-builder/SampleBuilder.h"

namespace {

namespace fs = std::filesystem;

bool IsText(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".xml" || ext == ".lua" || ext == ".txt";
}

std::string PrepareXml(const std::string& text) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    std::size_t open = text.find("<!--", pos);
    out.append(text, pos, open == std::string::npos ? std::string::npos : open - pos);
    if (open == std::string::npos) break;
    std::size_t close = text.find("-->", open + 4);
    if (close == std::string::npos) break;  // an unclosed comment runs to the end
    pos = close + 3;
  }
  for (const char* utf8 : {"encoding=\"UTF-8\"", "encoding=\"utf-8\""}) {
    if (std::size_t at = out.find(utf8); at != std::string::npos) {
      out.replace(at, std::char_traits<char>::length(utf8), "encoding=\"Shift_JIS\"");
    }
  }
  return out;
}

bool CopySources(SampleBuild& build, std::string* error) {
  std::vector<ArchiveWriterFile> files;
  std::error_code ec;
  const fs::path root(build.sourceDir);
  std::vector<fs::path> paths;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().filename().string()[0] != '.') paths.push_back(it->path());
  }
  if (ec) {
    *error = "cannot read " + build.sourceDir + ": " + ec.message();
    return false;
  }
  std::sort(paths.begin(), paths.end());
  for (const fs::path& p : paths) {
    const std::string rel = fs::relative(p, root).generic_string();
    if (rel.rfind("generated/", 0) == 0) continue;  // inputs of generator steps, not files
    if (rel.rfind("saves/", 0) == 0) continue;      // prepared saves are packed on their own
    if (rel == "README.txt") continue;
    if (rel == "names.txt") continue;  // the list of names the set must hold, for its test
    auto data = platform::ReadWholeFile(p.string());
    if (!data) {
      *error = "cannot read " + p.string();
      return false;
    }
    if (IsText(p)) {
      std::string text(data->begin(), data->end());
      if (p.extension() == ".xml") text = PrepareXml(text);
      auto cp932 = platform::Utf8ToCp932(text);
      if (!cp932) {
        *error = p.string() + " holds a character that CP932 lacks";
        return false;
      }
      data->assign(cp932->begin(), cp932->end());
    }
    auto name = platform::Utf8ToCp932(p.filename().string());
    if (!name) {
      *error = "file name has no CP932 form: " + p.string();
      return false;
    }
    if (rel.rfind("event/", 0) == 0) build.looseFiles["event/" + p.filename().string()] = *data;
    build.Add(*name, std::move(*data));
  }
  return true;
}

const bool registered = RegisterSampleStep("00-sources", CopySources);

}  // namespace
