// The town through the whole shell (needs a display: runs under xvfb-run): the party walks
// the sample town from its start, is stopped by a wall, opens the main menu with the decide
// key and takes the dungeon door. The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "app/Shell.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/FieldScene.h"
#include "media/Graphics.h"
#include "media/MusicMixer.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowStack.h"

namespace {

using playtest::Hold;
using playtest::Tap;

struct Seen {
  TrailPoint head;
  std::vector<std::string> windows;
  std::string stack;
  std::string area;
};

TEST(TownPlayTest, ThePartyWalksIsStoppedByAWallOpensTheMenuAndTakesTheDoor) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  const std::string build = std::getenv("QARN_BINARY_DIR");
  ShellOptions o = playtest::SampleRun(save.Path(), 140, 1);
  // The title's keys come first (playtest::RunFromTitle): the town is on top from frame 12.
  Hold(&o.keys, 25, 40, "Up");      // six cells up to the house's front wall, then stuck
  Tap(&o.keys, 75, "Z");            // the wall ahead, nobody there: the main menu
  Tap(&o.keys, 90, "X");            // closed
  Hold(&o.keys, 100, 26, "Right");  // five cells right onto the dungeon door
  o.screenshots = {{20, build + "/tests/play/town-start.png"},
                   {70, build + "/tests/play/town-wall.png"},
                   {85, build + "/tests/play/town-menu.png"}};
  std::map<std::uint64_t, Seen> seen;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    Seen& s = seen[frame];
    GameSystem* gs = GameSystem::Instance();
    if (gs->party && !gs->party->trail.empty()) s.head = gs->party->trail.front();
    if (gs->party && gs->party->HasCounter("面")) s.area = gs->party->GetCounterText("面");
    if (gs->windowStack)
      for (const auto& w : gs->windowStack->Windows()) s.windows.push_back(w->GetName());
    s.stack = playtest::StackText();
  };
  ASSERT_EQ(playtest::RunFromTitle(o), 0);

  EXPECT_EQ(seen[20].stack, "TOWN");
  EXPECT_EQ(seen[20].head, (TrailPoint{20 * 32, 10 * 32, 3})) << "the town's start cell, facing down";
  EXPECT_EQ(seen[20].area, "町");
  EXPECT_EQ(seen[45].head.facing, 1);
  EXPECT_LT(seen[45].head.y, 10 * 32.0f) << "walking up";
  EXPECT_EQ(seen[70].head, (TrailPoint{20 * 32, 4 * 32, 1})) << "the wall on row 3 stops the party";
  EXPECT_EQ(seen[85].windows, std::vector<std::string>{"メインコマンドウインドウ"});
  EXPECT_TRUE(seen[95].windows.empty());
  EXPECT_EQ(seen[95].stack, "TOWN");
  EXPECT_EQ(seen[135].stack, "DUNGEON TOWN") << "the door pushes the dungeon";
  EXPECT_EQ(seen[135].area, "1") << "the door's floor";
  // In the town's last frame the party is on its last step onto the door cell (25, 4); the
  // floor then sets it on its own start cell.
  std::uint64_t pushed = 100;
  while (pushed < 135 && seen[pushed].stack != "DUNGEON TOWN") ++pushed;
  ASSERT_LT(pushed, 135u);
  EXPECT_EQ(seen[pushed - 1].stack, "TOWN");
  EXPECT_GT(seen[pushed - 1].head.x, 24 * 32.0f);
  EXPECT_LT(seen[pushed - 1].head.x, 25 * 32.0f);
  EXPECT_EQ(seen[pushed - 1].head.y, 4 * 32.0f);
}

// The town's music goes on for as long as the party stays: the tune is a few seconds long and
// the town starts it endless. The test takes a 50 ms buffer from the mixer every second frame
// (the device's own pace under the dummy driver is the wall clock's, which a fast run outruns),
// so the music is consumed at least as fast as the game's time passes.
TEST(TownPlayTest, TheTownsMusicStillPlaysAfterTwentySeconds) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  constexpr std::uint64_t kLast = 12 + 20 * 40 + 20;  // the town from frame 12, then 20.5 s
  ShellOptions o = playtest::SampleRun(save.Path(), static_cast<std::int64_t>(kLast + 5), 3);
  std::map<std::uint64_t, int> playing;
  std::map<std::uint64_t, bool> audible;
  std::vector<std::int16_t> buffer(MusicMixer::kBufferFrames * 2);
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    MusicMixer* music = GameSystem::Instance()->music.get();
    if (!music || !music->IsOpen() || frame < 12) return;
    if (frame % 2 == 0) {
      music->RefillBuffer(buffer.data());
      audible[frame] = std::any_of(buffer.begin(), buffer.end(), [](std::int16_t v) { return v != 0; });
    }
    playing[frame] = music->IsPlaying("町");
  };
  ASSERT_EQ(playtest::RunFromTitle(o), 0);
  if (playing.empty()) GTEST_SKIP() << "no audio device";
  EXPECT_EQ(playing[20], 1);
  EXPECT_EQ(playing[kLast], 1) << "still playing after 20 s";
  int sounding = 0;
  for (std::uint64_t f = kLast - 40; f <= kLast; ++f) sounding += audible.count(f) && audible[f] ? 1 : 0;
  EXPECT_GT(sounding, 5) << "the last second is not silent";
}

