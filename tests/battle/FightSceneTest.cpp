// The battle's start: backgrounds, the encounter's keys and chain, first strikes and the
// command menus.
#include <gtest/gtest.h>

#include "tests/battle/BattleFixture.h"
#include "ui/WindowActions.h"
#include "ui/windows/BattleWindows.h"

namespace {

using battletest::BattleTest;

// Drives a fight from entering to leaving with scripted random values and checks what the start
// leaves behind. Party counters choose the world, storey and dungeon, and queued raw values are
// consumed in order: first the enemy slots, then the first-strike draw. Entering the fight builds
// the enemies, the turn lists, the command window and any queued notice, so tests read those
// fields before leaving. A test that enters the fight repeatedly leaves it in between, which
// clears the enemies and windows.
class FightSceneTest : public BattleTest {};

TEST_F(FightSceneTest, BackgroundsByDungeon) {
  // Several dungeons share a picture, and bg12.png also answers values outside the known ones,
  // such as 89 and -3, so an unexpected counter still gives a drawable background.
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "bg12.png"},  {1, "bg01.png"},  {6, "bg06.png"},  {7, "bg06.png"},  {8, "bg07.png"},  {24, "bg09.png"},
      {25, "bg10.png"}, {32, "bg11.png"}, {85, "bg05.png"}, {88, "bg01.png"}, {89, "bg12.png"}, {-3, "bg12.png"},
  };
  for (const auto& [dungeon, picture] : cases) EXPECT_EQ(FightScene::BackgroundOf(dungeon), picture) << dungeon;
  party->SetCounter("ダンジョン", 7);
  fight->LoadBackground();
  EXPECT_EQ(fight->backgroundName, "bg06.png");
}

TEST_F(FightSceneTest, KeyRangesByWorldAndStorey) {
  // World w starts at key 9 * (w - 1), and eight storeys form a band that shifts the range by one.
  // World 1, storey 9 is band 1, so keys 2 to 4. From storey 41 the range is the last one, four
  // keys wide (6 to 9) except in world 13, which has three (115 to 117). Storey 0 takes the first
  // band and a negative storey the last.
  const struct {
    std::int32_t world, storey;
    bool valid;
    std::int32_t lo, hi;
  } cases[] = {
      {1, 1, true, 1, 3},       {1, 8, true, 1, 3},      {1, 9, true, 2, 4},       {1, 40, true, 5, 7},
      {1, 41, true, 6, 9},      {1, 0, true, 1, 3},      {1, -7, true, 6, 9},      {2, 1, true, 10, 12},
      {12, 41, true, 105, 108}, {13, 1, true, 109, 111}, {13, 33, true, 113, 115}, {13, 41, true, 115, 117},
      {0, 1, false, 0, 0},      {14, 1, false, 0, 0},
  };
  for (const auto& c : cases) {
    std::int32_t lo = 0, hi = 0;
    EXPECT_EQ(FightScene::EncounterKeyRange(c.world, c.storey, &lo, &hi), c.valid) << c.world << "/" << c.storey;
    // The bounds carry meaning only when the function returns true, so an invalid world is checked
    // by its result alone.
    if (c.valid) {
      EXPECT_EQ(lo, c.lo) << c.world << "/" << c.storey;
      EXPECT_EQ(hi, c.hi) << c.world << "/" << c.storey;
    }
  }
}

TEST_F(FightSceneTest, TheEncounterDrawsEachSlotAndChainsLeftRightMiddle) {
  party->SetCounter("面", 1);
  party->SetCounter("階", 1);
  Random().QueueRawValues({0, 4, 2});  // keys 1, 2 (4 % 3 = 1), 3
  fight->SetUpEncounter();
  ASSERT_EQ(fight->liveEnemies.size(), 3u);
  Character* left = fight->liveEnemies[0];
  Character* middle = fight->liveEnemies[1];
  Character* right = fight->liveEnemies[2];
  EXPECT_EQ(left->GetString(attr::kName), "いち");
  EXPECT_EQ(middle->GetString(attr::kName), "に");
  EXPECT_EQ(right->GetString(attr::kName), "さん");
  EXPECT_EQ(left->home.x, 96);
  EXPECT_EQ(middle->home.x, 192);
  EXPECT_EQ(right->home.x, 288);
  EXPECT_EQ(right->home.y, 240);
  EXPECT_EQ(middle->slotIndex, 1);
  EXPECT_EQ(left->GetInt(attr::kMaxHp), 30);
  // The list runs left, middle, right by slot, while the previous and next links run left, right,
  // middle. Code that walks the links must not assume the list's order.
  EXPECT_EQ(left->previous, nullptr);
  EXPECT_EQ(left->next, right);
  EXPECT_EQ(right->previous, left);
  EXPECT_EQ(right->next, middle);
  EXPECT_EQ(middle->previous, right);
  EXPECT_EQ(middle->next, nullptr);
}

