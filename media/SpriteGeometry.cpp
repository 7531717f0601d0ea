/*
 * Works out the corners, texture coordinates and colour of sprite quads without drawing them.
 * AtlasSpriteSource or PlainSpriteSource gives the size and texture range; most quad functions
 * then build a box about the origin, scale and rotate it, shift it into place and hand it to
 * Finish. That order matters, because scaling and rotation act about the origin. Positions are in
 * pixels, texture coordinates are fractions of the texture, and no state is kept between calls.
 */
#include "media/SpriteGeometry.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kPi = 3.14159265358979f;

struct Corners {
  float x[4], y[4];  // top-left, top-right, bottom-left, bottom-right
};

Corners Box(float left, float top, float right, float bottom) {
  return {{left, right, left, right}, {top, top, bottom, bottom}};
}

void Shift(Corners& c, float dx, float dy) {
  for (int i = 0; i < 4; ++i) {
    c.x[i] += dx;
    c.y[i] += dy;
  }
}

// Scale, then rotate about the origin (the quad's point), as a z rotation of a row vector.
void ScaleRotate(Corners& c, const float* scale, float rotation) {
  // No scale means 1. The angle is in radians, and as y grows downwards a positive one turns
  // clockwise on screen: a quarter turn takes (1, 0) to (0, 1).
  const float sx = scale ? scale[0] : 1.0f, sy = scale ? scale[1] : 1.0f;
  const float cs = std::cos(rotation), sn = std::sin(rotation);
  for (int i = 0; i < 4; ++i) {
    const float x = c.x[i] * sx, y = c.y[i] * sy;
    c.x[i] = x * cs - y * sn;
    c.y[i] = x * sn + y * cs;
  }
}

// Half of w or h in the direction the anchor flags ask for.
std::pair<float, float> AnchorShift(std::uint32_t flags, float w, float h) {
  // The box is centred, so a left anchor moves it right: a width of 100 goes from -50..50 to
  // 0..100, with its left edge on the point.
  float dx = 0, dy = 0;
  if ((flags & 3) == spriteflags::kLeft) dx = w / 2;
  if ((flags & 3) == spriteflags::kRight) dx = -w / 2;
  if ((flags & 0xC) == spriteflags::kTop) dy = h / 2;
  if ((flags & 0xC) == spriteflags::kBottom) dy = -h / 2;
  return {dx, dy};
}

SpriteQuad Finish(const SpriteSource& s, const Corners& c, float z, float uL, float uR, float vT, float vB,
                  std::uint32_t flags, float alpha, std::uint32_t rgb, std::uint32_t blend) {
  // Mirroring swaps texture coordinates only; the corners stay where they are.
  if (flags & spriteflags::kMirrorX) std::swap(uL, uR);
  if (flags & spriteflags::kMirrorY) std::swap(vT, vB);
  SpriteQuad q;
  q.texture = s.texture;
  q.type = blend;
  const std::uint32_t colour = SpriteColour(alpha, rgb);
  const float u[4] = {uL, uR, uL, uR}, v[4] = {vT, vT, vB, vB};
  for (int i = 0; i < 4; ++i) q.corners[i] = {c.x[i], c.y[i], z, colour, u[i], v[i]};
  return q;
}

}  // namespace

// The texture's own size is not filled in, so code that divides by it has to treat atlas sources
// apart.
SpriteSource AtlasSpriteSource(const AtlasSprite& sprite) {
  SpriteSource s;
  s.atlas = true;
  s.width = sprite.Width();
  s.height = sprite.Height();
  s.uLeft = sprite.uLeft;
  s.uRight = sprite.uRight;
  s.vTop = sprite.vTop;
  s.vBottom = sprite.vBottom;
  s.texture = sprite.textureFile;
  return s;
}

SpriteSource PlainSpriteSource(const std::string& name, float imageWidth, float imageHeight, float textureWidth,
                               float textureHeight) {
  SpriteSource s;
  s.width = imageWidth;
  s.height = imageHeight;
  s.textureWidth = textureWidth;
  s.textureHeight = textureHeight;
  s.uLeft = 0;
  // The image may fill only part of its texture: 100 pixels in a texture of 128 end at 0.78125.
  s.uRight = textureWidth > 0 ? imageWidth / textureWidth : 0;
  s.vTop = 0;
  s.vBottom = textureHeight > 0 ? imageHeight / textureHeight : 0;
  s.texture = name;
  return s;
}

