// Atlas sprites and Japanese text drawn through the real GPU path (texture manager, draw
// queue, OpenGL) and read back from the back buffer; needs a display (runs under xvfb-run).
// The picture of the main scene is kept as pictures-and-text.png in the test temp folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "app/Archive.h"
#include "media/DrawRecord.h"
#include "media/GpuSpriteServices.h"
#include "media/Graphics.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"
#include "media/TextureManager.h"
#include "platform/Image.h"
#include "platform/PngImage.h"
#include "platform/Window.h"
#include "tests/support/GpuWindowTest.h"
#include "tests/support/TestSupport.h"
#include "tools/common/AtlasWriter.h"

namespace {

using namespace spriteflags;

struct Rgb {
  int r, g, b;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGreen{0, 200, 0};
constexpr Rgb kRed{220, 0, 0};
constexpr Rgb kBlue{0, 0, 220};
constexpr Rgb kYellow{220, 220, 0};
constexpr Rgb kGrey{128, 128, 128};

platform::RgbaImage Solid(int w, int h, Rgb c) {
  platform::RgbaImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.At(x, y);
      p[0] = static_cast<std::uint8_t>(c.r), p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.b), p[3] = 255;
    }
  return img;
}

// 40 x 40 in four colours: red top left, blue top right, green bottom left, grey bottom
// right, so that each mirror bit shows which halves were exchanged.
platform::RgbaImage Quarters() {
  platform::RgbaImage img = Solid(40, 40, kRed);
  const Rgb colours[4] = {kRed, kBlue, kGreen, kGrey};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const Rgb c = colours[(y >= 20) * 2 + (x >= 20)];
      std::uint8_t* p = img.At(x, y);
      p[0] = static_cast<std::uint8_t>(c.r), p[1] = static_cast<std::uint8_t>(c.g),
      p[2] = static_cast<std::uint8_t>(c.b);
    }
  return img;
}

class PicturesAndTextGpuTest : public testsupport::GpuWindowTest {
 protected:
  void SetUp() override {
    GpuWindowTest::SetUp();
    if (IsSkipped()) return;
    Archive::DestroyInstance();
    g_ = Graphics::Instance();
    g_->SetTextureFilter(Graphics::kFilterPoint);
  }
  void TearDown() override { Archive::DestroyInstance(); }

  void Render() {
    g_->RenderFrame(1);
    ASSERT_TRUE(g_->ReadBackBuffer(&frame_));
    ASSERT_EQ(frame_.size(), 640u * 480u * 4u);
  }
  Rgb Pixel(int x, int y) const {
    const std::uint8_t* p = &frame_[(static_cast<std::size_t>(y) * 640 + x) * 4];
    return {p[0], p[1], p[2]};
  }
  void ExpectPixel(int x, int y, Rgb want, const std::string& what) const {
    const Rgb got = Pixel(x, y);
    EXPECT_TRUE(std::abs(got.r - want.r) <= 8 && std::abs(got.g - want.g) <= 8 && std::abs(got.b - want.b) <= 8)
        << what << " at (" << x << ", " << y << "): got " << got.r << "," << got.g << "," << got.b << " want " << want.r
        << "," << want.g << "," << want.b;
  }
  // Pixels whose three channels are all above 200 (white text) inside [x0, x1) x [y0, y1).
  int BrightPixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgb p = Pixel(x, y);
        n += p.r > 200 && p.g > 200 && p.b > 200;
      }
    return n;
  }
  // Pixels that are neither black nor nearly so inside [x0, x1) x [y0, y1).
  int LitPixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgb p = Pixel(x, y);
        n += p.r > 8 || p.g > 8 || p.b > 8;
      }
    return n;
  }
  void KeepScreenshot(const std::string& name) const {
    const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
    EXPECT_TRUE(platform::WritePng(path, 640, 480, frame_)) << path;
    std::printf("screenshot: %s\n", path.c_str());
  }

  testsupport::ScopedQuietDiagnostics quiet_;
  Graphics* g_ = nullptr;
  std::vector<std::uint8_t> frame_;
  testsupport::ScratchFolder folder_{true};
};

