// Quads of the sprite drawers on both paths: an atlas sprite and a plain texture of the
// same 20 x 10 picture (the plain texture padded to 32 x 16).
#include <gtest/gtest.h>

#include <cmath>

#include "media/SpriteGeometry.h"

namespace {

const AtlasSprite kSprite{"s.png", "page.png", 0.25f, 0.5f, 0.5f, 0.75f, 64, 32, 84, 42};

SpriteSource Atlas() { return AtlasSpriteSource(kSprite); }
SpriteSource Plain() { return PlainSpriteSource("s.png", 20, 10, 32, 16); }

struct Box {
  float left, top, right, bottom;
};

// The quad's corners must form an axis-aligned box in the order TL, TR, BL, BR.
Box BoxOf(const SpriteQuad& q) {
  const auto& c = q.corners;
  EXPECT_FLOAT_EQ(c[0].y, c[1].y);
  EXPECT_FLOAT_EQ(c[2].y, c[3].y);
  EXPECT_FLOAT_EQ(c[0].x, c[2].x);
  EXPECT_FLOAT_EQ(c[1].x, c[3].x);
  return {c[0].x, c[0].y, c[3].x, c[3].y};
}

void ExpectBox(const SpriteQuad& q, Box want) {
  Box b = BoxOf(q);
  EXPECT_NEAR(b.left, want.left, 1e-4);
  EXPECT_NEAR(b.top, want.top, 1e-4);
  EXPECT_NEAR(b.right, want.right, 1e-4);
  EXPECT_NEAR(b.bottom, want.bottom, 1e-4);
}

TEST(SpriteGeometry, AnchorsAndScaleOnBothPaths) {
  const float p[2] = {100, 50};
  const float two[2] = {2, 2};
  struct Case {
    const char* what;
    std::uint32_t flags;
    const float* scale;
    Box atlas, plain;
  };
  const Case cases[] = {
      {"centre", 0, nullptr, {90, 45, 110, 55}, {90, 45, 110, 55}},
      {"centre (3 and 12 mean centre too)", 15, nullptr, {90, 45, 110, 55}, {90, 45, 110, 55}},
      {"left and top", 5, nullptr, {100, 50, 120, 60}, {100, 50, 120, 60}},
      {"right and bottom", 10, nullptr, {80, 40, 100, 50}, {80, 40, 100, 50}},
      {"left only", 1, nullptr, {100, 45, 120, 55}, {100, 45, 120, 55}},
      {"bottom only", 8, nullptr, {90, 40, 110, 50}, {90, 40, 110, 50}},
      // The plain path scales the anchor shift with the quad; the atlas path moves the
      // doubled quad by half the unscaled size only.
      {"left and top, doubled", 5, two, {90, 45, 130, 65}, {100, 50, 140, 70}},
      {"centre, doubled", 0, two, {80, 40, 120, 60}, {80, 40, 120, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteDraw d;
    d.flags = c.flags;
    d.point = p;
    d.scale = c.scale;
    d.z = 0.25f;
    const SpriteQuad a = MainSpriteQuad(Atlas(), d);
    const SpriteQuad b = MainSpriteQuad(Plain(), d);
    ExpectBox(a, c.atlas);
    ExpectBox(b, c.plain);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(a.corners[i].z, 0.25f);
      EXPECT_EQ(b.corners[i].z, 0.25f);
    }
    EXPECT_EQ(a.texture, "page.png");
    EXPECT_EQ(b.texture, "s.png");
  }
}

TEST(SpriteGeometry, TextureCoordinatesMirrorsAndParts) {
  struct Case {
    const char* what;
    std::uint32_t flags;
    const float* sub;
    float uTL, vTL, uBR, vBR;  // atlas path
  };
  const float leftHalf[4] = {0, 0, 0.5f, 1};
  const Case cases[] = {
      {"whole", 0, nullptr, 0.25f, 0.5f, 0.5f, 0.75f},
      {"mirror left-right", spriteflags::kMirrorX, nullptr, 0.5f, 0.5f, 0.25f, 0.75f},
      {"mirror up-down", spriteflags::kMirrorY, nullptr, 0.25f, 0.75f, 0.5f, 0.5f},
      {"both mirrors: turned in texture space", spriteflags::kMirrorX | spriteflags::kMirrorY, nullptr, 0.5f, 0.75f,
       0.25f, 0.5f},
      {"left half", 0, leftHalf, 0.25f, 0.5f, 0.375f, 0.75f},
  };
  const float p[2] = {100, 50};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteDraw d;
    d.flags = c.flags;
    d.point = p;
    d.subRect = c.sub;
    const SpriteQuad q = MainSpriteQuad(Atlas(), d);
    EXPECT_FLOAT_EQ(q.corners[0].u, c.uTL);
    EXPECT_FLOAT_EQ(q.corners[0].v, c.vTL);
    EXPECT_FLOAT_EQ(q.corners[3].u, c.uBR);
    EXPECT_FLOAT_EQ(q.corners[3].v, c.vBR);
    EXPECT_FLOAT_EQ(q.corners[1].u, c.uBR);
    EXPECT_FLOAT_EQ(q.corners[2].v, c.vBR);
  }
  // The mirror does not move the quad; the plain path's coordinates stop at the image.
  SpriteDraw d;
  d.point = p;
  d.flags = spriteflags::kMirrorX;
  ExpectBox(MainSpriteQuad(Plain(), d), {90, 45, 110, 55});
  const SpriteQuad plain = MainSpriteQuad(Plain(), d);
  EXPECT_FLOAT_EQ(plain.corners[0].u, 20.0f / 32);
  EXPECT_FLOAT_EQ(plain.corners[3].v, 10.0f / 16);
}

TEST(SpriteGeometry, PartOfASpriteCentredOrInPlace) {
  const float p[2] = {100, 50};
  const float leftHalf[4] = {0, 0, 0.5f, 1};
  for (const SpriteSource& s : {Atlas(), Plain()}) {
    SpriteDraw d;
    d.point = p;
    d.subRect = leftHalf;
    ExpectBox(MainSpriteQuad(s, d), {95, 45, 105, 55});  // half as wide, centred
    d.inPlace = true;
    ExpectBox(MainSpriteQuad(s, d), {90, 45, 100, 55});  // right edge on the point
    d.flags = 5;                                         // in place, the anchor moves by the whole sprite's half size
    ExpectBox(MainSpriteQuad(s, d), {100, 50, 110, 60});
  }
}

TEST(SpriteGeometry, RotationTurnsAboutThePoint) {
  const float p[2] = {100, 50};
  SpriteDraw d;
  d.point = p;
  d.rotation = 3.14159265f / 2;
  for (const SpriteSource& s : {Atlas(), Plain()}) {
    const SpriteQuad q = MainSpriteQuad(s, d);
    // A quarter turn takes the top-left corner (-10, -5) to (5, -10).
    EXPECT_NEAR(q.corners[0].x, 105, 1e-4);
    EXPECT_NEAR(q.corners[0].y, 40, 1e-4);
    EXPECT_NEAR(q.corners[3].x, 95, 1e-4);
    EXPECT_NEAR(q.corners[3].y, 60, 1e-4);
  }
  // Plain path with an anchor: the shifted quad turns with it about the point.
  d.flags = 5;
  const SpriteQuad q = MainSpriteQuad(Plain(), d);
  EXPECT_NEAR(q.corners[0].x, 100, 1e-4);
  EXPECT_NEAR(q.corners[0].y, 50, 1e-4);
  EXPECT_NEAR(q.corners[3].x, 90, 1e-4);
  EXPECT_NEAR(q.corners[3].y, 70, 1e-4);
}

TEST(SpriteGeometry, Colour) {
  EXPECT_EQ(SpriteColour(0.5f, 0x123456), 0x7F123456u);
  EXPECT_EQ(SpriteColour(1.0f, 0xFFFFFF), 0xFFFFFFFFu);
  EXPECT_EQ(SpriteColour(0.0f, 0xFF123456), 0x00123456u);
  EXPECT_EQ(SpriteColour(2.0f, 0), 0xFF000000u);  // held to opaque, not wrapped
  SpriteDraw d;
  d.alpha = 0.5f;
  d.rgb = 0xFF8000;
  d.blend = 2;
  const SpriteQuad q = MainSpriteQuad(Atlas(), d);
  for (const QuadCorner& c : q.corners) EXPECT_EQ(c.colour, 0x7FFF8000u);
  EXPECT_EQ(q.type, 2u);
}

TEST(SpriteGeometry, CentreOrCorner) {
  const float tl[2] = {40, 30};
  const float c[2] = {40, 30};
  for (const SpriteSource& s : {Atlas(), Plain()}) {
    ExpectBox(CentreOrCornerQuad(s, 0.5f, nullptr, tl, nullptr, 0, 1, 0xFFFFFF, 0), {40, 30, 60, 40});
    ExpectBox(CentreOrCornerQuad(s, 0.5f, c, nullptr, nullptr, 0, 1, 0xFFFFFF, 0), {30, 25, 50, 35});
    ExpectBox(CentreOrCornerQuad(s, 0.5f, nullptr, nullptr, nullptr, 0, 1, 0xFFFFFF, 0), {-10, -5, 10, 5});
    const float two[2] = {2, 2};  // top-left of the unscaled sprite on the point
    ExpectBox(CentreOrCornerQuad(s, 0.5f, nullptr, tl, two, 0, 1, 0xFFFFFF, 0), {30, 25, 70, 45});
  }
}

TEST(SpriteGeometry, RectangleDrawer) {
  const float r[4] = {4, 2, 14, 7};
  const float dst[4] = {10, 10, 50, 30};
  // Plain path: the source rectangle picks texture coordinates; no destination means the
  // source's size centred on (0, 0); the anchor moves by half the whole image.
  SpriteQuad q = RectSpriteQuad(Plain(), 0, 0.5f, r, nullptr, nullptr, 0, 1, 0xFFFFFF, 0);
  ExpectBox(q, {-5, -2.5f, 5, 2.5f});
  EXPECT_FLOAT_EQ(q.corners[0].u, 4.0f / 32);
  EXPECT_FLOAT_EQ(q.corners[3].u, 14.0f / 32);
  EXPECT_FLOAT_EQ(q.corners[0].v, 2.0f / 16);
  EXPECT_FLOAT_EQ(q.corners[3].v, 7.0f / 16);
  ExpectBox(RectSpriteQuad(Plain(), 5, 0.5f, r, nullptr, nullptr, 0, 1, 0xFFFFFF, 0), {5, 2.5f, 15, 7.5f});
  ExpectBox(RectSpriteQuad(Plain(), 0, 0.5f, r, dst, nullptr, 0, 1, 0xFFFFFF, 0), {10, 10, 50, 30});
  q = RectSpriteQuad(Plain(), spriteflags::kMirrorX, 0.5f, r, dst, nullptr, 0, 1, 0xFFFFFF, 0);
  EXPECT_FLOAT_EQ(q.corners[0].u, 14.0f / 32);
  // Atlas path: the source rectangle picks its part of the sprite's own coordinates and the
  // mirror bits turn it (a sheet cell packed into the atlas); the anchor bits are unused.
  q = RectSpriteQuad(Atlas(), 5 | spriteflags::kMirrorX, 0.5f, r, dst, nullptr, 0, 1, 0xFFFFFF, 0);
  ExpectBox(q, {10, 10, 50, 30});
  EXPECT_FLOAT_EQ(q.corners[0].u, 0.425f);
  EXPECT_FLOAT_EQ(q.corners[1].u, 0.3f);
  EXPECT_FLOAT_EQ(q.corners[0].v, 0.55f);
  EXPECT_FLOAT_EQ(q.corners[3].v, 0.675f);
  ExpectBox(RectSpriteQuad(Atlas(), 0, 0.5f, r, nullptr, nullptr, 0, 1, 0xFFFFFF, 0), {-5, -2.5f, 5, 2.5f});
  // Without a source rectangle the whole sprite is drawn, its own size without a destination.
  q = RectSpriteQuad(Atlas(), 0, 0.5f, nullptr, nullptr, nullptr, 0, 1, 0xFFFFFF, 0);
  ExpectBox(q, {-10, -5, 10, 5});
  EXPECT_FLOAT_EQ(q.corners[0].u, 0.25f);
  EXPECT_FLOAT_EQ(q.corners[3].v, 0.75f);
}

TEST(SpriteGeometry, ScrollingBackground) {
  const SpriteSource s = PlainSpriteSource("bg01.png", 640, 480, 1024, 512);
  const auto q = ScrollingBackgroundQuads(s, 0, 1);
  ExpectBox(q[0], {0, 0, 640, 480});
  ExpectBox(q[1], {-640, 0, 0, 480});
  ExpectBox(ScrollingBackgroundQuads(s, 100, 1)[1], {-540, 0, 100, 480});
  EXPECT_FLOAT_EQ(q[0].corners[0].u, 0.01f);
  EXPECT_FLOAT_EQ(q[0].corners[3].u, 0.625f - 0.01f);
  EXPECT_FLOAT_EQ(q[0].corners[3].v, 480.0f / 512);
  EXPECT_EQ(q[0].corners[0].z, 1.0f);
  EXPECT_EQ(ScrollingBackgroundQuads(s, 0, 0.5f)[0].corners[0].colour, 0x7FFFFFFFu);
}

TEST(SpriteGeometry, WaveStrips) {
  const SpriteSource s = PlainSpriteSource("w.png", 50, 100, 64, 128);
  const float p[2] = {200, 100};
  const float colour[4] = {1, 0.5f, 0, 1};
  auto strips = WaveSpriteQuads(s, 0.3f, p, colour, 10, 0, 0, 0);
  ASSERT_EQ(strips.size(), 9u);  // tops 0..80; the band from row 90 stays undrawn
  for (std::size_t i = 0; i < strips.size(); ++i) {
    ExpectBox(strips[i], {175, 50 + 10.0f * i, 225, 60 + 10.0f * i});  // amplitude 0: lined up
    EXPECT_FLOAT_EQ(strips[i].corners[0].v, 10.0f * i / 128);
    EXPECT_FLOAT_EQ(strips[i].corners[3].v, (10.0f * i + 10) / 128);
  }
  EXPECT_EQ(strips[0].corners[0].colour, 0xFFFF7F00u);
  EXPECT_TRUE(WaveSpriteQuads(s, 0.3f, p, colour, 100, 0, 0, 0).empty());
  EXPECT_TRUE(WaveSpriteQuads(s, 0.3f, p, colour, 0, 0, 0, 0).empty());
  EXPECT_TRUE(WaveSpriteQuads(s, 0.3f, p, colour, -5, 0, 0, 0).empty());
  strips = WaveSpriteQuads(s, 0.3f, p, colour, 10, 90, 90, 4);  // sin 90 = 1, sin 180 = 0
  EXPECT_NEAR(strips[0].corners[0].x, 179, 1e-4);
  EXPECT_NEAR(strips[1].corners[0].x, 175, 1e-4);
}

}  // namespace