std::uint32_t SpriteColour(float alpha, std::uint32_t rgb) {
  float a = alpha * 255.0f;
  // Written this way round so that NaN becomes 0 as well; converting it to an unsigned integer
  // would be undefined.
  if (!(a > 0)) a = 0;
  if (a > 255) a = 255;
  return (static_cast<std::uint32_t>(a) << 24) | (rgb & 0xFFFFFF);
}

SpriteQuad MainSpriteQuad(const SpriteSource& s, const SpriteDraw& d) {
  const float* S = d.subRect;
  const float W = s.width, H = s.height;
  float w = W, h = H;
  if (S) {
    // The sub-rectangle holds fractions of the sprite: {0.5, 0, 1, 1} of a sprite 200 wide is 100
    // wide.
    w = (S[2] - S[0]) * W;
    h = (S[3] - S[1]) * H;
  }
  // In place keeps the part where it sits within the whole sprite: that right half spans 0..100
  // instead of -50..50. The anchor then goes by the whole size, so that parts drawn separately fit
  // together.
  const bool inPlace = d.inPlace && S;
  Corners c = inPlace ? Box((S[0] - 0.5f) * W, (S[1] - 0.5f) * H, (S[2] - 0.5f) * W, (S[3] - 0.5f) * H)
                      : Box(-w / 2, -h / 2, w / 2, h / 2);
  const auto [dx, dy] = inPlace ? AnchorShift(d.flags, W, H) : AnchorShift(d.flags, w, h);
  // With width 100, a left anchor and scale 2, the box here spans 0..200 from the point; on the
  // atlas path it spans -50..150.
  if (!s.atlas) Shift(c, dx, dy);  // plain path: the shift is scaled and rotated with the quad
  ScaleRotate(c, d.scale, d.rotation);
  Shift(c, d.point ? d.point[0] : 0, d.point ? d.point[1] : 0);
  if (s.atlas) Shift(c, dx, dy);  // atlas path: unscaled shift after placing

  float uL = s.uLeft, uR = s.uRight, vT = s.vTop, vB = s.vBottom;
  if (S) {
    // The part is taken within the source's own range: half of 0.2..0.6 is 0.4.
    uL = s.uLeft + (s.uRight - s.uLeft) * S[0];
    uR = s.uLeft + (s.uRight - s.uLeft) * S[2];
    vT = s.vTop + (s.vBottom - s.vTop) * S[1];
    vB = s.vTop + (s.vBottom - s.vTop) * S[3];
  }
  return Finish(s, c, d.z, uL, uR, vT, vB, d.flags, d.alpha, d.rgb, d.blend);
}

SpriteQuad CentreOrCornerQuad(const SpriteSource& s, float z, const float* centre, const float* topLeft,
                              const float* scale, float rotation, float alpha, std::uint32_t rgb, std::uint32_t blend) {
  const float* p = centre ? centre : topLeft;
  Corners c = Box(-s.width / 2, -s.height / 2, s.width / 2, s.height / 2);
  ScaleRotate(c, scale, rotation);
  Shift(c, p ? p[0] : 0, p ? p[1] : 0);
  // Half the unscaled size, so a larger scale grows the image about its centre and not from the
  // given corner.
  if (topLeft) Shift(c, s.width / 2, s.height / 2);
  return Finish(s, c, z, s.uLeft, s.uRight, s.vTop, s.vBottom, 0, alpha, rgb, blend);
}

