/*
 * Checks the LZSS codec on three levels: bare streams, file images with a header, and files
 * written to and read from disk. Short streams are compared with hand-worked bytes; longer ones go
 * through Encode and back. The broadest test feeds coded, random and hand-built streams to
 * RingDecode, a plain decoder kept here as the reference, and expects the codec's decoders to give
 * the same bytes at several output sizes. StreamBuilder makes the streams whose references need
 * exact positions. The file tests redirect the application data folder to a scratch folder.
 */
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
  // The filler is not zero, so a zero that the decoder counts but never wrote would show.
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
  // Flag byte 06 is read from its lowest bit: reference, literal, literal. DC FF means position DC
  // | F0 << 4 = 4060 and length 15 + 3 = 18, the zeros the ring holds just before the first write
  // position 4078. The two zeros left are too few for a match, which needs 3.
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
  // FE F1 is position FE | F0 << 4 = 4094 and length 1 + 3 = 4. The stream ends there, so 22
  // characters come back though 100 were allowed.
  EXPECT_EQ(Decode(coded, 100), "abcdefghijklmnopqrqrqr");
}

TEST(LzssCodec, DecodingStopsAtTheOutputSizeAndAtTheEndOfInput) {
  const std::string coded("\x06\xDC\xFF\x00\x00", 5);
  // Seven falls inside the first reference of 18, which has to be cut at the output's end.
  EXPECT_EQ(Decode(coded, 7), std::string(7, '\0'));
  // A truncated match (one byte of two) ends the decoding.
  EXPECT_EQ(Decode(std::string("\x00"
                               "a",
                               2),
                   10),
            "");
  // Flag byte 01 announces a literal and then a reference, of which only DC is there; the a before
  // it is kept. The pieces are separate strings because \x01a would be read as one escape.
  EXPECT_EQ(Decode(std::string("\x01"
                               "a"
                               "\xDC",
                               3),
                   10),
            "a");
}

TEST(LzssCodec, DecodeBufferWithoutInputIsZero) {
  ByteBuffer out = LzssDecodeBuffer(64, 0, nullptr);
  EXPECT_EQ(std::string(out.view()), std::string(64, '\0'));
  // FF promises eight literals but only two follow: the buffer keeps its full size of 6, with
  // zeros after ab.
  const unsigned char letters[] = {0xFF, 'a', 'b'};
  ByteBuffer partial = LzssDecodeBuffer(6, sizeof letters, letters);
  EXPECT_EQ(std::string(partial.view()), std::string("ab\0\0\0\0", 6));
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
  // Runs of 17, 18 and 19 equal bytes lie around the longest match of 18; the inputs of 5000 bytes
  // and more are longer than the 4096-byte ring, so early bytes drop out of reach.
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
    // At worst all items are literals, with one flag byte for each eight begun: 17 bytes take 17 +
    // 3 = 20, which is 17 + 17 / 8 + 1.
    EXPECT_LE(coded.size(), in.size() + in.size() / 8 + 1);
  }
}

// The classic decoder: a 4096-byte ring, zero-filled, written from position 4078, from which
// every reference reads. The codec writes into its output instead; both must agree byte for
// byte on every stream, whole or damaged.
std::size_t RingDecode(const unsigned char* src, std::size_t srcSize, unsigned char* dst, std::size_t dstSize) {
  constexpr int kN = LzssCodec::kRingSize;
  unsigned char ring[kN] = {};
  int r = kN - LzssCodec::kMaxMatch;
  unsigned flags = 0;
  std::size_t in = 0, out = 0;
  while (out < dstSize) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in >= srcSize) break;
      // The high bits count the items: FF00 shifted right seven times still has bit 8 set, after
      // the eighth shift it is clear and the next flag byte is read.
      flags = src[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= srcSize) break;
      dst[out++] = ring[r] = src[in++];
      r = (r + 1) & (kN - 1);
    } else {
      if (in + 1 >= srcSize) break;
      // Position has twelve bits, the upper four in the second byte's high half; its low half
      // holds length - 3, so lengths run from 3 to 18.
      int position = src[in] | ((src[in + 1] & 0xF0) << 4);
      int length = (src[in + 1] & 0x0F) + LzssCodec::kThreshold + 1;
      in += 2;
      // Copies one byte at a time, writing before the next read, so a reference that reaches its
      // own output repeats it. After a single q at 4078, position 4078 with length 18 yields 18
      // more.
      for (int k = 0; k < length && out < dstSize; ++k) {
        dst[out++] = ring[r] = ring[(position + k) & (kN - 1)];
        r = (r + 1) & (kN - 1);
      }
    }
  }
  return out;
}

