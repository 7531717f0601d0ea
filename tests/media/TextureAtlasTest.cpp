// The atlas set: loading once, remembering failures, textures made on first use, and the
// fallback to plain textures when an atlas is missing.
#include <gtest/gtest.h>

#include "app/Archive.h"
#include "media/TextureAtlas.h"
#include "tests/support/TestSupport.h"
#include "tools/common/AtlasWriter.h"

namespace {

class FakeService : public SpriteTextureService {
 public:
  std::vector<std::string> made, bound;
  std::vector<SpriteQuad> quads;
  std::map<std::string, std::pair<float, float>> plain;  // name -> image size (texture 64 x 64)
  void CreateFromMemory(const std::string& name, ByteBuffer) override { made.push_back(name); }
  // The name is recorded before the lookup, so bound also holds requests that failed. On failure
  // the four outputs are left as they were, which lets a test see whether a caller's sizes stay
  // untouched.
  bool BindPlain(const std::string& name, float* w, float* h, float* tw, float* th) override {
    bound.push_back(name);
    auto it = plain.find(name);
    if (it == plain.end()) return false;
    *w = it->second.first;
    *h = it->second.second;
    *tw = 64;
    *th = 64;
    return true;
  }
  void QueueQuad(const SpriteQuad& q) override { quads.push_back(q); }
};

class TextureAtlasTest : public ::testing::Test {
 protected:
  testsupport::ScratchFolder folder_{true};
  testsupport::ScopedQuietDiagnostics quiet_;
  FakeService service_;
  // Declared after service_ because it keeps a pointer to it: members are destroyed in reverse
  // order, so the service outlives the atlases.
  TextureAtlas atlases_{&service_};
  void SetUp() override {
    // Dropped before and after each test, so that no archive instance carries over from a
    // neighbouring test.
    Archive::DestroyInstance();
    // After the two names come the texture range (left, right, top, bottom) and then the pixel
    // edges (left, top, right, bottom). The last four are edges, not a size: b.png runs from 20 to
    // 40 and is therefore 20 wide.
    const AtlasSprite a{"a.png", "p00.png", 0, 0.5f, 0, 0.25f, 0, 0, 20, 10};
    const AtlasSprite b{"b.png", "p00.png", 0.5f, 1, 0, 0.25f, 20, 0, 40, 10};
    // Both sprites share one page, which is what lets a test see that it is made once. Its two
    // bytes are no real picture; that is enough because the fake service ignores the contents.
    const auto bytes = EncodeAtlas({a, b}, {{"p00.png", {'x', 'y'}}});
    folder_.Write("qarn.utx", std::string(bytes.begin(), bytes.end()));
  }
  void TearDown() override { Archive::DestroyInstance(); }
};

TEST_F(TextureAtlasTest, LoadsOnceAndRemembersFailures) {
  AtlasFile* a = atlases_.GetAtlas("qarn.utx");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(atlases_.GetAtlas("qarn.utx"), a);
  EXPECT_EQ(atlases_.GetAtlas("mapdata.utx"), nullptr);
  // A valid atlas now exists under the name that failed, so a null answer below can only come from
  // the remembered failure.
  folder_.Write("mapdata.utx", testsupport::ReadAll(folder_.Native("qarn.utx")));
  EXPECT_EQ(atlases_.GetAtlas("mapdata.utx"), nullptr);  // not retried
}

TEST_F(TextureAtlasTest, AtlasSpritesMakeTheirPageOnceAndDraw) {
  const float p[2] = {100, 100};
  EXPECT_EQ(atlases_.DrawWholeSpriteAtDepth("qarn.utx", "a.png", 5, 0.4f, p, nullptr, 0, 1, 0xFFFFFF, 0), 0.4f);
  // A second sprite on the same page: made must still hold one entry, while two quads are queued.
  atlases_.DrawWholeSpriteAtDepth("qarn.utx", "b.png", 0, 0.4f, p, nullptr, 0, 1, 0xFFFFFF, 0);
  EXPECT_EQ(service_.made, std::vector<std::string>{"p00.png"});
  ASSERT_EQ(service_.quads.size(), 2u);
  EXPECT_EQ(service_.quads[0].texture, "p00.png");
  EXPECT_EQ(service_.quads[0].corners[0].x, 100);
  // Corner 3 is the bottom right one: the point's 100 plus the sprite's width of 20.
  EXPECT_EQ(service_.quads[0].corners[3].x, 120);
  EXPECT_FLOAT_EQ(service_.quads[1].corners[0].u, 0.5f);
  EXPECT_TRUE(service_.bound.empty());
  // Starting from -1 shows that both sizes are really written.
  float w = -1, h = -1;
  atlases_.GetSpriteSize("qarn.utx", "b.png", &w, &h);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);
}

