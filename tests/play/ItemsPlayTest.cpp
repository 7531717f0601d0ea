// The item and skill menus through the whole shell with the key file of the headless run
// (tests/play/items.keys) from the prepared save "items", on the real dungeon's first floor:
// the first member's inventory, skills, battle commands, HP and MP and the party's counters
// after each step, then a red chest, the return circle and the tavern's bank (needs a
// display: runs under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/facilities/FacilityWindow.h"
#include "field/facilities/TavernWindow.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowStack.h"
#include "ui/windows/TownWindows.h"

namespace {

// What the run shows of the first member and the party on one frame.
struct Seen {
  std::vector<std::string> windows;  // top first
  std::vector<std::string> items;    // the first member's, in order
  std::string skills[3];
  std::vector<std::string> commands;
  std::int32_t hp = 0, maxHp = 0, mp = 0;
  std::string weapon;  // the guid in the weapon slot
  std::size_t partyItems = 0;
  std::string bank;
  std::string scenes;       // the scene stack (playtest::StackText)
  bool bankWindow = false;  // the tavern's bank on top
};

std::string Top(const Seen& s) { return s.windows.empty() ? std::string() : s.windows.front(); }

TEST(ItemsPlayTest, TheMenusChangeTheFirstMembersItemsSkillsAndCommands) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  playtest::PrepareSave(save, "items");
  ShellOptions o = playtest::SampleRun(save.Path(), 1154, 5);
  std::string error;
  ASSERT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/items.keys", &o.keys, &error)) << error;
  // No encounter on the floor; set once the party stands there (the dungeon draws its counters
  // anew on entering), six frames early like onFrame's frames below.
  o.counters.push_back({94, {{"EH", 99}}});
  std::map<std::uint64_t, Seen> seen;
  std::map<std::uint64_t, std::string> steelSword;  // the first steel sword's guid
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    GameSystem* game = GameSystem::Instance();
    Seen& s = seen[frame];
    s.scenes = playtest::StackText();
    if (WindowStack* windows = game->windowStack.get()) {
      for (const auto& w : windows->Windows()) s.windows.push_back(w->GetName());
      if (auto* tavern = dynamic_cast<TavernWindow*>(windows->Top()))
        s.bankWindow = dynamic_cast<BankWindow*>(tavern->TopInner()) != nullptr;
    }
    PartyManager* party = game->party;
    if (!party || party->party.empty()) return;
    Character* first = party->party.front();
    for (std::size_t i = 0; i < first->GetItemCount(); ++i) {
      s.items.push_back(first->GetItem(i)->GetString(attr::kItemName));
      if (s.items.back() == "はがねの剣" && steelSword[frame].empty())
        steelSword[frame] = first->GetItem(i)->GetString(attr::kGuid);
    }
    for (int k = 0; k < 3; ++k) s.skills[k] = first->GetString(attr::kSkillSlots[k]);
    s.commands = first->battleCommands;
    s.hp = first->GetInt(attr::kHp);
    s.maxHp = first->GetInt(attr::kMaxHp);
    s.mp = first->GetInt(attr::kMp);
    s.weapon = first->GetString("武器");
    for (Character* member : party->party) s.partyItems += member->GetItemCount();
    s.bank = party->GetCounterText("出入金");
  };
  // The key file holds the title's keys and counts every frame after them six frames later.
  ASSERT_EQ(playtest::RunFromTitle(o, true), 0);

  // The save's first member: the items for the menus, the two skills, the MP and half the HP.
  const std::vector<std::string> carried = {
      "はがねの剣",         "炎の剣",   "おにぎり", "バラエティパック", "生命の滴",
      "ボール投げの奥義書", "ハリセン", "百科事典", "勇者の剣",         "合わせ鏡"};
  const Seen& start = seen[84];
  EXPECT_EQ(start.items, carried);
  EXPECT_EQ(start.skills[0], "シゲロ");
  EXPECT_EQ(start.skills[1], "クレヤボヤンス");
  EXPECT_EQ(start.mp, 40);
  EXPECT_EQ(start.hp, start.maxHp / 2);
  EXPECT_EQ(seen[100].scenes, "DUNGEON TOWN");
  EXPECT_TRUE(seen[100].windows.empty()) << "the return circle's question declined";

  // The steel sword equipped: its comparison over the party panel; any key closes all.
  EXPECT_EQ(Top(seen[121]), "パーティ状態ウインドウ");
  ASSERT_FALSE(seen[121].windows.empty());
  EXPECT_EQ(seen[121].windows.back(), "メインコマンドウインドウ");
  EXPECT_EQ(seen[121].weapon, steelSword[121]);
  EXPECT_TRUE(seen[124].windows.empty());

  // "おにぎり" eaten: gone, the HP up, the notice on top.
  const std::vector<std::string> afterFood = {
      "はがねの剣", "炎の剣",   "バラエティパック", "生命の滴", "ボール投げの奥義書",
      "ハリセン",   "百科事典", "勇者の剣",         "合わせ鏡"};
  EXPECT_EQ(seen[152].items, afterFood);
  EXPECT_GT(seen[152].hp, start.hp);
  EXPECT_EQ(Top(seen[152]), "メッセージウインドウ");

  // The book read: "ボール投げ" in the free slot, the book gone.
  EXPECT_EQ(seen[192].skills[2], "ボール投げ");
  EXPECT_EQ(seen[192].items.size(), afterFood.size() - 1);

  // "シゲロ" heals the member the food left short of its MAXHP for 3 MP.
  const Seen& healing = seen[197];
  ASSERT_LT(healing.hp, healing.maxHp);
  EXPECT_GT(seen[215].hp, healing.hp);
  EXPECT_EQ(seen[215].mp, healing.mp - 3);
  EXPECT_EQ(Top(seen[215]), "パーティ状態ウインドウ") << "back on the target list";
  // Clairvoyance: 6 MP and a notice.
  EXPECT_EQ(seen[244].mp, healing.mp - 3 - 6);
  EXPECT_EQ(Top(seen[244]), "メッセージウインドウ");

  // The five commands in the order left, up, down, right, decide.
  const std::vector<std::string> chosen = {"シゲロ", "通常攻撃", "防御", "逃走", "アイテム"};
  EXPECT_NE(seen[286].commands, chosen) << "not before the fifth";
  EXPECT_EQ(seen[317].commands, chosen);

  // "シゲロ" forgotten: the slot empty and its command an attack.
  EXPECT_TRUE(seen[356].skills[0].empty());
  EXPECT_EQ(seen[356].skills[1], "クレヤボヤンス");
  EXPECT_EQ(seen[356].commands, (std::vector<std::string>{"通常攻撃", "通常攻撃", "防御", "逃走", "アイテム"}));

  // The red chest's item goes to a member with room, with its message.
  EXPECT_EQ(seen[484].windows, (std::vector<std::string>{"イベントメッセージウインドウ"}));
  EXPECT_EQ(seen[484].partyItems, seen[356].partyItems + 1);
  EXPECT_TRUE(seen[520].windows.empty()) << "the message read";
  // The return circle's yes: the dungeon pops back to the town.
  EXPECT_EQ(seen[610].scenes, "DUNGEON TOWN");
  EXPECT_EQ(seen[800].scenes, "TOWN");
  // The tavern's bank shows the 1234 carried; the visit ends.
  EXPECT_TRUE(seen[1054].bankWindow);
  EXPECT_EQ(seen[1054].bank, "1234");
  EXPECT_TRUE(seen[1150].windows.empty()) << "the visit ended";
}

}  // namespace
