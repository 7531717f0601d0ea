// The item and skill menus through the whole shell with the key file of the headless run
// (tests/play/items.keys, in the test field): the first member's inventory, skills,
// battle commands, HP and MP and the party's counters after each step (needs a display:
// runs under xvfb-run).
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
#include "field/ItemTestKit.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowStack.h"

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
};

std::string Top(const Seen& s) { return s.windows.empty() ? std::string() : s.windows.front(); }

TEST(ItemsPlayTest, TheMenusChangeTheFirstMembersItemsSkillsAndCommands) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  ShellOptions o = playtest::SampleRun(save.Path(), 400, 5);
  o.testField = true;  // the door leads to the test field and its keys
  std::string error;
  ASSERT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/items.keys", &o.keys, &error)) << error;
  std::map<std::uint64_t, Seen> seen;
  std::map<std::uint64_t, std::string> steelSword;  // the first steel sword's guid
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    GameSystem* game = GameSystem::Instance();
    Seen& s = seen[frame];
    if (WindowStack* windows = game->windowStack.get())
      for (const auto& w : windows->Windows()) s.windows.push_back(w->GetName());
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

  // G: the kit, the two skills, the MP and half the HP.
  std::vector<std::string> kit;
  for (const itemtestkit::KitItem& item : itemtestkit::kItems) kit.push_back(item.name);
  const Seen& before = seen[78];
  ASSERT_TRUE(before.items.empty()) << "a new member carries nothing";
  const Seen& kitted = seen[84];
  EXPECT_EQ(kitted.items, kit);
  EXPECT_EQ(kitted.skills[0], "シゲロ");
  EXPECT_EQ(kitted.skills[1], "クレヤボヤンス");
  EXPECT_EQ(kitted.mp, itemtestkit::kMp);
  EXPECT_EQ(kitted.hp, kitted.maxHp / 2);

  // The steel sword equipped: its comparison over the party panel; any key closes all.
  EXPECT_EQ(Top(seen[101]), "パーティ状態ウインドウ");
  ASSERT_FALSE(seen[101].windows.empty());
  EXPECT_EQ(seen[101].windows.back(), "メインコマンドウインドウ");
  EXPECT_EQ(seen[101].weapon, steelSword[101]);
  EXPECT_TRUE(seen[104].windows.empty());

  // "おにぎり" eaten: gone, the HP up, the notice on top.
  const std::vector<std::string> afterFood = {
      "はがねの剣", "炎の剣",   "バラエティパック", "生命の滴", "ボール投げの奥義書",
      "ハリセン",   "百科事典", "勇者の剣",         "合わせ鏡"};
  EXPECT_EQ(seen[132].items, afterFood);
  EXPECT_GT(seen[132].hp, kitted.hp);
  EXPECT_EQ(Top(seen[132]), "メッセージウインドウ");

  // The book read: "ボール投げ" in the free slot, the book gone.
  EXPECT_EQ(seen[172].skills[2], "ボール投げ");
  EXPECT_EQ(seen[172].items.size(), afterFood.size() - 1);

  // G again halves the HP (the items fill the hands to 15); "シゲロ" heals for 3 MP.
  const Seen& halved = seen[177];
  EXPECT_EQ(halved.items.size(), Character::kMaxItems);
  EXPECT_EQ(halved.hp, halved.maxHp / 2);
  EXPECT_GT(seen[195].hp, halved.hp);
  EXPECT_EQ(seen[195].mp, halved.mp - 3);
  EXPECT_EQ(Top(seen[195]), "パーティ状態ウインドウ") << "back on the target list";
  // Clairvoyance: 6 MP and a notice.
  EXPECT_EQ(seen[224].mp, halved.mp - 3 - 6);
  EXPECT_EQ(Top(seen[224]), "メッセージウインドウ");

  // The five commands in the order left, up, down, right, decide.
  const std::vector<std::string> chosen = {"シゲロ", "通常攻撃", "防御", "逃走", "アイテム"};
  EXPECT_NE(seen[266].commands, chosen) << "not before the fifth";
  EXPECT_EQ(seen[297].commands, chosen);

  // "シゲロ" forgotten: the slot empty and its command an attack.
  EXPECT_TRUE(seen[336].skills[0].empty());
  EXPECT_EQ(seen[336].skills[1], "クレヤボヤンス");
  EXPECT_EQ(seen[336].commands, (std::vector<std::string>{"通常攻撃", "通常攻撃", "防御", "逃走", "アイテム"}));

  // The red chest's item goes to a member with room; the bank counter its 1234.
  EXPECT_EQ(seen[362].partyItems, seen[336].partyItems + 1);
  EXPECT_EQ(seen[375].windows, (std::vector<std::string>{"出入金"}));
  EXPECT_EQ(seen[375].bank, "1234");
  EXPECT_TRUE(seen[398].windows.empty()) << "the last town window closed";
}

}  // namespace
