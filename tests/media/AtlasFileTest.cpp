// Atlas files: the writer's output read back, the loading order, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/Archive.h"
#include "app/LzssCodec.h"
#include "media/AtlasFile.h"
#include "tests/support/TestSupport.h"
#include "tools/common/ArchiveWriter.h"
#include "tools/common/AtlasWriter.h"

namespace {

// Builds atlas files in memory, hands them to AtlasFile::Parse and checks what the lookups return.
// PackAtlas lays pictures out on pages and EncodeAtlas turns the sprites and pages into file
// bytes; damaged files come from patching those bytes with PutU32 or from wrapping a hand-made
// payload with WrapPayload. An AtlasFile remembers which textures it has made and which absent
// names it was asked for, so the order of calls inside a test matters. The loading suite at the
// end goes through real files and the shared Archive, which it drops around each test.
platform::RgbaImage Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  platform::RgbaImage img(w, h);
  // Blue wraps at 256 (0 + 505 + 505 is stored as 242 in the 506-pixel picture), but neighbouring
  // pixels still differ by one, so a copy shifted by one column or row is noticed at any size.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.At(x, y);
      p[0] = r;
      p[1] = g;
      p[2] = static_cast<std::uint8_t>(b + x + y);  // a gradient shows a misplaced copy
      p[3] = 255;
    }
  return img;
}

// Writes the low byte first: 264 becomes 08 01 00 00. Nothing grows the vector, so at + 4 must not
// exceed its size.
void PutU32(std::vector<char>& v, std::size_t at, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<char>(x >> (8 * i));
}

// An atlas file around a hand-made payload, for payloads the writer would never produce.
std::vector<char> WrapPayload(const std::vector<char>& payload) {
  // An empty atlas supplies a header that passes the identification check; its own payload is cut
  // off and replaced by the one given.
  std::vector<char> file = EncodeAtlas({}, {});
  file.resize(atlasformat::kPayloadOffset);
  LzssCodec codec;
  auto coded = codec.Encode(payload.data(), payload.size());
  // The header holds the payload's unpacked size at 264 and its packed size at 268. Both are
  // rewritten, since they still describe the empty payload.
  PutU32(file, 264, static_cast<std::uint32_t>(payload.size()));
  PutU32(file, 268, static_cast<std::uint32_t>(coded.size()));
  file.insert(file.end(), coded.begin(), coded.end());
  return file;
}

// Keeps diagnostics quiet for as long as a test's fixture lives, since many tests feed the reader
// files it must reject. The aliases give the same fixture two suite names.
class QuietDiagnostics : public ::testing::Test {
 protected:
  testsupport::ScopedQuietDiagnostics quiet_;
};

using AtlasRoundTrip = QuietDiagnostics;

TEST_F(AtlasRoundTrip, PackedPicturesReadBackWithTheirPixels) {
  std::vector<AtlasPicture> pictures = {
      {"剣.png", Filled(20, 10, 200, 0, 0)},
      {"num0000.png", Filled(20, 28, 0, 200, 0)},
      {"大.png", Filled(300, 40, 0, 0, 100)},
      {"特大.png", Filled(506, 506, 50, 50, 0)},  // leaves no room beside or below it: a second page
  };
  AtlasLayout layout;
  std::string error;
  ASSERT_TRUE(PackAtlas(pictures, "t_page", 512, &layout, &error)) << error;
  AtlasFile atlas;
  ASSERT_TRUE(atlas.Parse(EncodeAtlas(layout.sprites, layout.pages), "t.utx"));
  ASSERT_EQ(atlas.Sprites().size(), 4u);

  // Decoded pages by file name, so that each sprite's rectangle can be looked up in the page its
  // textureFile names.
  std::map<std::string, platform::RgbaImage> pages;
  for (const AtlasEmbeddedFile& f : layout.pages) {
    const AtlasFile::Embedded* e = atlas.FindEmbedded(f.name);
    ASSERT_NE(e, nullptr);
    auto img = platform::DecodePng(e->data, e->size);
    ASSERT_TRUE(img);
    // Clearing the lowest set bit leaves zero only for a power of two: 512 & 511 is 0, 300 & 299
    // is 296.
    EXPECT_EQ(img->width & (img->width - 1), 0) << "page width is a power of two";
    EXPECT_EQ(img->height & (img->height - 1), 0) << "page height is a power of two";
    EXPECT_LE(img->width, 512);
    EXPECT_LE(img->height, 512);
    pages[f.name] = *img;
  }
  for (const AtlasPicture& p : pictures) {
    SCOPED_TRACE(p.name);
    const AtlasSprite& s = atlas.FindSprite(p.name);
    EXPECT_EQ(s.Width(), p.image.width);
    EXPECT_EQ(s.Height(), p.image.height);
    const platform::RgbaImage& page = pages.at(s.textureFile);
    // Coordinates are fractions of the whole page, not of the picture: a left edge at 128 on a
    // page 512 wide gives 0.25.
    EXPECT_FLOAT_EQ(s.uLeft, float(s.left) / page.width);
    EXPECT_FLOAT_EQ(s.uRight, float(s.right) / page.width);
    EXPECT_FLOAT_EQ(s.vTop, float(s.top) / page.height);
    EXPECT_FLOAT_EQ(s.vBottom, float(s.bottom) / page.height);
    // Every third pixel in both directions is enough to catch a shifted copy, thanks to the
    // gradient, and keeps the 506 x 506 picture cheap.
    for (int y = 0; y < p.image.height; y += 3)
      for (int x = 0; x < p.image.width; x += 3)
        ASSERT_EQ(std::memcmp(page.At(s.left + x, s.top + y), p.image.At(x, y), 4), 0) << x << "," << y;
  }
  EXPECT_NE(atlas.FindSprite("特大.png").textureFile, atlas.FindSprite("剣.png").textureFile);
}

