// Text layout, page rules, rasterised pixels and the quads of drawn texts. The glyphs come
// from IPAPGothic (the face the default font falls back to on these machines).
#include <gtest/gtest.h>

#include <set>

#include "media/TextRenderer.h"
#include "platform/GlyphSource.h"

namespace {

class RecordingOutput : public TextPageOutput {
 public:
  std::vector<std::string> created, uploaded, released;
  std::vector<SpriteQuad> quads;
  std::set<std::string> unbindable;
  void CreatePage(const std::string& name, int, int) override { created.push_back(name); }
  void UploadPage(const std::string& name, const std::uint32_t*, int, int) override { uploaded.push_back(name); }
  void ReleasePage(const std::string& name) override { released.push_back(name); }
  bool BindPage(const std::string& name, float* w, float* h) override {
    *w = 512;
    *h = 512;
    return !unbindable.count(name);
  }
  void QueueQuad(const SpriteQuad& q) override { quads.push_back(q); }
};

class TextRendererTest : public ::testing::Test {
 protected:
  RecordingOutput out_;
  std::unique_ptr<TextRenderer> r_;
  void SetUp() override { Make(FontDesc{}); }
  void Make(const FontDesc& font, int pageW = 512, int pageH = 512) {
    r_.reset();
    out_ = RecordingOutput{};
    r_ = std::make_unique<TextRenderer>(&font, &out_);
    r_->SetPageFormat(pageW, pageH, 32);
  }
  TextSize Draw(const std::string& text, int anchor = 5, float x = 0, float y = 0, int rotation = 0,
                const float* scale = nullptr) {
    const float p[2] = {x, y};
    return r_->DrawText(text, 0.5f, anchor, p, 1.0f, 0xFFFFFF, rotation, scale);
  }
};

TEST(GlyphSource, FamilyIsAcceptedOnlyWhenItMatches) {
  platform::GlyphFaceRequest request;
  request.faceName = "ＭＳ Ｐゴシック";
  auto fallback = platform::GlyphSource::Get(request);
  ASSERT_TRUE(fallback);
  request.faceName = "NoSuchFamilyAnywhere";
  auto unknown = platform::GlyphSource::Get(request);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->FilePath(), fallback->FilePath());
  request.faceName = "IPAPGothic";
  auto asked = platform::GlyphSource::Get(request);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->FilePath(), fallback->FilePath());
  EXPECT_EQ(asked->FamilyName(), "IPAPGothic");
}

TEST(GlyphSource, MetricsOfTheDefaultSize) {
  platform::GlyphFaceRequest request;
  request.faceName = "IPAPGothic";
  auto g = platform::GlyphSource::Get(request);
  ASSERT_TRUE(g);
  // An em of 37 pixels: ascent plus descent is about one em.
  EXPECT_GE(g->LineHeight(), 36);
  EXPECT_LE(g->LineHeight(), 40);
  EXPECT_GT(g->Ascent(), g->LineHeight() / 2);
  const platform::GlyphBitmap& a = g->Glyph(U'あ', true);
  EXPECT_GT(a.advance, 30);  // full-width
  EXPECT_GT(a.width, 0);
  EXPECT_LE(a.originY, g->Ascent() + 2);
  int top = 0;
  for (std::uint8_t v : a.levels) {
    EXPECT_LE(v, 64);
    top = std::max<int>(top, v);
  }
  EXPECT_EQ(top, 64);
  const platform::GlyphBitmap& mono = g->Glyph(U'あ', false);
  for (std::uint8_t v : mono.levels) EXPECT_TRUE(v == 0 || v == 64);
  EXPECT_LT(g->Glyph(U'i', true).advance, a.advance);  // proportional
  EXPECT_EQ(g->Glyph(U' ', true).width, 0);
}

TEST_F(TextRendererTest, DefaultFontIs37PixelsHigh) { EXPECT_EQ(r_->Font().pixelHeight, -37); }

TEST_F(TextRendererTest, EmptyTextDrawsNothing) {
  const TextSize s = Draw("");
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.height, 0);
  EXPECT_TRUE(out_.quads.empty());
  EXPECT_EQ(r_->LayoutCount(), 0);
}

