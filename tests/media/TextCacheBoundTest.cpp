// A renderer that lives as long as the game sees ever new texts (names, numbers, captions):
// its pages and laid-out texts stay bounded, and a text dropped with them draws again.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "media/TextRenderer.h"
#include "tests/support/RecordingTextPages.h"

namespace {

class CountingPages : public testsupport::RecordingTextPages {
 public:
  std::set<std::string> live;
  void CreatePage(const std::string& name, int, int) override { live.insert(name); }
  void ReleasePage(const std::string& name) override { live.erase(name); }
};

TEST(TextCacheBound, DistinctTextsWithoutEndKeepThePagesBounded) {
  CountingPages out;
  TextRenderer renderer(nullptr, &out);
  renderer.SetPageFormat(256, 128, 32);  // small pages: a few texts each
  const float at[2] = {0, 0};
  std::size_t mostPages = 0, mostLive = 0;
  for (int i = 0; i < 3000; ++i) {
    renderer.DrawText("ゴールド " + std::to_string(i), 0.5f, 5, at, 1.0f, 0xFFFFFF, 0, nullptr);
    mostPages = std::max(mostPages, renderer.Pages().size());
    mostLive = std::max(mostLive, out.live.size());
  }
  EXPECT_LE(mostPages, TextRenderer::kMaxPages);
  EXPECT_LE(mostLive, TextRenderer::kMaxPages) << "dropped pages release their textures";
  EXPECT_GT(renderer.EvictionCount(), 0);
  EXPECT_EQ(renderer.LayoutCount(), 3000);

  // The latest text is still laid out; the first was dropped and is laid out once more,
  // on a live page, when it is drawn again.
  EXPECT_NE(renderer.CachedLayout("ゴールド 2999"), nullptr);
  ASSERT_EQ(renderer.CachedLayout("ゴールド 0"), nullptr);
  out.quads.clear();
  renderer.DrawText("ゴールド 0", 0.5f, 5, at, 1.0f, 0xFFFFFF, 0, nullptr);
  EXPECT_EQ(renderer.LayoutCount(), 3001);
  ASSERT_FALSE(out.quads.empty());
  EXPECT_EQ(out.live.count(out.quads.front().texture), 1u);
}

TEST(TextCacheBound, TextsDrawnEveryFrameOutliveTheEverNewOnes) {
  CountingPages out;
  TextRenderer renderer(nullptr, &out);
  renderer.SetPageFormat(256, 128, 32);
  const float at[2] = {0, 0};
  for (int frame = 0; frame < 2000; ++frame) {
    renderer.DrawText("ステータス", 0.5f, 5, at, 1.0f, 0xFFFFFF, 0, nullptr);
    renderer.DrawText("はい\nいいえ", 0.5f, 5, at, 1.0f, 0xFFFFFF, 0, nullptr);
    renderer.DrawText("ゴールド " + std::to_string(frame), 0.5f, 5, at, 1.0f, 0xFFFFFF, 0, nullptr);
  }
  EXPECT_GT(renderer.EvictionCount(), 0);
  EXPECT_EQ(renderer.LayoutCount(), 2002) << "the two texts of every frame are laid out once";
  EXPECT_LE(renderer.Pages().size(), TextRenderer::kMaxPages);
}

// Texts of three lines, each too wide to share a row, on pages of two rows: most lie on two
// pages. Whichever page goes, no
// text kept in the cache may have a line on it, and a text it took draws again from live pages.
TEST(TextCacheBound, ADroppedPageTakesEveryTextWithALineOnIt) {
  CountingPages out;
  TextRenderer renderer(nullptr, &out);
  renderer.SetPageFormat(256, 128, 32);
  const float at[2] = {0, 0};
  std::vector<std::string> texts;
  for (int i = 0; i < 120; ++i) texts.push_back("第" + std::to_string(i) + "行目の文字\n二行目の文字\n三行目の文字");
  auto livePage = [&](const std::string& name) { return renderer.Pages().count(name) == 1; };
  int spanning = 0;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& text : texts) {
      renderer.DrawText(text, 0.5f, 5, at, 1.0f, 0xFFFFFF, 0, nullptr);
      for (const std::string& other : texts) {
        const TextLayout* layout = renderer.CachedLayout(other);
        if (!layout) continue;
        for (const TextRun& run : layout->runs) ASSERT_TRUE(livePage(run.page)) << other;
        if (round == 0 && &other == &text && layout->runs.front().page != layout->runs.back().page) ++spanning;
      }
    }
  }
  EXPECT_GT(spanning, 10) << "the case needs texts over two pages";
  EXPECT_GT(renderer.EvictionCount(), 0);
  EXPECT_LE(out.live.size(), TextRenderer::kMaxPages);
}

TEST(TextCacheBound, TextsThatFitAreNeverDropped) {
  CountingPages out;
  TextRenderer renderer(nullptr, &out);
  renderer.SetPageFormat(512, 512, 32);
  const float at[2] = {0, 0};
  for (int round = 0; round < 50; ++round)
    for (const char* text : {"はい", "いいえ", "セーブ", "ステータス"})
      renderer.DrawText(text, 0.5f, 5, at, 1.0f, 0xFFFFFF, 0, nullptr);
  EXPECT_EQ(renderer.LayoutCount(), 4);
  EXPECT_EQ(renderer.EvictionCount(), 0);
}

}  // namespace
