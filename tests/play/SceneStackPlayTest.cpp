// Whole-program runs with timed key presses (needs a display: runs under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "app/Shell.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Window.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"

namespace {

using playtest::StackText;

bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// Presses a key on one frame and releases it on the next.
using playtest::Tap;

TEST(SceneStackPlayTest, KeysDriveEveryRequestKindInOrder) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  // The title changes to the town, a new party walks it to the dungeon door, and the stand-in
  // keys of the test field behind that door drive the other requests. (A pop to a scene on the
  // stack is the game over's return to the town and a change with a push its event:
  // MainRoadPlayTest and EventsPlayTest.)
  testsupport::ScratchFolder save;
  ShellOptions o;
  o.dataDir = std::string(std::getenv("QARN_BINARY_DIR")) + "/sample-data";
  o.saveDir = save.Path();
  o.fixedStep = true;
  o.frames = 400;      // a safety net: the run ends earlier by popping every scene
  o.testField = true;  // the door leads to the test field and its keys
  // A key pressed before frame f is polled at the end of f and acted on in frame f + 1. The
  // title's keys come first (playtest::RunFromTitle): the town is on top from frame 8. The
  // battle takes no stand-in keys: the requests are made from the test field's and the event
  // scenes' stand-ins.
  const std::uint64_t firstDungeon = playtest::WalkToDungeon(&o.keys, 10);
  std::uint64_t f = firstDungeon;
  std::vector<std::uint64_t> at;
  for (const char* k : {"R", "P", "X"}) {
    Tap(&o.keys, f, k);
    at.push_back(f);
    f += 4;
  }
  // Back in the town on the door cell: one cell left and onto the door again.
  playtest::Hold(&o.keys, f, 2, "Left");
  playtest::Hold(&o.keys, f + 8, 2, "Right");
  const std::uint64_t backOnTheDoor = f + 8;
  f += 20;
  Tap(&o.keys, f, "T");
  at.push_back(f);
  f += 4;
  Tap(&o.keys, f, "Q");
  const std::uint64_t quit = f;
  std::map<std::uint64_t, std::string> stacks;
  std::uint64_t lastFrame = 0;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    stacks[frame] = StackText();
    lastFrame = frame;
  };
  SceneManager* manager = SceneManager::Instance();
  manager->EnableTrace(true);
  const int rc = playtest::RunFromTitle(o, false, 8);
  manager->EnableTrace(false);
  ASSERT_EQ(rc, 0);
  const std::vector<std::string> expected = {
      "TITLE.Enter()", "TITLE.Leave()", "TOWN.Enter(TITLE)",  // change
      "TOWN.Pause(DUNGEON)", "DUNGEON.Enter(TOWN)",           // push by the door
      "DUNGEON.Enter(DUNGEON)",                               // re-enter
                                                              // pop to a name not on the stack: nothing
      "DUNGEON.Leave()", "TOWN.Resume()",                     // pop
      "TOWN.Pause(DUNGEON)", "DUNGEON.Enter(TOWN)",           // push by the door again
                                                              // pop to the title the change left: nothing
      "DUNGEON.Leave()", "TOWN.Leave()",                      // pop all, once
  };
  EXPECT_EQ(manager->Trace(), expected);
  EXPECT_EQ(stacks[4], "TITLE");
  EXPECT_EQ(stacks[9], "TOWN");
  EXPECT_EQ(stacks[firstDungeon - 1], "DUNGEON TOWN");
  EXPECT_EQ(stacks[at[1] - 1], "DUNGEON TOWN");
  EXPECT_EQ(stacks[at[2] - 1], "DUNGEON TOWN") << "P found no ENDING";
  EXPECT_EQ(stacks[backOnTheDoor - 1], "TOWN");
  EXPECT_EQ(stacks[at[3] - 1], "DUNGEON TOWN");
  EXPECT_EQ(stacks[quit - 1], "DUNGEON TOWN") << "T found no TITLE";
  EXPECT_EQ(stacks[lastFrame], "");
  EXPECT_EQ(lastFrame, quit + 1);  // the next pass found the stack empty and ended the program
}

