// A chest's item given with its message: the window on the stack, the queued action after a
// battle, and the party without room.
#include "ui/TreasureMessages.h"

#include <memory>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/TreasureTable.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowActions.h"
#include "ui/WindowStack.h"
#include "ui/windows/EventMessageWindows.h"

namespace {

// Gives a chest's item to the party and follows it to the member's items, the sound and the
// message window. GiveTreasureWithMessage puts the window on the stack at once, while
// QueueTreasureMessage leaves it in an action for later; both return 1 when an item was given. The
// treasure table, the message text, the random generator and the window stack live in the shared
// GameSystem, so SetUp puts known ones in place and TearDown puts the old table and text back. The
// party holds two members, tried in order.
class TreasureMessagesTest : public windowtest::PartyFixture {
 protected:
  void SetUp() override {
    PartyFixture::SetUp();
    SetSoundEffectObserver([this](const std::string& name) { sounds_.push_back(name); });
    UseLayout("<イベントメッセージウインドウ x=\"40\" y=\"344\" 基点=\"左\" 幅=\"560\" 高さ=\"112\"/>");
    GameSystem* game = GameSystem::Instance();
    // The table is moved out and kept, since the game system is shared and a later test may need
    // its own back.
    oldTable_ = std::move(game->treasure);
    game->treasure = std::make_unique<TreasureTable>();
    game->treasure->LoadText("<ROOT><F1><赤 赤=\"薬草\"/><黄 黄=\"毒消し\"/></F1></ROOT>", "treasure.xml");
    oldMessage_ = game->systemMessages.GetString("宝箱取得");
    // The placeholders take the member's first name and the item, giving for example
    // "二郎は薬草を手に入れた！".
    game->systemMessages.SetString("宝箱取得", "%firstnameは%itemを手に入れた！");
    if (!game->random) game->random = std::make_unique<RandomGenerator>(1u);
    game->random->fixedValue = 500;  // the plain lists
    if (!game->windowStack) game->windowStack = std::make_unique<WindowStack>();
    // Windows left from before would upset the stack sizes the tests count.
    game->windowStack->Clear();
    for (const char* name : {"一郎", "二郎"}) {
      auto* c = new Character;
      c->SetString(attr::kName, name);
      party_.party.push_back(c);
    }
  }
  void TearDown() override {
    GameSystem* game = GameSystem::Instance();
    game->windowStack->Clear();
    // -1 turns the fixed value off, so later draws are free again.
    game->random->fixedValue = -1;
    game->systemMessages.SetString("宝箱取得", oldMessage_);
    game->treasure = std::move(oldTable_);
    SetSoundEffectObserver(nullptr);
    PartyFixture::TearDown();
  }
  static void Fill(Character& c) {
    // Each added item raises the count, which ends the loop at the limit; a member who is already
    // full gets nothing.
    while (c.GetItemCount() < Character::kMaxItems) {
      auto* item = new InventoryItem;
      item->Initialize("石ころ", 1);
      c.AddItem(item);
    }
  }
  // The pages the window has not shown yet, after the one it shows.
  static std::vector<std::string> Waiting(const EventPagesWindow& w) { return {w.pages.begin(), w.pages.end()}; }

  std::vector<std::string> sounds_;
  std::unique_ptr<TreasureTable> oldTable_;
  std::string oldMessage_;
};

TEST_F(TreasureMessagesTest, TheFieldChestGivesToTheFirstWithRoomAndPushesTheMessage) {
  // With the first member full, the item must pass on to the second.
  Fill(*party_.party[0]);
  EXPECT_EQ(GiveTreasureWithMessage(chests::kRed, kTreasureNoRoomText, "はじめ", "おわり"), 1);
  ASSERT_EQ(party_.party[1]->GetItemCount(), 1u);
  EXPECT_EQ(party_.party[1]->GetItem(0)->GetString(attr::kItemName), "薬草");
  EXPECT_EQ(party_.party[1]->GetItem(0)->GetString(attr::kAppraised), "済");
  EXPECT_EQ(sounds_, std::vector<std::string>{"宝箱取得"});
  WindowStack& stack = *GameSystem::Instance()->windowStack;
  ASSERT_EQ(stack.Size(), 1u);
  auto* window = dynamic_cast<EventMessageWindow*>(stack.Top());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetName(), kEventMessageLayout);
  // "はじめ" has already left the queue because it is the page on show, so two of the three pages
  // wait.
  EXPECT_EQ(Waiting(*window), (std::vector<std::string>{"二郎は薬草を手に入れた！", "おわり"}))
      << "the first page shows now";
}

