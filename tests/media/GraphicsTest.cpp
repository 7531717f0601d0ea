// Rendering through the GPU device (needs a display: runs under xvfb-run).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/Graphics.h"
#include "media/TextureManager.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "tests/support/GpuWindowTest.h"
#include "tests/support/TestSupport.h"

namespace {

// Queues quads on the Graphics singleton, renders a frame into the 640 x 480 window and compares
// pixels read back from it. Quad builds the records, GraphicsTest supplies the device and four
// shared textures, and ExpectPixel does the comparing. Smaller depths lie in front, and the queue
// outlives RenderFrame, so a test drawing a second scene clears it first. The two tests at the end
// need no device.
struct Rgb {
  int r, g, b;
};

// Goes through a file because WritePng writes to a path. The bytes are read before the scratch
// folder goes out of scope.
std::string PngBytes(int w, int h, const std::vector<std::uint8_t>& rgba) {
  testsupport::ScratchFolder dir;
  std::string path = dir.Native("t.png");
  EXPECT_TRUE(platform::WritePng(path, w, h, rgba));
  return testsupport::ReadAll(path);
}

std::string SolidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  std::vector<std::uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
  return PngBytes(w, h, px);
}

void AddTexture(const std::string& name, const std::string& png) {
  ASSERT_EQ(TextureManager::Instance()->CreateFromMemory(name, ByteBuffer::CopyOf(png.data(), png.size())), 1);
}

// Corners run top left, top right, bottom left, bottom right, so 1 and 3 are the right-hand ones.
// Colours are alpha, red, green, blue from the high byte down: 0xFF285078 is opaque 40, 80, 120.
// Both coordinate sets span the whole texture, so a mask lines up with the picture.
DrawRecord Quad(float x0, float y0, float x1, float y1, float z, std::uint32_t colour, const std::string& tex = "",
                std::uint32_t type = 0, std::uint8_t alpha = 255, const std::string& mask = "") {
  DrawRecord r;
  r.texture = tex;
  r.secondaryTexture = mask;
  r.type = type;
  r.alpha = alpha;
  const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    DrawVertex& v = r.vertices[i];
    v.x = xs[i], v.y = ys[i], v.z = z, v.colour = colour;
    v.u = v.u2 = us[i];
    v.v = v.v2 = vs[i];
  }
  return r;
}

