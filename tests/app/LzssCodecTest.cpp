#include "app/LzssCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Bytes;

std::string Decode(const std::string& coded, std::size_t size) {
  std::string out(size, '\x55');
  std::size_t n = LzssCodec::Decode(reinterpret_cast<const unsigned char*>(coded.data()), coded.size(),
                                    reinterpret_cast<unsigned char*>(out.data()), out.size());
  out.resize(n);
  return out;
}

TEST(LzssCodec, TwentyZerosCodeAsOneLongMatchAndTwoLiterals) {
  LzssCodec codec;
  const std::string zeros(20, '\0');
  const std::string coded = Bytes(codec.Encode(zeros.data(), zeros.size()));
  EXPECT_EQ(coded, std::string("\x06\xDC\xFF\x00\x00", 5));
  EXPECT_EQ(Decode(coded, 20), zeros);
}

TEST(LzssCodec, DistinctLettersCodeAsLiterals) {
  LzssCodec codec;
  const std::string coded = Bytes(codec.Encode("abcdefgh", 8));
  EXPECT_EQ(coded,
            "\xFF"
            "abcdefgh");
  EXPECT_EQ(codec.Encode("", 0).size(), 0u);
}

TEST(LzssCodec, MatchesWrapAroundTheRing) {
  // 18 literals fill ring positions 4078..4095; a match at 4094 of length 4 then reads
  // 4094, 4095 and the two bytes it has just written at 0 and 1.
  std::string coded =
      "\xFF"
      "abcdefgh"
      "\xFF"
      "ijklmnop"
      "\x03"
      "qr"
      "\xFE\xF1";
  EXPECT_EQ(Decode(coded, 100), "abcdefghijklmnopqrqrqr");
}

TEST(LzssCodec, DecodingStopsAtTheOutputSizeAndAtTheEndOfInput) {
  const std::string coded("\x06\xDC\xFF\x00\x00", 5);
  EXPECT_EQ(Decode(coded, 7), std::string(7, '\0'));
  // A truncated match (one byte of two) ends the decoding.
  EXPECT_EQ(Decode(std::string("\x00"
                               "a",
                               2),
                   10),
            "");
  EXPECT_EQ(Decode(std::string("\x01"
                               "a"
                               "\xDC",
                               3),
                   10),
            "a");
}

TEST(LzssCodec, DecodeBufferWithoutInputIsZero) {
  std::unique_ptr<char[]> out(LzssDecodeBuffer(64, 0, nullptr));
  EXPECT_EQ(std::string(out.get(), 64), std::string(64, '\0'));
  const unsigned char letters[] = {0xFF, 'a', 'b'};
  std::unique_ptr<char[]> partial(LzssDecodeBuffer(6, sizeof letters, letters));
  EXPECT_EQ(std::string(partial.get(), 6), std::string("ab\0\0\0\0", 6));
}

TEST(LzssCodec, RoundTripsInputsOfEveryShape) {
  std::mt19937 rng(11);
  auto random = [&](std::size_t n, int alphabet) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() % alphabet);
    return s;
  };
  std::string repeated;
  while (repeated.size() < 20000) repeated += "<アイテム 名称=\"回復薬\"/>\n";
  const std::string inputs[] = {
      "a",
      std::string(17, 'x'),
      std::string(18, 'x'),
      std::string(19, 'x'),
      std::string(5000, '\0'),
      random(4096, 256),
      random(9000, 3),
      random(70000, 256),
      repeated,
      random(1, 256) + repeated + random(300, 4),
  };
  LzssCodec codec;
  for (const std::string& in : inputs) {
    const std::string coded = Bytes(codec.Encode(in.data(), in.size()));
    EXPECT_EQ(Decode(coded, in.size()), in) << "size " << in.size();
    EXPECT_LE(coded.size(), in.size() + in.size() / 8 + 1);
  }
}

TEST(LzssCodec, FileImageHeader) {
  LzssCodec codec;
  const std::vector<char> empty = codec.BuildFileImage("qarn.sav", "", 0);
  ASSERT_EQ(empty.size(), LzssCodec::kHeaderSize);
  EXPECT_EQ(std::string(empty.data(), 36), std::string(36, '\0'));
  EXPECT_STREQ(empty.data() + 36, "qarn.sav");
  EXPECT_EQ(empty[296], 0);
  EXPECT_EQ(empty[300], 0);

  const std::vector<char> image = codec.BuildFileImage("x", "abcdefgh", 8);
  ASSERT_EQ(image.size(), LzssCodec::kHeaderSize + 9);
  EXPECT_EQ(image[296], 8);
  EXPECT_EQ(image[300], 9);
  unsigned size = 0;
  std::unique_ptr<char[]> back(LzssCodec::DecodeFileImage(image.data(), image.size(), &size));
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back.get(), size), "abcdefgh");
}

