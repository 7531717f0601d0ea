// The demon-king world through the whole shell (needs a display: runs under xvfb-run): the
// prepared save "demon" ("RE" 3, "LIM" 1) opens it with the first encounter on floor 1; the
// first visit leaves through "やめる", the second refuses the companion and the member with 20
// trips and sends the one with 19. The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/RandomGenerator.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "staging/BossIntroScene.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"

namespace {

using playtest::Hold;
using playtest::StackText;
using playtest::Tap;

struct Seen {
  std::string stack;
  int state = -1;
  int mt[4] = {-1, -1, -1, -1};
  int mlo[4] = {-1, -1, -1, -1};
};

std::map<std::uint64_t, Seen> Watch(ShellOptions& o) {
  std::map<std::uint64_t, Seen> seen;
  o.onFrame = [&seen](std::uint64_t frame, const platform::Window&) {
    Seen& s = seen[frame];
    s.stack = StackText();
    if (auto* intro = dynamic_cast<BossIntroScene*>(SceneManager::Instance()->Find("BOSSINTRO")))
      s.state = intro->State();
    PartyManager* party = GameSystem::Instance()->party;
    if (!party) return;
    for (int i = 0; i < 4 && i < static_cast<int>(party->party.size()); ++i) {
      s.mt[i] = party->party[static_cast<std::size_t>(i)]->GetInt(attr::kMt);
      s.mlo[i] = party->party[static_cast<std::size_t>(i)]->GetInt(attr::kMlo);
    }
  };
  return seen;
}

std::uint64_t FirstWith(const std::map<std::uint64_t, Seen>& seen, std::uint64_t from, const std::string& stack,
                        int state = -2) {
  for (auto it = seen.lower_bound(from); it != seen.end(); ++it)
    if (it->second.stack == stack && (state == -2 || it->second.state == state)) return it->first;
  return 0;
}

// The generator's fixed value 2250 while the town is on top leads into the intro on floor 1
// (as in the dungeon's own journey); it is released as the intro opens, so the offer, the
// plan and the walk draw from seed 7.
TEST(DemonWorldPlayTest, RefusalsThenATripThatEndsBackOnTheFloor) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  playtest::PrepareSave(dir, "demon");
  ShellOptions o = playtest::SampleRun(dir.Path(), 4200, 7);
  Hold(&o.keys, 6, 32, "Up");
  Hold(&o.keys, 39, 22, "Right");
  Hold(&o.keys, 70, 4, "Down");
  Tap(&o.keys, 720, "Z");  // the first card
  Tap(&o.keys, 740, "Z");  // the companion: refused
  Tap(&o.keys, 760, "Down");
  Tap(&o.keys, 780, "Z");  // 20 trips: refused
  Tap(&o.keys, 800, "Down");
  Tap(&o.keys, 820, "Z");  // 19 trips: goes
  const char* const ways[4] = {"Up", "Right", "Down", "Left"};
  for (int i = 0; i < 22; ++i) Hold(&o.keys, 1000 + 140 * i, 120, ways[i % 4]);
  o.screenshots = {{700, playtest::ShotPath("demon-cards.png")},   {810, playtest::ShotPath("demon-member.png")},
                   {1000, playtest::ShotPath("demon-walk.png")},   {1120, playtest::ShotPath("demon-king-room.png")},
                   {1400, playtest::ShotPath("demon-versus.png")}, {1560, playtest::ShotPath("demon-win.png")},
                   {1680, playtest::ShotPath("demon-table.png")}};
  auto seen = Watch(o);
  auto watch = o.onFrame;
  o.onFrame = [watch](std::uint64_t frame, const platform::Window& w) {
    const std::string stack = StackText();
    if (stack.rfind("TOWN", 0) == 0) GameSystem::Instance()->random->fixedValue = 2250;
    if (stack.rfind("BOSSINTRO", 0) == 0) GameSystem::Instance()->random->fixedValue = -1;
    watch(frame, w);
  };
  ASSERT_EQ(playtest::RunFromTitle(o, false, 3), 0);

  const std::uint64_t intro = FirstWith(seen, 60, "BOSSINTRO DUNGEON TOWN");
  ASSERT_NE(intro, 0u);
  EXPECT_LT(intro, 200u);
  EXPECT_EQ(seen[700].state, BossIntroScene::kSelect) << "the opening is over";
  EXPECT_EQ(seen[790].state, BossIntroScene::kMember) << "two refusals keep the choice";
  EXPECT_EQ(seen[790].mt[1], 20);
  const std::uint64_t trip = FirstWith(seen, 820, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kWalk);
  ASSERT_NE(trip, 0u) << "the member with 19 trips goes";
  EXPECT_EQ(seen[trip].mt[2], 20) << "the trip raises it";
  EXPECT_EQ(seen[trip].mlo[2], 0);
  EXPECT_EQ(seen[trip].mlo[0], 1) << "the companion rests";
  EXPECT_EQ(seen[trip].mlo[1], 3);
  EXPECT_EQ(seen[trip].mlo[3], 2);
  EXPECT_EQ(seen[trip].mt[0], 0);
  EXPECT_EQ(seen[trip].mt[1], 20);
  const std::uint64_t back = FirstWith(seen, trip, "DUNGEON TOWN");
  ASSERT_NE(back, 0u) << "the trip ends, by the time or by the demon king";
  // Seed 7 marks an exit early: the demon king's room, the VS screen, the stand-in win and
  // the record table's new entry, then the floor again.
  const std::uint64_t king = FirstWith(seen, trip, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kKingRoom);
  ASSERT_NE(king, 0u);
  EXPECT_NE(FirstWith(seen, king, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kBattleRunning), 0u);
  EXPECT_NE(FirstWith(seen, king, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kNewEntryBlink), 0u);
  EXPECT_GT(back, king);
}

}  // namespace