class GraphicsTest : public testsupport::GpuWindowTest {
 protected:
  static void SetUpTestSuite() {
    GpuWindowTest::SetUpTestSuite();
    // Without a display there is no device to create textures on, and the tests skip themselves in
    // SetUp.
    if (!DeviceReady()) return;
    AddTexture("tex.png", SolidPng(4, 4, 200, 100, 50, 255));
    AddTexture("dark.png", SolidPng(4, 4, 100, 50, 25, 255));
    AddTexture("mask.png", SolidPng(4, 4, 0, 0, 0, 128));
    AddTexture("white.png", SolidPng(4, 4, 255, 255, 255, 255));
  }
  void SetUp() override {
    GpuWindowTest::SetUp();
    // A skip in the base class returns only from the base's SetUp, so it has to be checked again
    // before the device is used.
    if (IsSkipped()) return;
    g = Graphics::Instance();
    // The filter is state of the shared Graphics object, and one test changes it.
    g->SetTextureFilter(Graphics::kFilterLinear);
  }
  // Reads the whole frame for each call. Pixels are four bytes in rows of 640, so (40, 40) starts
  // at byte 102560; x and y must lie inside the window.
  Rgb Pixel(int x, int y) {
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(g->ReadBackBuffer(&rgba));
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 640 + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // The tolerance of 3 absorbs rounding and the fact that alpha 0x80 is 128/255, not a half: 200
  // over 40 gives 120.3, where the test expects 120.
  void ExpectPixel(int x, int y, Rgb want, const char* what) {
    Rgb got = Pixel(x, y);
    EXPECT_NEAR(got.r, want.r, 3) << what;
    EXPECT_NEAR(got.g, want.g, 3) << what;
    EXPECT_NEAR(got.b, want.b, 3) << what;
  }

  Graphics* g = nullptr;
};

// Turns a computed channel into a byte, clamping first because the frame can't hold values below 0
// or above 1.
int Channel(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// One frame shows all types side by side, 80 pixels apart. The depths decide the drawing order,
// far to near: type 2 at 0.4 comes just before type 1 at 0.3.
TEST_F(GraphicsTest, EveryBlendTypeAtSeveralDepths) {
  const Rgb bg{40, 80, 120};
  g->QueueSprite(Quad(0, 0, 640, 480, 1.0f, 0xFF285078u));
  // type 0: texture x vertex colour, half alpha over the background
  g->QueueSprite(Quad(0, 0, 80, 80, 0.5f, 0x80FFFFFFu, "tex.png"));
  // type 0 masked: threshold 0 shows the mask's alpha (half), threshold 255 shows all
  g->QueueSprite(Quad(80, 0, 160, 80, 0.6f, 0xFFFFFFFFu, "tex.png", 0, 0, "mask.png"));
  g->QueueSprite(Quad(160, 0, 240, 80, 0.7f, 0xFFFFFFFFu, "tex.png", 0, 255, "mask.png"));
  // type 1: grey by the dot product; the vertex colour is replaced. It is drawn right after
  // the inverting batch and must not inherit that batch's blend.
  g->QueueSprite(Quad(240, 0, 320, 80, 0.3f, 0xFF0000FFu, "tex.png", 1));
  // type 2: colour squared, inverting blend
  g->QueueSprite(Quad(320, 0, 400, 80, 0.4f, 0xFF808080u, "tex.png", 2));
  // type 4: texel squared x 4
  g->QueueSprite(Quad(400, 0, 480, 80, 0.2f, 0xFF000000u, "dark.png", 4));
  // type 3: not drawn
  g->QueueSprite(Quad(480, 0, 560, 80, 0.1f, 0xFFFFFFFFu, "tex.png", 3));
  g->RenderFrame(1);

  ExpectPixel(40, 40, {(200 + 40) / 2, (100 + 80) / 2, (50 + 120) / 2}, "plain, half alpha");
  ExpectPixel(120, 40, {(200 + 40) / 2, (100 + 80) / 2, (50 + 120) / 2}, "masked, threshold 0");
  ExpectPixel(200, 40, {200, 100, 50}, "masked, threshold 255");
  // The weights are the bytes B2, 69 and E1, shifted like the texel by a half. For 200, 100, 50
  // the result is about -0.2, which Channel clamps to 0, so the expected grey is black.
  auto dot = [](double r, double gg, double b) {
    return 4 *
           ((r - 0.5) * (0xB2 / 255.0 - 0.5) + (gg - 0.5) * (0x69 / 255.0 - 0.5) + (b - 0.5) * (0xE1 / 255.0 - 0.5));
  };
  int grey = Channel(dot(200 / 255.0, 100 / 255.0, 50 / 255.0));
  ExpectPixel(280, 40, {grey, grey, grey}, "grey");
  // The background is scaled by 1 - 0.252, giving about 30, 60, 90. The texture's own colour plays
  // no part.
  double sq = (128 / 255.0) * (128 / 255.0);
  ExpectPixel(360, 40,
              {Channel(bg.r / 255.0 * (1 - sq)), Channel(bg.g / 255.0 * (1 - sq)), Channel(bg.b / 255.0 * (1 - sq))},
              "inverting");
  // About 157, 39 and 10. The black vertex colour must have no effect, or the quad would come out
  // black.
  ExpectPixel(440, 40,
              {Channel(4 * std::pow(100 / 255.0, 2)), Channel(4 * std::pow(50 / 255.0, 2)),
               Channel(4 * std::pow(25 / 255.0, 2))},
              "brightened");
  ExpectPixel(520, 40, bg, "type 3 is not drawn");
}

TEST_F(GraphicsTest, DepthOrderAndEqualDepths) {
  // Equal depths: the record queued first ends on top.
  g->QueueSprite(Quad(0, 0, 100, 100, 0.5f, 0xFFFF0000u));
  g->QueueSprite(Quad(50, 0, 150, 100, 0.5f, 0xFF00FF00u));
  // Smaller depth is in front whatever the queueing order.
  g->QueueSprite(Quad(200, 0, 300, 100, 0.2f, 0xFF0000FFu));
  // Queued after the front record and still hidden by it at x = 275, where the two overlap.
  g->QueueSprite(Quad(250, 0, 350, 100, 0.8f, 0xFFFFFFFFu));
  // A full-screen flash at depth 0 covers everything behind it.
  g->QueueSprite(Quad(400, 0, 640, 100, 0.0f, 0xFFFFFF00u));
  g->QueueSprite(Quad(400, 0, 640, 100, 0.01f, 0xFF00FFFFu));
  g->RenderFrame(1);
  ExpectPixel(75, 50, {255, 0, 0}, "first queued on top");
  ExpectPixel(125, 50, {0, 255, 0}, "second where alone");
  ExpectPixel(275, 50, {0, 0, 255}, "front record");
  ExpectPixel(325, 50, {255, 255, 255}, "back record where alone");
  ExpectPixel(500, 50, {255, 255, 0}, "depth 0 overlay");
}

TEST_F(GraphicsTest, AQuadSlopingInDepthMeetsTheOthersPixelByPixel) {
  // Depth 0.2 at the left edge to 0.8 at the right: in front of the flat quad at 0.5 on the
  // left half only, though the record's depth (its first corner) puts it in front overall.
  DrawRecord slope = Quad(0, 0, 200, 100, 0.2f, 0xFFFF0000u);
  // Depth is 0.26 at x = 20 and 0.74 at x = 180, crossing the flat quad's 0.5 at x = 100. Sorting
  // whole records can't give that picture; it takes a depth test for each pixel.
  slope.vertices[1].z = slope.vertices[3].z = 0.8f;
  g->QueueSprite(Quad(0, 0, 200, 100, 0.5f, 0xFF0000FFu));
  g->QueueSprite(slope);
  g->RenderFrame(1);
  ExpectPixel(20, 50, {255, 0, 0}, "sloping quad in front");
  ExpectPixel(180, 50, {0, 0, 255}, "flat quad in front");
}

TEST_F(GraphicsTest, UntexturedQuadsOfOneBatchBlendUnlessAllAreOpaque) {
  // Both untextured records fall into one batch; the translucent one must still blend.
  g->QueueSprite(Quad(0, 0, 640, 480, 1.0f, 0xFF0000FFu));
  g->QueueSprite(Quad(0, 0, 100, 100, 0.5f, 0xFFFF0000u));
  g->QueueSprite(Quad(100, 0, 200, 100, 0.4f, 0x80FFFFFFu));
  // Alone in its batch: an opaque untextured quad covers what lies behind it exactly.
  g->QueueSprite(Quad(300, 0, 400, 100, 0.3f, 0xFF00FF00u));
  // Depth 0.35 lies between 0.4 and 0.3, so in drawing order this textured quad separates the
  // green one from the translucent one and leaves it alone in its batch.
  g->QueueSprite(Quad(300, 0, 400, 100, 0.35f, 0xFFFFFFFFu, "tex.png"));
  g->RenderFrame(1);
  ExpectPixel(50, 50, {255, 0, 0}, "opaque");
  ExpectPixel(150, 50, {128, 128, 255}, "translucent beside it");
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(g->ReadBackBuffer(&rgba));
  const std::uint8_t* p = &rgba[(50 * 640 + 350) * 4];
  // Compared exactly, alpha included: an opaque quad must replace what is behind it, without the
  // rounding a blend could add.
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0, 255, 0, 255})) << "opaque over a texture";
}

