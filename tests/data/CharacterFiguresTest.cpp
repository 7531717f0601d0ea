// Character figures: the quads the map sprite, the battle figure with its status marks and
// the enemy picture with its label queue, read back from a recording sprite service over a
// small atlas in which every picture is a texture of its own (so a quad's texture names
// its picture, and its u, v are fractions of that picture).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/Enemy.h"
#include "data/PartyManager.h"
#include "media/DrawRecord.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"
#include "platform/Clock.h"
#include "tests/data/CharacterFixture.h"
#include "tests/support/RecordingTextPages.h"
#include "tools/common/AtlasWriter.h"

namespace {

class RecordingSprites : public SpriteTextureService {
 public:
  std::vector<SpriteQuad> quads;
  std::vector<std::string> bound;  // plain pictures asked for
  void CreateFromMemory(const std::string&, ByteBuffer) override {}
  bool BindPlain(const std::string& name, float*, float*, float*, float*) override {
    bound.push_back(name);
    return false;
  }
  void QueueQuad(const SpriteQuad& q) override { quads.push_back(q); }
};

using RecordingPages = testsupport::RecordingTextPages;

struct Picture {
  const char* name;
  int width, height;
};
const Picture kPictures[] = {
    {"連続予告キャラ.png", 72, 128},
    {"01.png", 72, 128},
    {"02.png", 72, 128},
    {"天使の輪.png", 24, 10},
    {"剣.png", 16, 24},
    {"竜剣.png", 16, 24},
    {"毒ドクロ.png", 20, 20},
    {"いびき.png", 20, 20},
    {"ビリビリ.png", 20, 20},
    {"？？.png", 20, 20},
    {"スライム.png", 40, 30},
};

// What a quad shows, in words: "picture@centre x,centre y", with " r<degrees>" when the quad
// is turned and " m" when its picture is mirrored left-right.
std::string Describe(const SpriteQuad& q) {
  const auto& c = q.corners;
  const float x = (c[0].x + c[1].x + c[2].x + c[3].x) / 4, y = (c[0].y + c[1].y + c[2].y + c[3].y) / 4;
  const double angle = std::atan2(c[1].y - c[0].y, c[1].x - c[0].x) * 180 / M_PI;
  char text[160];
  std::snprintf(text, sizeof text, "%s@%ld,%ld", q.texture.c_str(), std::lround(x), std::lround(y));
  std::string s = text;
  if (std::lround(angle) != 0) s += " r" + std::to_string(std::lround(angle));
  if (c[0].u > c[1].u) s += " m";
  return s;
}

float Width(const SpriteQuad& q) {
  return std::hypot(q.corners[1].x - q.corners[0].x, q.corners[1].y - q.corners[0].y);
}
float Height(const SpriteQuad& q) {
  return std::hypot(q.corners[2].x - q.corners[0].x, q.corners[2].y - q.corners[0].y);
}

const float kFigureDepth = ComputeSpriteDepth(3, 0, 0, 0);

class CharacterFiguresTest : public chartest::CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    std::vector<AtlasSprite> sprites;
    std::vector<AtlasEmbeddedFile> files;
    for (const Picture& p : kPictures) {
      sprites.push_back({p.name, p.name, 0, 1, 0, 1, 0, 0, p.width, p.height});
      files.push_back({p.name, {'x'}});
    }
    const auto bytes = EncodeAtlas(sprites, files);
    folder.Write("qarn.utx", std::string(bytes.begin(), bytes.end()));
    gs->atlases.reset();
    gs->atlases = std::make_unique<TextureAtlas>(&sprites_);
    gs->textRenderer.reset();
    gs->textRenderer = std::make_unique<TextRenderer>(nullptr, &pages_);
    gs->textRenderer->SetPageFormat(512, 512, 32);
    gs->characterImages->LoadText("<ROOT><戦士 ファイル名=\"02.png\"/><空 ファイル名=\"\"/></ROOT>", "charimage.xml");
    platform::SetFixedClock(true, 0);
  }
  void TearDown() override {
    platform::SetFixedClock(false);
    CharacterTest::TearDown();
  }

  // A party-side figure standing at (200, 300), facing row 3, animation time 4 (column 1).
  static void Place(Character& c, const std::string& status) {
    c.SetString("外見", "01.png");
    c.SetString("状態", status);
    c.position = {200, 300, 3, 4};
  }
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (const SpriteQuad& q : sprites_.quads) out.push_back(Describe(q));
    return out;
  }
  void Clear() {
    sprites_.quads.clear();
    sprites_.bound.clear();
    pages_.quads.clear();
  }

  RecordingSprites sprites_;
  RecordingPages pages_;
};

