/*
 * Draws simple shapes and text straight into an RGBA picture. Rectangles, frames and gradients go
 * through FillRect, which overwrites pixels including their alpha, while discs and glyphs go
 * through Blend, which mixes by coverage from 0 to 64. Both clip to the picture, so callers may
 * pass coordinates outside it.
 */
#include "tools/common/PictureMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/GlyphSource.h"

namespace picturemaker {
namespace {

// The lead byte gives the length and its low bits start the code point: E5 89 A3 begins with 5 and
// becomes 0x5263. A byte that is no valid lead is taken as a character by itself, and a sequence
// cut off by the end of the string is dropped.
std::vector<char32_t> DecodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > s.size()) break;
    char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// Source-over blending with colours not premultiplied by alpha. Opaque white at coverage 32 over
// opaque black gives a = 127 and a grey of 127; over an empty pixel it stays white with alpha 127.
void Blend(platform::RgbaImage& img, int x, int y, Colour c, int coverage64) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height || coverage64 <= 0) return;
  std::uint8_t* p = img.At(x, y);
  const int a = c.a * std::min(coverage64, 64) / 64;
  const int inv = 255 - a;
  const int outA = a + p[3] * inv / 255;
  if (outA == 0) return;
  for (int k = 0; k < 3; ++k) {
    const int src = k == 0 ? c.r : k == 1 ? c.g : c.b;
    p[k] = static_cast<std::uint8_t>((src * a + p[k] * p[3] * inv / 255) / outA);
  }
  // Alpha is stored last because the colour loop still needs the old value.
  p[3] = static_cast<std::uint8_t>(outA);
}

}  // namespace

bool ParseColour(const std::string& hex, Colour* out) {
  if (hex.size() != 6 && hex.size() != 8) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
  if (*end) return false;
  // The casts keep the low eight bits of each shift; six digits carry no alpha and mean opaque.
  if (hex.size() == 6) {
    *out = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v), 255};
  } else {
    *out = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
  }
  return true;
}

Colour Darker(Colour c, int percent) {
  auto f = [&](std::uint8_t v) { return static_cast<std::uint8_t>(v * (100 - percent) / 100); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

// The right and bottom edges are exclusive, and an empty or reversed box draws nothing.
void FillRect(platform::RgbaImage& img, int left, int top, int right, int bottom, Colour c) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, img.width);
  bottom = std::min(bottom, img.height);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      std::uint8_t* p = img.At(x, y);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
}

// The strips lie inside the box and overlap at the corners, which does not show because FillRect
// replaces instead of blending.
void FrameRect(platform::RgbaImage& img, int left, int top, int right, int bottom, int t, Colour c) {
  FillRect(img, left, top, right, top + t, c);
  FillRect(img, left, bottom - t, right, bottom, c);
  FillRect(img, left, top, left + t, bottom, c);
  FillRect(img, right - t, top, right, bottom, c);
}

void FillDisc(platform::RgbaImage& img, float cx, float cy, float radius, Colour c) {
  // Four samples per pixel give a smooth edge.
  for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; ++y)
    for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; ++x) {
      int inside = 0;
      for (int s = 0; s < 4; ++s) {
        // Samples sit at 0.25 and 0.75 in both directions; three of four inside give coverage 48.
        const float dx = x + 0.25f + 0.5f * (s & 1) - cx, dy = y + 0.25f + 0.5f * (s >> 1) - cy;
        inside += dx * dx + dy * dy <= radius * radius;
      }
      Blend(img, x, y, c, inside * 16);
    }
}

void Gradient(platform::RgbaImage& img, Colour top, Colour bottom) {
  for (int y = 0; y < img.height; ++y) {
    // t runs from 0 to 256 so that the last row is exactly the bottom colour: three rows get 0,
    // 128 and 256. A single row takes the top colour.
    const int t = img.height > 1 ? y * 256 / (img.height - 1) : 0;
    auto mix = [&](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a * (256 - t) + b * t) / 256); };
    FillRect(img, 0, y, img.width, y + 1,
             {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)});
  }
}

bool DrawLabel(platform::RgbaImage& img, const std::string& utf8, int left, int top, int right, int bottom,
               int maxPixelHeight, Colour text, Colour outline) {
  const std::vector<char32_t> chars = DecodeUtf8(utf8);
  if (chars.empty()) return true;
  const int boxW = right - left, boxH = bottom - top;
  // Heights are tried downwards until the text fits. At 6 pixels it is drawn even if it overflows,
  // and a box or limit below 6 draws nothing yet still returns true.
  for (int px = std::min(maxPixelHeight, boxH); px >= 6; --px) {
    platform::GlyphFaceRequest request;
    request.faceName = platform::GlyphSource::kFallbackFamily;
    request.pixelHeight = px;
    auto font = platform::GlyphSource::Get(request);
    if (!font) return false;
    int width = 0;
    for (char32_t c : chars) width += font->Glyph(c, true).advance;
    if ((width > boxW || font->LineHeight() > boxH) && px > 6) continue;
    int penX = left + (boxW - width) / 2;
    const int baseline = top + (boxH - font->LineHeight()) / 2 + font->Ascent();
    // The outline of the whole text goes down first, so that it cannot cover the fill of a
    // neighbouring glyph.
    for (int pass = outline.a ? 0 : 1; pass < 2; ++pass) {
      int x = penX;
      for (char32_t c : chars) {
        const platform::GlyphBitmap& g = font->Glyph(c, true);
        for (int i = 0; i < g.height; ++i)
          for (int j = 0; j < g.width; ++j) {
            const int v = g.levels[static_cast<std::size_t>(i) * g.width + j];
            const int gx = x + g.originX + j, gy = baseline - g.originY + i;
            if (pass == 0) {
              for (int d = 0; d < 4; ++d) Blend(img, gx + (d == 0) - (d == 1), gy + (d == 2) - (d == 3), outline, v);
            } else {
              Blend(img, gx, gy, text, v);
            }
          }
        x += g.advance;
      }
    }
    return true;
  }
  return true;
}

}  // namespace picturemaker