TEST_F(TextRendererTest, SameTextIsRasterisedOnce) {
  const TextSize first = Draw("こんにちは", 5, 10, 20);
  const auto quadsAfterFirst = out_.quads;
  const auto uploads = out_.uploaded.size();
  const TextSize second = Draw("こんにちは", 5, 10, 20);
  EXPECT_EQ(r_->LayoutCount(), 1);
  EXPECT_EQ(out_.uploaded.size(), uploads);
  ASSERT_EQ(quadsAfterFirst.size(), 1u);
  ASSERT_EQ(out_.quads.size(), 2u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out_.quads[1].corners[i].x, quadsAfterFirst[0].corners[i].x);
    EXPECT_EQ(out_.quads[1].corners[i].u, quadsAfterFirst[0].corners[i].u);
  }
  EXPECT_EQ(first.width, second.width);
  EXPECT_EQ(first.height, r_->LineHeight());
  const TextSize measured = r_->MeasureText("こんにちは");
  EXPECT_EQ(measured.width, first.width);
  EXPECT_EQ(r_->MeasureHalfExtent("こんにちは").width, first.width / 2);
}

TEST_F(TextRendererTest, LineBreakMakesASecondRunOneDrawnLineLower) {
  for (const std::string text : {"上の行\nした", "上の行\\nした"}) {
    SCOPED_TRACE(text);
    out_.quads.clear();
    const TextSize s = Draw(text, 5, 100, 200);
    ASSERT_EQ(out_.quads.size(), 2u);
    const float h = static_cast<float>(r_->LineHeight());
    EXPECT_EQ(s.height, 2 * h);
    EXPECT_EQ(s.width, r_->MeasureText("上の行").width);
    const SpriteQuad& a = out_.quads[0];
    const SpriteQuad& b = out_.quads[1];
    EXPECT_FLOAT_EQ(a.corners[0].x, 100);
    EXPECT_FLOAT_EQ(a.corners[0].y, 200);
    EXPECT_FLOAT_EQ(b.corners[0].x, 100);  // back to the anchored x
    EXPECT_FLOAT_EQ(b.corners[0].y, 200 + 0.5f * h);
    EXPECT_FLOAT_EQ(a.corners[3].y - a.corners[0].y, 0.5f * h);  // half-size quads
  }
  EXPECT_NE(r_->CachedLayout("上の行\nした"), nullptr);  // cached under the text as given
}

TEST_F(TextRendererTest, TrailByte5CIsNoBreak) {
  // "ソ" is 83 5C and "表" 95 5C in CP932: their second byte is a backslash.
  EXPECT_EQ(r_->WrapLines("ソn表n").size(), 1u);
  Draw("ソn表n");
  EXPECT_EQ(out_.quads.size(), 1u);
  EXPECT_EQ(r_->WrapLines("a\\nb").size(), 3u);  // "a", break mark, "b"
}

TEST_F(TextRendererTest, Anchors) {
  const TextSize s = r_->MeasureText("アンカー");
  struct Case {
    int flags;
    float left, top;
  };
  const Case cases[] = {
      {1 | 4, 100, 50},                                // top-left on the point
      {0, 100 - s.width / 4, 50 - s.height / 4},       // centred
      {3 | 12, 100 - s.width / 4, 50 - s.height / 4},  // both bits mean centre too
      {2 | 8, 100 - s.width / 2, 50 - s.height / 2},   // bottom-right on the point
      {1 | 8, 100, 50 - s.height / 2},
  };
  for (const Case& c : cases) {
    out_.quads.clear();
    Draw("アンカー", c.flags, 100, 50);
    ASSERT_EQ(out_.quads.size(), 1u);
    EXPECT_FLOAT_EQ(out_.quads[0].corners[0].x, c.left) << c.flags;
    EXPECT_FLOAT_EQ(out_.quads[0].corners[0].y, c.top) << c.flags;
    EXPECT_FLOAT_EQ(out_.quads[0].corners[3].x, c.left + s.width / 2) << c.flags;
  }
}

TEST_F(TextRendererTest, LongTextWrapsAtThePageWidth) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "字";  // about 37 px each: more than one page width
  const auto lines = r_->WrapLines(text);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines[1].empty());
  std::size_t nonEmpty = 0;
  for (const std::string& l : lines) nonEmpty += !l.empty();
  EXPECT_EQ(nonEmpty * 2 - 1, lines.size());  // each break leaves one empty mark
  const float advance = r_->MeasureText("字").width;
  const TextSize s = r_->MeasureText(text);
  constexpr int kRoom = 512 - 2 * TextRenderer::kGutter;  // the gutters stay free
  EXPECT_LE(s.width, kRoom);
  EXPECT_GT(s.width + advance, kRoom);  // as many as fit
  EXPECT_EQ(s.height, nonEmpty * r_->LineHeight());
  Draw(text);
  EXPECT_EQ(out_.quads.size(), nonEmpty);
}