TEST_F(CharacterFiguresTest, BattleFigureAndMarksByStatusAndClock) {
  // f = (t / 400) mod 3, b = (t / 400) mod 2.
  struct Case {
    const char* status;
    std::uint32_t time;
    int fallen, marks;
    std::vector<std::string> expected;
  };
  const std::string body = "01.png@200,268";
  const std::string lying = "01.png@200,284 r100";
  const std::string halo = "天使の輪.png@206,260";
  const Case cases[] = {
      {"正常", 0, 0, 0, {body}},
      {"死", 0, 0, 0, {lying, halo}},
      {"死", 0, 0, 3, {lying, halo}},    // dead: no marks
      {"正常", 0, 1, 3, {lying, halo}},  // fallen flag alone does the same
      {"石", 0, 0, 0, {body}},
      {"毒", 0, 0, 0, {body, "毒ドクロ.png@232,260"}},
      {"毒", 400, 0, 0, {body, "毒ドクロ.png@233,259"}},
      {"毒", 800, 0, 0, {body, "毒ドクロ.png@234,258"}},
      {"毒", 1200, 0, 0, {body, "毒ドクロ.png@232,260"}},
      {"眠", 800, 0, 0, {body, "いびき.png@166,258"}},
      {"麻", 400, 0, 0, {body, "ビリビリ.png@175,276", "ビリビリ.png@225,276"}},
      {"混", 0, 0, 0, {body, "？？.png@168,260", "？？.png@232,276"}},
      {"混", 400, 0, 0, {body, "？？.png@168,276", "？？.png@232,260"}},
      {"混", 800, 0, 0, {body, "？？.png@168,260", "？？.png@232,276"}},
      {"混", 1200, 0, 0, {body, "？？.png@168,276", "？？.png@232,260"}},  // b = 1 with f = 0
      {"正常", 0, 0, 1, {body, "剣.png@180,272"}},
      {"毒", 0, 0, 3, {body, "剣.png@180,272", "竜剣.png@192,300", "毒ドクロ.png@232,260"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " t=" + std::to_string(c.time) + " marks=" + std::to_string(c.marks));
    Clear();
    platform::SetFixedClock(true, c.time);
    Character ch;
    Place(ch, c.status);
    ch.fallen = c.fallen;
    ch.markBits = c.marks;
    EXPECT_EQ(ch.DrawStatusIcons(), 1);
    EXPECT_EQ(Drawn(), c.expected);
    for (const SpriteQuad& q : sprites_.quads) EXPECT_FLOAT_EQ(q.corners[0].z, kFigureDepth) << q.texture;
    if (sprites_.quads.empty()) continue;
    // The body: twice a sheet cell, cut from column 1, row 3 of the sheet.
    const SpriteQuad& b = sprites_.quads[0];
    EXPECT_FLOAT_EQ(Width(b), 48);
    EXPECT_FLOAT_EQ(Height(b), 64);
    EXPECT_FLOAT_EQ(b.corners[0].u, 24.0f / 72);
    EXPECT_FLOAT_EQ(b.corners[3].u, 48.0f / 72);
    EXPECT_FLOAT_EQ(b.corners[0].v, 64.0f / 128);
    EXPECT_FLOAT_EQ(b.corners[3].v, 96.0f / 128);
    EXPECT_EQ(b.corners[0].colour, std::string(c.status) == "石" ? 0xFFE5B24Cu : 0xFFFFFFFFu);
  }
}

TEST_F(CharacterFiguresTest, BattleFigureTintBlendOffsetAndMarksInPlace) {
  Character ch;
  Place(ch, "正常");
  ch.tint = 0x80336699u;
  ch.blendMode = 2;
  ch.markBits = 1;
  ch.drawOffsetX = 5;
  ch.drawOffsetY = -3;
  ch.DrawStatusIcons();
  ASSERT_EQ(sprites_.quads.size(), 2u);
  EXPECT_EQ(Describe(sprites_.quads[0]), "01.png@205,265");
  EXPECT_EQ(sprites_.quads[0].corners[0].colour, 0x80336699u);
  EXPECT_EQ(sprites_.quads[0].type, 2u);
  EXPECT_EQ(Describe(sprites_.quads[1]), "剣.png@180,272") << "marks do not follow the draw offset";
  EXPECT_EQ(sprites_.quads[1].corners[0].colour, 0xFFFFFFFFu);
  // The offset is used once.
  EXPECT_EQ(ch.drawOffsetX, 0);
  EXPECT_EQ(ch.drawOffsetY, 0);
  Clear();
  ch.DrawStatusIcons();
  EXPECT_EQ(Describe(sprites_.quads[0]), "01.png@200,268");
}

TEST_F(CharacterFiguresTest, MirroredFigureTurnsEveryPictureAndMovesTheMarks) {
  Character ch;
  Place(ch, "毒");
  ch.mirrored = 1;
  ch.markBits = 3;
  ch.DrawStatusIcons();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"01.png@200,268 m", "剣.png@220,272 m", "竜剣.png@208,300 m",
                                               "毒ドクロ.png@232,260 m"}));
  // Mirroring swaps the cell's own u range; it does not pick another cell.
  EXPECT_FLOAT_EQ(sprites_.quads[0].corners[0].u, 48.0f / 72);
  EXPECT_FLOAT_EQ(sprites_.quads[0].corners[1].u, 24.0f / 72);
  Clear();
  ch.SetString("状態", "死");
  ch.DrawStatusIcons();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"01.png@200,284 r100 m", "天使の輪.png@206,260 m"}));
}

