#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Scene.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "data/GameSystem.h"
#include "tests/support/IdleScene.h"

namespace {

// A scene that stays on top and does nothing.
using testsupport::IdleScene;

// Notes each call the shell makes of its game; the devices and the input still come from the
// game system, which the shell's window needs.
class RecordingGame : public ShellGame {
 public:
  void Prepare() override { calls.push_back("prepare"); }
  void Start(platform::Window* window) override {
    calls.push_back("start");
    GameSystem::Instance()->Initialize(window);
  }
  void ReadInput(std::uint32_t now) override {
    calls.push_back("input");
    GameSystem::Instance()->input.Update(now);
  }
  void RegisterScenes(SceneManager* manager) override {
    calls.push_back("scenes");
    manager->Register("TITLE", new IdleScene());
  }
  void BeforeFrame(std::uint64_t frame) override { calls.push_back("frame " + std::to_string(frame)); }
  void ReloadSettings() override { calls.push_back("reload"); }
  void Stop() override {
    calls.push_back("stop");
    GameSystem::DestroyInstance();
  }
  std::vector<std::string> calls;
};

// The game is prepared (seeded) before it starts on the window, reads its first input before
// the scenes come, gets each frame's hooks exactly once, also for the frames whose keys take a
// pass of their own, hears the released F6 between the frames, and stops once when the run ends.
TEST(ShellGameTest, TheShellCallsItsGameInRunOrderAndEachFrameOnce) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  ShellOptions o;
  o.fixedStep = true;
  o.frames = 6;
  o.keys = {{2, "Z", true}, {3, "Z", false}, {4, "F6", true}, {5, "F6", false}};
  RecordingGame game;
  ASSERT_EQ(RunShell(o, game), 0);
  const std::vector<std::string> want = {"prepare", "start",   "input",  "scenes",  "frame 1", "frame 2",
                                         "frame 3", "frame 4", "reload", "frame 5", "frame 6", "stop"};
  EXPECT_EQ(game.calls, want);
}

}  // namespace