// Occurrences of text in what was printed.
int CountOf(const std::string& printed, const std::string& text) {
  int n = 0;
  // The search resumes one character after each match, so overlapping matches count too: "aa"
  // occurs twice in "aaa".
  for (std::size_t at = printed.find(text); at != std::string::npos; at = printed.find(text, at + 1)) ++n;
  return n;
}

TEST_F(TextureAtlasTest, MissingSpriteDrawsNothingAndSaysSoOnce) {
  const float p[2] = {100, 100};
  const float dest[4] = {100, 100, 140, 180};  // a sized destination: the quad that once showed white
  const std::string printed = testsupport::PrintedDiagnostics([&] {
    // Twelve draws of none.png through four methods and three of absent.png must give one message
    // per name, so the memory of what was reported is shared by the methods and lasts across
    // frames.
    for (int frame = 0; frame < 3; ++frame) {
      atlases_.DrawWholeSpriteAtDepth("qarn.utx", "none.png", 0, 0.4f, p, nullptr, 0, 1, 0xFFFFFF, 0);
      atlases_.DrawCroppedSpriteAtDepth("qarn.utx", "none.png", 0, 0.4f, nullptr, dest, nullptr, 0, 1, 0xFFFFFF, 0);
      atlases_.DrawSpriteCentreOrCornerAtDepth("qarn.utx", "none.png", 0.4f, p, nullptr, nullptr, 0, 1, 0, 0);
      const float rgba[4] = {1, 1, 1, 1};
      atlases_.DrawWaveSprite("qarn.utx", "none.png", 0.4f, p, rgba, 2, 0, 10, 3);
      atlases_.DrawWholeSpriteAtDepth("gone.utx", "absent.png", 0, 0.4f, p, nullptr, 0, 1, 0xFFFFFF, 0);
    }
  });
  EXPECT_TRUE(service_.quads.empty());
  EXPECT_EQ(CountOf(printed, "none.png"), 1) << printed;
  EXPECT_EQ(CountOf(printed, "absent.png"), 1) << printed;
  // With the atlas present but the sprite found nowhere, the sizes are set to 0. This differs from
  // a missing atlas, where they keep their old values.
  float w = 7, h = 7;
  atlases_.GetSpriteSize("qarn.utx", "none.png", &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST_F(TextureAtlasTest, NameTheAtlasLacksIsDrawnFromAPictureOfItsOwn) {
  service_.plain["own.png"] = {30, 20};
  const float p[2] = {50, 50};
  atlases_.DrawWholeSpriteAtDepth("qarn.utx", "own.png", 5, 0.7f, p, nullptr, 0, 1, 0xFFFFFF, 0);
  ASSERT_EQ(service_.quads.size(), 1u);
  EXPECT_EQ(service_.quads[0].texture, "own.png");
  // The width comes from the plain picture: 50 + 30 = 80.
  EXPECT_EQ(service_.quads[0].corners[3].x, 80);
  float w = 0, h = 0;
  atlases_.GetSpriteSize("qarn.utx", "own.png", &w, &h);
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 20);
}

TEST_F(TextureAtlasTest, MissingAtlasFallsBackToPlainTextures) {
  service_.plain["plain.png"] = {30, 20};
  const float p[2] = {50, 50};
  EXPECT_EQ(atlases_.DrawWholeSpriteAtDepth("gone.utx", "plain.png", 5, 0.7f, p, nullptr, 0, 1, 0xFFFFFF, 0), 0.7f);
  ASSERT_EQ(service_.quads.size(), 1u);
  EXPECT_EQ(service_.quads[0].texture, "plain.png");
  EXPECT_EQ(service_.quads[0].corners[3].x, 80);
  // The picture fills only part of its 64 x 64 texture, so the right edge lies at 30/64, not at 1.
  EXPECT_FLOAT_EQ(service_.quads[0].corners[3].u, 30.0f / 64);
  // Neither atlas nor picture: nothing drawn, the depth still answered, sizes untouched.
  EXPECT_EQ(atlases_.DrawSpriteCentreOrCornerAtDepth("gone.utx", "absent.png", 0.3f, p, nullptr, nullptr, 0, 1, 0, 0),
            0.3f);
  EXPECT_EQ(service_.quads.size(), 1u);
  float w = 7, h = 8;
  atlases_.GetSpriteSize("gone.utx", "absent.png", &w, &h);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 8);
  atlases_.GetSpriteSize("gone.utx", "plain.png", &w, &h);
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 20);
}