TEST_F(GraphicsTest, EmptyQueueClearsToTheClearColourAndInactiveKeepsThePicture) {
  g->clearColour = 0xFF336699u;
  g->RenderFrame(1);
  ExpectPixel(10, 10, {0x33, 0x66, 0x99}, "clear colour");
  g->active = 0;
  // Both the new clear colour and the white quad would change the pixel, so the old picture
  // surviving shows that neither the clear nor the draw took place.
  g->clearColour = 0xFF000000u;
  g->QueueSprite(Quad(0, 0, 640, 480, 0.5f, 0xFFFFFFFFu));
  g->RenderFrame(1);
  ExpectPixel(10, 10, {0x33, 0x66, 0x99}, "inactive: nothing rendered");
}

TEST_F(GraphicsTest, BatchesFollowRunsOfEqualTextures) {
  for (int i = 0; i < 8; ++i) {
    // Depth rises by 0.01 per quad, so sorting keeps neighbours together. Alternating textures
    // make eight runs; in the second round four and four make two.
    g->QueueSprite(
        Quad(i * 10.0f, 0, i * 10.0f + 10, 10, 0.1f + i * 0.01f, 0xFFFFFFFFu, i % 2 ? "tex.png" : "dark.png"));
  }
  g->RenderFrame(0);
  EXPECT_EQ(g->DrawCallsOfLastFrame(), 8);
  // Without this the first eight quads would still be queued and add to the second count.
  g->ClearDrawQueue();
  for (int i = 0; i < 8; ++i) {
    g->QueueSprite(
        Quad(i * 10.0f, 0, i * 10.0f + 10, 10, 0.1f + i * 0.01f, 0xFFFFFFFFu, i < 4 ? "tex.png" : "dark.png"));
  }
  g->RenderFrame(0);
  EXPECT_EQ(g->DrawCallsOfLastFrame(), 2);
}

