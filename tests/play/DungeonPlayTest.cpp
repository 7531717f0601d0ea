// The dungeon through the whole shell (needs a display: runs under xvfb-run): a prepared save's
// strong party takes the town's door down to floor 1, walks until the drawn encounter brings
// a plain battle, wins it, takes the stairs to floor 2 and goes home through the exit circle.
// A second run with the generator's fixed value walks into the demon-king intro. The
// screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/RandomGenerator.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/DungeonScene.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"

namespace {

using playtest::PrepareSave;
using playtest::StackText;

using playtest::Hold;
using playtest::Tap;

struct Frame {
  std::string stack;
  float column = 0, row = 0;
  int floor = 0, steps = 0, map = 0;
  std::vector<int> objects;  // the kinds of the floor's map objects
};

// The title continues the save (its keys come first, see RunJourney; the town is on top from
// frame 3), then up to the house's wall and right onto the dungeon door, released as the
// door is taken so the party stands still on the floor's start cell from kDungeon on.
constexpr std::uint64_t kDungeon = 60;
int RunJourney(const ShellOptions& o) { return playtest::RunFromTitle(o, false, 3); }
void KeysToTheDungeon(std::vector<KeyEvent>* keys) {
  Hold(keys, 6, 32, "Up");
  Hold(keys, 39, 22, "Right");
}

std::map<std::uint64_t, Frame> Watch(ShellOptions& o, std::function<void(std::uint64_t, const std::string&)> also) {
  std::map<std::uint64_t, Frame> seen;
  o.onFrame = [&seen, also](std::uint64_t frame, const platform::Window&) {
    Frame& f = seen[frame];
    f.stack = StackText();
    also(frame, f.stack);
    PartyManager* party = GameSystem::Instance()->party;
    if (!party || party->trail.empty()) return;
    f.column = party->trail.front().x / 32;
    f.row = party->trail.front().y / 32;
    f.floor = party->GetCounter("階");
    f.steps = party->GetCounter("EH");
    f.map = party->GetCounter("ダンジョン");
    if (auto* dungeon = dynamic_cast<DungeonScene*>(SceneManager::Instance()->Find("DUNGEON")))
      for (const auto& object : dungeon->mapObjects) f.objects.push_back(object->kind);
  };
  return seen;
}

// The first frame from `from` on whose stack is `stack`; 0 when none.
std::uint64_t FirstWith(const std::map<std::uint64_t, Frame>& seen, std::uint64_t from, const std::string& stack) {
  return playtest::FirstFrame(seen, from, [&](const Frame& f) { return f.stack == stack; });
}

// Seed 25, taken as the party enters, draws floor 1 on map 37 with the party on (2, 12), all
// three chests, the stairs and the circle, and an ordinary battle two steps ahead.
TEST(DungeonPlayTest, FromTheDoorThroughABattleAndTheStairsHomeThroughTheCircle) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir);
  ShellOptions o = playtest::SampleRun(dir.Path(), 790, 7);
  KeysToTheDungeon(&o.keys);
  Hold(&o.keys, 70, 8, "Up");                              // two steps: the battle
  for (int f = 90; f < 550; f += 6) Tap(&o.keys, f, "Z");  // strikes until it is won
  Hold(&o.keys, 600, 36, "Right");                         // (2, 10) to (11, 10),
  Hold(&o.keys, 640, 32, "Up");                            // up to (11, 2),
  Hold(&o.keys, 676, 24, "Right");                         // onto the stairs (17, 2)
  Hold(&o.keys, 740, 4, "Right");                          // floor 2: onto the circle (3, 12)
  Tap(&o.keys, 760, "Z");                                  // "はい"
  o.screenshots = {{68, playtest::ShotPath("dungeon-floor1.png")},
                   {730, playtest::ShotPath("dungeon-floor2.png")},
                   {755, playtest::ShotPath("dungeon-circle.png")}};
  bool fought = false, quiet = false;
  auto seen = Watch(o, [&](std::uint64_t, const std::string& stack) {
    if (stack.rfind("TOWN", 0) == 0) *GameSystem::Instance()->random = RandomGenerator(25);
    if (stack.rfind("FIGHT", 0) == 0) fought = true;
    // After the battle the walk to the stairs is kept free of encounters.
    if (fought && !quiet && stack.rfind("DUNGEON", 0) == 0) {
      quiet = true;
      GameSystem::Instance()->party->SetCounter("EH", 50);
      // The floors after it draw from a seed of their own, whatever the battle drew.
      *GameSystem::Instance()->random = RandomGenerator(1);
    }
  });
  ASSERT_EQ(RunJourney(o), 0);

  const Frame& entered = seen[kDungeon];
  EXPECT_EQ(entered.stack, "DUNGEON TOWN");
  EXPECT_EQ(entered.floor, 1);
  EXPECT_EQ(entered.map, 37);
  EXPECT_EQ(entered.column, 2);
  EXPECT_EQ(entered.row, 12);
  EXPECT_EQ(entered.objects, (std::vector<int>{2, 3, 4, 1, 5})) << "chests, stairs, circle";
  EXPECT_EQ(entered.steps, 2);
  EXPECT_EQ(seen[76].steps, 1) << "one step done";

  const std::uint64_t fight = FirstWith(seen, kDungeon, "FIGHT DUNGEON TOWN");
  ASSERT_NE(fight, 0u);
  EXPECT_EQ(seen[fight].steps, 0);
  EXPECT_EQ(seen[fight].row, 10);
  const std::uint64_t back = FirstWith(seen, fight, "DUNGEON TOWN");
  ASSERT_NE(back, 0u) << "the battle is won and the floor resumes";
  EXPECT_LT(back, 600u);
  EXPECT_EQ(seen[back].floor, 1);
  EXPECT_EQ(seen[back].map, 37) << "the same floor";
  EXPECT_EQ(seen[back].row, 10);
  EXPECT_EQ(FirstWith(seen, fight, "GAMEOVER FIGHT DUNGEON TOWN"), 0u);

  EXPECT_EQ(seen[696].floor, 1);
  EXPECT_EQ(seen[696].column, 16);
  EXPECT_EQ(seen[700].floor, 2) << "the stairs build floor 2";
  EXPECT_EQ(seen[700].stack, "DUNGEON TOWN");
  EXPECT_EQ(seen[700].objects.back(), 5) << "the circle";
  EXPECT_EQ(seen[744].column, 3);
  EXPECT_EQ(seen[759].stack, "DUNGEON TOWN");
  const std::uint64_t home = FirstWith(seen, 760, "TOWN");
  ASSERT_NE(home, 0u) << "the circle's yes goes home";
  EXPECT_LT(home, 770u);
  EXPECT_EQ(seen[home].column, 25) << "the town keeps where the party left it";
}

