// The tools' Ogg Vorbis encoder: a whole stream under the serial asked for, and a clear refusal.
#include "tools/common/SoundEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Page {
  std::uint8_t flags = 0;
  std::uint32_t serial = 0;
};

// Walks the stream's pages by their headers; empty when a page is cut short or misses its
// capture pattern.
std::vector<Page> Pages(const std::vector<char>& bytes) {
  std::vector<Page> pages;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t at = 0; at < bytes.size();) {
    if (bytes.size() - at < 27 || std::memcmp(p + at, "OggS", 4) != 0) return {};
    const std::size_t segments = p[at + 26];
    if (bytes.size() - at < 27 + segments) return {};
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += p[at + 27 + i];
    if (bytes.size() - at < 27 + segments + body) return {};
    Page page;
    page.flags = p[at + 5];
    for (int i = 0; i < 4; ++i) page.serial |= static_cast<std::uint32_t>(p[at + 14 + i]) << (8 * i);
    pages.push_back(page);
    at += 27 + segments + body;
  }
  return pages;
}

TEST(SoundEncoder, WritesOneWholeStreamUnderTheSerialAskedFor) {
  // No sound at all, less than one codec block, and more than one 4096-frame chunk.
  for (std::size_t frames : {std::size_t{0}, std::size_t{100}, std::size_t{10000}}) {
    SCOPED_TRACE(frames);
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 64 < 32) ? 0.25f : -0.25f;
    std::vector<char> out = {'x'};  // the stream is appended after what is there
    std::string error;
    ASSERT_TRUE(soundencoder::EncodeOgg(2, 22050, samples, 777, 0.3f, &out, &error)) << error;
    ASSERT_EQ(out.front(), 'x');
    const std::vector<Page> pages = Pages(std::vector<char>(out.begin() + 1, out.end()));
    ASSERT_GE(pages.size(), 2u);              // the header pages, then audio
    EXPECT_EQ(pages.front().flags & 0x2, 2);  // beginning of stream
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].serial, 777u);
      EXPECT_EQ((pages[i].flags & 0x4) != 0, i + 1 == pages.size())
          << "end-of-stream only on the last page, page " << i;
    }
  }
}

TEST(SoundEncoder, RefusesFormatsTheCodecCannotTake) {
  const struct { int channels, rate; } cases[] = {{0, 44100}, {-1, 44100}, {1, 0}, {2, -8000}, {300, 44100}};
  const std::vector<float> samples(600, 0.1f);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate << " Hz");
    std::vector<char> out = {'x'};
    std::string error;
    EXPECT_FALSE(soundencoder::EncodeOgg(c.channels, c.rate, samples, 1, 0.4f, &out, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(out, std::vector<char>{'x'});
  }
}

}  // namespace