TEST_F(PicturesAndTextGpuTest, AtlasSpritesAndTextOnScreen) {
  std::string error;
  ASSERT_TRUE(WriteAtlas(
      folder_.Native("pt.utx"),
      {{"green.png", Solid(20, 20, kGreen)}, {"quarters.png", Quarters()}, {"bar.png", Solid(40, 10, kYellow)}},
      "pt_page", &error))
      << error;
  // The sample set's own atlas, loaded as the game loads it: a loose file in the working folder.
  const std::string sample = std::string(QARN_BINARY_DIR) + "/sample-data/qarn.utx";
  ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
  std::filesystem::copy_file(sample, folder_.Native("qarn.utx"));

  GpuSpriteServices* gpu = GpuSpriteServices::Instance();
  TextureAtlas atlases(gpu);
  ASSERT_NE(atlases.GetAtlas("pt.utx"), nullptr);
  ASSERT_NE(atlases.GetAtlas("qarn.utx"), nullptr);
  auto draw = [&](const char* sprite, std::uint32_t flags, float x, float y, const float* scale = nullptr,
                  float rotation = 0) {
    const float p[2] = {x, y};
    atlases.DrawWholeSpriteAtDepth("pt.utx", sprite, flags, 0.5f, p, scale, rotation, 1, 0xFFFFFF, 0);
  };
  // Row 1: the three anchors, then scale 2 centred and scale 2 with flags 5 (the atlas path
  // centres the doubled quad and moves it by half the unscaled size only).
  const float twice[2] = {2, 2};
  draw("green.png", kLeft | kTop, 100, 100);
  draw("green.png", kRight | kBottom, 200, 100);
  draw("green.png", 0, 300, 100);
  draw("green.png", 0, 400, 100, twice);
  draw("green.png", kLeft | kTop, 500, 100, twice);
  // Row 2: the four-coloured picture plain, mirrored left-right, top-bottom and both; the bar
  // turned a quarter.
  draw("quarters.png", 0, 100, 200);
  draw("quarters.png", kMirrorX, 200, 200);
  draw("quarters.png", kMirrorY, 300, 200);
  draw("quarters.png", kMirrorX | kMirrorY, 400, 200);
  draw("bar.png", 0, 500, 200, nullptr, std::numbers::pi_v<float> / 2);
  // A sample picture: the yellow disc "star.png" (FFE040), centred.
  const float starAt[2] = {580, 200};
  atlases.DrawWholeSpriteAtDepth("qarn.utx", "star.png", 0, 0.5f, starAt, nullptr, 0, 1, 0xFFFFFF, 0);

  // Two lines of text, top-left anchored, in front of the sprites.
  TextRenderer text(nullptr, gpu);
  text.SetPageFormat(512, 512, 32);
  const float textAt[2] = {40, 300};
  const TextSize size =
      text.DrawText("魔王の城へようこそ\n勇者の剣と盾", 0.3f, kLeft | kTop, textAt, 1, 0xFFFFFF, 0, nullptr);
  ASSERT_GT(size.width, 0);
  const TextLayout* layout = text.CachedLayout("魔王の城へようこそ\n勇者の剣と盾");
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->runs.size(), 2u);

  Render();
  KeepScreenshot("pictures-and-text.png");

  // Anchors: the colour is on the anchored side of the point and not on the other.
  ExpectPixel(103, 103, kGreen, "flags 5: below right of the point");
  ExpectPixel(117, 117, kGreen, "flags 5: far corner");
  ExpectPixel(97, 97, kBlack, "flags 5: above left of the point");
  ExpectPixel(122, 110, kBlack, "flags 5: past the width");
  ExpectPixel(197, 97, kGreen, "flags 10: above left of the point");
  ExpectPixel(183, 83, kGreen, "flags 10: far corner");
  ExpectPixel(203, 103, kBlack, "flags 10: below right of the point");
  ExpectPixel(178, 90, kBlack, "flags 10: past the width");
  ExpectPixel(300, 100, kGreen, "centred");
  ExpectPixel(292, 92, kGreen, "centred, near the corner");
  ExpectPixel(287, 100, kBlack, "centred, left of it");
  ExpectPixel(313, 100, kBlack, "centred, right of it");
  // Scale 2: 40 x 40 about the point.
  ExpectPixel(383, 83, kGreen, "scale 2, corner");
  ExpectPixel(376, 100, kBlack, "scale 2, outside");
  ExpectPixel(500 - 7, 100 - 7, kGreen, "scale 2 with flags 5 reaches above left of the point");
  ExpectPixel(527, 127, kGreen, "scale 2 with flags 5, far corner");
  ExpectPixel(487, 100, kBlack, "scale 2 with flags 5, past the near edge");
  ExpectPixel(533, 110, kBlack, "scale 2 with flags 5, past the far edge");
  // Mirrors: quarters sampled 10 px from the centre in each direction.
  struct Case {
    int x;
    Rgb topLeft, topRight, bottomLeft, bottomRight;
    const char* what;
  };
  const Case cases[] = {
      {100, kRed, kBlue, kGreen, kGrey, "unmirrored"},
      {200, kBlue, kRed, kGrey, kGreen, "mirrored left-right"},
      {300, kGreen, kGrey, kRed, kBlue, "mirrored top-bottom"},
      {400, kGrey, kGreen, kBlue, kRed, "mirrored both ways"},
  };
  for (const Case& c : cases) {
    ExpectPixel(c.x - 10, 190, c.topLeft, std::string(c.what) + ", top left");
    ExpectPixel(c.x + 10, 190, c.topRight, std::string(c.what) + ", top right");
    ExpectPixel(c.x - 10, 210, c.bottomLeft, std::string(c.what) + ", bottom left");
    ExpectPixel(c.x + 10, 210, c.bottomRight, std::string(c.what) + ", bottom right");
  }
  // Turned a quarter: 10 wide and 40 high instead of 40 x 10.
  ExpectPixel(500, 183, kYellow, "turned bar, upper end");
  ExpectPixel(500, 217, kYellow, "turned bar, lower end");
  ExpectPixel(512, 200, kBlack, "turned bar, where the unturned one would reach");
  ExpectPixel(580, 200, {0xFF, 0xE0, 0x40}, "sample star");

  // Text: bright pixels in each drawn line's band, none beside or below the text.
  const int lineHeight = static_cast<int>(layout->runs[0].height / 2);
  const int firstWidth = static_cast<int>(layout->runs[0].width / 2);
  const int secondWidth = static_cast<int>(layout->runs[1].width / 2);
  ASSERT_GT(firstWidth, secondWidth);
  EXPECT_GT(BrightPixels(40, 300, 40 + firstWidth, 300 + lineHeight), 100) << "first line";
  EXPECT_GT(BrightPixels(40, 300 + lineHeight, 40 + secondWidth, 300 + 2 * lineHeight), 60) << "second line";
  EXPECT_EQ(BrightPixels(40 + secondWidth + 2, 300 + lineHeight + 2, 620, 300 + 2 * lineHeight), 0)
      << "after the end of the shorter second line";
  EXPECT_EQ(BrightPixels(0, 300 + 2 * lineHeight + 2, 640, 480), 0) << "below the text";
  EXPECT_EQ(BrightPixels(0, 290, 38, 300 + 2 * lineHeight), 0) << "left of the text";
  EXPECT_EQ(BrightPixels(40 + firstWidth + 2, 290, 640, 300 + lineHeight), 0) << "right of the first line";
}