TEST_F(FightSceneTest, MissingSlotsAreSkippedAndTheOthersStayChainedInOrder) {
  // World 2, storey 1: keys 10..12, of which only 11 exists.
  party->SetCounter("面", 2);
  party->SetCounter("階", 1);
  Random().QueueRawValues({1, 0, 1});  // 11, 10 (missing), 11
  // The diagnostics are captured because a key without a monster is reported and skipped; it does
  // not stop the set-up.
  const std::string printed = testsupport::PrintedDiagnostics([&] { fight->SetUpEncounter(); });
  ASSERT_EQ(fight->liveEnemies.size(), 2u);
  Character* left = fight->liveEnemies[0];
  Character* right = fight->liveEnemies[1];
  // The slot index keeps the place on the screen, not the position in the list: the second enemy
  // in the list has index 2, because the middle slot stayed empty.
  EXPECT_EQ(left->slotIndex, 0);
  EXPECT_EQ(right->slotIndex, 2);
  EXPECT_EQ(left->next, right);
  EXPECT_EQ(right->previous, left);
  EXPECT_EQ(right->next, nullptr);
  EXPECT_NE(printed.find("monster 10 "), std::string::npos) << "the missing key is named: " << printed;

  // A world outside 1..13: no enemy at all, and the first end check wins the battle.
  FightScene empty;
  party->SetCounter("面", 14);
  AddMember("一");
  empty.SetUpEncounter();
  EXPECT_TRUE(empty.liveEnemies.empty());
  EXPECT_EQ(empty.CheckBattleEnd(), 1);
}

TEST_F(FightSceneTest, ABattleWithoutEnemiesIsWonAtItsFirstEndCheck) {
  AddMember("一");
  party->SetCounter("面", 14);
  party->SetCounter("LIM", 100);
  // World 14 has no key range, so no slot draws a key and this single value goes to the
  // first-strike draw.
  Random().QueueRawValues({3});  // a normal start
  fight->Enter("DUNGEON", 0);
  // The member's turn comes first; defending ends it, then the end check finds no enemy.
  EXPECT_TRUE(RunUntilState(FightScene::kFinished, 2000, true));
  EXPECT_EQ(fight->won, 1);
  EXPECT_EQ(party->GetCounter("LIM"), 99);
  fight->Leave("DUNGEON");

  // Without a party either, nobody can be drawn: the end check makes it a defeat.
  party->DeleteAll(party->party);
  Random().QueueRawValues({3});
  fight->Enter("DUNGEON", 0);
  EXPECT_TRUE(RunUntilState(FightScene::kDefeated));
  EXPECT_EQ(fight->request.target, "GAMEOVER");
  fight->Leave("DUNGEON");
}