TEST(SceneStackPlayTest, AltKeysResizeTheWindowWithinTheScreen) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  ShellOptions o;
  o.fixedStep = true;
  o.frames = 16;
  const char* digits[] = {"3", "2", "1"};
  for (int i = 0; i < 3; ++i) {
    std::uint64_t f = 2 + 4 * i;
    o.keys.push_back({f, "Left Alt", true});
    o.keys.push_back({f, digits[i], true});
    o.keys.push_back({f + 1, digits[i], false});
    o.keys.push_back({f + 1, "Left Alt", false});
  }
  std::map<std::uint64_t, std::pair<int, int>> sizes;
  std::map<std::uint64_t, int> checked;
  int screenW = 0, screenH = 0;
  o.onFrame = [&](std::uint64_t frame, const platform::Window& w) {
    int cw = 0, ch = 0;
    w.GetClientSize(&cw, &ch);
    w.GetScreenSize(&screenW, &screenH);
    sizes[frame] = {cw, ch};
    for (int i = 0; i < 3; ++i) {
      if (w.Menu().checked[i]) checked[frame] = i;
    }
  };
  ASSERT_EQ(RunShell(o), 0);
  int want3 = ChooseWindowSize(2, screenW, screenH), want2 = ChooseWindowSize(1, screenW, screenH);
  const int widths[3] = {640, 800, 1024};
  EXPECT_EQ(sizes[1].first, 640);
  EXPECT_EQ(checked[1], 0);
  EXPECT_EQ(checked[4], want3);
  EXPECT_EQ(sizes[4].first, widths[want3]);
  EXPECT_EQ(checked[8], want2);
  EXPECT_EQ(sizes[8].first, widths[want2]);
  EXPECT_EQ(checked[12], 0);
  EXPECT_EQ(sizes[12].first, 640);
}

// The program itself: options, exit codes and screenshots.
class ProgramTest : public ::testing::Test {
 protected:
  // The build folder: three levels above this test program (build/tests/play/...).
  static std::string BuildFolder() {
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    return std::filesystem::path(exe).parent_path().parent_path().parent_path().string();
  }
  std::string Qarn() const { return BuildFolder() + "/qarn"; }
  std::string SampleData() const { return BuildFolder() + "/sample-data"; }
};

TEST_F(ProgramTest, BadOptionsEndWithExitCodeTwo) {
  testsupport::ScratchFolder dir;
  dir.Write("bad.keys", "1 Z sideways\n");
  EXPECT_EQ(testsupport::RunCommand(Qarn() + " --no-such-option 2>/dev/null"), 2);
  EXPECT_EQ(testsupport::RunCommand(Qarn() + " --frames 2>/dev/null"), 2);
  EXPECT_EQ(testsupport::RunCommand(Qarn() + " --keys " + dir.Native("missing.keys") + " 2>/dev/null"), 2);
  EXPECT_EQ(testsupport::RunCommand(Qarn() + " --keys " + dir.Native("bad.keys") + " 2>/dev/null"), 2);
}

TEST_F(ProgramTest, HelpPrintsTheOptionsAndExitsWithZero) {
  testsupport::ScratchFolder dir;
  for (const char* flag : {"--help", "-h"}) {
    ASSERT_EQ(testsupport::RunCommand(Qarn() + " " + flag + " >" + dir.Native("out.txt")), 0) << flag;
    EXPECT_EQ(testsupport::ReadAll(dir.Native("out.txt")), ShellUsage()) << flag;
  }
}

