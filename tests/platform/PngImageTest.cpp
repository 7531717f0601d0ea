// PNG decoding and encoding: round trip, and damaged images that must come back as absent
// rather than as pictures of size 0.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/PngImage.h"

namespace {

// 37 is odd, so i * 37 modulo 256 repeats only after 256 steps: the 7 * 5 * 4 = 140 bytes all
// differ, and a swapped channel, pixel or row shows.
platform::RgbaImage Sample() {
  platform::RgbaImage img(7, 5);
  for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<std::uint8_t>(i * 37);
  return img;
}

TEST(PngImage, RoundTripKeepsEveryPixelAndTheBytesAreStable) {
  auto png = platform::EncodePng(Sample());
  ASSERT_TRUE(png);
  EXPECT_EQ(*png, *platform::EncodePng(Sample()));
  int w = 0, h = 0;
  ASSERT_TRUE(platform::PngSize(png->data(), png->size(), &w, &h));
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 5);
  auto back = platform::DecodePng(png->data(), png->size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 7);
  EXPECT_EQ(back->height, 5);
  EXPECT_EQ(back->pixels, Sample().pixels);
}

TEST(PngImage, DamagedImagesAreAbsent) {
  const std::vector<char> good = *platform::EncodePng(Sample());
  // Overwrites the size in IHDR, highest byte first: the signature, chunk length and chunk type
  // take 16 bytes, then come width and height. 100000 is written as 00 01 86 A0.
  auto withSize = [&](std::uint32_t w, std::uint32_t h) {
    auto v = good;
    for (int i = 0; i < 4; ++i) {
      v[16 + i] = static_cast<char>(w >> (24 - 8 * i));
      v[20 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    return v;
  };
  struct Case {
    const char* what;
    std::vector<char> bytes;
  };
  // Cutting the last 20 bytes removes the 12-byte IEND chunk and 8 bytes of the chunk before it.
  const Case cases[] = {
      {"empty", {}},
      {"not a PNG", std::vector<char>(64, 'x')},
      {"cut after the header", std::vector<char>(good.begin(), good.begin() + 33)},
      {"cut in the pixel data", std::vector<char>(good.begin(), good.end() - 20)},
      {"zero width", withSize(0, 5)},
      {"huge claimed size", withSize(100000, 100000)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(platform::DecodePng(c.bytes.data(), c.bytes.size(), &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // A picture without pixels is refused on the way out too, so no such file gets written.
  EXPECT_FALSE(platform::EncodePng(platform::RgbaImage(0, 3)));
}

}  // namespace
