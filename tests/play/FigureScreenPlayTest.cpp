// A screen of character figures drawn through the real GPU path with the sample pictures:
// a walking party on the map, battle figures in every status with their marks, and enemies
// with their labels. The picture is written to figures.png beside the test program for a
// look, and a few chosen pixels are checked (needs a display: runs under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/Character.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/Graphics.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Window.h"
#include "tests/support/TestSupport.h"

namespace {

struct Rgb {
  int r, g, b;
};

class Screen {
 public:
  explicit Screen(std::vector<std::uint8_t> rgba) : rgba_(std::move(rgba)) {}
  Rgb At(int x, int y) const {
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * 640 + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Pixels of the box [x0, x1) x [y0, y1) that pass the test.
  template <typename Test>
  int Count(int x0, int y0, int x1, int y1, Test test) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(480, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(640, x1); ++x) n += test(At(x, y)) ? 1 : 0;
    return n;
  }
  const std::vector<std::uint8_t>& Rgba() const { return rgba_; }

 private:
  std::vector<std::uint8_t> rgba_;
};

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

const Rgb kBackground{32, 48, 64};

// Battle positions of the figures, five to a row with room for their marks: figure i stands
// on (X(i), Y(i)).
int X(int i) { return 60 + 120 * (i % 5); }
int Y(int i) { return 170 + 120 * (i / 5); }
const char* const kStatuses[] = {"正常", "死", "石", "毒", "眠", "麻", "混", "正常", "正常"};

class FigureScreenPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testFolder_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::SetWorkingFolder(std::string(QARN_BINARY_DIR) + "/sample-data"));
    {
      testsupport::ScopedQuietDiagnostics quiet;
      if (!window_.Create("qarn figures")) GTEST_SKIP() << "no window";
      game_ = GameSystem::Instance();
      game_->Initialize(&window_);
    }
    if (!Graphics::Instance()->Device()) GTEST_SKIP() << "no OpenGL 3.3";
    platform::SetFixedClock(true, 0);  // marks at frame 0, blink 0
  }
  void TearDown() override {
    platform::SetFixedClock(false);
    {
      testsupport::ScopedQuietDiagnostics quiet;
      GameSystem::DestroyInstance();
    }
    if (!testFolder_.empty()) platform::SetWorkingFolder(testFolder_);
  }

  platform::Window window_;
  GameSystem* game_ = nullptr;
  std::string testFolder_;
};

