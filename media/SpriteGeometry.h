// The quads sprite drawing produces: position, anchor, mirror, rotation about the point,
// scale, alpha and tint turned into four corners with depth, colour and texture
// coordinates. Pure functions; the drawing front-ends bind textures and queue the quads.
// Every drawer has two paths, from an atlas sprite or from a plain texture of the same
// name; they place the quad slightly differently where the game always did.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "media/AtlasFile.h"

// Flags word of the flagged drawers.
namespace spriteflags {
constexpr std::uint32_t kLeft = 1;    // the point is the left edge
constexpr std::uint32_t kRight = 2;   // the point is the right edge
constexpr std::uint32_t kTop = 4;     // the point is the upper edge
constexpr std::uint32_t kBottom = 8;  // the point is the lower edge
constexpr std::uint32_t kMirrorX = 0x10000000;
constexpr std::uint32_t kMirrorY = 0x20000000;
}  // namespace spriteflags

struct QuadCorner {
  float x = 0, y = 0, z = 0;
  std::uint32_t colour = 0;  // ARGB
  float u = 0, v = 0;
};

// One quad as the draw queue takes it: corners top-left, top-right, bottom-left, bottom-right.
struct SpriteQuad {
  std::string texture;     // primary texture name
  std::uint32_t type = 0;  // blend type
  std::array<QuadCorner, 4> corners;
};

// What a drawer needs to know of its picture.
struct SpriteSource {
  bool atlas = false;           // atlas path (else plain texture)
  float width = 0, height = 0;  // W, H in pixels
  float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
  float textureWidth = 0, textureHeight = 0;  // plain path: the (padded) texture's size
  std::string texture;                        // name bound for the quad
};

SpriteSource AtlasSpriteSource(const AtlasSprite& sprite);
// A plain texture: the image's size and the texture's (the texture may be padded larger).
SpriteSource PlainSpriteSource(const std::string& name, float imageWidth, float imageHeight, float textureWidth,
                               float textureHeight);

// (integer part of alpha x 255) << 24 | rgb; alpha outside 0..1 is held to it.
std::uint32_t SpriteColour(float alpha, std::uint32_t rgb);

struct SpriteDraw {
  std::uint32_t flags = 0;
  float z = 0.5f;
  const float* point = nullptr;    // x, y; null for (0, 0)
  const float* subRect = nullptr;  // left, top, right, bottom in fractions of the sprite
  const float* scale = nullptr;    // x, y
  float rotation = 0;              // radians about the point
  float alpha = 1;
  std::uint32_t rgb = 0xFFFFFF;
  std::uint32_t blend = 0;
  bool inPlace = false;  // draw subRect where it lies in the whole sprite
};

// The main drawer (whole sprite or a fractional part of it).
SpriteQuad MainSpriteQuad(const SpriteSource& source, const SpriteDraw& draw);

// Centred on centre, else with its unscaled top-left corner on topLeft, else on (0, 0).
SpriteQuad CentreOrCornerQuad(const SpriteSource& source, float z, const float* centre, const float* topLeft,
                              const float* scale, float rotation, float alpha, std::uint32_t rgb, std::uint32_t blend);

// The rectangle drawer: source rectangle in image pixels (plain path only), destination
// rectangle in screen pixels or null.
SpriteQuad RectSpriteQuad(const SpriteSource& source, std::uint32_t flags, float z, const float* sourceRect,
                          const float* destRect, const float* scale, float rotation, float alpha, std::uint32_t rgb,
                          std::uint32_t blend);

// Two screen-sized quads at depth 1, offset by the scroll offset, wrapping around.
std::array<SpriteQuad, 2> ScrollingBackgroundQuads(const SpriteSource& plain, float offset, float alpha);

// Horizontal strips of height stripHeight, each shifted by amplitude x sin(phase). A strip
// height of 0 or less draws nothing (it would never reach the bottom).
std::vector<SpriteQuad> WaveSpriteQuads(const SpriteSource& source, float z, const float* point, const float* rgba,
                                        float stripHeight, float phase, float phaseStep, float amplitude);