TEST_F(ProgramTest, AnUnwritableScreenshotEndsTheRunWithOneAndNamesTheFile) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  const std::string missing = dir.Native("no-such-folder/early.png"), good = dir.Native("late.png");
  int rc =
      testsupport::RunCommand("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + Qarn() + " --data " + SampleData() +
                              " --save-dir " + dir.Path() + " --fixed-step --frames 3 --screenshot 1:" + missing +
                              " --screenshot 3:" + good + " 2>" + dir.Native("stderr.txt"));
  const std::string stderrText = testsupport::ReadAll(dir.Native("stderr.txt"));
  EXPECT_EQ(rc, 1) << stderrText;
  EXPECT_NE(stderrText.find(missing), std::string::npos) << stderrText;
  EXPECT_TRUE(std::filesystem::exists(good)) << "the later screenshot is still written";
}

TEST_F(ProgramTest, RelativeSaveAndScreenshotPathsAreTakenFromWhereTheProgramStarted) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  // A new game from the title, saved from the town's main menu ("セーブ", its last entry, then
  // yes): the save lands under the relative save folder.
  dir.Write("run.keys",
            "2 Z down\n3 Z up\n16 Z down\n17 Z up\n26 Z down\n27 Z up\n36 Up down\n37 Up up\n46 Z down\n"
            "47 Z up\n106 Z down\n107 Z up\n");
  int rc = testsupport::RunCommand(
      "cd " + dir.Path() + " && ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + Qarn() + " --data " + SampleData() +
      " --save-dir saves --fixed-step --frames 120 --keys run.keys --screenshot 119:shot.png"
      " 2>" +
      dir.Native("stderr.txt"));
  EXPECT_EQ(rc, 0) << testsupport::ReadAll(dir.Native("stderr.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir.Native("shot.png")));
  EXPECT_TRUE(std::filesystem::exists(dir.Native("saves/Quorvantis/qarn/save/qarn.sav")));
  EXPECT_FALSE(std::filesystem::exists(SampleData() + "/shot.png"));
}

TEST_F(ProgramTest, TheTitleShowsItsClosedDoorAndOnceAKeyOpenedItTheMenu) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  const std::string shut = dir.Native("title-shut.png"), open = playtest::ShotPath("title.png");
  dir.Write("run.keys", "2 Z down\n3 Z up\n");
  // The leak checker of the sanitizer build now and then crashes while it stops the GL
  // driver's threads in this child; the in-process runs above check the same code for leaks.
  int rc = testsupport::RunCommand(
      "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + Qarn() + " --data " + SampleData() + " --save-dir " +
      dir.Path() + " --fixed-step --frames 30 --seed 1 --keys " + dir.Native("run.keys") + " --screenshot 1:" + shut +
      " --screenshot 30:" + open + " 2>" + dir.Native("stderr.txt"));
  ASSERT_EQ(rc, 0) << testsupport::ReadAll(dir.Native("stderr.txt"));
  auto pixels = [](const std::string& file) {
    std::vector<std::uint8_t> rgba;
    auto bytes = platform::ReadWholeFile(file);
    int w = 0, h = 0;
    EXPECT_TRUE(bytes && platform::DecodeImage(bytes->data(), bytes->size(), &w, &h, &rgba)) << file;
    EXPECT_TRUE(w == 640 && h == 480);
    rgba.resize(640 * 480 * 4);
    return rgba;
  };
  const std::vector<std::uint8_t> before = pixels(shut), after = pixels(open);
  // Light pixels of the menu's text "はじめから", which stands at (320, 300) in the sample layout.
  auto textPixels = [](const std::vector<std::uint8_t>& rgba) {
    int n = 0;
    for (int y = 290; y < 340; ++y)
      for (int x = 320; x < 480; ++x) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 640 + x) * 4];
        n += p[0] > 0xC0 && p[1] > 0xC0 && p[2] > 0xC0;
      }
    return n;
  };
  EXPECT_GT(textPixels(after), 30) << "the menu once the door is open";
  EXPECT_EQ(textPixels(before), 0) << "the shut door covers it";
  EXPECT_NE(before, after);
}

}  // namespace