TEST_F(GraphicsTest, CaptureLandsInTheTopLeftOfTheEffectTexture) {
  TextureManager* tm = TextureManager::Instance();
  // Larger than the frame on both sides, so there is room to check that the capture leaves the
  // rest alone.
  ASSERT_EQ(tm->CreateTexture("EFFECTTEXTUREOUT", 1024, 1024, 0), 1);
  g->clearColour = 0xFF102030u;
  g->QueueSprite(Quad(0, 0, 100, 50, 0.5f, 0xFFFF8000u));
  ASSERT_EQ(g->CaptureFrameToTexture("EFFECTTEXTUREOUT"), 0);
  TextureEntry* e = tm->Find("EFFECTTEXTUREOUT");
  ASSERT_NE(e, nullptr);
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(g->Device()->ReadTexture(e->texture, 1024, 1024, &px));
  auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * 1024 + x) * 4]; };
  EXPECT_EQ(at(10, 10)[0], 255);  // the quad, top rows on top
  EXPECT_EQ(at(10, 10)[1], 128);
  EXPECT_EQ(at(10, 100)[2], 0x30);  // the clear colour inside 640x480
  // The last pixel of the frame, to show that the capture reaches its far corner.
  EXPECT_EQ(at(639, 479)[0], 0x10);
  EXPECT_EQ(at(700, 10)[3], 0);  // outside the frame the texture is untouched
  EXPECT_EQ(at(10, 600)[3], 0);
  tm->Release("EFFECTTEXTUREOUT");
}

