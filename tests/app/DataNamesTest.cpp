// The name rule of the archive's loose files: inner separators reach the data folder's own
// sub-folders, while absolute names, ".." parts, drives and control bytes are refused before any
// file is opened (the opens in the folder outside are counted, not only the message).
#include "app/DataNames.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/Archive.h"
#include "platform/Text.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(DataNamesTest, InsideNamesKeepToTheDataFolder) {
  const std::pair<std::string, bool> cases[] = {
      {"talk.lua", true},
      {"event/door.lua", true},
      {"event\\door.lua", true},
      {"a/b/c.png", true},
      {"...", true},
      {"..x/y", true},
      {"x../y", true},
      {"./talk.lua", true},
      {"表示.lua", true},
      {"\x83\x5C/x", true},  // "ソ": its trail byte 0x5C is no separator
      {"\x83\x5C..", true},
      {"/etc/passwd", false},
      {"\\etc\\passwd", false},
      {"..", false},
      {"../x", false},
      {"..\\x", false},
      {"a/../../x", false},
      {"a\\..\\..\\x", false},
      {"a/..", false},
      {"sound/../b", false},
      {"C:x", false},
      {"c:\\windows\\x", false},
      {"a/b:c", false},
      {"a\nb", false},
      {"a\x01", false},
      {"a\x7F", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& [name, inside] : cases) EXPECT_EQ(IsInsideDataName(name), inside) << platform::Cp932ForDisplay(name);
}

class DataNamesArchiveTest : public ::testing::Test {
 protected:
  testsupport::ScratchFolder program_;
  testsupport::ScratchFolder outside_;
  testsupport::ScratchFolder data_{true};
  void SetUp() override {
    platform::SetProgramFolder(program_.Path());
    Archive::DestroyInstance();
    outside_.Write("secret.txt", "outside");
    data_.Write("sound/inner.txt", "inner");
    data_.Write("sound/deeper/x.txt", "deeper");
  }
  void TearDown() override {
    Archive::DestroyInstance();
    platform::SetProgramFolder("");
  }
  static std::string Loaded(const std::string& name) {
    const ByteBuffer data = Archive::Instance()->Load(name);
    return data ? std::string(data.view()) : "<null>";
  }
};

TEST_F(DataNamesArchiveTest, NamesOutsideAreRefusedBeforeAnyOpen) {
  testsupport::OpenWatch watch(outside_.Path());
  ASSERT_TRUE(watch.Watching());
  const std::string folder = std::filesystem::path(outside_.Path()).filename().string();
  const std::string names[] = {
      outside_.Path() + "/secret.txt",  // absolute
      "../" + folder + "/secret.txt",   // climbing from the working folder
      "sound/../../" + folder + "/secret.txt",
      "..\\" + folder + "\\secret.txt",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string printed = testsupport::PrintedDiagnostics([&] { EXPECT_EQ(Loaded(name), "<null>"); });
    EXPECT_NE(printed.find("data name refused"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("data name refused", printed.find("data name refused") + 1), std::string::npos)
        << "one message per load";
  }
  // Asked again (a picture searched every frame), a refused name is not reported again.
  EXPECT_EQ(testsupport::PrintedDiagnostics([&] { Loaded(names[0]); }), "");
  std::string opened;
  EXPECT_EQ(watch.TakeOpens(&opened), 0) << opened;
  // The data folder's own sub-folders are still reached, with either separator.
  EXPECT_EQ(Loaded("inner.txt"), "inner");
  EXPECT_EQ(Loaded("sound/inner.txt"), "inner");
  EXPECT_EQ(Loaded("deeper/x.txt"), "deeper");
  EXPECT_EQ(Loaded("sound\\deeper\\x.txt"), "deeper");
  // The watch itself sees an open in the outside folder.
  platform::ReadFile direct(outside_.Path() + "/secret.txt");
  EXPECT_GE(watch.TakeOpens(), 1);
}

}  // namespace