TEST_F(TextureAtlasTest, ScrollingBackgroundAlwaysUsesThePlainPicture) {
  // The atlas also holds an a.png, so the texture name tells the two sources apart: the atlas
  // sprite would be drawn from p00.png.
  service_.plain["a.png"] = {64, 48};
  const float offset = 0;
  atlases_.DrawScrollingBackground("qarn.utx", "a.png", 0.9f, &offset, 1);
  ASSERT_EQ(service_.quads.size(), 2u);
  EXPECT_EQ(service_.quads[0].texture, "a.png");
}

// The drawers of a single atlas (the tile map draws from "mapdata.utx" so): the atlas record
// gives texture, size and coordinates, each embedded page is made once whichever drawer
// comes first, and the call's depth, colour and blend reach every corner.
class SingleAtlasDrawers : public ::testing::Test {
 protected:
  FakeService service_;
  AtlasFile atlas_;
  void SetUp() override {
    const AtlasSprite a{"a.png", "p00.png", 0, 0.5f, 0, 0.25f, 0, 0, 20, 10};
    // This sprite names a page that is not embedded, so the atlas knows its size and coordinates
    // but has no bytes to make the texture from.
    const AtlasSprite loose{"loose.png", "elsewhere.png", 0.25f, 0.75f, 0.5f, 1, 0, 0, 8, 4};
    // A fatal failure in SetUp keeps the test body from running, so no test draws from an unparsed
    // atlas.
    ASSERT_TRUE(atlas_.Parse(EncodeAtlas({a, loose}, {{"p00.png", {'x', 'y'}}}), "single.utx"));
  }
  static void ExpectCorners(const SpriteQuad& q, float left, float top, float right, float bottom) {
    // Corners run top left, top right, bottom left, bottom right, so x alternates while y changes
    // halfway.
    const float xs[4] = {left, right, left, right}, ys[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(q.corners[i].x, xs[i]) << "corner " << i;
      EXPECT_FLOAT_EQ(q.corners[i].y, ys[i]) << "corner " << i;
    }
  }
};

TEST_F(SingleAtlasDrawers, NothingIsDrawnOrMadeWithoutAService) {
  const float p[2] = {10, 10};
  EXPECT_EQ(atlas_.DrawSprite("a.png", SpriteDraw{5, 0.2f, p}), 0.2f);
  EXPECT_EQ(atlas_.DrawSpriteCentreOrCorner("a.png", 0.3f, p, nullptr, nullptr, 0, 1, 0xFFFFFF, 0), 0.3f);
  // Without a service, even a null point and a null destination are accepted and the depth comes
  // back.
  EXPECT_EQ(atlas_.DrawSpriteInRect("a.png", 0, 0.4f, nullptr, nullptr, nullptr, 0, 1, 0xFFFFFF, 0), 0.4f);
  // The page is still made once a service is connected.
  EXPECT_FALSE(atlas_.TextureMade("p00.png"));
  atlas_.SetService(&service_);
  atlas_.DrawSprite("a.png", SpriteDraw{5, 0.2f, p});
  EXPECT_EQ(service_.made, std::vector<std::string>{"p00.png"});
}