TEST_F(CharacterFiguresTest, RotationBitsTurnTheFigureAndSpinLowersTheStoredAngle) {
  Character ch;
  Place(ch, "正常");
  ch.rotation = 30;
  ch.effectFlags = 1;
  ch.DrawStatusIcons();
  EXPECT_EQ(Drawn(), std::vector<std::string>{"01.png@200,268 r30"});
  EXPECT_EQ(ch.rotation, 30);

  ch.rotation = 10;
  ch.effectFlags = 2;
  const char* const expected[] = {"01.png@200,268 r-65", "01.png@200,268 r-140", "01.png@200,268 r145"};
  const float stored[] = {-65, -140, -215};
  for (int i = 0; i < 3; ++i) {
    Clear();
    ch.DrawStatusIcons();
    EXPECT_EQ(Drawn(), std::vector<std::string>{expected[i]});
    EXPECT_EQ(ch.rotation, stored[i]);
  }
  // Lying down keeps its own angle and leaves the spin alone.
  Clear();
  ch.fallen = 1;
  ch.DrawStatusIcons();
  EXPECT_EQ(Drawn()[0], "01.png@200,284 r100");
  EXPECT_EQ(ch.rotation, -215);
}

TEST_F(CharacterFiguresTest, EmptyAppearanceUsesTheStandInSheetEverywhere) {
  Character ch;
  Place(ch, "正常");
  ch.SetString("外見", "");
  ch.DrawStatusIcons();
  ch.DrawAppearance({0, 0, 1, 0}, 0);
  ch.DrawAppearanceAtDepth({0, 0, 1, 0}, 0.5f, 1);
  ch.DrawAppearanceMarked({0, 0, 1, 0}, 0, 0);
  ASSERT_EQ(sprites_.quads.size(), 4u);
  for (const SpriteQuad& q : sprites_.quads) EXPECT_EQ(q.texture, "連続予告キャラ.png");
  // Without the attribute at all, the same; reading it does not add it.
  Clear();
  Character bare;
  bare.DrawStatusIcons();
  ASSERT_EQ(sprites_.quads.size(), 1u);
  EXPECT_EQ(sprites_.quads[0].texture, "連続予告キャラ.png");
  EXPECT_FALSE(bare.Has("外見"));
}

TEST_F(CharacterFiguresTest, HiddenFiguresDrawNothing) {
  Character ch;
  Place(ch, "毒");
  ch.markBits = 3;
  ch.visible = 0;
  Enemy e;
  e.SetString("名前", "スライム");
  e.SetString("状態", "毒");
  e.visible = 0;
  EXPECT_EQ(ch.DrawStatusIcons(), 0);
  EXPECT_EQ(ch.DrawAppearance({0, 0, 1, 0}, 0), 0);
  ch.DrawAppearanceAtDepth({0, 0, 1, 0}, 0.5f, 1);
  ch.DrawAppearanceMarked({0, 0, 1, 0}, 1, 1);
  EXPECT_EQ(e.DrawStatusIcons(), 0);
  e.DrawAppearance({0, 0, 1, 0}, 0);
  EXPECT_TRUE(sprites_.quads.empty());
  EXPECT_TRUE(pages_.quads.empty());
}

