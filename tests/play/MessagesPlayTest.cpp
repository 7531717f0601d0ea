// Message windows in whole runs over the sample data (needs a display: runs under xvfb-run):
// the save window from the main menu, and event pages and the blackout the test opens on the
// game's window stack while the real dungeon runs. (The battle's information boxes and pages
// are in BattlePlayTest.) The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "app/Shell.h"
#include "data/GameSystem.h"
#include "media/Graphics.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowStack.h"
#include "ui/windows/EventMessageWindows.h"
#include "ui/windows/NoticeWindows.h"

namespace {

using playtest::Tap;

using windowtest::Shown;

// A run on the sample data; the title's keys come first (playtest::RunFromTitle), so the town
// is on top from frame 12.
ShellOptions InTown(const std::string& saveDir, std::int64_t frames) { return playtest::SampleRun(saveDir, frames, 1); }

std::string Shot(const std::string& name) { return playtest::ShotPath(name); }

// The save window's question text at the frame, or "" when the top is no save window.
struct SaveSeen {
  std::map<std::uint64_t, std::string> texts;
};

SaveSeen RunSave(const std::string& saveDir, const std::string& prefix) {
  ShellOptions o = InTown(saveDir, 200);
  Tap(&o.keys, 20, "Z");   // the main menu: nobody ahead in the town
  Tap(&o.keys, 30, "Up");  // wraps to its last entry, "セーブ"
  Tap(&o.keys, 40, "Z");   // the question
  Tap(&o.keys, 100, "Z");  // yes
  o.screenshots = {{80, Shot(prefix + "-question.png")}, {120, Shot(prefix + "-answer.png")}};
  SaveSeen seen;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    if (frame != 80 && frame != 120 && frame != 190) return;
    WindowStack* windows = GameSystem::Instance()->windowStack.get();
    const auto* save = windows ? dynamic_cast<const SaveWindow*>(windows->Top()) : nullptr;
    seen.texts[frame] = save && save->question ? Shown(*save->question) : "";
  };
  EXPECT_EQ(playtest::RunFromTitle(o), 0);
  return seen;
}

TEST(MessagesPlayTest, TheSaveWindowSavesFromTheMainMenuAndSaysSoOnlyWhenItDid) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  SaveSeen saved = RunSave(save.Path(), "save");
  EXPECT_EQ(saved.texts[80], SaveWindow::kQuestion);
  EXPECT_EQ(saved.texts[120], SaveWindow::kSaved);
  EXPECT_TRUE(std::filesystem::exists(save.Path() + "/Quorvantis/qarn/save/qarn.sav"));

  // A save folder that is a regular file: nothing can be written.
  save.Write("plain", "not a folder");
  SaveSeen failed = RunSave(save.Native("plain"), "save-failed");
  EXPECT_EQ(failed.texts[80], SaveWindow::kQuestion);
  EXPECT_EQ(failed.texts[120], SaveWindow::kNotSaved);
  EXPECT_EQ(failed.texts[190], SaveWindow::kNotSaved) << "it waits for a key; the game goes on";
}

TEST(MessagesPlayTest, DungeonPagesAndBlackout) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  // The party walks into the dungeon, whose first cell is its return circle: X declines the
  // circle's question. On the floor the test opens three event pages on the game's window
  // stack, as the field's messages open them, and after them the blackout fade; the keys turn
  // the pages. d is how much later than in the town everything happens.
  ShellOptions o = InTown(save.Path(), 0);
  const std::uint64_t dungeon = playtest::WalkToDungeon(&o.keys, 15);
  playtest::DeclineCircle(&o.keys, dungeon);
  const std::uint64_t d = dungeon + 15 - 20;
  o.frames = static_cast<std::int64_t>(320 + d);
  Tap(&o.keys, 60 + d, "Z");   // the second page
  Tap(&o.keys, 150 + d, "Z");  // the third
  Tap(&o.keys, 200 + d, "Z");  // closed
  o.screenshots = {{50 + d, Shot("pages-1.png")}, {140 + d, Shot("pages-2.png")}, {310 + d, Shot("blackout.png")}};
  const std::vector<std::string> kPages = {
      "%play[決定]ようこそ、旅の方。ここは試しの町です。",
      "この二枚目は長めの文です。窓の右の端より手前で折り返して、次の行へと続いていきます。"
      "一文字ずつ現れて、最後まで出たらキーで次へ進みます。",
      "これで終わりです。キーで閉じます。",
  };
  std::map<std::uint64_t, std::string> pages;
  bool black = false, circleAsked = false;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    WindowStack* windows = GameSystem::Instance()->windowStack.get();
    if (frame == dungeon + playtest::kCircleAsks) circleAsked = playtest::CircleAsks();
    // Opened here, each window takes its first step in the next frame, as one a key opens.
    if (frame == 20 + d && windows) {
      EXPECT_TRUE(windows->Empty()) << "the circle's question was declined";
      std::vector<std::string> texts = kPages;
      windows->Open(kEventMessageLayout, reinterpret_cast<std::intptr_t>(&texts));
    }
    if (frame == 220 + d && windows) windows->Open(BlackoutWindow::kLayout, 0);  // black at 220 + 90
    if (frame == 50 + d || frame == 140 + d || frame == 190 + d || frame == 210 + d) {
      const auto* w = windows ? dynamic_cast<const EventPagesWindow*>(windows->Top()) : nullptr;
      pages[frame - d] = w && w->inner ? Shown(*w->inner) : "";
    }
    if (frame == 310 + d) {
      std::vector<std::uint8_t> rgba;
      if (!Graphics::Instance()->ReadBackBuffer(&rgba) || rgba.size() != 640u * 480 * 4) return;
      black = true;
      // Away from the screen door's corners, which stay on screen over every window.
      for (int at : {100 * 640 + 200, 320 * 640 + 100, 240 * 640 + 320, 400 * 640 + 600})
        for (int c = 0; c < 3; ++c) black = black && rgba[static_cast<std::size_t>(at) * 4 + c] < 8;
    }
  };
  ASSERT_EQ(playtest::RunFromTitle(o), 0);
  EXPECT_TRUE(circleAsked) << "the floor's first cell is its return circle";
  EXPECT_EQ(pages[50], "ようこそ、旅の方。ここは試しの町です。") << "the directive is cut out";
  EXPECT_NE(pages[140].find("二枚目"), std::string::npos);
  EXPECT_EQ(pages[190], "これで終わりです。キーで閉じます。");
  EXPECT_EQ(pages[210], "");
  EXPECT_TRUE(black);
}

}  // namespace
