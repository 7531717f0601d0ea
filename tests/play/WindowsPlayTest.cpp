// The window frames over the sample layouts in whole runs (needs a display: runs under
// xvfb-run): the town's main menu, and a stack of three windows the test opens on the game's
// window stack while the real dungeon runs. The screenshots are kept in the build folder for
// people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "app/Shell.h"
#include "data/GameSystem.h"
#include "media/Graphics.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/CursorListWindow.h"
#include "ui/WindowStack.h"
#include "ui/windows/MenuWindows.h"

namespace {

using playtest::Tap;

struct Seen {
  std::vector<std::string> names;  // top first
  int cursor = -1;                 // of the top window, when it is a list
  bool bandIsWhite = false;        // a pixel of the top window's top frame band
  bool insideIsDark = false;       // a pixel of its background left of the text
  std::string scene;
};

// Three windows of different layouts over each other, the last on top: the title's list, a
// confirmation and a small information window, as the game's own code opens them.
void OpenThreeWindows(WindowStack& stack) {
  static const std::vector<std::string> kEntries = {"はじめから", "続きから"};
  auto title = std::make_unique<TitleMenuWindow>();
  title->Open(TitleMenuWindow::kLayout, reinterpret_cast<std::intptr_t>(&kEntries));
  title->Begin(stack.AsArgument());
  stack.Push(std::move(title));

  auto confirm = std::make_unique<LayoutMenuWindow>();
  confirm->Open("確認ウインドウ", 0);
  confirm->Begin(stack.AsArgument());
  stack.Push(std::move(confirm));

  static const std::string kText = "テスト用の窓です。どれかのキーで閉じます。";
  auto info = std::make_unique<SmallInfoWindow>();
  info->cancelCode = WindowStack::kClose;
  info->Open(SmallInfoWindow::kLayout, reinterpret_cast<std::intptr_t>(&kText));
  info->AddTextElement(kText, 0, 0, 0xFFFFFFFFu, 5);
  info->Rearrange();
  stack.Push(std::move(info));
}

TEST(WindowsPlayTest, TheTownOpensTheMainMenuAndTheDungeonAStackOfThree) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  const std::string build = std::getenv("QARN_BINARY_DIR");
  ShellOptions o = playtest::SampleRun(save.Path(), 0, 1);
  // A new party from the title; Z in the town: the menu; Down twice; X closes it; the walk to
  // the dungeon, whose first cell is its return circle: X declines the circle's question, and
  // the test opens its three windows on the floor.
  // The title's keys come first (playtest::RunFromTitle): the town is on top from frame 12.
  Tap(&o.keys, 20, "Z");
  Tap(&o.keys, 30, "Down");
  Tap(&o.keys, 40, "Down");
  Tap(&o.keys, 70, "X");
  const std::uint64_t dungeon = playtest::WalkToDungeon(&o.keys, 80);
  playtest::DeclineCircle(&o.keys, dungeon);
  const std::uint64_t opened = dungeon + 15, stackShown = opened + 50;
  o.frames = static_cast<std::int64_t>(stackShown + 10);
  o.screenshots = {{60, build + "/tests/play/windows-menu.png"}, {stackShown, build + "/tests/play/windows-stack.png"}};
  std::map<std::uint64_t, Seen> seen;
  bool circleAsked = false;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    if (frame == dungeon + playtest::kCircleAsks) circleAsked = playtest::CircleAsks();
    if (frame == opened) {
      WindowStack* windows = GameSystem::Instance()->windowStack.get();
      ASSERT_TRUE(windows && windows->Empty()) << "the circle's question was declined";
      OpenThreeWindows(*windows);
    }
    if (frame != 60 && frame != 75 && frame != stackShown) return;
    Seen& s = seen[frame];
    const auto& stack = SceneManager::Instance()->Stack();
    if (!stack.empty()) s.scene = stack.front();
    WindowStack* windows = GameSystem::Instance()->windowStack.get();
    if (!windows || windows->Empty()) return;
    for (const auto& w : windows->Windows()) s.names.push_back(w->GetName());
    const Window* top = windows->Top();
    if (const auto* list = dynamic_cast<const CursorListWindow*>(top)) s.cursor = list->cursor;
    std::vector<std::uint8_t> rgba;
    if (!Graphics::Instance()->ReadBackBuffer(&rgba) || rgba.size() != 640u * 480 * 4) return;
    auto pixel = [&](float x, float y) {
      return &rgba[(static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 4];
    };
    const std::uint8_t* band = pixel((top->outerRect[0] + top->outerRect[2]) / 2, top->outerRect[1] + 1);
    s.bandIsWhite = band[0] > 240 && band[1] > 240 && band[2] > 240;
    const std::uint8_t* inside = pixel(top->innerRect[0] + 2, top->innerRect[3] - 2);
    s.insideIsDark = inside[0] < 16 && inside[1] < 16 && inside[2] < 16;
  };
  ASSERT_EQ(playtest::RunFromTitle(o), 0);

  const Seen& menu = seen[60];
  EXPECT_EQ(menu.scene, "TOWN");
  EXPECT_EQ(menu.names, std::vector<std::string>{"メインコマンドウインドウ"});
  EXPECT_EQ(menu.cursor, 2) << "two moves down: the third entry";
  EXPECT_TRUE(menu.bandIsWhite);
  EXPECT_TRUE(menu.insideIsDark);
  EXPECT_TRUE(seen[75].names.empty()) << "X closed the menu";
  EXPECT_TRUE(circleAsked) << "the floor's first cell is its return circle";
  const Seen& test = seen[stackShown];
  EXPECT_EQ(test.names,
            (std::vector<std::string>{"インフォメーションウインドウ小", "確認ウインドウ", "タイトルウインドウ"}));
  EXPECT_TRUE(test.bandIsWhite);
  EXPECT_EQ(test.scene, "DUNGEON");
}

}  // namespace