// With the fixed value 2250 every draw is the same number: floor 1 on map 35 with the party
// on (2, 2); X 2251 is class 3 in the ordinary mode, the demon-king intro, and the notice
// kind 1 leaves it one step ahead. Once its opening is over, "やめる" (up from the cards, then
// decide) returns to the same floor; X alone does nothing there.
TEST(DungeonPlayTest, TheFixedValueLeadsToTheDemonKingIntroAndBack) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir);
  ShellOptions o = playtest::SampleRun(dir.Path(), 900, 7);
  KeysToTheDungeon(&o.keys);
  Hold(&o.keys, 70, 4, "Down");
  Tap(&o.keys, 220, "X");
  Tap(&o.keys, 700, "X");
  Tap(&o.keys, 720, "Up");
  Tap(&o.keys, 740, "Z");
  o.screenshots = {{200, playtest::ShotPath("dungeon-bossintro.png")}};
  auto seen = Watch(o, [](std::uint64_t, const std::string& stack) {
    if (stack.rfind("TOWN", 0) == 0) GameSystem::Instance()->random->fixedValue = 2250;
  });
  ASSERT_EQ(RunJourney(o), 0);

  EXPECT_EQ(seen[kDungeon].map, 35);
  EXPECT_EQ(seen[kDungeon].row, 2);
  EXPECT_EQ(seen[kDungeon].steps, 1);
  const std::uint64_t intro = FirstWith(seen, kDungeon, "BOSSINTRO DUNGEON TOWN");
  ASSERT_NE(intro, 0u);
  EXPECT_LT(intro, 200u) << "after the door has closed and the wait";
  EXPECT_EQ(seen[intro].row, 3);
  EXPECT_EQ(seen[705].stack, "BOSSINTRO DUNGEON TOWN") << "cancel does not leave";
  const std::uint64_t back = FirstWith(seen, intro, "DUNGEON TOWN");
  ASSERT_NE(back, 0u);
  EXPECT_GE(back, 741u);
  EXPECT_LT(back, 800u);
  EXPECT_EQ(seen[back].floor, 1) << "the same floor";
  EXPECT_EQ(seen[back].map, 35);
  EXPECT_EQ(seen[back].row, 3);
}

}  // namespace