TEST_F(CharacterFiguresTest, MapSpriteCutsItsCellAndCentresItInTheMapCell) {
  Character ch;
  ch.SetString("外見", "01.png");
  ch.cellHeight = 32;
  EXPECT_EQ(ch.DrawAppearance({96, 160, 2, 4}, 2), 0);
  ASSERT_EQ(sprites_.quads.size(), 1u);
  const SpriteQuad& q = sprites_.quads[0];
  EXPECT_EQ(Describe(q), "01.png@112,176");
  EXPECT_FLOAT_EQ(q.corners[0].x, 100);
  EXPECT_FLOAT_EQ(q.corners[3].x, 124);
  EXPECT_FLOAT_EQ(q.corners[0].y, 160);
  EXPECT_FLOAT_EQ(q.corners[3].y, 192);
  EXPECT_FLOAT_EQ(q.corners[0].u, 24.0f / 72);
  EXPECT_FLOAT_EQ(q.corners[0].v, 32.0f / 128);
  EXPECT_FLOAT_EQ(q.corners[3].v, 64.0f / 128);
  EXPECT_FLOAT_EQ(q.corners[0].z, ComputeSpriteDepth(3, 2, 0, 0));

  // A taller cell: rows and the drawn height follow the cell height.
  Clear();
  ch.cellHeight = 40;
  ch.DrawAppearance({0, 0, 3, 0}, 0);
  EXPECT_FLOAT_EQ(sprites_.quads[0].corners[0].v, 80.0f / 128);
  EXPECT_FLOAT_EQ(Height(sprites_.quads[0]), 40);

  // A facing that was never set shows the first row, not the picture above the sheet.
  Clear();
  ch.DrawAppearance({0, 0, 0, 0}, 0);
  EXPECT_FLOAT_EQ(sprites_.quads[0].corners[0].v, 0);

  // An unknown kind draws nothing and answers kind - 1.
  Clear();
  ch.kind = 3;
  EXPECT_EQ(ch.DrawAppearance({0, 0, 1, 0}, 0), 2);
  EXPECT_TRUE(sprites_.quads.empty());
}

TEST_F(CharacterFiguresTest, DepthAndMarkedVariants) {
  Character ch;
  ch.SetString("外見", "01.png");
  ch.tint = 0x80FFFFFFu;
  ch.DrawAppearanceAtDepth({10, 20, 1, 2}, 0.25f, 2);
  ASSERT_EQ(sprites_.quads.size(), 1u);
  const SpriteQuad& q = sprites_.quads[0];
  EXPECT_EQ(Describe(q), "01.png@26,36");  // the 24 x 32 cell centred in the 32-pixel cell
  EXPECT_FLOAT_EQ(Width(q), 48);           // scaled about that centre
  EXPECT_FLOAT_EQ(Height(q), 64);
  EXPECT_FLOAT_EQ(q.corners[0].z, 0.25f);
  EXPECT_EQ(q.corners[0].colour, 0x80FFFFFFu);
  EXPECT_FLOAT_EQ(q.corners[0].u, 48.0f / 72);

  Clear();
  ch.tint = 0xFFFFFFFFu;
  ch.DrawAppearanceMarked({100, 200, 1, 0}, 1, 1);
  ch.DrawAppearanceMarked({100, 200, 1, 0}, 0, 1);
  ch.DrawAppearanceMarked({100, 200, 1, 0}, 0, 0);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"01.png@100,168 m", "剣.png@140,236 m", "01.png@100,168",
                                               "剣.png@108,236", "01.png@100,168"}));
  EXPECT_FLOAT_EQ(Width(sprites_.quads[0]), 48);
  EXPECT_FLOAT_EQ(Height(sprites_.quads[0]), 64);
}