SpriteQuad RectSpriteQuad(const SpriteSource& s, std::uint32_t flags, float z, const float* R, const float* D,
                          const float* scale, float rotation, float alpha, std::uint32_t rgb, std::uint32_t blend) {
  float w, h, cx = 0, cy = 0;
  // R is the source part and D the destination, both left, top, right, bottom in pixels. D decides
  // size and centre: {100, 50, 164, 98} gives 64 by 48 about (132, 74). Without D the quad is
  // placed relative to the origin.
  if (D) {
    w = D[2] - D[0];
    h = D[3] - D[1];
    cx = (D[0] + D[2]) / 2;
    cy = (D[1] + D[3]) / 2;
  } else if (R) {
    w = R[2] - R[0];
    h = R[3] - R[1];
  } else {
    w = s.width;
    h = s.height;
  }
  Corners c = Box(-w / 2, -h / 2, w / 2, h / 2);
  if (s.atlas) {
    // The anchor bits have no meaning here. The source rectangle picks its part of the
    // sprite and the mirror bits apply, as on the plain path: a walking-sprite sheet packed
    // into the atlas would otherwise be drawn whole, squeezed into one cell, and a figure
    // facing the other way would not be turned.
    ScaleRotate(c, scale, rotation);
    Shift(c, cx, cy);
    float uL = s.uLeft, uR = s.uRight, vT = s.vTop, vB = s.vBottom;
    if (R && s.width > 0 && s.height > 0) {
      const float du = s.uRight - s.uLeft, dv = s.vBottom - s.vTop;
      // Pixels within the sprite become a share of its range: 32 in a width of 128 is a quarter of
      // the way from uLeft to uRight.
      uL = s.uLeft + du * R[0] / s.width;
      uR = s.uLeft + du * R[2] / s.width;
      vT = s.vTop + dv * R[1] / s.height;
      vB = s.vTop + dv * R[3] / s.height;
    }
    return Finish(s, c, z, uL, uR, vT, vB, flags & (spriteflags::kMirrorX | spriteflags::kMirrorY), alpha, rgb, blend);
  }
  const auto [dx, dy] = AnchorShift(flags, s.width, s.height);  // always half the image
  Shift(c, dx, dy);
  ScaleRotate(c, scale, rotation);
  Shift(c, cx, cy);
  float uL = s.uLeft, uR = s.uRight, vT = s.vTop, vB = s.vBottom;
  if (R && s.textureWidth > 0 && s.textureHeight > 0) {
    uL = R[0] / s.textureWidth;
    uR = R[2] / s.textureWidth;
    vT = R[1] / s.textureHeight;
    vB = R[3] / s.textureHeight;
  }
  return Finish(s, c, z, uL, uR, vT, vB, flags, alpha, rgb, blend);
}

std::array<SpriteQuad, 2> ScrollingBackgroundQuads(const SpriteSource& s, float offset, float alpha) {
  const float uR = s.textureWidth > 0 ? s.width / s.textureWidth - 0.01f : 0;
  const float vB = s.textureHeight > 0 ? s.height / s.textureHeight : 0;
  std::array<SpriteQuad, 2> out;
  // Two copies side by side: offset 100 gives 100..740 and -540..100, so offsets from 0 to 640
  // leave no gap across the screen.
  const float lefts[2] = {offset, offset - 640};
  for (int i = 0; i < 2; ++i) {
    Corners c = Box(lefts[i], 0, lefts[i] + 640, 480);
    out[i] = Finish(s, c, 1.0f, 0.01f, uR, 0, vB, 0, alpha, 0xFFFFFF, 0);
  }
  return out;
}

std::vector<SpriteQuad> WaveSpriteQuads(const SpriteSource& s, float z, const float* P, const float* rgba, float k,
                                        float phase, float phaseStep, float amplitude) {
  std::vector<SpriteQuad> out;
  // A strip height of 0 or less would never end the loop below.
  if (!(k > 0)) return out;
  const float W = s.width, H = s.height;
  const float px = P ? P[0] : 0, py = P ? P[1] : 0;
  // Values past 1 wrap and are not clamped: 1.5 gives 382, kept as 126. Going through a signed
  // integer first keeps small negative values defined.
  auto byte = [](float f) { return static_cast<std::uint32_t>(static_cast<std::int64_t>(f * 255.0f)) & 0xFF; };
  const std::uint32_t colour = byte(rgba[3]) << 24 | byte(rgba[0]) << 16 | byte(rgba[1]) << 8 | byte(rgba[2]);
  // Plain textures map rows through the texture's size; an atlas sprite maps them into its
  // own coordinate range.
  auto vAt = [&](float row) {
    if (s.atlas) return H > 0 ? s.vTop + (s.vBottom - s.vTop) * row / H : s.vTop;
    return s.textureHeight > 0 ? row / s.textureHeight : 0.0f;
  };
  for (int i = 0;; ++i) {
    const float t = static_cast<float>(i) * k;
    // No strip runs past the bottom: height 10 with k 3 gives strips at 0, 3 and 6.
    if (!(t < H - k)) break;
    // Phases are in degrees. From phase 0 with a step of 90 and amplitude 8, the strips shift by
    // about 0, 8, 0 and -8 pixels.
    const float shift = amplitude * std::sin((phase + static_cast<float>(i) * phaseStep) * kPi / 180.0f);
    Corners c = Box(px - W / 2 + shift, py - H / 2 + t, px + W / 2 + shift, py - H / 2 + t + k);
    SpriteQuad q = Finish(s, c, z, s.uLeft, s.uRight, vAt(t), vAt(t + k), 0, 1, 0, 0);
    // Replaces the colour that Finish made from alpha 1 and rgb 0.
    for (QuadCorner& corner : q.corners) corner.colour = colour;
    out.push_back(std::move(q));
  }
  return out;
}
