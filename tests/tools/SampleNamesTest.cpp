// Every name sample/names.txt gives is in the built sample data set: the tables, their
// records, the pictures of both atlases, the sounds and music of their lists with files the
// archive holds, the window layouts, the maps and the scripts.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Archive.h"
#include "data/XmlDataFile.h"
#include "media/AtlasFile.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/support/TestSupport.h"

namespace {

std::string BuildDir() { return std::getenv("QARN_BINARY_DIR"); }
std::string SourceDir() { return std::getenv("QARN_SOURCE_DIR"); }

// One name the list expects. A line with a range becomes several of these, which share its number
// and its mark.
struct Line {
  int number = 0;
  bool lacking = false;           // "- ": the sample lacks it so far
  std::string kind, table, name;  // CP932
};

// "A{1..3}B" → A1B, A2B, A3B (the first bound's width pads); anything else stays as it is.
std::vector<std::string> Expand(const std::string& name) {
  // Each search starts where the one before it ended. A search from npos gives npos again, so one
  // missing piece carries through to the check below.
  const std::size_t open = name.find('{'), dots = name.find("..", open), close = name.find('}', dots);
  if (open == std::string::npos || dots == std::string::npos || close == std::string::npos) return {name};
  // For "A{1..3}B" open is 1, dots is 3 and close is 6, so low is the one character at 2 and high
  // the one at 5.
  const std::string low = name.substr(open + 1, dots - open - 1), high = name.substr(dots + 2, close - dots - 2);
  std::vector<std::string> out;
  // Both bounds are included. A first bound above the second gives no names at all.
  for (int n = std::atoi(low.c_str()); n <= std::atoi(high.c_str()); ++n) {
    std::string digits = std::to_string(n);
    // With "{08..10}" low is two characters wide, so 8 becomes "08" while 10 stays as it is.
    if (digits.size() < low.size()) digits.insert(0, low.size() - digits.size(), '0');
    out.push_back(name.substr(0, open) + digits + name.substr(close + 1));
  }
  return out;
}

// The list's lines, names in CP932, ranges expanded; a malformed line fails the test.
std::vector<Line> ReadNames(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::vector<Line> lines;
  std::string text;
  // Skipped lines are counted too, so that the number in a message is the line's place in the
  // file.
  for (int number = 1; std::getline(in, text); ++number) {
    if (text.empty() || text[0] == '#') continue;
    Line line;
    line.number = number;
    if (text.rfind("- ", 0) == 0) {
      line.lacking = true;
      text = text.substr(2);
    }
    // Converted before it is split, because the lookups compare names with the CP932 text of the
    // data files. A line that fails to convert is reported and skipped, and the rest is still
    // read.
    const auto cp932 = platform::Utf8ToCp932(text);
    EXPECT_TRUE(cp932) << path << ":" << number << ": a character CP932 lacks";
    if (!cp932) continue;
    std::istringstream words(*cp932);
    words >> line.kind;
    // Lines of kind "record" carry an extra word, the table's key, before the name.
    if (line.kind == "record") words >> line.table;
    // Takes the rest of the line, so a name may contain spaces. When nothing is left the name
    // stays empty and the next check reports it.
    std::getline(words >> std::ws, line.name);
    EXPECT_FALSE(line.name.empty()) << path << ":" << number << ": expected KIND NAME";
    for (const std::string& name : Expand(line.name)) {
      Line one = line;
      one.name = name;
      lines.push_back(one);
    }
  }
  return lines;
}

// The elements of that name anywhere in the document (no XPath: a CP932 trail byte may be
// "[" or "@").
std::vector<pugi::xml_node> Elements(pugi::xml_node root, const std::string& name) {
  // A local class cannot use the function's parameters, so the wanted name is handed over through
  // a pointer. Returning true keeps the walk going to the end, which collects all matches and not
  // just the first.
  struct Walker : pugi::xml_tree_walker {
    const std::string* name;
    std::vector<pugi::xml_node> found;
    bool for_each(pugi::xml_node& n) override {
      if (n.type() == pugi::node_element && *name == n.name()) found.push_back(n);
      return true;
    }
  } walker;
  walker.name = &name;
  root.traverse(walker);
  // The nodes are handles into the caller's document and are valid only as long as it lives.
  return walker.found;
}

class SampleNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An instance left by an earlier test could still hold another archive. It has to go before
    // the working folder changes and Document asks for the archive again.
    Archive::DestroyInstance();
    dataDir = BuildDir() + "/sample-data";
    // A fatal failure in SetUp makes gtest skip the test body, so the lookups do not run on a
    // half-opened set.
    ASSERT_TRUE(std::filesystem::exists(dataDir + "/qarn.dat")) << dataDir;
    ASSERT_TRUE(platform::SetWorkingFolder(dataDir));
    ASSERT_TRUE(Document("env.xml", &env));
    ASSERT_TRUE(OpenAtlas("qarn.utx", &pictures));
    ASSERT_TRUE(OpenAtlas("mapdata.utx", &tiles));
  }
  void TearDown() override { Archive::DestroyInstance(); }

  // The atlases lie beside the archive as files of their own, so they are read from disk and not
  // through Archive.
  static bool OpenAtlas(const std::string& name, AtlasFile* atlas) {
    auto bytes = platform::ReadWholeFile(BuildDir() + "/sample-data/" + name);
    return bytes && atlas->Parse(std::move(*bytes), name);
  }
  static bool InArchive(const std::string& name) { return static_cast<bool>(Archive::Instance()->ReadFile(name)); }
  bool Document(const std::string& file, pugi::xml_document* doc) {
    const ByteBuffer bytes = Archive::Instance()->ReadFile(file);
    std::string error;
    return bytes && ParseXmlBytes(*doc, bytes.view(), &error);
  }
  // The file env.xml names for a key; empty when it names none.
  std::string TableFile(const std::string& key) {
    for (pugi::xml_node e : Elements(env, "環境")) {
      // The first 環境 element that has the key decides. pugixml gives an empty string for a missing
      // attribute, so a child without a file name also counts as naming none.
      if (pugi::xml_node child = e.child(key.c_str())) return child.attribute("ファイル名").value();
    }
    return {};
  }
  // A child of the list under the key (sound effects, music) whose file the archive holds.
  bool ListedWithFile(const std::string& key, const std::string& name) {
    pugi::xml_document doc;
    if (!Document(TableFile(key), &doc)) return false;
    // The key does double duty: it finds the table's file in env.xml and is also the name of the
    // list element inside that file.
    for (pugi::xml_node list : Elements(doc, key)) {
      // The first list that has the child settles the answer, so an entry whose file is missing
      // counts as not found.
      if (pugi::xml_node child = list.child(name.c_str())) return InArchive(child.attribute("ファイル名").value());
    }
    return false;
  }
  bool Record(const std::string& key, const std::string& name) {
    const std::string file = TableFile(key);
    if (file.empty()) return false;
    const ByteBuffer bytes = Archive::Instance()->ReadFile(file);
    if (!bytes) return false;
    // The length test keeps size() - 4 from wrapping around on short names.
    if (file.size() > 4 && file.substr(file.size() - 4) == ".txt") {
      // Numbered lines "n.KEY,…" or "KEY.…".
      std::istringstream lines{std::string(bytes.view())};
      for (std::string l; std::getline(lines, l);) {
        const std::size_t dot = l.find('.');
        if (dot == std::string::npos) continue;
        // In "12.KEY,5" the dot is at 2 and the comma at 6, so the name may be "12" or the 6 - 2 -
        // 1 = 3 characters "KEY". Without a comma the length is huge and substr stops at the end
        // of the line. The form "KEY.…" is met by the first comparison.
        if (l.substr(0, dot) == name || l.substr(dot + 1, l.find(',', dot) - dot - 1) == name) return true;
      }
      return false;
    }
    pugi::xml_document doc;
    std::string error;
    if (!ParseXmlBytes(doc, bytes.view(), &error)) return false;
    // Matches a record by its element name, its 名前, ID or guid, or by 苗字 and 名前 joined. A missing
    // attribute reads as an empty string, which a non-empty name cannot equal.
    struct Finder : pugi::xml_tree_walker {
      const std::string* name;
      bool found = false;
      bool for_each(pugi::xml_node& n) override {
        if (n.type() != pugi::node_element) return true;
        found =
            *name == n.name() || *name == n.attribute("名前").value() || *name == n.attribute("ID").value() ||
            *name == n.attribute("guid").value() ||
            (n.attribute("苗字") && *name == std::string(n.attribute("苗字").value()) + n.attribute("名前").value());
        // Stops the walk at the first match; going on would let the next element overwrite found.
        return !found;
      }
    } finder;
    finder.name = &name;
    doc.traverse(finder);
    return finder.found;
  }
  bool Layout(const std::string& name) {
    pugi::xml_document doc;
    return Document("_window.xml", &doc) && !Elements(doc, name).empty();
  }

  bool Found(const Line& l) {
    if (l.kind == "file") return InArchive(l.name);
    if (l.kind == "table") return InArchive(TableFile(l.name));
    if (l.kind == "record") return Record(l.table, l.name);
    // A picture may be a sprite of the main atlas or a file of its own in the archive.
    if (l.kind == "picture") return pictures.HasSprite(l.name) || InArchive(l.name);
    if (l.kind == "tile") return tiles.HasSprite(l.name);
    if (l.kind == "sound") return ListedWithFile("効果音", l.name);
    if (l.kind == "music") return ListedWithFile("bgm", l.name);
    if (l.kind == "layout") return Layout(l.name);
    if (l.kind == "map" || l.kind == "script") return InArchive(l.name);
    if (l.kind == "event") {
      // Event files lie in a folder on disk, so the CP932 name has to be turned into a path of the
      // platform first. A name that cannot be converted counts as missing.
      const auto native = platform::NativePath(l.name);
      return native && std::filesystem::is_regular_file(dataDir + "/event/" + *native);
    }
    ADD_FAILURE() << "line " << l.number << ": unknown kind " << l.kind;
    // The failure is already recorded; true keeps the caller from also reporting the name as
    // missing.
    return true;
  }

  std::string dataDir;
  pugi::xml_document env;
  AtlasFile pictures, tiles;
  testsupport::ScopedQuietDiagnostics quiet_;
  testsupport::ScratchFolder folder_{true};
};

