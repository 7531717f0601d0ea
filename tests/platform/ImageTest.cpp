/*
 * Checks decoding on PNG files written by WritePng and on BMP files built byte by byte in memory.
 * Intact pictures must come back as RGBA bytes with the top row first. Apart from the empty input,
 * each damaged case is a copy of an intact file that was cut short or had one or two header fields
 * overwritten, so a wrongly accepted file points to the check that let it through.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "tests/support/TestSupport.h"

namespace {

// Stores v lowest byte first, as BMP headers need: 54 becomes 36 00 00 00. The four bytes must
// already exist in s.
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bottom-up 24-bit BMP of w x h whose pixels are (x, y, 7).
std::string Bmp24(int w, int h) {
  // BMP rows are padded to a multiple of 4 bytes: w = 3 needs 9 bytes and takes 12, so a 3 x 2
  // picture fills 54 + 24 = 78 bytes.
  std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t(3);
  std::string s(54 + stride * h, '\0');
  s[0] = 'B', s[1] = 'M';
  Put32(s, 10, 54);
  Put32(s, 14, 40);
  Put32(s, 18, static_cast<std::uint32_t>(w));
  // A positive height marks the rows as stored bottom-up.
  Put32(s, 22, static_cast<std::uint32_t>(h));
  s[26] = 1;
  s[28] = 24;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // With w = 3 and h = 2 the top row, y = 0, starts at 54 + 12 = 66, behind the bottom row.
      std::size_t p = 54 + stride * (h - 1 - y) + x * 3;
      s[p] = 7, s[p + 1] = static_cast<char>(y), s[p + 2] = static_cast<char>(x);  // B, G, R
    }
  }
  return s;
}

TEST(ImageTest, PngRoundTripAndBmpRowsTopFirst) {
  testsupport::ScratchFolder dir;
  std::vector<std::uint8_t> px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 3 x 1
  ASSERT_TRUE(platform::WritePng(dir.Native("a.png"), 3, 1, px));
  std::string png = testsupport::ReadAll(dir.Native("a.png"));
  int w = 0, h = 0;
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(platform::DecodeImage(png.data(), png.size(), &w, &h, &out));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(out, px);
  std::string bmp = Bmp24(3, 2);
  ASSERT_TRUE(platform::DecodeImage(bmp.data(), bmp.size(), &w, &h, &out));
  EXPECT_EQ(h, 2);
  EXPECT_EQ(out[(1 * 3 + 2) * 4 + 0], 2);  // x = 2 in red
  EXPECT_EQ(out[(1 * 3 + 2) * 4 + 1], 1);  // y = 1 in green: the bottom-up rows were turned over
  EXPECT_EQ(out[(1 * 3 + 2) * 4 + 3], 255);
}

TEST(ImageTest, DamagedFilesAreRefused) {
  testsupport::ScratchFolder dir;
  std::vector<std::uint8_t> px(16 * 16 * 4, 200);
  ASSERT_TRUE(platform::WritePng(dir.Native("b.png"), 16, 16, px));
  std::string png = testsupport::ReadAll(dir.Native("b.png"));
  std::string good = Bmp24(4, 4);
  std::vector<std::pair<const char*, std::string>> cases;
  cases.push_back({"empty", ""});
  cases.push_back({"truncated png", png.substr(0, png.size() / 2)});
  // The 8-byte signature and the 25-byte IHDR chunk: the size is known but no pixel data follows.
  cases.push_back({"png header only", png.substr(0, 33)});
  cases.push_back({"truncated bmp", good.substr(0, 60)});
  std::string huge = good;
  Put32(huge, 18, 0x7FFFFFFF);
  cases.push_back({"bmp of absurd width", huge});
  std::string offset = good;
  Put32(offset, 10, 0xFFFFFFF0u);
  cases.push_back({"bmp pixels past the end", offset});
  std::string rle = good;
  Put32(rle, 30, 1);
  cases.push_back({"compressed bmp", rle});
  std::string palette = good;
  palette[28] = 8;
  // Offset 46 holds the number of palette entries; at 4 bytes each, 0xFFFFFF of them need about 64
  // MiB in a file of 102 bytes.
  Put32(palette, 46, 0xFFFFFF);
  cases.push_back({"bmp palette past the pixels", palette});
  std::string wrap = palette;
  Put32(wrap, 46, 0x40000000u);  // x 4 wraps to 0 in 32 bits
  cases.push_back({"bmp palette size that wraps", wrap});
  for (const auto& [what, bytes] : cases) {
    int w = -1, h = -1;
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(platform::DecodeImage(bytes.data(), bytes.size(), &w, &h, &out)) << what;
  }
}

}  // namespace