TEST_F(PicturesAndTextGpuTest, TextSpillingOntoASecondPageDrawsFromBothPages) {
  GpuSpriteServices* gpu = GpuSpriteServices::Instance();
  TextRenderer text(nullptr, gpu);
  // Pages of two and a half rows: the third line of the text no longer fits and opens a
  // second page. Each line is wider than half a page, so no two lines share a row.
  text.SetPageFormat(256, text.LineHeight() * 5 / 2, 32);
  const std::string message = "勇者の剣\n魔王の城\n宝箱の鍵";
  const float at[2] = {100, 100};
  text.DrawText(message, 0.3f, kLeft | kTop, at, 1, 0xFFFFFF, 0, nullptr);
  const TextLayout* layout = text.CachedLayout(message);
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->runs.size(), 3u);
  ASSERT_EQ(text.Pages().size(), 2u) << "the layout must spill for this test to mean anything";
  EXPECT_EQ(layout->runs[0].page, layout->runs[1].page);
  EXPECT_NE(layout->runs[1].page, layout->runs[2].page);
  for (const auto& [name, page] : text.Pages()) {
    const TextureEntry* e = TextureManager::Instance()->Find(name);
    ASSERT_TRUE(e && e->texture) << "page texture " << name;
  }
  Render();
  KeepScreenshot("text-over-two-pages.png");
  const int h = static_cast<int>(layout->runs[0].height / 2);
  for (int i = 0; i < 3; ++i) {
    const int w = static_cast<int>(layout->runs[i].width / 2);
    EXPECT_GT(BrightPixels(100, 100 + i * h, 100 + w, 100 + (i + 1) * h), 60)
        << "line " << i + 1 << " from page " << layout->runs[i].page;
  }
  EXPECT_EQ(BrightPixels(0, 100 + 3 * h + 2, 640, 480), 0) << "below the text";

  // Both page textures really hold their lines: read them back from the GPU.
  for (const TextRun& run : layout->runs) {
    const TextureEntry* e = TextureManager::Instance()->Find(run.page);
    ASSERT_TRUE(e && e->texture);
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(g_->Device()->ReadTexture(e->texture, e->textureWidth, e->textureHeight, &px));
    int opaque = 0;
    for (int y = static_cast<int>(run.y); y < static_cast<int>(run.y + run.height); ++y)
      for (int x = static_cast<int>(run.x); x < static_cast<int>(run.x + run.width); ++x)
        opaque += px[(static_cast<std::size_t>(y) * e->textureWidth + x) * 4 + 3] == 255;
    EXPECT_GT(opaque, 100) << "page " << run.page << " row at " << run.y;
  }
}

