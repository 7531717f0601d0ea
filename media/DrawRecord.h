// One queued quad of the frame: up to two texture names, record alpha, blend type, and four
// corners (top-left, top-right, bottom-left, bottom-right) with depth, colour and two
// coordinate pairs.
#pragma once

#include <cstdint>
#include <string>

struct DrawVertex {
  float x = 0, y = 0;
  float z = 0;  // 0 front .. 1 back; the record's depth is the z of its first corner
  float rhw = 1.0f;
  std::uint32_t colour = 0;  // ARGB
  float u2 = 0, v2 = 0;      // in the secondary texture
  float u = 0, v = 0;        // in the primary texture
};

struct DrawRecord {
  std::string secondaryTexture;  // a mask, used by blend type 0 only
  std::string texture;           // primary; empty binds no texture
  std::uint8_t alpha = 255;
  std::uint32_t type = 0;  // low 8 bits: blend type 0, 1, 2 or 4; others are not drawn
  DrawVertex vertices[4];
};

// Depth of a sprite by layer and sub-layers: higher numbers lie further back.
float ComputeSpriteDepth(int layer, int a, int b, int c);