// The mean difference per channel of two screenshots of the same size (255: nothing alike).
double MeanDifference(const std::string& a, const std::string& b) {
  const auto first = playtest::ReadShot(a), second = playtest::ReadShot(b);
  if (!first || !second || first->pixels.size() != second->pixels.size() || first->pixels.empty()) return 255;
  double sum = 0;
  for (std::size_t i = 0; i < first->pixels.size(); ++i)
    if (i % 4 != 3) sum += std::abs(first->pixels[i] - second->pixels[i]);
  return sum / (static_cast<double>(first->pixels.size()) * 3 / 4);
}

// A return to the town through the escape flag (as the escape items raise it): the dungeon
// catches its last picture as it leaves, so the first frames in the town show the floor that
// was left, fading; seconds later the town again.
TEST(TownPlayTest, AReturnFadesOutFromTheSnapshotOfTheSceneThatWasLeft) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  ShellOptions o = playtest::SampleRun(save.Path(), 0, 1);
  const std::uint64_t dungeon = playtest::WalkToDungeon(&o.keys, 15);
  // The floor's first cell is its return circle, whose question X declines; then the flag is
  // raised and the dungeon pops to the town.
  playtest::DeclineCircle(&o.keys, dungeon);
  const std::uint64_t back = dungeon + 15;
  o.frames = static_cast<std::int64_t>(back + 200);
  const std::vector<std::uint64_t> shots = {back - 1, back + 2, back + 3, back + 190};
  auto name = [back](std::uint64_t f) {
    return f < back ? std::string("town-return-left.png") : "town-return-" + std::to_string(f - back) + ".png";
  };
  for (std::uint64_t f : shots) o.screenshots.push_back({f, playtest::ShotPath(name(f))});
  std::map<std::uint64_t, std::string> stacks;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    stacks[frame] = playtest::StackText();
    if (frame == back) GameSystem::Instance()->flags[sceneflag::kEscape] = 1;
  };
  ASSERT_EQ(playtest::RunFromTitle(o), 0);
  EXPECT_EQ(stacks[back], "DUNGEON TOWN");
  EXPECT_EQ(stacks[back + 2], "TOWN");
  const std::string left = name(back - 1);
  for (std::uint64_t f : {shots[1], shots[2]})
    EXPECT_LT(MeanDifference(left, name(f)), 12) << "frame " << f - back << " after the return shows the floor left";
  EXPECT_GT(MeanDifference(left, name(shots[3])), 24) << "the town once the fades are over";
}

// The escape flag raised while the floor's return circle asks its question: the dungeon pops
// to the town without the question, so nothing of the floor is left over the town and, once
// the fades are over, the decide key opens the town's main menu.
TEST(TownPlayTest, AnEscapeWhileTheCircleAsksLeavesNoQuestionOverTheTown) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  ShellOptions o = playtest::SampleRun(save.Path(), 0, 1);
  const std::uint64_t dungeon = playtest::WalkToDungeon(&o.keys, 15);
  const std::uint64_t raised = dungeon + 2, menu = raised + 200;
  Tap(&o.keys, menu, "Z");
  o.frames = static_cast<std::int64_t>(menu + 10);
  std::map<std::uint64_t, Seen> seen;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    Seen& s = seen[frame];
    GameSystem* gs = GameSystem::Instance();
    if (gs->party && !gs->party->trail.empty()) s.head = gs->party->trail.front();
    if (gs->windowStack)
      for (const auto& w : gs->windowStack->Windows()) s.windows.push_back(w->GetName());
    s.stack = playtest::StackText();
    if (frame == raised) gs->flags[sceneflag::kEscape] = 1;
  };
  ASSERT_EQ(playtest::RunFromTitle(o), 0);
  EXPECT_EQ(seen[raised].stack, "DUNGEON TOWN");
  EXPECT_EQ(seen[raised].windows, std::vector<std::string>{"確認ウインドウ"}) << "the circle asks";
  EXPECT_EQ(seen[raised + 1].stack, "TOWN") << "the flag pops to the town";
  for (std::uint64_t f = raised + 1; f < menu; ++f) {
    ASSERT_EQ(seen[f].stack, "TOWN") << f;
    ASSERT_TRUE(seen[f].windows.empty()) << "frame " << f << " shows " << seen[f].windows.front();
  }
  EXPECT_EQ(seen[menu - 1].head, (TrailPoint{25 * 32, 4 * 32, 2})) << "on the door cell";
  EXPECT_EQ(seen[menu + 2].windows, std::vector<std::string>{"メインコマンドウインドウ"});
  EXPECT_EQ(seen[menu + 2].stack, "TOWN");
}

}  // namespace