TEST_F(FigureScreenPlayTest, EveryStatusWithItsMarks) {
  // The walking party along the top: four members one tile apart.
  PartyManager* party = game_->party;
  for (int i = 0; i < 4; ++i) {
    auto* c = new Character();
    c->SetString("外見", i == 3 ? "" : "0" + std::to_string(i + 1) + ".png");
    party->party.push_back(c);
  }
  party->PlaceAtTile(1, 0, 2);
  for (int t = 0; t < 3; ++t) {
    party->QueueTileWalk(2);
    while (party->AdvanceWalkStep() > 0) {}
  }
  party->DrawMembers(nullptr);

  // Battle figures, one per status, then one with both marks and one mirrored with both.
  std::vector<std::unique_ptr<Character>> figures;
  for (int i = 0; i < 9; ++i) {
    auto c = std::make_unique<Character>();
    c->SetString("外見", "01.png");
    c->SetString("状態", kStatuses[i]);
    c->position = {static_cast<float>(X(i)), static_cast<float>(Y(i)), 3, 0};
    if (i >= 7) c->markBits = 3;
    if (i == 8) c->mirrored = 1;
    c->DrawStatusIcons();
    figures.push_back(std::move(c));
  }

  // Enemies standing on y = 460: dimmed, in full light, poisoned, confused.
  const float enemyX[] = {80, 240, 400, 560};
  const char* const enemyStatus[] = {"正常", "正常", "毒", "混"};
  std::vector<std::unique_ptr<Enemy>> enemies;
  for (int i = 0; i < 4; ++i) {
    auto e = std::make_unique<Enemy>();
    e->SetString("名前", i == 1 ? "_オレオレ君" : "オレオレ君");
    e->SetString("状態", enemyStatus[i]);
    e->UpdateChipSize();
    e->position = {enemyX[i], 460, 1, 0};
    if (i == 1) e->opacity = 1;
    e->DrawStatusIcons();
    enemies.push_back(std::move(e));
  }

  Graphics* g = Graphics::Instance();
  g->clearColour = 0xFF000000u | kBackground.r << 16 | kBackground.g << 8 | kBackground.b;
  g->RenderFrame(1);
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(g->ReadBackBuffer(&rgba));
  ASSERT_EQ(rgba.size(), 640u * 480 * 4);
  platform::SetWorkingFolder(testFolder_);
  EXPECT_TRUE(platform::WritePng(testFolder_ + "/figures.png", 640, 480, rgba));
  const Screen s(std::move(rgba));
  auto background = [](Rgb p) { return Near(p, kBackground, 6); };
  auto notBackground = [&](Rgb p) { return !background(p); };
  EXPECT_TRUE(background(s.At(320, 240))) << "an empty spot keeps the clear colour";

  // The party: each of the four map cells (x 32 * k + 4 .. + 28, y 0 .. 32) holds a figure.
  for (int k = 0; k < 4; ++k)
    EXPECT_GT(s.Count(32 + 32 * k + 4, 0, 32 + 32 * k + 28, 32, notBackground), 60) << "member " << k;

  // Clothes of sheet 01 in the standing battle figures (between x - 12 and x + 12, y - 36
  // and y - 14): (230, 60, 60), and tinted by E5B24C when petrified.
  const Rgb clothes{230, 60, 60}, stone{206, 42, 18};
  auto isClothes = [&](Rgb p) { return Near(p, clothes, 12); };
  auto body = [&](int i, auto test) { return s.Count(X(i) - 10, Y(i) - 34, X(i) + 10, Y(i) - 16, test); };
  for (int i : {0, 3, 4, 5, 6, 7, 8}) EXPECT_GT(body(i, isClothes), 150) << kStatuses[i] << " " << i;
  EXPECT_GT(body(2, [&](Rgb p) { return Near(p, stone, 12); }), 150);
  EXPECT_EQ(body(2, isClothes), 0);

  // The dead figure lies across (x - 32 .. x + 32, y - 40 .. y + 8) with the halo
  // (yellow FFE060, 24 x 10) above it around (x + 6, y - 40); nothing stands where the
  // upright figure's head would be.
  const int x1 = X(1), y1 = Y(1);
  EXPECT_GT(s.Count(x1 - 32, y1 - 40, x1 + 32, y1 + 8, isClothes), 150);
  EXPECT_GT(s.Count(x1 - 8, y1 - 46, x1 + 20, y1 - 34, [](Rgb p) { return Near(p, {255, 224, 96}, 30); }), 20);
  EXPECT_EQ(s.Count(x1 - 12, y1 - 64, x1 + 12, y1 - 50, notBackground), 0);

  // Marks (frame 0, blink 0): the green skull at the upper right of the poisoned figure, the
  // blue snore at the upper left of the sleeper, sparks on both sides of the paralysed one,
  // question marks high on the left and low on the right of the confused one, and the sword
  // marks beside the last two (left of the plain one, right of the mirrored one).
  auto box = [&](int x, int y, auto test) { return s.Count(x - 10, y - 10, x + 10, y + 10, test); };
  auto green = [](Rgb p) { return Near(p, {96, 192, 64}, 30); };
  auto blue = [](Rgb p) { return Near(p, {128, 192, 255}, 40); };
  auto yellow = [](Rgb p) { return Near(p, {255, 240, 64}, 40); };
  auto pink = [](Rgb p) { return Near(p, {255, 128, 192}, 40); };
  EXPECT_GT(box(X(3) + 32, Y(3) - 40, green), 30);
  EXPECT_EQ(box(X(3) - 32, Y(3) - 40, green), 0);
  EXPECT_GT(box(X(4) - 32, Y(4) - 40, blue), 5);
  EXPECT_EQ(box(X(4) + 32, Y(4) - 40, blue), 0);
  EXPECT_GT(box(X(5) - 24, Y(5) - 24, yellow), 5);
  EXPECT_GT(box(X(5) + 24, Y(5) - 24, yellow), 5);
  EXPECT_GT(box(X(6) - 32, Y(6) - 40, pink), 5);
  EXPECT_GT(box(X(6) + 32, Y(6) - 24, pink), 5);
  EXPECT_EQ(s.Count(X(6) - 42, Y(6) - 20, X(6) - 22, Y(6) - 14, pink), 0);
  auto sword = [](Rgb p) { return Near(p, {176, 176, 192}, 30); };
  const int x7 = X(7), y7 = Y(7), x8 = X(8), y8 = Y(8);
  EXPECT_GT(s.Count(x7 - 26, y7 - 38, x7 - 14, y7 - 18, sword), 40);
  EXPECT_GT(s.Count(x8 + 14, y8 - 38, x8 + 26, y8 - 18, sword), 40);
  EXPECT_EQ(s.Count(x8 - 26, y8 - 38, x8 - 14, y8 - 18, sword), 0);

  // Enemies: the picture (80A0E0 panel, 96 x 128 standing on y = 460), its red label in full
  // light, and the poison mark at its upper left corner.
  // Its tint bytes, times 0.85, give both its colour and its alpha over the background.
  auto dimmed = [](int c, int bg) { return static_cast<int>(c * (216 / 255.0) * (216 / 255.0) + bg * (39 / 255.0)); };
  const Rgb panelColour{dimmed(128, kBackground.r), dimmed(160, kBackground.g), dimmed(224, kBackground.b)};
  auto panel = [&](Rgb p) { return Near(p, panelColour, 8); };
  EXPECT_GT(s.Count(40, 350, 120, 420, panel), 1000);
  auto red = [](Rgb p) { return p.r > 200 && p.g < 60 && p.b < 60; };
  EXPECT_GT(s.Count(190, 445, 290, 475, red), 10) << "the label in full light is red";
  EXPECT_EQ(s.Count(30, 445, 130, 475, red), 0) << "a dimmed enemy's label is white";
  EXPECT_GT(box(352, 331, green), 30);
}

}  // namespace