TEST_F(GraphicsTest, TextureFilterSwitchesAtOnce) {
  std::vector<std::uint8_t> px = {0, 0, 0, 255, 255, 255, 255, 255};  // black, white
  AddTexture("pair.png", PngBytes(2, 1, px));
  // The 2x1 picture occupies the left half of a 2x1 texture; stretch it over 64 pixels.
  g->QueueSprite(Quad(0, 0, 64, 8, 0.5f, 0xFFFFFFFFu, "pair.png"));
  g->SetTextureFilter(Graphics::kFilterPoint);
  g->RenderFrame(1);
  // The first texel covers pixels 0 to 31, so point sampling gives pure black at 20. Linear
  // sampling mixes between texel centres at 16 and 48: (20.5 - 16) / 32 of white, about 36.
  int pointLeft = Pixel(20, 4).r;
  g->SetTextureFilter(Graphics::kFilterLinear);
  // Draws the same queued quad again; only the filter has changed.
  g->RenderFrame(1);
  int linearLeft = Pixel(20, 4).r;
  EXPECT_EQ(pointLeft, 0);
  EXPECT_GT(linearLeft, 20);
}

TEST_F(GraphicsTest, TextureManagerSizesAndReferences) {
  TextureManager* tm = TextureManager::Instance();
  AddTexture("odd.png", SolidPng(100, 60, 1, 2, 3, 255));
  TextureEntry* e = tm->Find("odd.png");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->imageWidth, 100);
  EXPECT_EQ(e->imageHeight, 60);
  // Texture sides are rounded up to powers of two, 100 to 128 and 60 to 64, while the picture's
  // own size is kept beside them.
  EXPECT_EQ(e->textureWidth, 128);
  EXPECT_EQ(e->textureHeight, 64);
  EXPECT_EQ(tm->SetTexture("", 0), nullptr);
  EXPECT_EQ(tm->CreateTexture("page", 512, 512, 0), 1);
  // Creating an existing name again succeeds and adds a reference, so it takes two releases before
  // the texture is gone.
  EXPECT_EQ(tm->CreateTexture("page", 512, 512, 0), 1);
  tm->Release("page");
  EXPECT_NE(tm->Find("page"), nullptr);
  tm->Release("page");
  EXPECT_EQ(tm->Find("page"), nullptr);
  // Releasing an unknown name must simply do nothing.
  tm->Release("no such texture");
  EXPECT_EQ(tm->FindOrLoad("folder\\no such picture.png"), nullptr);
  EXPECT_EQ(BareFileName("a\\b/c.png"), "c.png");
}

TEST(BareFileNameTest, FoldersGoAndTrailBytesStay) {
  const struct {
    const char* path;
    const char* bare;
  } cases[] = {
      {"a\\b/c.png", "c.png"},      {"C:pic.png", "pic.png"},
      {"表.png", "表.png"},  // 95 5C: the trail byte is no folder separator
      {"絵\\ソ表.png", "ソ表.png"}, {"folder/", ""},
  };
  // Looking for the last 5C byte alone would cut 表.png down to .png; the scan has to step over
  // two-byte characters. A drive's colon also ends the folder part, and a path ending in a
  // separator leaves an empty name.
  for (const auto& c : cases) EXPECT_EQ(BareFileName(c.path), c.bare) << c.path;
}

// Each layer adds 0.05 to 0.5, so layer 5 gives 0.75 and layer 30 is held at 1.0. The other three
// arguments add only 0.0001605 here, far less than one layer, so the tolerance has to be as fine
// as 1e-6.
TEST(SpriteDepthTest, LayersAndSubLayers) {
  EXPECT_FLOAT_EQ(ComputeSpriteDepth(0, 0, 0, 0), 0.5f);
  EXPECT_FLOAT_EQ(ComputeSpriteDepth(10, 0, 0, 0), 1.0f);
  EXPECT_NEAR(ComputeSpriteDepth(5, 3, 2, 1), 0.7501605f, 1e-6);
  EXPECT_FLOAT_EQ(ComputeSpriteDepth(30, 0, 0, 0), 1.0f);
}

}  // namespace
