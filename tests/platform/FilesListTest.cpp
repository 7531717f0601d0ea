// Listing a folder's files by extension: the names in Shift_JIS, sorted, others skipped.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ListFilesByExtensionTest, NamesComeBackInShiftJisAndOthersAreSkipped) {
  testsupport::ScratchFolder folder;
  folder.Write("イベント.lua", "");
  folder.Write("b.Lua", "");
  folder.Write("a.lua.txt", "");
  folder.Write(".lua", "");
  // A UTF-8 name with no Shift_JIS form: skipped, with a diagnostic.
  std::ofstream(folder.Path() + "/\xF0\x9F\x98\x80.lua").put('x');
  std::vector<std::string> names;
  const std::string printed =
      testsupport::PrintedDiagnostics([&] { names = platform::ListFilesByExtension(folder.Path(), ".lua"); });
  EXPECT_EQ(names, (std::vector<std::string>{"b.Lua", "イベント.lua"}));
  EXPECT_NE(printed.find("not listed"), std::string::npos) << printed;
  EXPECT_TRUE(platform::ListFilesByExtension(folder.Path() + "/missing", ".lua").empty());
}

}  // namespace
