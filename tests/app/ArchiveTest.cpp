/*
 * Checks how the archive finds a name and what it hands back, by writing loose files and packed
 * archives into scratch folders and loading them by name. The fixture points the program folder at
 * an empty scratch folder and drops the archive instance before and after each test, so the next
 * Instance() call makes a new one. A test therefore writes its packed files with Pack first, then
 * reads through Load, which turns an absent buffer into text that can be compared. The last test
 * stands apart and checks the conversion of text to UTF-8.
 */
#include "app/Archive.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tools/common/ArchiveWriter.h"

namespace {

using testsupport::ScratchFolder;

std::vector<char> V(const std::string& s) { return {s.begin(), s.end()}; }

// Each test runs in a fresh working folder with a fresh archive index and an empty
// program folder of its own.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetProgramFolder(program_.Path());
    Archive::DestroyInstance();
  }
  void TearDown() override {
    Archive::DestroyInstance();
    platform::SetProgramFolder("");
  }

  // A failed ASSERT_TRUE returns from Pack only: the test is marked failed but carries on with its
  // loads.
  void Pack(const std::string& nativePath, std::vector<ArchiveWriterFile> files) {
    std::string error;
    ASSERT_TRUE(WriteArchive(nativePath, files, &error)) << error;
  }

  // Loads through the game's archive; "<null>" for an absent buffer.
  std::string Load(const std::string& name) {
    const ByteBuffer data = Archive::Instance()->Load(name);
    if (!data) {
      EXPECT_EQ(data.size(), 0u) << name;
      return "<null>";
    }
    // Reads kPadding bytes beyond the data on purpose: a loaded buffer has to end in that many
    // zeros.
    EXPECT_EQ(std::string(data.end(), Archive::kPadding), std::string(Archive::kPadding, '\0')) << name;
    return std::string(data.view());
  }

  ScratchFolder work_{true};
  ScratchFolder program_;
};

TEST_F(ArchiveTest, LooseFilesComeBeforeFoldersBeforeArchives) {
  // x.png lies in the working folder, in image and in the archive, y.png in two folders and the
  // archive, z.png in the archive alone, so each load shows one step of the order.
  Pack("qarn.dat", {{"x.png", V("archived")}, {"y.png", V("archived y")}, {"z.png", V("archived z")}});
  work_.Write("x.png", "working folder");
  work_.Write("image/x.png", "image folder");
  work_.Write("image/y.png", "image folder y");
  work_.Write("ending2/y.png", "last folder y");
  EXPECT_EQ(Load("x.png"), "working folder");
  EXPECT_EQ(Load("y.png"), "image folder y");
  EXPECT_EQ(Load("z.png"), "archived z");
  // Loose files are looked up on every read.
  work_.Write("z.png", "new loose");
  EXPECT_EQ(Load("z.png"), "new loose");
}

TEST_F(ArchiveTest, ArchiveOrderAndWorkingFolderBeforeProgramFolder) {
  Pack("qarn.dat", {{"a.xml", V("qarn.dat")}});
  Pack("qarn003.dat", {{"a.xml", V("qarn003")}, {"b.xml", V("qarn003 b")}});
  Pack("qarn005.dat", {{"c.xml", V("work qarn005")}});
  // c.xml is also in the working folder's qarn005.dat, which must win although qarn.dat has the
  // earlier name: the folder counts before the archive's number.
  Pack(program_.Path() + "/qarn.dat", {{"c.xml", V("program qarn.dat")}, {"d.xml", V("program d")}});
  EXPECT_EQ(Load("a.xml"), "qarn.dat");
  EXPECT_EQ(Load("b.xml"), "qarn003 b");
  EXPECT_EQ(Load("c.xml"), "work qarn005");
  EXPECT_EQ(Load("d.xml"), "program d");
  EXPECT_EQ(Archive::Instance()->Index().at("d.xml").name, program_.Path() + "/qarn.dat");
}

TEST_F(ArchiveTest, ExactNameThenCaseInsensitivePrefixInNameOrder) {
  Pack("qarn.dat",
       {{"foobar.lua", V("foobar")}, {"foo.lua", V("foo")}, {"bgm01.ogg", V("music")}, {"Foo", V("exact")}});
  EXPECT_EQ(Load("Foo"), "exact");
  EXPECT_EQ(Load("FOO"), "exact");  // "Foo" < "foo.lua" in byte order
  EXPECT_EQ(Load("fooB"), "foobar");
  EXPECT_EQ(Load("bgm01"), "music");
  EXPECT_EQ(Load("bgm02"), "<null>");
}

TEST_F(ArchiveTest, PrefixMatchFoldsOnlySingleByteLetters) {
  // "ア" is 83 41 and "ヂ" is 83 61: their trail bytes look like "A" and "a".
  Pack("qarn.dat", {{"ヂ.png", V("wrong")}, {"アイコン.png", V("icon")}});
  EXPECT_EQ(Load("ア"), "icon");
  Archive::DestroyInstance();
  // 83 41 sorts before 83 61, so the first archive would give the icon even with trail bytes
  // folded. With the wrong name alone, such folding would show up as a match.
  Pack("qarn.dat", {{"ヂ.png", V("wrong")}});
  EXPECT_EQ(Load("ア"), "<null>");
}

