// Listing a folder's files by extension: the names in Shift_JIS, sorted, others skipped; and
// reading a whole outside file, which refuses what is no regular file or too large with its reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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

TEST(ReadWholeFileTest, OnlyRegularFilesWithinTheBoundAreReadAndEveryRefusalSaysWhy) {
  testsupport::ScratchFolder folder;
  folder.Write("plain.txt", "abc");
  folder.Write("sub/x", "");
  ASSERT_EQ(::mkfifo(folder.Native("fifo").c_str(), 0644), 0);  // nobody writes: a blocking open would wait
  // Sparse: no disk space, only a size past the bound.
  folder.Write("big", "");
  std::filesystem::resize_file(folder.Native("big"), platform::kMaxFileBytes + 1);
  struct Case {
    const char* name;
    bool read, notFound;
    std::string why;  // a part of the reason
  } cases[] = {
      {"plain.txt", true, false, ""},
      {"missing", false, true, "No such file"},
      {"plain.txt/below", false, true, "Not a directory"},
      {"sub", false, false, "not a regular file"},
      {"fifo", false, false, "not a regular file"},
      {"big", false, false, "268435457 bytes, more than the 256 MiB"},
  };
  for (const Case& c : cases) {
    std::string why = "stale";
    bool notFound = !c.notFound;
    const auto bytes = platform::ReadWholeFile(folder.Native(c.name), &why, &notFound);
    EXPECT_EQ(bytes.has_value(), c.read) << c.name;
    EXPECT_EQ(notFound, c.notFound) << c.name;
    if (c.read) {
      EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "abc");
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    }
  }
  // Written files are opened the same way: a FIFO nobody reads is refused at once.
  std::string why;
  EXPECT_EQ(platform::OpenWriteFile(folder.Native("fifo"), "wb", &why), nullptr);
  EXPECT_FALSE(why.empty());
  std::FILE* trace = platform::OpenWriteFile(folder.Native("sub/trace"), "a", &why);
  ASSERT_NE(trace, nullptr) << why;
  std::fclose(trace);
}

}  // namespace