// A picture above the GPU's largest texture is refused by name and then drawn as absent:
// neither a blank quad nor anything else appears where it would have been.
TEST_F(PicturesAndTextGpuTest, PictureAboveTheLargestTextureIsRefusedAndDrawsNothing) {
  platform::GpuDevice* device = g_->Device();
  ASSERT_GE(device->MaxTextureSize(), 1024) << "asked of the GPU when the device was made";
  device->SetTextureSizeLimit(64);
  struct Limit {
    platform::GpuDevice* device;
    ~Limit() { device->SetTextureSizeLimit(0); }
  } restore{device};
  ASSERT_EQ(device->MaxTextureSize(), 64);

  std::string error;
  ASSERT_TRUE(WriteAtlas(folder_.Native("big.utx"),
                         {{"wide.png", Solid(100, 20, kGreen)}, {"small.png", Solid(20, 20, kGreen)}}, "big_page",
                         &error, 128))
      << error;
  GpuSpriteServices* gpu = GpuSpriteServices::Instance();
  TextureAtlas atlases(gpu);
  ASSERT_NE(atlases.GetAtlas("big.utx"), nullptr);
  // Straight through the texture manager: a 100 x 20 picture needs a 128-wide texture.
  auto png = platform::EncodePng(Solid(100, 20, kRed));
  ASSERT_TRUE(png);
  std::string printed = testsupport::PrintedDiagnostics([&] {
    EXPECT_EQ(TextureManager::Instance()->CreateFromMemory("toowide.png", ByteBuffer::CopyOf(png->data(), png->size())),
              0);
  });
  EXPECT_EQ(TextureManager::Instance()->Find("toowide.png"), nullptr);
  EXPECT_NE(printed.find("toowide.png is 100 x 20"), std::string::npos) << printed;
  EXPECT_NE(printed.find("64 x 64"), std::string::npos) << printed;

  // Through the atlas: its single page of 128 x 32 does not fit, so neither sprite shows.
  printed = testsupport::PrintedDiagnostics([&] {
    for (int frame = 0; frame < 2; ++frame) {
      g_->ClearDrawQueue();
      const float at[2] = {100, 100}, other[2] = {300, 100};
      atlases.DrawWholeSpriteAtDepth("big.utx", "wide.png", 0, 0.5f, at, nullptr, 0, 1, 0xFFFFFF, 0);
      atlases.DrawWholeSpriteAtDepth("big.utx", "small.png", 0, 0.5f, other, nullptr, 0, 1, 0xFFFFFF, 0);
      Render();
    }
  });
  EXPECT_EQ(LitPixels(0, 0, 640, 480), 0) << "a refused picture draws nothing";
  EXPECT_NE(printed.find("big_page00.png is 128 x 32"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("big_page00.png"), printed.rfind("big_page00.png")) << "said once: " << printed;
}

// A frame that made no picture of its own makes the next page of a loaded atlas ahead of its
// first draw; a frame that made one on demand makes none ahead. The page drawn later is the
// same picture.
TEST_F(PicturesAndTextGpuTest, PagesNoDrawAskedForAreMadeAheadInFramesThatMadeNone) {
  std::string error;
  ASSERT_TRUE(WriteAtlas(folder_.Native("two.utx"),
                         {{"green.png", Solid(40, 40, kGreen)}, {"red.png", Solid(40, 40, kRed)}}, "two_page", &error,
                         64))
      << error;
  TextureAtlas atlases(GpuSpriteServices::Instance());
  AtlasFile* atlas = atlases.GetAtlas("two.utx");
  ASSERT_NE(atlas, nullptr);
  ASSERT_EQ(atlas->EmbeddedFiles().size(), 2u) << "a page for each picture";
  const std::string greenPage = atlas->Sprites().at("green.png").textureFile;
  const std::string redPage = atlas->Sprites().at("red.png").textureFile;
  ASSERT_NE(greenPage, redPage);
  const float at[2] = {100, 100};
  g_->ClearDrawQueue();
  atlases.DrawWholeSpriteAtDepth("two.utx", "green.png", 0, 0.5f, at, nullptr, 0, 1, 0xFFFFFF, 0);
  Render();
  EXPECT_FALSE(atlas->TextureMade(redPage)) << "the frame made its own page";
  g_->ClearDrawQueue();
  Render();
  EXPECT_TRUE(atlas->TextureMade(redPage));
  const TextureEntry* made = TextureManager::Instance()->Find(redPage);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->texture, 0u);
  g_->ClearDrawQueue();
  atlases.DrawWholeSpriteAtDepth("two.utx", "red.png", 0, 0.5f, at, nullptr, 0, 1, 0xFFFFFF, 0);
  Render();
  ExpectPixel(110, 110, kRed, "the page made ahead");
}

