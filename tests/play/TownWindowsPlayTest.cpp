// The field stand-in's red chest and the town windows over the sample data, through the
// whole shell (needs a display: runs under xvfb-run). The screenshots stay in the build folder.
#include <gtest/gtest.h>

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
  ShellOptions o = playtest::SampleRun(save.Path(), 340, 5);
  // N, Z to the town; H opens a red chest, Z reads its message.
  Tap(&o.keys, 5, "N");
  Tap(&o.keys, 10, "Z");
  Tap(&o.keys, 20, "H");
  Tap(&o.keys, 60, "Z");
  // U: the weapon catalogue; Right turns the page; X closes it.
  Tap(&o.keys, 80, "U");
  Tap(&o.keys, 95, "Right");
  Tap(&o.keys, 110, "X");
  // U: the formation. Z picks the first two, X undoes the second, Z picks it again; Up
  // wraps to "おわる" and Z forms the party of the two.
  Tap(&o.keys, 120, "U");
  Tap(&o.keys, 125, "Z");
  Tap(&o.keys, 130, "Z");
  Tap(&o.keys, 145, "X");
  Tap(&o.keys, 150, "Z");
  Tap(&o.keys, 155, "Up");
  Tap(&o.keys, 160, "Z");
  // U: the bank, the tavern, the stones, the temple and the reserve, each closed with X.
  for (int i = 0; i < 5; ++i) {
    Tap(&o.keys, 175 + 25 * i, "U");
    Tap(&o.keys, 190 + 25 * i, "X");
  }
  // Z to the dungeon, where the escape flag goes up on frame 320: back to the town.
  Tap(&o.keys, 305, "Z");
  const auto shot = [](const char* name) { return playtest::ShotPath(std::string("town-") + name + ".png"); };
  o.screenshots = {{40, shot("chest")}, {90, shot("catalogue")}, {105, shot("catalogue2")}, {140, shot("formation")},
                   {185, shot("bank")}, {210, shot("tavern")},   {260, shot("temple")},     {285, shot("reserve")}};
  std::map<std::uint64_t, std::string> scenes;  // the scene stack, top first
  std::int32_t flagAfter = -1;
  std::map<std::uint64_t, std::vector<std::string>> seen;  // window names, top first
  std::map<std::uint64_t, std::vector<std::string>> partyNames;
  std::map<std::uint64_t, std::size_t> items;  // the first member's item count
  std::string bank;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    GameSystem* game = GameSystem::Instance();
    for (const auto& n : SceneManager::Instance()->Stack()) scenes[frame] += (scenes[frame].empty() ? "" : " ") + n;
    if (frame == 320) game->flags[0] = 1;
    if (frame == 330) flagAfter = game->flags[0];
    if (WindowStack* windows = game->windowStack.get())
      for (const auto& w : windows->Windows()) seen[frame].push_back(w->GetName());
    if (PartyManager* party = game->party) {
      for (Character* c : party->party) partyNames[frame].push_back(c->GetFullName());
      if (!party->party.empty()) items[frame] = party->party.front()->GetItemCount();
      if (frame == 185) bank = party->GetCounterText("出入金");
    }
  };
  ASSERT_EQ(RunShell(o), 0);

  EXPECT_EQ(seen[40], (std::vector<std::string>{"イベントメッセージウインドウ"}));
  EXPECT_EQ(items[40], items[15] + 1) << "the chest's item went to the first member";
  EXPECT_TRUE(seen[75].empty()) << "the message closed on its key";
  EXPECT_EQ(seen[90], (std::vector<std::string>{"商品メニューウインドウ"}));
  EXPECT_TRUE(seen[115].empty());
  EXPECT_EQ(seen[140], (std::vector<std::string>{"パーティ編成ウインドウ"}));
  ASSERT_EQ(partyNames[15].size(), 4u);
  EXPECT_EQ(partyNames[170], (std::vector<std::string>{partyNames[15][0], partyNames[15][1]}))
      << "the formation made the party of the two picks in order";
  EXPECT_EQ(seen[185], (std::vector<std::string>{"出入金"}));
  EXPECT_EQ(bank, "1234");
  EXPECT_EQ(seen[210], (std::vector<std::string>{"パーティ選択ウインドウ"}));
  EXPECT_EQ(seen[235], (std::vector<std::string>{"パーティ選択ウインドウ"}));
  EXPECT_EQ(seen[260], (std::vector<std::string>{"パーティ状態ウインドウ小"}));
  EXPECT_EQ(seen[285], (std::vector<std::string>{"パーティ選択ウインドウ"}));
  EXPECT_TRUE(seen[295].empty()) << "X closed the last one";
  EXPECT_EQ(scenes[315], "DUNGEON " + scenes[295]);
  EXPECT_EQ(scenes[330], "TOWN") << "the escape flag changed the dungeon to the town (a change empties the stack)";
  EXPECT_EQ(flagAfter, 0) << "and was cleared";
}

}  // namespace