TEST_F(AtlasRoundTrip, NoPageIsLargerThanTheLimitAndALargerPictureIsRefusedByName) {
  struct Case {
    int maxPage, width, height;
    int page;  // the page side written; 0: refused
  };
  const Case cases[] = {
      {256, 256, 10, 256}, {256, 257, 10, 0},
      {256, 10, 257, 0},   {300, 256, 1, 256},  // the limit is the largest power of two not above it
      {300, 257, 1, 0},    {1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxPage) + ": " + std::to_string(c.width) + " x " + std::to_string(c.height));
    AtlasLayout layout;
    std::string error;
    const bool packed = PackAtlas({{"wide.png", Filled(c.width, c.height, 9, 9, 9)}}, "p", c.maxPage, &layout, &error);
    ASSERT_EQ(packed, c.page != 0) << error;
    if (!packed) {
      // The message must name the picture and its size, as in "wide.png is 257 x 10", so that
      // whoever packs a set knows which file to shrink.
      EXPECT_NE(error.find("wide.png is " + std::to_string(c.width) + " x " + std::to_string(c.height)),
                std::string::npos)
          << error;
      continue;
    }
    ASSERT_EQ(layout.pages.size(), 1u);
    auto img = platform::DecodePng(layout.pages[0].data.data(), layout.pages[0].data.size());
    ASSERT_TRUE(img);
    // Only the longer side is pinned to the limit; 256 x 10 may go on a page of less height.
    EXPECT_EQ(std::max(img->width, img->height), c.page);
  }
}

// The same pictures in reverse order must give the same bytes, so the layout may not depend on the
// order in which the caller lists them.
TEST_F(AtlasRoundTrip, WriterIsDeterministicAndRefusesDuplicateNames) {
  std::vector<AtlasPicture> pictures = {{"a.png", Filled(5, 5, 1, 2, 3)}, {"b.png", Filled(9, 3, 4, 5, 6)}};
  AtlasLayout one, two;
  std::string error;
  ASSERT_TRUE(PackAtlas(pictures, "p", 64, &one, &error));
  std::reverse(pictures.begin(), pictures.end());
  ASSERT_TRUE(PackAtlas(pictures, "p", 64, &two, &error));
  EXPECT_EQ(EncodeAtlas(one.sprites, one.pages), EncodeAtlas(two.sprites, two.pages));
  // Comes last because the refused call is given layout one again, after its contents have been
  // compared.
  pictures.push_back({"a.png", Filled(1, 1, 0, 0, 0)});
  EXPECT_FALSE(PackAtlas(pictures, "p", 64, &one, &error));
}

TEST_F(AtlasRoundTrip, MissingSpriteMeasuresZeroAndLaterDuplicateWins) {
  AtlasSprite first{"x.png", "tex.png", 0, 1, 0, 1, 0, 0, 10, 10};
  AtlasSprite second{"x.png", "tex.png", 0, 1, 0, 1, 0, 0, 30, 20};
  AtlasFile atlas;
  ASSERT_TRUE(atlas.Parse(EncodeAtlas({first, second}, {}), "d.utx"));  // M = 0 loads
  // Starting at -1 shows that both outputs are written, even for a missing sprite, which measures
  // 0 x 0.
  float w = -1, h = -1;
  atlas.GetSpriteSize("x.png", nullptr, &w, &h);
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 20);
  // Must be asked before the measurement below: looking up an absent name leaves an empty entry
  // behind, after which HasSprite answers true.
  EXPECT_FALSE(atlas.HasSprite("absent.png"));
  atlas.GetSpriteSize("absent.png", nullptr, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(atlas.HasSprite("absent.png"));
  EXPECT_EQ(atlas.FindSprite("absent.png").textureFile, "");
}