// A stream item by item: a literal byte, or a reference to a ring position with a length.
struct StreamBuilder {
  std::string bytes;
  // An index, not a pointer, since bytes may move its storage as it grows.
  std::size_t flagAt = 0;
  // Starts as a full group, so the first item opens a flag byte.
  int items = 8;
  void Flag(bool literal) {
    if (items == 8) {
      flagAt = bytes.size();
      bytes += '\0';
      items = 0;
    }
    if (literal) bytes[flagAt] = static_cast<char>(bytes[flagAt] | (1 << items));
    ++items;
  }
  StreamBuilder& Literals(const std::string& text) {
    for (char c : text) {
      Flag(true);
      bytes += c;
    }
    return *this;
  }
  // The reverse of RingDecode's unpacking: position 4094 and length 4 become FE and F0 | 1 = F1.
  // Position must be 0 to 4095 and length 3 to 18; neither is checked, and a length of 19 would
  // spill into the position bits.
  StreamBuilder& Ref(int position, int length) {
    Flag(false);
    bytes += static_cast<char>(position & 0xFF);
    bytes += static_cast<char>(((position >> 4) & 0xF0) | (length - 3));
    return *this;
  }
};

TEST(LzssCodec, DecodersAgreeWithTheRingDecoderOnEveryStream) {
  std::mt19937 rng(5);
  auto random = [&](std::size_t n, int alphabet) {
    std::string v(n, '\0');
    for (char& c : v) c = static_cast<char>(rng() % alphabet);
    return v;
  };
  // A stream of mostly references to anywhere in the ring (the flag bytes lean to zero).
  auto referenceHeavy = [&](std::size_t n) {
    std::string v = random(n, 256);
    for (std::size_t i = 0; i < n; i += 9) v[i] = static_cast<char>(rng() & rng() & rng());
    return v;
  };
  std::string text;
  while (text.size() < 30000) text += "<アイテム 名称=\"回復薬\" 価格=\"" + std::to_string(rng() % 1000) + "\"/>\n";
  // Longer than the ring, so it overwrites every initial zero. The write position is then (4078 +
  // 4100) % 4096 = 4082, and a reference there reads the oldest byte, 4096 back.
  const std::string filler = random(4100, 256);
  LzssCodec codec;
  auto coded = [&](const std::string& in) { return Bytes(codec.Encode(in.data(), in.size())); };
  struct Case {
    const char* what;
    std::string stream;
  } cases[] = {
      {"coded text", coded(text)},
      {"coded random bytes", coded(random(20000, 256))},
      {"coded runs of few letters", coded(random(9000, 3) + std::string(5000, '\0'))},
      {"random bytes as a stream", random(6000, 256)},
      {"references everywhere", referenceHeavy(12000)},
      {"first reference reads only initial zeros", StreamBuilder().Ref(0, 18).Literals("ab").Ref(100, 5).bytes},
      {"reference at the first write position", StreamBuilder().Ref(4078, 18).Literals("x").Ref(4078, 18).bytes},
      {"reference runs from the zeros into the output",
       StreamBuilder().Literals("abc").Ref(4076, 5).Ref(4070, 18).Ref(4095, 10).bytes},
      {"overlapping run of one byte", StreamBuilder().Literals("q").Ref(4078, 18).Ref(4090, 17).bytes},
      {"references across the ring's end after 4096 bytes",
       StreamBuilder().Literals(filler).Ref(4094, 18).Ref(0, 18).Ref(4080, 3).Ref(4095, 4).bytes},
      {"reference to the byte a whole ring back", StreamBuilder().Literals(filler).Ref((4078 + 4100) % 4096, 18).bytes},
      {"truncated reference", StreamBuilder().Literals("abc").bytes + "\x00\x05"},
      // The stream's last group whole: its short copies are the ones that could run past the end.
      {"ends on a group of short references", StreamBuilder()
                                                  .Literals("0123456789abcdefghij")
                                                  .Ref(4078, 3)
                                                  .Ref(4079, 3)
                                                  .Ref(4080, 3)
                                                  .Ref(4078, 3)
                                                  .Ref(4079, 3)
                                                  .Ref(4080, 3)
                                                  .Ref(4078, 3)
                                                  .Ref(4079, 3)
                                                  .bytes},
      {"ends on a group of literals after references",
       StreamBuilder().Literals("0123456789abcdefghijklmn").Ref(4078, 3).Ref(4082, 4).Literals("xyzuvw").bytes},
  };
  for (const Case& c : cases) {
    const auto* src = reinterpret_cast<const unsigned char*>(c.stream.data());
    std::vector<unsigned char> full(c.stream.size() * LzssCodec::kMaxExpansion + 64);
    const std::size_t decoded = RingDecode(src, c.stream.size(), full.data(), full.size());
    EXPECT_EQ(LzssCodec::DecodedSize(src, c.stream.size()), decoded) << c.what;
    // The whole output, outputs cut short (inside a match too) and larger than the stream fills,
    // by enough that the last groups have room for the decoder's widest moves.
    for (std::size_t size : {decoded, decoded + 100, decoded + 400, decoded - decoded / 3, decoded / 2 + 1,
                             std::size_t{17}, std::size_t{1}, std::size_t{0}}) {
      if (size > decoded + 400) continue;
      SCOPED_TRACE(std::string(c.what) + ", output " + std::to_string(size) + " of " + std::to_string(decoded));
      // The 0x55 marks bytes that must stay untouched: the eight past the output, and those after
      // n when the stream ends early.
      std::vector<unsigned char> want(size + 8, 0x55), got(size + 8, 0x55);
      const std::size_t n = RingDecode(src, c.stream.size(), want.data(), size);
      EXPECT_EQ(LzssCodec::Decode(src, c.stream.size(), got.data(), size), n);
      EXPECT_EQ(got, want);  // the bytes past the output untouched as well

      // LzssDecodeBuffer fills what the stream does not reach with zeros, so its reference starts
      // from zeros rather than 0x55.
      std::vector<unsigned char> zeroFilled(size, 0);
      RingDecode(src, c.stream.size(), zeroFilled.data(), size);
      ByteBuffer buffer = LzssDecodeBuffer(static_cast<unsigned>(size), static_cast<unsigned>(c.stream.size()), src);
      EXPECT_EQ(std::string(buffer.view()), Bytes(zeroFilled));

      if (size > c.stream.size() * LzssCodec::kMaxExpansion) continue;  // an image refuses such a claim
      std::string image(LzssCodec::kHeaderSize, '\0');
      // Both sizes are stored low byte first: 300 becomes 2C 01 00 00. The rest of the header can
      // stay zero.
      for (int i = 0; i < 4; ++i) {
        image[LzssCodec::kDecodedSizeOffset + i] = static_cast<char>(size >> (8 * i));
        image[LzssCodec::kCodedSizeOffset + i] = static_cast<char>(c.stream.size() >> (8 * i));
      }
      image += c.stream;
      ByteBuffer fromImage = LzssCodec::DecodeFileImage(image.data(), image.size());
      // Holds for size 0 as well: an image of nothing is present but empty, not rejected.
      ASSERT_TRUE(fromImage);
      EXPECT_EQ(std::string(fromImage.view()), Bytes(zeroFilled));
    }
  }
}