TEST_F(CharacterFiguresTest, DrawMembersSkipsTheDeadAndCountsDrawIndices) {
  PartyManager* party = gs->party;
  const char* const looks[] = {"01.png", "02.png", "連続予告キャラ.png"};
  for (int i = 0; i < 3; ++i) {
    auto* c = new Character();
    c->SetString("外見", looks[i]);
    c->SetString("状態", i == 1 ? "死" : "正常");
    party->party.push_back(c);
  }
  party->PlaceAtTile(3, 5, 3);
  ASSERT_EQ(party->QueueTileWalk(2), 1);
  for (int i = 0; i < 4; ++i) party->AdvanceWalkStep();
  const float camera[2] = {16, 32};
  party->DrawMembers(camera);
  ASSERT_EQ(sprites_.quads.size(), 2u);
  // The leader at the trail front {128, 160}, the third member where the leader stood, both
  // moved by the camera.
  EXPECT_EQ(Describe(sprites_.quads[0]), "01.png@128,144");
  EXPECT_FLOAT_EQ(sprites_.quads[0].corners[0].z, ComputeSpriteDepth(3, 0, 0, 0));
  EXPECT_EQ(Describe(sprites_.quads[1]), "連続予告キャラ.png@96,144");
  EXPECT_FLOAT_EQ(sprites_.quads[1].corners[0].z, ComputeSpriteDepth(3, 1, 0, 0));
  // The leader is between two trail points and shows the step counter (4: column 1), facing
  // right (row 2); the third member stands (column 0) facing down (row 3).
  EXPECT_FLOAT_EQ(sprites_.quads[0].corners[0].u, 24.0f / 72);
  EXPECT_FLOAT_EQ(sprites_.quads[0].corners[0].v, 32.0f / 128);
  EXPECT_FLOAT_EQ(sprites_.quads[1].corners[0].u, 0);
  EXPECT_FLOAT_EQ(sprites_.quads[1].corners[0].v, 64.0f / 128);
}

TEST_F(CharacterFiguresTest, EnemyPictureColourAndLabel) {
  Enemy e;
  e.SetString("名前", "スライム");
  e.UpdateChipSize();
  ASSERT_EQ(e.chipWidth, 40);
  ASSERT_EQ(e.chipHeight, 30);
  e.position = {300, 200, 1, 0};
  e.drawOffsetX = 4;
  EXPECT_EQ(e.DrawStatusIcons(), 1);
  ASSERT_EQ(sprites_.quads.size(), 1u);
  // The point is the picture's lower edge.
  EXPECT_EQ(Describe(sprites_.quads[0]), "スライム.png@304,185");
  EXPECT_EQ(sprites_.quads[0].corners[0].colour, 0xD8D8D8D8u) << "every byte of the tint x 0.85";
  EXPECT_EQ(e.drawOffsetX, 0);
  ASSERT_FALSE(pages_.quads.empty());
  for (const SpriteQuad& q : pages_.quads) EXPECT_EQ(q.corners[0].colour, 0xFFFFFFFFu);
  ASSERT_NE(gs->textRenderer->CachedLayout("スライム"), nullptr);

  // In full light: picture untouched and the label red.
  Clear();
  e.opacity = 1;
  e.tint = 0x80FF4020u;
  e.mirrored = 1;
  e.blendMode = 1;
  e.DrawStatusIcons();
  ASSERT_EQ(sprites_.quads.size(), 1u);
  EXPECT_EQ(Describe(sprites_.quads[0]), "スライム.png@300,185 m");
  EXPECT_EQ(sprites_.quads[0].corners[0].colour, 0x80FF4020u);
  EXPECT_EQ(sprites_.quads[0].type, 1u);
  ASSERT_FALSE(pages_.quads.empty());
  for (const SpriteQuad& q : pages_.quads) EXPECT_EQ(q.corners[0].colour, 0xFFFF0000u);

  // Opacity above 1 saturates the bytes instead of wrapping them.
  Clear();
  e.opacity = 2;
  e.DrawStatusIcons();
  EXPECT_EQ(sprites_.quads[0].corners[0].colour, 0xFFFF8040u);
}