TEST_F(AtlasRoundTrip, EmbeddedTextureIsHandedOverOnce) {
  AtlasSprite a{"a.png", "page.png", 0, 1, 0, 1, 0, 0, 4, 4};
  AtlasSprite b{"b.png", "page.png", 0, 1, 0, 1, 0, 0, 2, 2};
  AtlasSprite c{"c.png", "loose.png", 0, 1, 0, 1, 0, 0, 2, 2};
  AtlasFile atlas;
  ASSERT_TRUE(atlas.Parse(EncodeAtlas({a, b, c}, {{"page.png", {'P', 'N', 'G'}}}), "e.utx"));
  std::vector<std::string> made;
  // Records name and bytes together, so one comparison shows which pages were handed over, how
  // often and with what contents.
  auto make = [&](const std::string& name, ByteBuffer data) { made.push_back(name + ":" + std::string(data.view())); };
  float w, h;
  atlas.GetSpriteSize("a.png", make, &w, &h);
  atlas.GetSpriteSize("b.png", make, &w, &h);
  atlas.GetSpriteSize("c.png", make, &w, &h);  // not embedded: left to the texture manager
  EXPECT_EQ(made, std::vector<std::string>{"page.png:PNG"});
  // The callback never ran for loose.png, yet it counts as made, so the atlas won't offer it
  // again.
  EXPECT_TRUE(atlas.TextureMade("loose.png"));
}

// Pages ahead go on from the page drawn last, wrap to the start, make each page once (a page a
// sprite made meanwhile included) and end when all are made.
TEST_F(AtlasRoundTrip, PagesAheadFollowThePageDrawnLastAndWrap) {
  AtlasSprite title{"title.png", "p2.png", 0, 1, 0, 1, 0, 0, 4, 4};
  AtlasSprite shop{"shop.png", "p1.png", 0, 1, 0, 1, 0, 0, 4, 4};
  AtlasFile atlas;
  ASSERT_TRUE(atlas.Parse(
      EncodeAtlas({title, shop},
                  {{"p0.png", {'0'}}, {"p1.png", {'1'}}, {"p2.png", {'2'}}, {"p3.png", {'3'}}, {"p4.png", {'4'}}}),
      "e.utx"));
  std::vector<std::string> made;
  auto make = [&](const std::string& name, ByteBuffer) { made.push_back(name); };
  float w, h;
  // Trace: title makes p2, the next page ahead is p3, shop makes p1; going on from p1 skips p2 and
  // p3 to p4, then wraps to p0. With all five made, the last call returns false.
  atlas.GetSpriteSize("title.png", make, &w, &h);
  ASSERT_TRUE(atlas.MakeNextTexture(make));
  atlas.GetSpriteSize("shop.png", make, &w, &h);
  ASSERT_TRUE(atlas.MakeNextTexture(make));  // after p1: p2 and p3 are made already
  ASSERT_TRUE(atlas.MakeNextTexture(make));
  EXPECT_FALSE(atlas.MakeNextTexture(make));
  EXPECT_EQ(made, (std::vector<std::string>{"p2.png", "p3.png", "p1.png", "p4.png", "p0.png"}));
}

TEST_F(AtlasRoundTrip, NoticeIsASetting) {
  EXPECT_EQ(AtlasIdentification(), "UNIONTEXTURE 1.0.0.0 (C) Qarn sample data set authors");
  EXPECT_EQ(AtlasIdentification().size(), atlasformat::kIdentCompared);
  const std::vector<char> defaultFile = EncodeAtlas({}, {});
  // The notice is the last 32 of the 53 compared characters. It is read anew on each use, so the
  // same default file is refused here and accepted again below.
  setenv(atlasformat::kNoticeVariable, "Another notice, 32 characters ..", 1);
  AtlasFile atlas;
  EXPECT_FALSE(atlas.Parse(defaultFile, "n.utx"));
  EXPECT_TRUE(atlas.Parse(EncodeAtlas({}, {}), "n.utx"));
  setenv(atlasformat::kNoticeVariable, "too short", 1);  // not 32 characters: the default stays
  EXPECT_TRUE(atlas.Parse(defaultFile, "n.utx"));
  // Later tests in this process need the default notice. The checks above are EXPECTs, which don't
  // leave the test on failure, so this line is reached.
  unsetenv(atlasformat::kNoticeVariable);
}