TEST_F(TextRendererTest, NewRowAndNewPageRules) {
  // Three characters are about 96 px wide and a line 38 px high: a page of 150 x 100 holds
  // one such text per row and two rows.
  ASSERT_LT(2 * r_->MeasureText("あいう").width, 150 + r_->MeasureText("あいう").width);
  ASSERT_GE(2 * r_->MeasureText("あいう").width, 150);
  Make(FontDesc{}, 150, 100);
  const std::string firstPage = r_->CurrentPage()->name;
  Draw("あいう");  // about 111 px wide
  EXPECT_EQ(r_->WriteY(), 0);
  const int afterFirst = r_->WriteX();
  Draw("えおか");  // does not fit the rest of the row: next row
  const TextLayout* second = r_->CachedLayout("えおか");
  ASSERT_NE(second, nullptr);
  constexpr int kGutter = TextRenderer::kGutter;
  EXPECT_EQ(second->runs[0].x, kGutter);
  EXPECT_EQ(second->runs[0].y, r_->LineHeight() + 2 * kGutter);  // a gutter above each row
  EXPECT_EQ(afterFirst, kGutter + r_->MeasureText("あいう").width);
  EXPECT_EQ(second->runs[0].page, firstPage);
  Draw("きくけ");  // a third row would end below the page: new page, written from its corner
  const TextLayout* third = r_->CachedLayout("きくけ");
  EXPECT_NE(third->runs[0].page, firstPage);
  EXPECT_EQ(third->runs[0].x, kGutter);
  EXPECT_EQ(third->runs[0].y, kGutter);
  EXPECT_EQ(r_->Pages().size(), 2u);
  EXPECT_EQ(out_.created.size(), 2u);
}

TEST_F(TextRendererTest, APageIsMadeOnTheOutputOnlyOnceTextReachesIt) {
  // A renderer that never draws (most scenes keep one) costs the output nothing.
  EXPECT_TRUE(out_.created.empty());
  r_->Reset();
  EXPECT_TRUE(out_.created.empty());
  EXPECT_TRUE(out_.released.empty()) << "a page never made is not released";
  const std::string page = r_->CurrentPage()->name;
  Draw("一");
  Draw("二");
  EXPECT_EQ(out_.created, std::vector<std::string>{page}) << "made once, before its first upload";
  ASSERT_FALSE(out_.uploaded.empty());
  EXPECT_EQ(out_.uploaded.front(), page);
  r_.reset();
  EXPECT_EQ(out_.released, std::vector<std::string>{page});
}

TEST_F(TextRendererTest, EveryPageALayoutTouchedIsUploaded) {
  Make(FontDesc{}, 150, 100);
  Draw("あいう");
  Draw("えおか");
  out_.uploaded.clear();
  // The whole text fits the rest of the second row; its first line goes there, the second
  // line does not fit after it and moves to a new page.
  Draw("か\nき");
  const TextLayout* l = r_->CachedLayout("か\nき");
  ASSERT_EQ(l->runs.size(), 2u);
  ASSERT_NE(l->runs[0].page, l->runs[1].page);
  std::set<std::string> uploaded(out_.uploaded.begin(), out_.uploaded.end());
  EXPECT_TRUE(uploaded.count(l->runs[0].page));
  EXPECT_TRUE(uploaded.count(l->runs[1].page));
}

TEST_F(TextRendererTest, PixelsUseTheGreyLevelMapping) {
  FontDesc font;
  font.textColour = 0xFF10E020;
  Make(font);
  Draw("文字");
  const auto& px = r_->CurrentPage()->pixels;
  int written = 0, opaque = 0;
  for (std::uint32_t p : px) {
    if (!p) continue;
    ++written;
    const unsigned a = p >> 24;
    EXPECT_EQ(p & 0xFFFFFF, 0x10E020u);
    EXPECT_GE(a, 66u);
    EXPECT_EQ((a - 63) % 3, 0u);  // (v * 3 + 63) for a level v of 1..64
    if (a == 255) ++opaque;
  }
  EXPECT_GT(written, 100);
  EXPECT_GT(opaque, 20);
}