TEST(LzssCodec, FileImageHeader) {
  LzssCodec codec;
  const std::vector<char> empty = codec.BuildFileImage("qarn.sav", "", 0);
  ASSERT_EQ(empty.size(), LzssCodec::kHeaderSize);
  EXPECT_EQ(std::string(empty.data(), 36), std::string(36, '\0'));
  EXPECT_STREQ(empty.data() + 36, "qarn.sav");
  // The decoded size is stored from byte 296 and the coded size from byte 300; both are zero, as
  // empty input has no flag byte either.
  EXPECT_EQ(empty[296], 0);
  EXPECT_EQ(empty[300], 0);

  const std::vector<char> image = codec.BuildFileImage("x", "abcdefgh", 8);
  ASSERT_EQ(image.size(), LzssCodec::kHeaderSize + 9);
  EXPECT_EQ(image[296], 8);
  EXPECT_EQ(image[300], 9);
  ByteBuffer back = LzssCodec::DecodeFileImage(image.data(), image.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back.view()), "abcdefgh");
}

TEST(LzssCodec, DamagedFileImagesAreRejected) {
  LzssCodec codec;
  const std::vector<char> good = codec.BuildFileImage("x", "abcdefgh", 8);
  // Overwrites one header field in a copy of the good image. A coded size of FFFFFFF0 lies so near
  // the 32-bit limit that adding the header size in 32 bits would wrap around to a small number
  // that seems to fit.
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
  for (const Case& c : cases) EXPECT_FALSE(LzssCodec::DecodeFileImage(c.image.data(), c.image.size())) << c.what;
  // A decoded size the short stream does not reach is zero-filled, not garbage.
  std::vector<char> longer = withU32(296, 20);
  // Nine coded bytes could reach a size of 20, so the image is accepted; the stream gives 8 bytes
  // and 12 zeros follow.
  ByteBuffer out = LzssCodec::DecodeFileImage(longer.data(), longer.size());
  ASSERT_TRUE(out);
  EXPECT_EQ(std::string(out.view()), std::string("abcdefgh") + std::string(12, '\0'));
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
  // WriteFile uses the list up, so a caller has to fill it again before the next write.
  EXPECT_TRUE(folders.empty());
  const std::string path = scratch_.Path() + "/Quorvantis/qarn/save/qarn.sav";
  ASSERT_TRUE(std::filesystem::exists(path));

  // A second codec, so nothing kept from the write can help the read.
  LzssCodec reader;
  ByteBuffer back = reader.ReadFile(path.c_str());
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back.view()), doc);

  // Overwriting replaces the whole file and leaves no temporary files behind.
  folders = {"Quorvantis", "qarn", "save"};
  ASSERT_TRUE(codec.WriteFile(&folders, "qarn.sav", "x", 1));
  back = reader.ReadFile(path.c_str());
  EXPECT_EQ(std::string(back.view()), "x");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Path() + "/Quorvantis/qarn/save"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(LzssFileTest, AMissingApplicationDataFolderIsCreated) {
  // Three levels are missing here, fresh, .local and share, before the folders of the list even
  // start.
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
  // The failure comes only at the rename, so the entry count below also shows that no temporary
  // file stays beside the folder.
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
  EXPECT_FALSE(codec.ReadFile(""));
  EXPECT_FALSE(codec.ReadFile((scratch_.Path() + "/none.sav").c_str()));
  // Four bytes are fewer than the header needs, so there are no sizes to read.
  scratch_.Write("short.sav", "tiny");
  EXPECT_FALSE(codec.ReadFile(scratch_.Native("short.sav").c_str()));
}

}  // namespace
