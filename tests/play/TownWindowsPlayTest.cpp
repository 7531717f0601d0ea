// The field stand-in's red chest and the town windows over the sample data, through the
// whole shell (needs a display: runs under xvfb-run). The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "app/Shell.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowStack.h"

namespace {

using playtest::Tap;

TEST(TownWindowsPlayTest, RedChestThenEveryTownWindowInTurn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  ShellOptions o = playtest::SampleRun(save.Path(), 0, 5);
  o.testField = true;  // the door leads to the test field and its keys
  // N, Z to the town, the walk to the door: the test field, whose keys open the windows;
  // d is how much later than in the town the keys come. H opens a red chest, Z reads its
  // message.
  // The title's keys come first (playtest::RunFromTitle): the town is on top from frame 12.
  const std::uint64_t d = playtest::WalkToDungeon(&o.keys, 15) - 20;
  o.frames = static_cast<std::int64_t>(340 + d);
  Tap(&o.keys, 20 + d, "H");
  Tap(&o.keys, 60 + d, "Z");
  // U: the weapon catalogue; Right turns the page; X closes it.
  Tap(&o.keys, 80 + d, "U");
  Tap(&o.keys, 95 + d, "Right");
  Tap(&o.keys, 110 + d, "X");
  // U: the formation. Z picks the first two, X undoes the second, Z picks it again; Up
  // wraps to "おわる" and Z forms the party of the two.
  Tap(&o.keys, 120 + d, "U");
  Tap(&o.keys, 125 + d, "Z");
  Tap(&o.keys, 130 + d, "Z");
  Tap(&o.keys, 145 + d, "X");
  Tap(&o.keys, 150 + d, "Z");
  Tap(&o.keys, 155 + d, "Up");
  Tap(&o.keys, 160 + d, "Z");
  // U: the bank, the tavern, the stones, the temple and the reserve, each closed with X.
  for (int i = 0; i < 5; ++i) {
    Tap(&o.keys, 175 + d + 25 * i, "U");
    Tap(&o.keys, 190 + d + 25 * i, "X");
  }
  // The escape flag goes up on frame 320 (+ d) in the dungeon: back to the town.
  const auto shot = [](const char* name) { return playtest::ShotPath(std::string("town-") + name + ".png"); };
  o.screenshots = {{40 + d, shot("chest")},      {90 + d, shot("catalogue")}, {105 + d, shot("catalogue2")},
                   {140 + d, shot("formation")}, {185 + d, shot("bank")},     {210 + d, shot("tavern")},
                   {260 + d, shot("temple")},    {285 + d, shot("reserve")}};
  std::map<std::uint64_t, std::string> scenes;  // the scene stack, top first
  std::int32_t flagAfter = -1;
  std::map<std::uint64_t, std::vector<std::string>> seen;  // window names, top first
  std::map<std::uint64_t, std::vector<std::string>> partyNames;
  std::map<std::uint64_t, std::size_t> items;  // the first member's item count
  std::string bank;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    GameSystem* game = GameSystem::Instance();
    scenes[frame] = playtest::StackText();
    if (frame == 320 + d) game->flags[0] = 1;
    if (frame == 330 + d) flagAfter = game->flags[0];
    if (WindowStack* windows = game->windowStack.get())
      for (const auto& w : windows->Windows()) seen[frame].push_back(w->GetName());
    if (PartyManager* party = game->party) {
      for (Character* c : party->party) partyNames[frame].push_back(c->GetFullName());
      if (!party->party.empty()) items[frame] = party->party.front()->GetItemCount();
      if (frame == 185 + d) bank = party->GetCounterText("出入金");
    }
  };
  ASSERT_EQ(playtest::RunFromTitle(o), 0);

  EXPECT_EQ(seen[40 + d], (std::vector<std::string>{"イベントメッセージウインドウ"}));
  EXPECT_EQ(items[40 + d], items[15] + 1) << "the chest's item went to the first member";
  EXPECT_TRUE(seen[75 + d].empty()) << "the message closed on its key";
  EXPECT_EQ(seen[90 + d], (std::vector<std::string>{"商品メニューウインドウ"}));
  EXPECT_TRUE(seen[115 + d].empty());
  EXPECT_EQ(seen[140 + d], (std::vector<std::string>{"パーティ編成ウインドウ"}));
  ASSERT_EQ(partyNames[15].size(), 4u);
  EXPECT_EQ(partyNames[170 + d], (std::vector<std::string>{partyNames[15][0], partyNames[15][1]}))
      << "the formation made the party of the two picks in order";
  EXPECT_EQ(seen[185 + d], (std::vector<std::string>{"出入金"}));
  EXPECT_EQ(bank, "1234");
  EXPECT_EQ(seen[210 + d], (std::vector<std::string>{"パーティ選択ウインドウ"}));
  EXPECT_EQ(seen[235 + d], (std::vector<std::string>{"パーティ選択ウインドウ"}));
  EXPECT_EQ(seen[260 + d], (std::vector<std::string>{"パーティ状態ウインドウ小"}));
  EXPECT_EQ(seen[285 + d], (std::vector<std::string>{"パーティ選択ウインドウ"}));
  EXPECT_TRUE(seen[295 + d].empty()) << "X closed the last one";
  EXPECT_EQ(scenes[315 + d], "DUNGEON TOWN");
  EXPECT_EQ(scenes[330 + d], "TOWN") << "the escape flag changed the dungeon to the town (a change empties the stack)";
  EXPECT_EQ(flagAfter, 0) << "and was cleared";
}

}  // namespace