using DamagedAtlas = QuietDiagnostics;

TEST_F(DamagedAtlas, BrokenHeadersAndCountsAreRejected) {
  const AtlasSprite s{"s.png", "f.png", 0, 1, 0, 1, 0, 0, 1, 1};
  const std::vector<char> good = EncodeAtlas({s}, {{"f.png", std::vector<char>(40, 'x')}});
  // Changes the outer file, header or packed stream; payloadWith and oneFile change the payload
  // before it is packed, so the fault shows only after decoding.
  auto patched = [&](std::size_t at, std::uint32_t v) {
    auto f = good;
    PutU32(f, at, v);
    return f;
  };
  auto identChanged = [&](std::size_t index) {
    auto f = good;
    f[4 + index] ^= 1;
    return f;
  };
  std::vector<char> payload(8 + 8, 0);  // N = 0, M = 0
  // M = 1 and one embedded-file header of a file of the given size.
  auto oneFile = [&](std::uint32_t size) {
    // The payload ends right after the 264-byte file header. Size 0 therefore fits, size 1 is one
    // byte too many, and 280 + 0xFFFFFFFF would wrap to 279 in 32 bits and look as if it fitted.
    auto p = payload;
    p.resize(p.size() + 264, 0);
    PutU32(p, 8, 1);
    PutU32(p, 16, size);
    return WrapPayload(p);
  };
  auto payloadWith = [&](std::size_t at, std::uint32_t v) {
    auto p = payload;
    PutU32(p, at, v);
    return WrapPayload(p);
  };
  struct Case {
    const char* what;
    std::vector<char> bytes;
    bool accepted;
  };
  // Each rejected row has one fault. The pairs on either side of a limit (header size 263 and 265,
  // identification characters 52 and 53, file sizes 0 and 1) pin down where the check lies.
  const Case cases[] = {
      {"the writer's file", good, true},
      {"header size 263", patched(0, 263), false},
      {"header size 265", patched(0, 265), false},
      {"last compared identification character", identChanged(52), false},
      {"first identification character", identChanged(0), false},
      {"identification beyond the compared part", identChanged(53), true},
      {"shorter than the header", std::vector<char>(good.begin(), good.begin() + 271), false},
      {"compressed size past the file", patched(268, static_cast<std::uint32_t>(good.size())), false},
      {"absurd payload size", patched(264, 0xFFFFFFF0u), false},
      {"sprite count past the payload", payloadWith(0, 1), false},
      {"huge sprite count", payloadWith(0, 0xFFFFFFFFu), false},
      {"file count past the payload", payloadWith(8, 1), false},
      {"empty embedded file", oneFile(0), true},
      {"file size one past the payload", oneFile(1), false},
      {"file size that wraps a 32-bit sum", oneFile(0xFFFFFFFFu), false},
      {"truncated stream", std::vector<char>(good.begin(), good.end() - 10), false},
  };
  for (const Case& c : cases) {
    AtlasFile atlas;
    EXPECT_EQ(atlas.Parse(c.bytes, "x.utx"), c.accepted) << c.what;
    // A rejected file must leave no sprites behind, even when the fault comes after the sprite
    // records.
    if (!c.accepted) {
      EXPECT_TRUE(atlas.Sprites().empty()) << c.what;
    }
  }
}

TEST_F(DamagedAtlas, EmbeddedFileSizesAreCheckedOneByOne) {
  // One embedded file that fits, then one whose size claims more than is left.
  std::vector<char> p(16 + 264 + 4 + 264, 0);
  // Two files: the first header at 16 with its 4 data bytes at 280, the second header at 284. That
  // header ends at 548, the payload's end, so its claimed single byte has no room.
  PutU32(p, 8, 2);
  PutU32(p, 16, 4);
  std::memcpy(p.data() + 20, "ok.png", 6);
  PutU32(p, 16 + 268, 1);
  std::memcpy(p.data() + 16 + 272, "bad.png", 7);
  AtlasFile atlas;
  EXPECT_FALSE(atlas.Parse(WrapPayload(p), "x.utx"));
  PutU32(p, 8, 1);  // only the first file: fine, the rest of the payload is ignored
  EXPECT_TRUE(atlas.Parse(WrapPayload(p), "x.utx"));
  ASSERT_NE(atlas.FindEmbedded("ok.png"), nullptr);
  EXPECT_EQ(atlas.FindEmbedded("ok.png")->size, 4u);
}

