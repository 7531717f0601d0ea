/*
 * Builds small WAV files as strings and checks what ReadWaveLayout makes of them. Parse returns
 * either a layout, with the format and the byte range of the samples, or nothing. Good files must
 * give the exact format and range, damaged headers must give nothing, and a file cut off within
 * its samples must still give what is left.
 */
#include "media/RiffWave.h"

#include <gtest/gtest.h>

#include "tests/media/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace soundtest;
using namespace std::string_literals;

std::optional<WaveLayout> Parse(const std::string& bytes) {
  return ReadWaveLayout(bytes.data(), bytes.size(), "t.wav");
}

TEST(RiffWaveTest, FindsFormatAndSamplesPastOtherChunks) {
  const std::string samples = Pcm16({1, 2, 3});
  // An odd-sized chunk before "fmt " is padded; the reader must step over the pad byte.
  const std::string file = Riff(Chunk("LIST", "abc") + Chunk("fmt ", FmtBody(1, 1, 22050, 16)) + Chunk("fact", "1234") +
                                Chunk("data", samples));
  const auto layout = Parse(file);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->format.channels, 1);
  EXPECT_EQ(layout->format.samplesPerSecond, 22050u);
  EXPECT_EQ(layout->format.bitsPerSample, 16);
  EXPECT_TRUE(layout->format.IsPcm());
  EXPECT_EQ(layout->dataSize, samples.size());
  EXPECT_EQ(file.substr(layout->dataOffset, layout->dataSize), samples);
}

TEST(RiffWaveTest, FormatChunksOfAnyLengthAreReadSafely) {
  // 18 bytes (with the extra size), 40 bytes (extensible, sub-format PCM), 64 bytes.
  std::string fmt18 = FmtBody(1, 2, 44100, 16);
  Put16(fmt18, 0);
  // The outer tag is not PCM here, so IsPcm can only hold if the reader takes the sub-format tag
  // at offset 24.
  std::string fmt40 = FmtBody(0xFFFE, 2, 44100, 16);
  Put16(fmt40, 22);
  Put16(fmt40, 16);
  Put32(fmt40, 3);
  Put16(fmt40, 1);  // sub-format GUID begins with the PCM tag
  fmt40 += std::string(14, '\x11');
  ASSERT_EQ(fmt40.size(), 40u);
  // The 48 added bytes are filler: read as an extra size, the first two would claim 0x7F7F bytes,
  // far more than the chunk holds, and must not matter.
  std::string fmt64 = FmtBody(1, 2, 44100, 16) + std::string(48, '\x7f');
  for (const std::string& fmt : {fmt18, fmt40, fmt64}) {
    SCOPED_TRACE(fmt.size());
    const auto layout = Parse(Riff(Chunk("fmt ", fmt) + Chunk("data", Pcm16({5, 6}))));
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->format.IsPcm());
    EXPECT_EQ(layout->format.channels, 2);
    EXPECT_EQ(layout->dataSize, 4u);
  }
}

TEST(RiffWaveTest, DamagedFilesAreAbsent) {
  testsupport::ScopedQuietDiagnostics quiet;
  const std::string fmt = Chunk("fmt ", FmtBody(1, 1, 44100, 16));
  const std::string data = Chunk("data", Pcm16({1, 2}));
  std::string hugeChunk = "LIST";
  // With the chunk body at offset 20, a 32-bit sum of offset and size would wrap round to 4 and
  // look in range.
  Put32(hugeChunk, 0xFFFFFFF0u);  // a chunk claiming more than the file holds
  std::string shortFmt = "fmt ";
  Put32(shortFmt, 40);  // claims 40 bytes, the file ends after 6
  shortFmt += "\x01\x00\x01\x00\x44\xac"s;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"only the RIFF tag", "RIFF"},
      {"not WAVE", "RIFF\x10\0\0\0AVI "s + fmt},
      {"Ogg bytes", "OggS\0\x02\0\0\0\0\0\0\0\0\0\0"s},
      {"no fmt", Riff(data)},
      {"no data", Riff(fmt)},
      {"data only before fmt", Riff(data + fmt)},
      {"fmt shorter than 16", Riff(Chunk("fmt ", std::string(14, '\1')) + data)},
      {"fmt cut off by the end of the file", Riff(shortFmt)},
      {"chunk size past the end", Riff(hugeChunk + fmt + data)},
      {"RIFF size too small for its chunks", "RIFF\x04\0\0\0WAVE"s + fmt + data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Parse(c.bytes));
  }
}

TEST(RiffWaveTest, CutOffSamplesGiveWhatIsThere) {
  std::string file = Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 16)) + Chunk("data", Pcm16({1, 2, 3, 4})));
  // Eight sample bytes less three leave five: two whole samples and a stray byte, which the layout
  // still counts. Unlike an oversized chunk before the samples, a short data chunk is trimmed, not
  // refused.
  file.resize(file.size() - 3);
  const auto layout = Parse(file);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->dataSize, 5u);
  EXPECT_LE(layout->dataOffset + layout->dataSize, file.size());
}

}  // namespace