TEST_F(TreasureMessagesTest, AFullPartyGetsTheNoRoomTextAndNothingAfterTheDraws) {
  for (Character* c : party_.party) Fill(*c);
  // The fixed value would hide the queued ones, so it is turned off first. Two values are queued
  // and none may remain, which proves that a full party still uses both draws and keeps the random
  // sequence the same.
  GameSystem::Instance()->random->fixedValue = -1;
  GameSystem::Instance()->random->QueueRawValues({500, 0});
  EXPECT_EQ(GiveTreasureWithMessage(chests::kRed, kTreasureNoRoomText, nullptr, nullptr), 0);
  EXPECT_EQ(GameSystem::Instance()->random->QueuedRawCount(), 0u) << "both draws happened";
  // Nobody's item is pushed out to make room.
  for (Character* c : party_.party) EXPECT_EQ(c->GetItemCount(), Character::kMaxItems);
  auto* window = dynamic_cast<EventPagesWindow*>(GameSystem::Instance()->windowStack->Top());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->pages.empty()) << "one page only";
  // The page on show is held by the inner window; pages holds those still to come, so one page
  // leaves it empty.
  ASSERT_TRUE(window->inner);
  EXPECT_EQ(window->inner->text, kTreasureNoRoomText);
}

TEST_F(TreasureMessagesTest, AnEmptyListStillGivesAnItemWithoutAName) {
  GameSystem::Instance()->treasure = std::make_unique<TreasureTable>();
  GameSystem::Instance()->treasure->LoadText("<ROOT><F1><赤 赤=\"\"/></F1></ROOT>", "treasure.xml");
  // The missing name does not count as a failure: the result is 1 and the item takes up a place.
  EXPECT_EQ(GiveTreasureWithMessage(chests::kRed, kTreasureNoRoomText, nullptr, nullptr), 1);
  ASSERT_EQ(party_.party[0]->GetItemCount(), 1u);
  EXPECT_EQ(party_.party[0]->GetItem(0)->GetString(attr::kItemName), "");
}

TEST_F(TreasureMessagesTest, TheBattleDropQueuesItsPagesWithTheSoundPage100msLater) {
  ActionManager actions;
  // The time is read before queueing, so the action's start can be compared exactly with 100 ms
  // later.
  const std::uint32_t now = GameTime();
  EXPECT_EQ(QueueTreasureMessage(chests::kYellow, &actions, kTreasureNoRoomText, "敵は宝箱を落としていった", nullptr),
            1);
  EXPECT_TRUE(sounds_.empty()) << "the sound comes with its page";
  // The window belongs to the action until it runs, so the stack stays empty.
  EXPECT_TRUE(GameSystem::Instance()->windowStack->Empty());
  ASSERT_EQ(actions.ordered.size(), 1u);
  auto* action = dynamic_cast<RunWindowAction*>(actions.ordered.front());
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->startTime, now + 100);
  auto* window = dynamic_cast<EventMessageWindow*>(action->GetWindow());
  ASSERT_NE(window, nullptr);
  // The opening line is on show already. The sound is a page of its own before the message, so it
  // plays when the reader gets there.
  EXPECT_EQ(Waiting(*window), (std::vector<std::string>{"\\sound宝箱取得", "一郎は毒消しを手に入れた！"}));
  // The item is handed over when the message is queued, not when the action runs.
  EXPECT_EQ(party_.party[0]->GetItem(0)->GetString(attr::kItemName), "毒消し");
}

}  // namespace