// Pictures over the budget: the one bound longest ago is put away (never one of this frame or
// the last), and drawing it makes it again from its bytes, the same picture as before.
TEST_F(PicturesAndTextGpuTest, PicturesOverTheBudgetArePutAwayAndMadeAgainWhenDrawn) {
  TextureManager::DestroyInstance();  // none of the other cases' pictures
  TextureManager* textures = TextureManager::Instance();
  constexpr std::size_t kOne = 64 * 64 * 4;
  textures->SetPictureBudget(2 * kOne);
  struct Budget {
    TextureManager* textures;
    ~Budget() { textures->SetPictureBudget(TextureManager::kDefaultPictureBudget); }
  } restore{textures};
  auto make = [&](const char* name, Rgb colour) {
    auto png = platform::EncodePng(Solid(64, 64, colour));
    ASSERT_TRUE(png);
    ASSERT_EQ(textures->CreateFromMemory(name, ByteBuffer::CopyOf(png->data(), png->size())), 1);
  };
  auto draw = [&](const char* name) {
    g_->ClearDrawQueue();
    DrawRecord r;
    r.texture = name;
    const float corners[4][4] = {{100, 100, 0, 0}, {164, 100, 1, 0}, {100, 164, 0, 1}, {164, 164, 1, 1}};
    for (int i = 0; i < 4; ++i) {
      r.vertices[i].x = corners[i][0];
      r.vertices[i].y = corners[i][1];
      r.vertices[i].z = 0.5f;
      r.vertices[i].colour = 0xFFFFFFFFu;
      r.vertices[i].u = corners[i][2];
      r.vertices[i].v = corners[i][3];
    }
    g_->QueueSprite(r);
    Render();
  };
  make("red.png", kRed);
  draw("red.png");
  draw("red.png");
  make("green.png", kGreen);
  draw("green.png");
  make("blue.png", kBlue);  // red was last drawn two frames ago: it goes
  EXPECT_EQ(textures->Find("red.png")->texture, 0u);
  EXPECT_NE(textures->Find("green.png")->texture, 0u) << "drawn in the last frame";
  EXPECT_EQ(textures->PictureBytes(), 2 * kOne);

  draw("red.png");
  ExpectPixel(132, 132, kRed, "the picture made again");
  const TextureEntry* red = textures->Find("red.png");
  EXPECT_NE(red->texture, 0u);
  EXPECT_EQ(red->imageWidth, 64);
  EXPECT_EQ(red->textureWidth, 64);
  EXPECT_EQ(textures->Find("green.png")->texture, 0u) << "now the one bound longest ago";
  EXPECT_EQ(textures->PictureBytes(), 2 * kOne);
  for (const char* name : {"red.png", "green.png", "blue.png"}) textures->Release(name);
  EXPECT_EQ(textures->PictureBytes(), 0u);
}

