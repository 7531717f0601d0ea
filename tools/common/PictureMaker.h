// Plain generated pictures for the sample data set: filled shapes, frames and labels drawn
// with the game's own font. Everything here is deterministic.
#pragma once

#include <cstdint>
#include <string>

#include "platform/PngImage.h"

namespace picturemaker {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// "RRGGBB" or "RRGGBBAA"; false when it is neither.
bool ParseColour(const std::string& hex, Colour* out);
Colour Darker(Colour c, int percent);

void FillRect(platform::RgbaImage& img, int left, int top, int right, int bottom, Colour c);
void FrameRect(platform::RgbaImage& img, int left, int top, int right, int bottom, int thickness, Colour c);
void FillDisc(platform::RgbaImage& img, float cx, float cy, float radius, Colour c);
// Vertical blend from top to bottom colour.
void Gradient(platform::RgbaImage& img, Colour top, Colour bottom);

// Draws UTF-8 text centred in the box, as large as fits (at most maxPixelHeight), blended
// over the picture, with a one-pixel outline when outline.a is non-zero. False when no font.
bool DrawLabel(platform::RgbaImage& img, const std::string& utf8, int left, int top, int right, int bottom,
               int maxPixelHeight, Colour text, Colour outline);

}  // namespace picturemaker
