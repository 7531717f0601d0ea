// Whole-program runs with timed key presses (needs a display: runs under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/Scene.h"
#include "app/SceneManager.h"
#include "app/main/GameShell.h"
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

// Has the manager apply a request posted to the scene on top, as if that scene had posted it.
void PostToTop(void (*post)(SceneRequest&)) {
  SceneManager* manager = SceneManager::Instance();
  if (manager->Stack().empty()) return;
  Scene* top = manager->Find(manager->Stack().front());
  ASSERT_NE(top, nullptr);
  post(top->request);
  manager->ProcessRequest();
}

TEST(SceneStackPlayTest, EveryRequestKindAppliesInOrder) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  // The title changes to the town, a new party walks it to the dungeon door, and the real
  // dungeon's first cell is its return circle: its question, answered yes, pops back to the
  // town; the save window's cancel after a save, opened from the dungeon's main menu, quits.
  // The requests no scene of the game posts (a re-entry, a pop to a name not on the stack)
  // the test posts to the dungeon on top. (A pop to a scene on the stack is the game over's
  // return to the town and a change with a push its event: MainRoadPlayTest and
  // EventsPlayTest.)
  testsupport::ScratchFolder save;
  ShellOptions o;
  o.dataDir = std::string(std::getenv("QARN_BINARY_DIR")) + "/sample-data";
  o.saveDir = save.Path();
  o.fixedStep = true;
  o.seed = 1;      // a first floor whose start cell is its return circle
  o.frames = 500;  // a safety net: the run ends earlier by popping every scene
  // A key pressed before frame f is polled at the end of f and acted on in frame f + 1. The
  // title's keys come first (playtest::RunFromTitle): the town is on top from frame 8.
  const std::uint64_t firstDungeon = playtest::WalkToDungeon(&o.keys, 10);
  std::uint64_t f = firstDungeon + 5;
  Tap(&o.keys, f, "Z");  // the circle's question: yes, back through the circle
  const std::uint64_t circle = f + 1;
  // Back in the town on the door cell once the fade-in of the town is over (the town takes
  // no keys before): one cell left and onto the door again. The second floor has no circle
  // under the party.
  f = circle + 170;
  playtest::Hold(&o.keys, f, 2, "Left");
  playtest::Hold(&o.keys, f + 8, 2, "Right");
  const std::uint64_t backOnTheDoor = f + 8, secondDungeon = f + 20;
  const std::uint64_t reenter = secondDungeon + 10, popToEnding = reenter + 4, popToTitle = popToEnding + 4;
  f = popToTitle + 5;
  Tap(&o.keys, f, "Z");        // the main menu: nothing ahead of the party
  Tap(&o.keys, f + 10, "Up");  // wraps to its last entry, "セーブ"
  Tap(&o.keys, f + 20, "Z");   // the question
  Tap(&o.keys, f + 80, "Z");   // yes: saved
  Tap(&o.keys, f + 120, "X");  // cancel after the save: the game ends
  const std::uint64_t quit = f + 120;
  std::map<std::uint64_t, std::string> stacks;
  std::uint64_t lastFrame = 0;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    if (frame == reenter) PostToTop([](SceneRequest& r) { r.SetReenter(0, 0); });
    if (frame == popToEnding) PostToTop([](SceneRequest& r) { r.SetPopTo("ENDING", 0); });
    if (frame == popToTitle) PostToTop([](SceneRequest& r) { r.SetPopTo("TITLE", 0); });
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
      "DUNGEON.Leave()", "TOWN.Resume()",                     // pop through the circle
      "TOWN.Pause(DUNGEON)", "DUNGEON.Enter(TOWN)",           // push by the door again
      "DUNGEON.Enter(DUNGEON)",                               // re-enter
                                                              // pops to names not on the stack: nothing
      "DUNGEON.Leave()", "TOWN.Leave()",                      // pop all, once
  };
  EXPECT_EQ(manager->Trace(), expected);
  EXPECT_EQ(stacks[4], "TITLE");
  EXPECT_EQ(stacks[9], "TOWN");
  EXPECT_EQ(stacks[firstDungeon - 1], "DUNGEON TOWN");
  EXPECT_EQ(stacks[reenter], "DUNGEON TOWN");
  EXPECT_EQ(stacks[popToEnding], "DUNGEON TOWN") << "no ENDING to pop to";
  EXPECT_EQ(stacks[circle], "TOWN");
  EXPECT_EQ(stacks[backOnTheDoor - 1], "TOWN");
  EXPECT_EQ(stacks[secondDungeon], "DUNGEON TOWN");
  EXPECT_EQ(stacks[popToTitle], "DUNGEON TOWN") << "no TITLE to pop to";
  EXPECT_EQ(stacks[quit], "DUNGEON TOWN");
  EXPECT_EQ(stacks[lastFrame], "");
  // The menu arms the pop all, applied a step after the key; the next pass found the stack
  // empty and ended the program.
  EXPECT_EQ(lastFrame, quit + 2);
  EXPECT_TRUE(std::filesystem::exists(save.Path() + "/Quorvantis/qarn/save/qarn.sav")) << "the quit came after a save";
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

TEST_F(ProgramTest, AScreenshotPastTheEndOfARunThatQuitEarlyIsNamedWithExitOne) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  // A new game saved from the town's main menu; the cancel on "セーブしました。" ends the game
  // long before frame 400.
  dir.Write("quit.keys",
            "2 Z down\n3 Z up\n16 Z down\n17 Z up\n26 Z down\n27 Z up\n36 Up down\n37 Up up\n46 Z down\n"
            "47 Z up\n106 Z down\n107 Z up\n121 X down\n122 X up\n");
  const std::string early = dir.Native("early.png"), late = dir.Native("late.png");
  int rc = testsupport::RunCommand("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + Qarn() + " --data " +
                                   SampleData() + " --save-dir " + dir.Path() + " --fixed-step --frames 400 --keys " +
                                   dir.Native("quit.keys") + " --screenshot 50:" + early + " --screenshot 400:" + late +
                                   " 2>" + dir.Native("stderr.txt"));
  const std::string stderrText = testsupport::ReadAll(dir.Native("stderr.txt"));
  EXPECT_EQ(rc, 1) << stderrText;
  EXPECT_NE(stderrText.find("screenshot " + late + " was not taken"), std::string::npos) << stderrText;
  EXPECT_EQ(stderrText.find(early), std::string::npos) << "the one taken is not named";
  EXPECT_TRUE(std::filesystem::exists(early));
  EXPECT_FALSE(std::filesystem::exists(late));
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
  // Opaque, as the screen was: the drawing leaves other alpha values in the back buffer.
  for (const auto* shot : {&before, &after}) {
    std::size_t seeThrough = 0;
    for (std::size_t i = 3; i < shot->size(); i += 4) seeThrough += (*shot)[i] != 0xFF;
    EXPECT_EQ(seeThrough, 0u) << (shot == &before ? shut : open);
  }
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