TEST_F(ArchiveTest, RawAndCompressedBlocksAndTheEmptyName) {
  std::string compressible(5000, 'q');
  std::string random;
  for (int i = 0; i < 300; ++i) random += static_cast<char>((i * 7919) % 251);
  Pack("qarn.dat", {{"big.txt", V(compressible)}, {"noise.bin", V(random)}});
  EXPECT_EQ(Load("big.txt"), compressible);
  EXPECT_EQ(Load("noise.bin"), random);

  // The empty name is a prefix of every entry, so a plain prefix search would hand back the first
  // one; it has to count as absent.
  EXPECT_EQ(Load(""), "<null>");
  EXPECT_EQ(Load("missing.png"), "<null>");
}

TEST_F(ArchiveTest, AnEmptyFileIsPresentAndAMissingOneIsAbsent) {
  Pack("qarn.dat", {{"packed-empty.txt", {}}});
  work_.Write("loose-empty.txt", "");
  for (const char* name : {"loose-empty.txt", "packed-empty.txt"}) {
    const ByteBuffer data = Archive::Instance()->Load(name);
    EXPECT_TRUE(data) << name;
    EXPECT_TRUE(data.empty()) << name;
    EXPECT_EQ(std::string(data.data(), Archive::kPadding), std::string(Archive::kPadding, '\0')) << name;
  }
  EXPECT_FALSE(Archive::Instance()->Load("missing.txt"));
  EXPECT_FALSE(Archive::Instance()->ReadFile(""));
}

TEST_F(ArchiveTest, JapaneseNamesAndSeparators) {
  work_.Write("char/戦士.png", "warrior");
  work_.Write("ソ.txt", "trail byte 5C");  // 83 5C must not become a separator
  work_.Write("sub/inner.txt", "inner");
  EXPECT_EQ(Load("戦士.png"), "warrior");
  EXPECT_EQ(Load("ソ.txt"), "trail byte 5C");
  EXPECT_EQ(Load("sub\\inner.txt"), "inner");
  // A folder is not a file.
  EXPECT_EQ(Load("sub"), "<null>");
}

TEST_F(ArchiveTest, DamagedArchivesAreSkippedNotTrusted) {
  testsupport::ScopedQuietDiagnostics quiet;
  // Its name comes after the two damaged archives, so good.txt is found only if indexing goes on
  // past both.
  Pack("qarn002.dat", {{"good.txt", V("still here")}});
  // qarn.dat claims a million entries in a tiny file.
  work_.Write("qarn.dat", std::string("\x40\x42\x0F\x00", 4) + std::string(28, '\0'));
  // qarn001.dat: one entry whose block lies past the end, one name without a terminator,
  // one whose raw size runs past the end and one whose compressed size is absurd.
  std::string a(32 + 4 * 272, '\0');
  a[0] = 4;
  // Fills one 272-byte record after the 32-byte header: name from byte 0, block offset from byte
  // 260, low byte first. Offset 1120 is 0x460 and is stored as 60 04 00 00.
  auto entry = [&](int i, const std::string& name, std::uint32_t offset) {
    std::copy(name.begin(), name.end(), a.begin() + 32 + i * 272);
    for (int k = 0; k < 4; ++k) a[32 + i * 272 + 260 + k] = static_cast<char>(offset >> (8 * k));
  };
  // The table ends at 32 + 4 * 272 = 1120, where the first block goes; the second starts 36 bytes
  // later, at 1156.
  const std::uint32_t block = static_cast<std::uint32_t>(a.size());
  entry(0, "outside.txt", 0x7FFFFFFF);
  entry(1, std::string(256, 'n'), block);
  entry(2, "rawlong.txt", block);
  entry(3, "lzsshuge.txt", block + 36);
  std::string raw(36, '\0');
  raw[16] = 100;  // decoded size 100, raw, but only 36 + 4 bytes follow
  raw[24] = 1;
  std::string lzss(36, '\0');
  lzss[16] = '\xFF';
  lzss[17] = '\xFF';
  lzss[18] = '\xFF';
  lzss[19] = '\x7F';  // 2 GiB from 4 bytes
  // The coded size is true, the four bytes of abcd, so the decoded size alone must cause the
  // refusal.
  lzss[20] = 4;
  a += raw + lzss + "abcd";
  work_.Write("qarn001.dat", a);

  EXPECT_EQ(Load("good.txt"), "still here");
  EXPECT_EQ(Archive::Instance()->Index().count("outside.txt"), 0u);
  EXPECT_EQ(Archive::Instance()->Index().count(std::string(256, 'n')), 1u);
  EXPECT_EQ(Load("rawlong.txt"), "<null>");
  EXPECT_EQ(Load("lzsshuge.txt"), "<null>");
}

TEST(AnsiToUtf8, ConvertsIntoABufferWithTwoTrailingZeros) {
  unsigned length = 0;
  ByteBuffer out;
  ASSERT_EQ(AnsiToUtf8(&length, "abc", &out), 1);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(std::string(out.data(), 5), std::string("abc\0\0", 5));
  ASSERT_EQ(AnsiToUtf8(&length, "町", &out), 1);
  EXPECT_EQ(std::string(out.data(), length), "\xE7\x94\xBA");
  EXPECT_EQ(out.size(), length);
}

}  // namespace