TEST_F(TextRendererTest, OneBitAndBorderedGlyphs) {
  FontDesc mono;
  mono.antialiased = 0;
  Make(mono);
  Draw("文");
  for (std::uint32_t p : r_->CurrentPage()->pixels) EXPECT_TRUE(p == 0 || p == 0xFFFFFFFFu);

  FontDesc plain, bordered;
  bordered.border = 1;
  bordered.borderColour = 0x0000FF;
  Make(plain);
  const TextSize a = r_->MeasureText("文字");
  Make(bordered);
  const TextSize b = r_->MeasureText("文字");
  EXPECT_EQ(b.width, a.width + 8);  // each character 4 wider
  EXPECT_EQ(b.height, a.height + 4);
  Draw("文字");
  int border = 0, text = 0;
  for (std::uint32_t p : r_->CurrentPage()->pixels) {
    if ((p & 0xFFFFFF) == 0x0000FF) ++border;
    if ((p & 0xFFFFFF) == 0xFFFFFF && p) ++text;
  }
  EXPECT_GT(border, 50);
  EXPECT_GT(text, 50);
}

TEST_F(TextRendererTest, GlyphsAreClippedToThePage) {
  // Pages barely larger than a line: the border stamp and the glyphs reach past the edges.
  FontDesc bordered;
  bordered.border = 1;
  Make(bordered, 40, 30);
  for (const char* t : {"国", "gjy", "語\n語", "Ｗ"}) Draw(t);
  for (const auto& [name, page] : r_->Pages()) EXPECT_EQ(page->pixels.size(), 40u * 30u);
  // A single glyph (nothing to wrap) on a page narrower than it holds inside the page
  // exactly what a large page holds there: the part past the right or lower edge is
  // dropped, neither wrapped onto the next row nor taking the rest of the glyph with it.
  constexpr int kSide = 28;
  for (const char* t : {"国", "ト", "ミ", "g", "j"}) {
    SCOPED_TRACE(t);
    Make(bordered, 512, 512);
    Draw(t);
    const TextRun large = r_->CachedLayout(t)->runs.at(0);
    const std::vector<std::uint32_t> reference = r_->Pages().at(large.page)->pixels;
    Make(bordered, kSide, kSide);
    Draw(t);
    const TextRun small = r_->CachedLayout(t)->runs.at(0);
    ASSERT_EQ(small.x, large.x);
    ASSERT_EQ(small.y, large.y);
    const std::vector<std::uint32_t>& pixels = r_->Pages().at(small.page)->pixels;
    int kept = 0, differing = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y) * kSide + x];
        kept += p != 0;
        differing += p != reference[static_cast<std::size_t>(y) * 512 + x];
      }
    EXPECT_GT(kept, 20);
    EXPECT_EQ(differing, 0);
  }
}

// Every pixel a text writes lies inside its own line's box, and the boxes keep a gutter
// between one another and from the page's edges: a line's quad, sampled half a pixel past
// its edge under linear filtering, sees only transparent pixels there.
TEST_F(TextRendererTest, LinesKeepATransparentGutter) {
  constexpr int kGutter = TextRenderer::kGutter;
  // Descenders, wide and negative-bearing glyphs, two-line texts, rows filled to the edge.
  const char* const kTexts[] = {"gjy", "Ｗ国", "jjj\nfff", "語語語語", "ygq", "川", "Ｊ\nＪ", "ＭＭＭＭＭＭＭ", "g"};
  FontDesc plain, bordered, italic;
  bordered.border = 1;
  italic.italic = 1;
  for (const FontDesc& font : {plain, bordered, italic}) {
    SCOPED_TRACE(font.border ? "bordered" : font.italic ? "italic" : "plain");
    Make(font, 160, 160);
    for (const char* t : kTexts) Draw(t);
    ASSERT_GT(r_->Pages().size(), 1u) << "the texts must fill a page to reach its far edges";
    for (const auto& [name, page] : r_->Pages()) {
      std::vector<const TextRun*> runs;
      for (const char* t : kTexts)
        for (const TextRun& run : r_->CachedLayout(t)->runs)
          if (run.page == name) runs.push_back(&run);
      int outside = 0, inside = 0;
      for (int y = 0; y < page->height; ++y)
        for (int x = 0; x < page->width; ++x) {
          if (!page->pixels[static_cast<std::size_t>(y) * page->width + x]) continue;
          bool in = false;
          for (const TextRun* run : runs)
            in |= x >= run->x && x < run->x + run->width && y >= run->y && y < run->y + run->height;
          (in ? inside : outside) += 1;
        }
      EXPECT_EQ(outside, 0) << "page " << name;
      EXPECT_GT(inside, 0) << "page " << name;
      for (const TextRun* a : runs) {
        EXPECT_GE(a->x, kGutter);
        EXPECT_GE(a->y, kGutter);
        EXPECT_LE(a->x + a->width, page->width - kGutter);
        EXPECT_LE(a->y + a->height, page->height - kGutter);
        for (const TextRun* b : runs) {
          if (a == b) continue;
          const bool apart = a->x + a->width + kGutter <= b->x || b->x + b->width + kGutter <= a->x ||
                             a->y + a->height + kGutter <= b->y || b->y + b->height + kGutter <= a->y;
          EXPECT_TRUE(apart) << "lines at (" << a->x << ", " << a->y << ") and (" << b->x << ", " << b->y << ")";
        }
      }
    }
  }
}