TEST_F(SampleNamesTest, EveryListedNameIsInTheBuiltSet) {
  const std::vector<Line> lines = ReadNames(SourceDir() + "/sample/names.txt");
  // A list that is cut short or missing would leave the loop little to check and let the test
  // pass.
  ASSERT_GT(lines.size(), 500u) << "the list is read whole";
  std::string lacking, arrived;
  for (const Line& l : lines) {
    const std::string shown = l.kind + " " + (l.table.empty() ? "" : platform::Cp932ForDisplay(l.table) + " ") +
                              platform::Cp932ForDisplay(l.name);
    const bool found = Found(l);
    // A marked line cannot fail the test in either case: it is only sorted into one of the two
    // reports printed at the end.
    if (l.lacking) {
      (found ? arrived : lacking) += "\n  " + shown;
      continue;
    }
    // Not fatal, so one run names all the missing entries.
    EXPECT_TRUE(found) << "names.txt:" << l.number << ": " << shown << " is not in the built set";
  }
  // Names the sample does not hold yet stay listed, marked, so nothing is forgotten.
  if (!lacking.empty()) std::printf("lacking still (marked \"- \" in names.txt):%s\n", lacking.c_str());
  if (!arrived.empty()) std::printf("arrived (drop their \"- \" mark):%s\n", arrived.c_str());
}

TEST_F(SampleNamesTest, ALookupMissesWhatTheSetLacks) {
  // The checks themselves: a name nobody gives is found by none of them.
  for (const char* kind : {"file", "table", "picture", "tile", "sound", "music", "layout", "map", "script", "event"}) {
    Line l;
    l.kind = kind;
    l.name = "ない名前.png";
    EXPECT_FALSE(Found(l)) << kind;
  }
  // Records need a table as well, so they are tried apart from the loop: first an unknown record
  // of a table, then a table that env.xml does not name.
  Line record{0, false, "record", "モンスターデータ", "99999"};
  EXPECT_FALSE(Found(record));
  record.table = "ない表";
  record.name = "1";
  EXPECT_FALSE(Found(record));
  // The counterpart to the misses: it shows that Record can succeed, here by the number before the
  // dot.
  Line known{0, false, "record", "MMP", "30"};
  EXPECT_TRUE(Found(known)) << "a numbered line of a text table";
}

}  // namespace