TEST_F(FightSceneTest, FirstStrikesFillTheTurnListsAndQueueTheirNotice) {
  gs->systemMessages.SetString("先制攻撃", "先手を取った！");
  gs->systemMessages.SetString("奇襲", "不意を突かれた！");
  Character* member = AddMember("一");
  party->SetCounter("面", 1);
  party->SetCounter("階", 1);
  // Three enemies and one member take part. A strike of 1 lets the enemies act and puts the member
  // in the acted list; -1 does the reverse and leaves the round at 0, while the other two starts
  // set it to 1. With raws 3 and 19 all four wait to act, the member last.
  struct Case {
    std::int32_t draw;
    int strike, round;
    const char* notice;
    std::vector<bool> toActIsEnemy;  // the to-act list in order
    std::size_t acted;
  } cases[] = {
      {20, 1, 1, "不意を突かれた！", {true, true, true}, 1},
      {21, -1, 0, "先手を取った！", {false}, 3},
      {42, -1, 0, "先手を取った！", {false}, 3},
      {3, 0, 1, nullptr, {true, true, true, false}, 0},
      {19, 0, 1, nullptr, {true, true, true, false}, 0},
  };
  for (const Case& c : cases) {
    // The first three raws give keys 1, 2 and 3 in the range of world 1, storey 1; the fourth
    // decides the strike. Another draw added before it would shift every case.
    Random().QueueRawValues({0, 1, 2, c.draw});
    fight->Enter("DUNGEON", 0);
    EXPECT_EQ(fight->firstStrike, c.strike) << c.draw;
    EXPECT_EQ(fight->round, c.round) << c.draw;
    ASSERT_EQ(fight->toAct.size(), c.toActIsEnemy.size()) << c.draw;
    for (std::size_t i = 0; i < c.toActIsEnemy.size(); ++i)
      EXPECT_EQ(fight->toAct[i]->kind == 1, c.toActIsEnemy[i]) << c.draw;
    EXPECT_EQ(fight->acted.size(), c.acted) << c.draw;
    const InfoWindowAction* info = nullptr;
    // The notice is found by its type, since other actions may share the ordered queue.
    for (Action* a : fight->actions->ordered)
      if (auto* i = dynamic_cast<InfoWindowAction*>(a)) info = i;
    if (c.notice) {
      ASSERT_NE(info, nullptr) << c.draw;
      EXPECT_EQ(info->startTime, FrameClock::Instance()->gameTime + 5) << "at step 5";
      EXPECT_EQ(info->blocking, 0);
    } else {
      EXPECT_EQ(info, nullptr) << c.draw;
    }
    EXPECT_EQ(member->guardFactor, 1.0f);
    fight->Leave("DUNGEON");
  }
  EXPECT_EQ(member->GetInt(attr::kBattleCount), 5) << "each battle counts for a member who can act";
}

TEST_F(FightSceneTest, TheDebugCounterChoosesTheDebugMenu) {
  AddMember("一");
  party->SetCounter("面", 1);
  // No raw values are queued, because nothing checked here depends on which enemies appear or who
  // strikes first.
  fight->Enter("DUNGEON", 0);
  EXPECT_NE(dynamic_cast<BattleCommandMenuWindow*>(fight->commandWindow.get()), nullptr);
  EXPECT_EQ(fight->commandWindow->alpha, 0.5f);
  EXPECT_NE(fight->partyPanel, nullptr);
  EXPECT_EQ(fight->backgroundName, "bg12.png") << "no dungeon counter";
  fight->Leave("DUNGEON");
  party->SetCounter("debug", 1);
  fight->Enter("DUNGEON", 0);
  EXPECT_NE(dynamic_cast<DebugBattleCommandMenuWindow*>(fight->commandWindow.get()), nullptr);
  fight->Leave("DUNGEON");
  EXPECT_EQ(fight->commandWindow, nullptr);
  EXPECT_TRUE(fight->liveEnemies.empty());
  EXPECT_TRUE(fight->encounter.empty());
}

TEST_F(FightSceneTest, WithoutTheOpeningFlagNoOpeningIsQueued) {
  AddMember("一");
  party->SetCounter("面", 1);
  // The fourth raw, 5, gives a normal start, so no strike notice can fill the queue and hide an
  // unwanted opening.
  Random().QueueRawValues({0, 1, 2, 5});
  fight->Enter("DUNGEON", 0);
  EXPECT_TRUE(fight->actions->ordered.empty());
  fight->Leave("DUNGEON");
  gs->flags[3] = 1;
  Random().QueueRawValues({0, 1, 2, 5});
  fight->Enter("DUNGEON", 0);
  EXPECT_EQ(gs->flags[3], 0) << "the set-up clears the flag";
  // The opening may sit in either queue, so the check fails only when both are empty.
  EXPECT_FALSE(fight->actions->main.empty() && fight->actions->ordered.empty()) << "the captured screen zooms";
}

}  // namespace