TEST_F(TextRendererTest, RotationPassesCoordinatesRoundTheCorners) {
  Draw("回", 5, 0, 0, 0);
  const SpriteQuad plain = out_.quads.back();
  for (int degrees : {90, 450, 180, 270, -90, 45}) {
    r_->Reset();
    out_.quads.clear();
    Draw("回", 5, 0, 0, degrees);
    const SpriteQuad& q = out_.quads.back();
    // TL, BL, BR, TR in anticlockwise order; n quarter turns move each pair n places on.
    const int order[4] = {0, 2, 3, 1};
    const int turns = (degrees >= 0 && degrees % 90 == 0) ? (degrees % 360) / 90 : 0;
    for (int i = 0; i < 4; ++i) {
      const int to = order[(i + turns) % 4];
      EXPECT_FLOAT_EQ(q.corners[to].u, plain.corners[order[i]].u) << degrees;
      EXPECT_FLOAT_EQ(q.corners[to].v, plain.corners[order[i]].v) << degrees;
      EXPECT_FLOAT_EQ(q.corners[i].x, plain.corners[i].x) << degrees;  // the quad keeps its place
    }
    if (degrees == 270) {
      // The texture's top edge lies along the quad's right edge: an upward mark points right.
      EXPECT_FLOAT_EQ(q.corners[1].u, plain.corners[0].u);
      EXPECT_FLOAT_EQ(q.corners[1].v, plain.corners[0].v);
      EXPECT_FLOAT_EQ(q.corners[3].u, plain.corners[1].u);
      EXPECT_FLOAT_EQ(q.corners[3].v, plain.corners[1].v);
    }
  }
}

TEST_F(TextRendererTest, ScaleColourAndUnbindablePages) {
  const float twice[2] = {2, 5};  // one factor for both axes: the first
  const TextSize s = Draw("拡大", 5, 0, 0, 0, twice);
  ASSERT_EQ(out_.quads.size(), 1u);
  EXPECT_FLOAT_EQ(out_.quads[0].corners[3].x, s.width);
  EXPECT_FLOAT_EQ(out_.quads[0].corners[3].y, s.height);
  const float p[2] = {0, 0};
  r_->DrawText("色", 0.25f, 5, p, 0.5f, 0x123456, 0, nullptr);
  EXPECT_EQ(out_.quads.back().corners[2].colour, 0x7F123456u);
  EXPECT_EQ(out_.quads.back().corners[2].z, 0.25f);
  out_.unbindable.insert(r_->CurrentPage()->name);
  out_.quads.clear();
  Draw("見えない");
  EXPECT_TRUE(out_.quads.empty());
}

TEST_F(TextRendererTest, ResetDropsPagesAndCache) {
  Draw("一");
  Draw("二");
  const std::string oldPage = r_->CurrentPage()->name;
  r_->Reset();
  EXPECT_EQ(r_->CachedLayout("一"), nullptr);
  EXPECT_EQ(out_.released, std::vector<std::string>{oldPage});
  EXPECT_EQ(r_->Pages().size(), 1u);
  EXPECT_NE(r_->CurrentPage()->name, oldPage);
  EXPECT_EQ(r_->WriteX(), 0);
  Draw("一");
  EXPECT_EQ(r_->LayoutCount(), 3);
}

}  // namespace