// The figure sheets missing from an atlas: the figures draw nothing (they once drew white
// columns, a quad sized by its destination without a texture) and each name is said once.
// Plain coloured quads, which name no texture, still draw.
TEST_F(PicturesAndTextGpuTest, MissingSpriteDrawsNoQuadAndIsReportedOnce) {
  std::string error;
  ASSERT_TRUE(WriteAtlas(folder_.Native("nofig.utx"), {{"green.png", Solid(20, 20, kGreen)}}, "nofig_page", &error))
      << error;
  GpuSpriteServices* gpu = GpuSpriteServices::Instance();
  TextureAtlas atlases(gpu);
  const std::string printed = testsupport::PrintedDiagnostics([&] {
    for (int frame = 0; frame < 3; ++frame) {
      g_->ClearDrawQueue();
      for (int member = 0; member < 4; ++member) {
        const float source[4] = {0, 0, 32, 48};
        const float dest[4] = {100.0f + member * 60, 200, 148.0f + member * 60, 300};
        atlases.DrawCroppedSpriteAtDepth("nofig.utx", "01.png", 0, 0.5f, source, dest, nullptr, 0, 1, 0xFFFFFF, 0);
      }
      // A record naming a texture nobody has: dropped at the draw queue too.
      DrawRecord named;
      named.texture = "nowhere.png";
      DrawRecord plain;
      const float corners[4][2] = {{500, 400}, {520, 400}, {500, 420}, {520, 420}};
      for (int i = 0; i < 4; ++i) {
        for (DrawRecord* r : {&named, &plain}) {
          r->vertices[i].x = corners[i][0] - (r == &named ? 400 : 0);
          r->vertices[i].y = corners[i][1];
          r->vertices[i].z = 0.5f;
          r->vertices[i].colour = 0xFFFFFFFFu;
        }
      }
      g_->QueueSprite(named);
      g_->QueueSprite(plain);
      Render();
    }
  });
  KeepScreenshot("missing-figures.png");
  EXPECT_EQ(LitPixels(0, 0, 640, 390), 0) << "no quad where the figures would stand";
  EXPECT_EQ(LitPixels(90, 390, 130, 430), 0) << "no quad for a record whose texture is absent";
  EXPECT_EQ(BrightPixels(500, 400, 520, 420), 400) << "an untextured quad is a plain white one";
  EXPECT_NE(printed.find("01.png"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("01.png"), printed.rfind("01.png")) << "said once: " << printed;
}

// Two texts laid side by side on one page, drawn magnified under linear filtering: each
// quad's edge samples half a texel past its line, which must be the page's transparent
// gutter, never the neighbour's glyph. The pixels just outside each quad stay untouched, and
// the texels round each line on the GPU's page are transparent.
TEST_F(PicturesAndTextGpuTest, TextsSharingAPageKeepTheirNeighboursOutUnderLinearFiltering) {
  g_->SetTextureFilter(Graphics::kFilterLinear);
  struct Point {
    Graphics* g;
    ~Point() { g->SetTextureFilter(Graphics::kFilterPoint); }
  } restore{g_};
  GpuSpriteServices* gpu = GpuSpriteServices::Instance();
  FontDesc font;
  font.border = 1;  // the border stamp reaches right and down past each glyph
  font.borderColour = 0xFFFFFF;
  TextRenderer text(&font, gpu);
  text.SetPageFormat(512, 512, 32);
  const char* const texts[] = {"国j", "jＷ", "■g"};
  const float scale[2] = {4, 4};  // quads twice the page's pixels: magnified, so the edges blend
  struct Placed {
    const TextRun* run;
    int left, top, right, bottom;  // the quad on screen
  };
  std::vector<Placed> placed;
  float y = 10;
  for (const char* t : texts) {
    const float at[2] = {20, y};
    text.DrawText(t, 0.3f, kLeft | kTop, at, 1, 0xFFFFFF, 0, scale);
    const TextLayout* layout = text.CachedLayout(t);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->runs.size(), 1u);
    const TextRun& run = layout->runs[0];
    placed.push_back(
        {&run, 20, static_cast<int>(y), 20 + static_cast<int>(run.width * 2), static_cast<int>(y + run.height * 2)});
    y += run.height * 2 + 20;
  }
  ASSERT_EQ(placed[0].run->page, placed[1].run->page) << "the texts must share a page";
  ASSERT_EQ(placed[0].run->y, placed[1].run->y) << "and a row, side by side";
  ASSERT_LT(placed.back().bottom, 480);
  Render();
  KeepScreenshot("texts-sharing-a-page.png");

  for (const Placed& p : placed) {
    SCOPED_TRACE("line at page x " + std::to_string(static_cast<int>(p.run->x)));
    ASSERT_LT(p.right + 3, 640);
    EXPECT_GT(BrightPixels(p.left, p.top, p.right, p.bottom), 100) << "the text itself";
    // Just outside the quad: two pixels all round.
    EXPECT_EQ(LitPixels(p.left - 3, p.top - 3, p.right + 3, p.top), 0) << "above";
    EXPECT_EQ(LitPixels(p.left - 3, p.bottom, p.right + 3, p.bottom + 3), 0) << "below";
    EXPECT_EQ(LitPixels(p.left - 3, p.top, p.left, p.bottom), 0) << "left";
    EXPECT_EQ(LitPixels(p.right, p.top, p.right + 3, p.bottom), 0) << "right";
  }
  // The page as the GPU holds it: the ring of texels round each line is transparent.
  const TextureEntry* e = TextureManager::Instance()->Find(placed[0].run->page);
  ASSERT_TRUE(e && e->texture);
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(g_->Device()->ReadTexture(e->texture, e->textureWidth, e->textureHeight, &px));
  for (const Placed& p : placed) {
    if (p.run->page != placed[0].run->page) continue;
    const int x0 = static_cast<int>(p.run->x), y0 = static_cast<int>(p.run->y);
    const int x1 = x0 + static_cast<int>(p.run->width), y1 = y0 + static_cast<int>(p.run->height);
    int lit = 0;
    for (int ty = y0 - 1; ty <= y1; ++ty)
      for (int tx = x0 - 1; tx <= x1; ++tx) {
        if (tx >= x0 && tx < x1 && ty >= y0 && ty < y1) continue;
        const int wx = (tx + e->textureWidth) % e->textureWidth, wy = (ty + e->textureHeight) % e->textureHeight;
        lit += px[(static_cast<std::size_t>(wy) * e->textureWidth + wx) * 4 + 3] != 0;
      }
    EXPECT_EQ(lit, 0) << "texels round the line at (" << x0 << ", " << y0 << ")";
  }
}

}  // namespace
