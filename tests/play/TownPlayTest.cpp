// The town through the whole shell (needs a display: runs under xvfb-run): the party walks
// the sample town from its start, is stopped by a wall, opens the main menu with the decide
// key and takes the dungeon door. The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "app/ScenePlaceholder.h"
#include "app/Shell.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/FieldScene.h"
#include "media/Graphics.h"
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

// A return to the town with a snapshot waiting: the first frames show the scene that was left
// (the dungeon stand-in's quad, caught as a leaving scene catches itself), fading; seconds
// later the town again.
TEST(TownPlayTest, AReturnFadesOutFromTheSnapshotOfTheSceneThatWasLeft) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  ShellOptions o = playtest::SampleRun(save.Path(), 0, 1);
  o.testField = true;  // whose X pops back to the town
  const std::uint64_t dungeon = playtest::WalkToDungeon(&o.keys, 15);
  const std::uint64_t back = dungeon + 10;  // X pops the dungeon: the town resumes
  Tap(&o.keys, back, "X");
  o.frames = static_cast<std::int64_t>(back + 200);
  const std::vector<std::uint64_t> shots = {back + 2, back + 3, back + 190};
  for (std::uint64_t f : shots)
    o.screenshots.push_back({f, playtest::ShotPath("town-return-" + std::to_string(f - back) + ".png")});
  std::map<std::uint64_t, std::string> stacks;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    stacks[frame] = playtest::StackText();
    // After the dungeon's last frame, as a leaving scene does it: drawn, caught, the queue
    // emptied; the pop follows in the next frame.
    if (frame != back) return;
    Graphics* graphics = Graphics::Instance();
    graphics->ClearDrawQueue();
    placeholder::DrawQuad("DUNGEON", 0.5f, 0);
    ASSERT_EQ(graphics->CaptureFrameToTexture(FieldScene::kSnapshotTexture), 0);
    graphics->ClearDrawQueue();
    GameSystem::Instance()->flags[sceneflag::kCrossFadeOnReturn] = 1;
  };
  ASSERT_EQ(playtest::RunFromTitle(o), 0);
  EXPECT_EQ(stacks[back], "DUNGEON TOWN");
  EXPECT_EQ(stacks[back + 2], "TOWN");
  const std::array<int, 3> left = playtest::PlaceholderColour("DUNGEON");
  for (std::uint64_t f : {shots[0], shots[1]}) {
    const auto seenColour =
        playtest::CentrePixel(playtest::ShotPath("town-return-" + std::to_string(f - back) + ".png"));
    EXPECT_TRUE(playtest::NearColour(seenColour, left))
        << "frame " << f - back << " after the return shows the scene left: " << seenColour[0] << "," << seenColour[1]
        << "," << seenColour[2];
  }
  EXPECT_FALSE(playtest::NearColour(playtest::CentrePixel(playtest::ShotPath("town-return-190.png")), left))
      << "the town once the fades are over";
}

}  // namespace