TEST_F(CharacterFiguresTest, EnemyLabelDropsOnlyLeadingUnderscores) {
  struct Case {
    const char* name;
    const char* label;  // "" draws no label
  };
  // "ダ" is 0x83 0x5F in CP932: its second byte is the underscore byte.
  const Case cases[] = {
      {"_スライム", "スライム"},
      {"___ダーク", "ダーク"},
      {"ダーク_王", "ダーク_王"},
      {"ダ", "ダ"},
      {"ダ_", "ダ_"},
      {"_", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    gs->textRenderer->Reset();
    Enemy e;
    e.SetString("名前", c.name);
    e.DrawStatusIcons();
    EXPECT_EQ(pages_.quads.empty(), std::string(c.label).empty());
    if (*c.label) {
      EXPECT_NE(gs->textRenderer->CachedLayout(c.label), nullptr);
    }
    if (std::string(c.label) != c.name) {
      EXPECT_EQ(gs->textRenderer->CachedLayout(c.name), nullptr);
    }
    // The picture keeps the whole name: neither the atlas nor a picture of its own holds it,
    // so nothing is drawn after looking for it under that name.
    EXPECT_TRUE(sprites_.quads.empty());
    EXPECT_EQ(sprites_.bound, std::vector<std::string>{std::string(c.name) + ".png"});
  }
}

TEST_F(CharacterFiguresTest, EnemyMarksArePlacedByChipSize) {
  struct Case {
    const char* status;
    std::uint32_t time;
    std::vector<std::string> marks;
  };
  // Chip 40 x 30 at (300, 200): corners at x 280 / 320, top y - 31, half height y - 15.
  const Case cases[] = {
      {"毒", 0, {"毒ドクロ.png@280,169"}},
      {"毒", 400, {"毒ドクロ.png@279,168"}},
      {"眠", 0, {"いびき.png@320,169"}},
      {"眠", 800, {"いびき.png@322,167"}},
      {"麻", 800, {"ビリビリ.png@278,185", "ビリビリ.png@322,185"}},
      {"混", 0, {"？？.png@280,177", "？？.png@320,193"}},
      {"混", 400, {"？？.png@280,193", "？？.png@320,177"}},
      {"混", 1200, {"？？.png@280,193", "？？.png@320,177"}},
      {"石", 0, {}},
      {"死", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " t=" + std::to_string(c.time));
    Clear();
    platform::SetFixedClock(true, c.time);
    Enemy e;
    e.SetString("名前", "スライム");
    e.SetString("状態", c.status);
    e.UpdateChipSize();
    e.position = {300, 200, 1, 0};
    e.DrawStatusIcons();
    std::vector<std::string> expected = {"スライム.png@300,185"};
    expected.insert(expected.end(), c.marks.begin(), c.marks.end());
    EXPECT_EQ(Drawn(), expected);
  }
  // A larger chip moves the marks out with it.
  Clear();
  platform::SetFixedClock(true, 0);
  Enemy big;
  big.SetString("状態", "毒");
  big.chipWidth = 100;
  big.chipHeight = 80;
  big.position = {300, 200, 1, 0};
  big.DrawStatusIcons();
  ASSERT_EQ(sprites_.quads.size(), 1u) << "no name, no picture: the mark alone";
  EXPECT_EQ(Describe(sprites_.quads[0]), "毒ドクロ.png@250,119");
}

TEST_F(CharacterFiguresTest, EnemyShownAsAPersonUsesItsJobSheet) {
  struct Case {
    const char* job;  // null: no 現在の職業
    const char* sheet;
  };
  const Case cases[] = {{"戦士", "02.png"},
                        {"勇者", "連続予告キャラ.png"},
                        {"空", "連続予告キャラ.png"},
                        {nullptr, "連続予告キャラ.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job ? c.job : "(none)");
    Clear();
    Enemy e;
    e.kind = 0;
    e.SetString("名前", "村人");
    if (c.job) e.SetString("現在の職業", c.job);
    e.position = {300, 200, 2, 5};
    e.DrawStatusIcons();
    ASSERT_EQ(sprites_.quads.size(), 1u);
    const SpriteQuad& q = sprites_.quads[0];
    EXPECT_EQ(Describe(q), std::string(c.sheet) + "@300,200");
    EXPECT_FLOAT_EQ(Width(q), 24);
    EXPECT_FLOAT_EQ(Height(q), 32);
    EXPECT_FLOAT_EQ(q.corners[0].u, 48.0f / 72);   // time 5: column 2
    EXPECT_FLOAT_EQ(q.corners[0].v, 32.0f / 128);  // facing 2: second row
    EXPECT_TRUE(pages_.quads.empty()) << "no label for a person";
  }
}

TEST_F(CharacterFiguresTest, EnemyThroughTheCharacterDrawersDrawsItsPicture) {
  Enemy e;
  e.SetString("名前", "スライム");
  e.position = {300, 200, 1, 0};
  e.DrawAppearance({0, 0, 1, 0}, 1);
  e.DrawAppearanceAtDepth({0, 0, 1, 0}, 0.2f, 1);
  e.DrawAppearanceMarked({0, 0, 1, 0}, 0, 1);
  e.Character::DrawStatusIcons();
  EXPECT_EQ(Drawn(), std::vector<std::string>(4, "スライム.png@300,185"));
  EXPECT_FLOAT_EQ(sprites_.quads[0].corners[0].z, ComputeSpriteDepth(3, 1, 0, 0));
  EXPECT_FLOAT_EQ(sprites_.quads[1].corners[0].z, 0.2f);
  EXPECT_TRUE(pages_.quads.empty());
}

}  // namespace