TEST_F(SingleAtlasDrawers, EachDrawerUsesTheAtlasRecord) {
  atlas_.SetService(&service_);
  const float p[2] = {100, 50};
  // The part is given as fractions of the sprite, not pixels: half of 20 pixels is 10, and half of
  // the texture range 0 to 0.5 ends at 0.25.
  const float leftHalf[4] = {0, 0, 0.5f, 1};
  const float dest[4] = {10, 20, 70, 40};
  SpriteDraw draw{5, 0.25f, p, leftHalf};
  draw.alpha = 0.5f;
  draw.rgb = 0x102030;
  draw.blend = 2;
  EXPECT_EQ(atlas_.DrawSprite("a.png", draw), 0.25f);
  // The first point is null and the second is given, which selects the top-left corner; a point in
  // the first place centres the sprite instead.
  EXPECT_EQ(atlas_.DrawSpriteCentreOrCorner("a.png", 0.35f, nullptr, p, nullptr, 0, 0.5f, 0x102030, 2), 0.35f);
  EXPECT_EQ(atlas_.DrawSpriteInRect("a.png", 0, 0.45f, nullptr, dest, nullptr, 0, 0.5f, 0x102030, 2), 0.45f);
  EXPECT_EQ(service_.made, std::vector<std::string>{"p00.png"});  // once for the three
  EXPECT_TRUE(service_.bound.empty());                            // never a plain texture
  ASSERT_EQ(service_.quads.size(), 3u);

  // Left half of the 20 x 10 sprite, flags 5: its top-left corner on the point.
  ExpectCorners(service_.quads[0], 100, 50, 110, 60);
  EXPECT_FLOAT_EQ(service_.quads[0].corners[1].u, 0.25f);
  // Top-left point: the whole sprite's top-left corner on it.
  ExpectCorners(service_.quads[1], 100, 50, 120, 60);
  EXPECT_FLOAT_EQ(service_.quads[1].corners[1].u, 0.5f);
  // Destination rectangle: the whole sprite stretched into it.
  ExpectCorners(service_.quads[2], 10, 20, 70, 40);
  const float depths[3] = {0.25f, 0.35f, 0.45f};
  for (int i = 0; i < 3; ++i) {
    const SpriteQuad& q = service_.quads[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(q.texture, "p00.png");
    EXPECT_EQ(q.type, 2u);
    EXPECT_FLOAT_EQ(q.corners[0].u, 0);
    EXPECT_FLOAT_EQ(q.corners[0].v, 0);
    EXPECT_FLOAT_EQ(q.corners[3].v, 0.25f);
    for (const QuadCorner& c : q.corners) {
      EXPECT_FLOAT_EQ(c.z, depths[i]);
      // Alpha fills the top byte: 0.5 * 255 is 127.5, cut down to 127 or 0x7F, above the colour
      // 0x102030.
      EXPECT_EQ(c.colour, 0x7F102030u);
    }
  }
}

TEST_F(SingleAtlasDrawers, MissingSpritesAndTexturesThatAreNotEmbedded) {
  atlas_.SetService(&service_);
  const float p[2] = {30, 30};
  const float dest[4] = {0, 0, 40, 80};
  // A texture file the atlas does not hold is the texture manager's to load by name.
  atlas_.DrawSpriteCentreOrCorner("loose.png", 0.5f, p, nullptr, nullptr, 0, 1, 0xFFFFFF, 0);
  // A sprite the atlas lacks draws nothing from any drawer, and is reported once.
  const std::string printed = testsupport::PrintedDiagnostics([&] {
    for (int frame = 0; frame < 2; ++frame) {
      atlas_.DrawSprite("none.png", SpriteDraw{0, 0.5f, p});
      atlas_.DrawSpriteCentreOrCorner("none.png", 0.5f, nullptr, p, nullptr, 0, 1, 0xFFFFFF, 0);
      atlas_.DrawSpriteInRect("none.png", 0, 0.5f, nullptr, dest, nullptr, 0, 1, 0xFFFFFF, 0);
      const float rgba[4] = {1, 1, 1, 1};
      atlas_.DrawWaveSprite("none.png", 0.5f, p, rgba, 2, 0, 10, 3);
    }
  });
  EXPECT_EQ(CountOf(printed, "none.png"), 1) << printed;
  EXPECT_NE(printed.find("single.utx"), std::string::npos) << printed;
  // The one sprite drawn needs neither call: its page is not embedded, so there is nothing to
  // make, and its size comes from the atlas record, so no plain picture is asked for.
  EXPECT_TRUE(service_.made.empty());
  EXPECT_TRUE(service_.bound.empty());
  ASSERT_EQ(service_.quads.size(), 1u);
  EXPECT_EQ(service_.quads[0].texture, "elsewhere.png");
  // The 8 x 4 sprite is centred on (30, 30), reaching 4 to each side and 2 up and down.
  ExpectCorners(service_.quads[0], 26, 28, 34, 32);
  EXPECT_FLOAT_EQ(service_.quads[0].corners[3].u, 0.75f);
}

}  // namespace