TEST_F(DamagedAtlas, RectanglesAtTheEndsOfTheRangeMeasureWithoutOverflow) {
  const std::int32_t lo = INT32_MIN, hi = INT32_MAX;
  // Width is 2147483647 - (-2147483648) = 4294967295, beyond a 32-bit int, and height is its
  // negative. The subtraction must therefore be done in a wider type.
  const AtlasSprite wide{"w.png", "t.png", 0, 1, 0, 1, lo, hi, hi, lo};
  AtlasFile atlas;
  ASSERT_TRUE(atlas.Parse(EncodeAtlas({wide}, {}), "x.utx"));
  float w = 0, h = 0;
  atlas.GetSpriteSize("w.png", nullptr, &w, &h);
  EXPECT_FLOAT_EQ(w, 4294967295.0f);
  EXPECT_FLOAT_EQ(h, -4294967295.0f);
}

TEST_F(DamagedAtlas, NamesWithoutTerminatorStayInsideTheirField) {
  AtlasSprite s{std::string(300, 'a'), std::string(300, 'b'), 0, 1, 0, 1, 0, 0, 1, 1};
  std::vector<char> file = EncodeAtlas({s}, {});
  // The writer leaves a zero at the end of each field; overwrite it inside the payload.
  std::vector<char> payload(8 + AtlasSprite::kSize + 8, 0);
  PutU32(payload, 0, 1);
  // Fills both 256-byte name fields to the last byte, with no zero between them. A reader that
  // looked for a terminator would run from the first name into the second.
  std::memset(payload.data() + 8, 'a', 512);
  AtlasFile atlas;
  ASSERT_TRUE(atlas.Parse(WrapPayload(payload), "x.utx"));
  // Exactly 256 characters: a name read past its field would be longer and wouldn't be found under
  // this key.
  EXPECT_TRUE(atlas.HasSprite(std::string(256, 'a')));
  EXPECT_EQ(atlas.FindSprite(std::string(256, 'a')).textureFile, std::string(256, 'a'));
}

class AtlasLoading : public QuietDiagnostics {
 protected:
  testsupport::ScratchFolder folder_{true};
  // An archive left open by an earlier test would answer with that test's contents, so the shared
  // instance is dropped before and after each one.
  void SetUp() override { Archive::DestroyInstance(); }
  void TearDown() override { Archive::DestroyInstance(); }
  static std::vector<char> AtlasWith(const std::string& sprite) {
    return EncodeAtlas({{sprite, "t.png", 0, 1, 0, 1, 0, 0, 8, 8}}, {});
  }
  // The ASSERT leaves only this helper, not the test that called it; a failed write still marks
  // the test as failed.
  void Pack(const std::vector<char>& atlas) {
    std::string error;
    ASSERT_TRUE(WriteArchive("qarn.dat", {{"qarn.utx", atlas}}, &error)) << error;
  }
};

// Both copies exist under the same name but hold different sprites, so the sprite found tells
// which copy was read.
TEST_F(AtlasLoading, LooseFileComesFirst) {
  Pack(AtlasWith("packed.png"));
  const auto loose = AtlasWith("loose.png");
  folder_.Write("qarn.utx", std::string(loose.begin(), loose.end()));
  AtlasFile atlas;
  ASSERT_TRUE(atlas.Load("qarn.utx"));
  EXPECT_TRUE(atlas.HasSprite("loose.png"));
  EXPECT_EQ(atlas.FileName(), "qarn.utx");
}

// A loose file that exists but doesn't parse must not end the search.
TEST_F(AtlasLoading, RejectedLooseFileFallsBackToThePackedCopy) {
  Pack(AtlasWith("packed.png"));
  folder_.Write("qarn.utx", "not an atlas");
  AtlasFile atlas;
  ASSERT_TRUE(atlas.Load("qarn.utx"));
  EXPECT_TRUE(atlas.HasSprite("packed.png"));
}

TEST_F(AtlasLoading, MissingEverywhereFails) {
  // The archive exists but holds only qarn.utx, so the failure comes from the missing entry, not
  // from a missing archive.
  Pack(AtlasWith("packed.png"));
  AtlasFile atlas;
  EXPECT_FALSE(atlas.Load("mapdata.utx"));
}

}  // namespace