TEST(LzssCodec, DamagedFileImagesAreRejected) {
  LzssCodec codec;
  const std::vector<char> good = codec.BuildFileImage("x", "abcdefgh", 8);
  auto withU32 = [&](std::size_t at, std::uint32_t v) {
    std::vector<char> d = good;
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<char>(v >> (8 * i));
    return d;
  };
  struct Case {
    const char* what;
    std::vector<char> image;
  } cases[] = {
      {"shorter than the header", std::vector<char>(good.begin(), good.begin() + 100)},
      {"truncated stream", std::vector<char>(good.begin(), good.end() - 1)},
      {"coded size past the end", withU32(300, 0xFFFFFFF0u)},
      {"absurd decoded size", withU32(296, 0x7FFFFFFFu)},
  };
  for (const Case& c : cases) {
    unsigned size = 12345;
    EXPECT_EQ(LzssCodec::DecodeFileImage(c.image.data(), c.image.size(), &size), nullptr) << c.what;
    EXPECT_EQ(size, 12345u) << c.what;
  }
  // A decoded size the short stream does not reach is zero-filled, not garbage.
  std::vector<char> longer = withU32(296, 20);
  unsigned size = 0;
  std::unique_ptr<char[]> out(LzssCodec::DecodeFileImage(longer.data(), longer.size(), &size));
  ASSERT_TRUE(out);
  EXPECT_EQ(std::string(out.get(), size), std::string("abcdefgh") + std::string(12, '\0'));
}

class LzssFileTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetAppDataFolder(scratch_.Path()); }
  void TearDown() override { platform::SetAppDataFolder(""); }
  testsupport::ScratchFolder scratch_;
};

TEST_F(LzssFileTest, WriteThenReadUnderTheApplicationDataFolder) {
  LzssCodec codec;
  std::deque<std::string> folders = {"Quorvantis", "qarn", "save"};
  const std::string doc = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><セーブ/>";
  ASSERT_TRUE(codec.WriteFile(&folders, "qarn.sav", doc.data(), static_cast<int>(doc.size())));
  EXPECT_TRUE(folders.empty());
  const std::string path = scratch_.Path() + "/Quorvantis/qarn/save/qarn.sav";
  ASSERT_TRUE(std::filesystem::exists(path));

  LzssCodec reader;
  unsigned size = 0;
  std::unique_ptr<char[]> back(reader.ReadFile(path.c_str(), &size));
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back.get(), size), doc);

  // Overwriting replaces the whole file and leaves no temporary files behind.
  folders = {"Quorvantis", "qarn", "save"};
  ASSERT_TRUE(codec.WriteFile(&folders, "qarn.sav", "x", 1));
  back.reset(reader.ReadFile(path.c_str(), &size));
  EXPECT_EQ(std::string(back.get(), size), "x");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Path() + "/Quorvantis/qarn/save"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(LzssFileTest, AMissingApplicationDataFolderIsCreated) {
  platform::SetAppDataFolder(scratch_.Path() + "/fresh/.local/share");
  LzssCodec codec;
  std::deque<std::string> folders = {"Quorvantis", "qarn", "save"};
  ASSERT_TRUE(codec.WriteFile(&folders, "qarn.sav", "abc", 3));
  EXPECT_TRUE(std::filesystem::exists(scratch_.Path() + "/fresh/.local/share/Quorvantis/qarn/save/qarn.sav"));
}

TEST_F(LzssFileTest, FailedWriteReportsAndKeepsWhatWasThere) {
  LzssCodec codec;
  // The target name is taken by a folder holding a file: the rename cannot replace it.
  scratch_.Write("save/qarn.sav/keep.txt", "precious");
  std::deque<std::string> folders = {"save"};
  EXPECT_FALSE(codec.WriteFile(&folders, "qarn.sav", "data", 4));
  EXPECT_EQ(testsupport::ReadAll(scratch_.Path() + "/save/qarn.sav/keep.txt"), "precious");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Path() + "/save"),
                          std::filesystem::directory_iterator()),
            1);
  // A folder that cannot be created (a file is in the way) is a failure too.
  scratch_.Write("blocked", "file");
  folders = {"blocked", "inner"};
  EXPECT_FALSE(codec.WriteFile(&folders, "qarn.sav", "data", 4));
}

TEST_F(LzssFileTest, ReadFileOfEmptyOrMissingPaths) {
  LzssCodec codec;
  unsigned size = 7;
  EXPECT_EQ(codec.ReadFile("", &size), nullptr);
  EXPECT_EQ(codec.ReadFile((scratch_.Path() + "/none.sav").c_str(), &size), nullptr);
  EXPECT_EQ(size, 7u);
  scratch_.Write("short.sav", "tiny");
  EXPECT_EQ(codec.ReadFile(scratch_.Native("short.sav").c_str(), &size), nullptr);
}

}  // namespace
