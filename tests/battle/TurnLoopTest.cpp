// The turn loop: the speed lottery, the start of a turn, the end check, victory and defeat.
#include <gtest/gtest.h>

#include "app/actions/EffectActions.h"
#include "tests/battle/BattleFixture.h"
#include "ui/WindowActions.h"

namespace {

using battletest::BattleTest;

// Plays the turn loop with its random draws queued in advance, so that each lottery or roll has a
// known outcome. A test fills the lists of units still to act and already acted, then either calls
// one rule directly, such as NextActor, CheckBattleEnd or OnVictory, or sets a state and lets
// Update run it. HP, defeat and list changes happen during that call, while pop-ups, windows and
// bursts are only queued and take effect once the timeline is drained. Tests that go through
// several cases reset the party, the lists or the queue between passes, because all of these live
// in the one shared fight.
class TurnLoopTest : public BattleTest {
 protected:
  // Begins one turn from the loop's state 1 and lets what it queued run out.
  Character* BeginTurn() {
    Prepare();
    fight->SetState(FightScene::kBeginTurn);
    FrameClock::Instance()->gameTime += 25;
    fight->Update(nullptr);
    // Taken before draining, so that nothing the drained timeline does can change which unit is
    // returned.
    Character* unit = fight->turnUnit;
    Drain();
    return unit;
  }
  // Counts by dynamic_cast, so classes derived from A are included.
  template <class A>
  int Count(const ActionManager::Queue& q) {
    int n = 0;
    for (Action* a : q) n += dynamic_cast<A*>(a) != nullptr;
    return n;
  }
};

// The speeds add up to 20, and the loop tries each draw from 0 to 19 once. A count of 11 fits a
// comparison that includes the boundary: draws 0 to 10 go to the first unit, 11 to 19 to the
// second.
TEST_F(TurnLoopTest, TheSpeedLotteryFavoursTheFirstOfEqualSpeedsElevenToNine) {
  Prepare();
  Character* a = AddMember("一", 10);
  Character* b = AddMember("二", 10);
  int first = 0;
  for (int r = 0; r < 20; ++r) {
    // Both lists are rebuilt on every pass, because NextActor moves the unit it picks from toAct
    // to acted.
    fight->toAct = {a, b};
    fight->acted.clear();
    Random().QueueRawValues({r});
    Character* chosen = fight->NextActor();
    first += chosen == a;
    ASSERT_EQ(fight->acted.size(), 1u);
    EXPECT_EQ(fight->acted.front(), chosen);
    EXPECT_EQ(fight->toAct.size(), 1u);
  }
  EXPECT_EQ(first, 11);
}

TEST_F(TurnLoopTest, AnEmptyToActListRefillsFromTheActedListWithTheNextRound) {
  Prepare();
  Character* a = AddMember("一", 0);
  Character* b = AddMember("二", 0);
  fight->round = 1;
  // Listed in reverse, so that b winning shows the refill keeps the order of the acted list.
  fight->acted = {b, a};
  // No speed at all: r is the sum, 0, and the first unit of the refilled list wins.
  EXPECT_EQ(fight->NextActor(), b);
  EXPECT_EQ(fight->round, 2);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  fight->toAct.clear();
  fight->acted.clear();
  // With both lists empty there is nothing to refill from, and the result is null.
  EXPECT_EQ(fight->NextActor(), nullptr);
}

TEST_F(TurnLoopTest, TheSlaveSwordActsThreeTurnsInARow) {
  Character* wielder = AddMember("一", 10);
  Character* other = AddMember("二", 10);
  Equip(wielder, "スレイヴソード");
  Prepare();
  fight->toAct = {wielder, other};
  // One draw covers the wielder's three turns: the second and third BeginTurn keep the same unit
  // without a new lottery.
  Random().QueueRawValues({0});
  EXPECT_EQ(BeginTurn(), wielder);
  EXPECT_EQ(wielder->remainingActions, 3);
  EXPECT_EQ(BeginTurn(), wielder);
  EXPECT_EQ(BeginTurn(), wielder);
  EXPECT_EQ(wielder->opacity, 1.0f);
  // A draw of 0 picks the first unit in the list. The wielder was moved to acted by its own draw,
  // so that is now the other member.
  Random().QueueRawValues({0});
  EXPECT_EQ(BeginTurn(), other) << "after three turns the lottery draws again";
  EXPECT_EQ(wielder->opacity, 0.75f);
}

TEST_F(TurnLoopTest, TheGunGivesAnExtraTurnBelowThirty) {
  for (const auto& [roll, again] : {std::pair{29, true}, std::pair{30, false}}) {
    party->DeleteAll(party->party);
    Character* gunner = AddMember("一", 10);
    Character* other = AddMember("二", 10);
    Equip(gunner, "超銃DEJA VU");
    fight->toAct = {gunner, other};
    fight->acted.clear();
    // Cleared so that no unit of the previous pass still counts as the one whose turn it is.
    fight->actingUnit = fight->turnUnit = nullptr;
    Random().QueueRawValues({0});
    ASSERT_EQ(BeginTurn(), gunner);
    // The first value is the roll for the extra turn. The second feeds the lottery, which is held
    // only when that roll fails.
    Random().QueueRawValues({roll, 0});
    EXPECT_EQ(BeginTurn(), again ? gunner : other) << roll;
    // When the roll succeeds the lottery value is left over, and it would otherwise be drawn in
    // the next pass.
    Random().ClearQueuedRawValues();
  }
}

// Each item moves HP by 10 at the start of the turn. Worn together they sum to 0, which leaves HP
// at 50 and shows no pop-up at all.
TEST_F(TurnLoopTest, RegenerationAndLossFromEquipmentCancelOut) {
  struct Case {
    std::vector<const char*> items;
    std::int32_t hp;  // after the turn's start, from 50 of 100
    int popups;
  } cases[] = {
      {{"HP指輪"}, 60, 1},
      {{"HP呪盾"}, 40, 1},
      {{"HP指輪", "HP呪盾"}, 50, 0},
  };
  for (const Case& c : cases) {
    party->DeleteAll(party->party);
    Character* member = AddMember("一", 10, 100);
    member->SetInt(attr::kHp, 50);
    for (const char* item : c.items) Equip(member, item);
    fight->toAct = {member};
    fight->acted.clear();
    fight->actingUnit = fight->turnUnit = nullptr;
    Prepare();
    fight->SetState(FightScene::kBeginTurn);
    Random().QueueRawValues({0});
    // Update is called directly instead of through BeginTurn, which would drain the pop-ups before
    // they could be counted.
    fight->Update(nullptr);
    EXPECT_EQ(member->GetInt(attr::kHp), c.hp) << c.items.size();
    EXPECT_EQ(Count<DamagePopupAction>(fight->actions->ordered), c.popups) << c.items.size();
    fight->actions->Clear();
  }
}

TEST_F(TurnLoopTest, PoisonThatKillsAnEnemyDefeatsItAndSkipsItsAction) {
  Character* member = AddMember("一", 1);
  // Starts with a single HP, so the poison at the start of its turn is enough to bring it to 0.
  Enemy* enemy = AddEnemy("敵", 10, 1);
  enemy->SetString(attr::kStatus, "毒");
  enemy->SetInt(attr::kExp, 8);
  enemy->SetInt(attr::kMaxHp, 20);
  Prepare();
  fight->toAct = {enemy, member};
  fight->SetState(FightScene::kBeginTurn);
  Random().QueueRawValues({0});
  fight->Update(nullptr);
  EXPECT_EQ(fight->turnUnit, enemy);
  EXPECT_EQ(enemy->GetInt(attr::kHp), 0);
  EXPECT_EQ(enemy->defeated, 1);
  EXPECT_EQ(fight->State(), FightScene::kEndCheck) << "the enemy's turn is lost";
  EXPECT_EQ(enemy->GetInt(attr::kBonusExp), 8) << "the turn unit, here the enemy itself, takes the experience";
  EXPECT_EQ(member->GetInt(attr::kHp), 100);
  // The defeat was recorded at once, but the enemy is hidden only when the queued burst runs.
  Drain();
  EXPECT_EQ(enemy->visible, 0) << "it burst";
  // 1 means that no enemy is left. The other tests here see 0 for going on, -1 for defeat and -3
  // for an ended lifespan.
  EXPECT_EQ(fight->CheckBattleEnd(), 1);
}

TEST_F(TurnLoopTest, LifespanEndsByStoneOrByTheCursedWeapon) {
  struct Case {
    const char* weapon;
    // The doubled backslash puts a backslash and an n into the text as two characters, not a line
    // break.
    const char* text;
    bool stone;
  } cases[] = {
      {nullptr, "苗一の寿命が尽きた。\\n苗一は継承石になり、寺院へ飛び立っていった。", true},
      {"ルサンチマンの剣",
       "苗一の寿命が尽きた。\\n苗一はルサンチマンの剣に取り込まれ、消滅した。\\nルサンチマンの剣はどこかへと飛び立って"
       "いった。",
       false},
      {"スレイヴソード",
       "苗一の寿命が尽きた。\\n苗一はスレイヴソードに取り込まれ、消滅した。\\nスレイヴソードはどこかへと飛び立っていっ"
       "た。",
       false},
  };
  for (const Case& c : cases) {
    party->DeleteAll(party->party);
    party->DeleteAll(party->stones);
    party->DeleteAll(party->departed);
    Character* old = AddMember("一");
    Character* other = AddMember("二");
    if (c.weapon) Equip(old, c.weapon);
    old->SetInt(attr::kLifespan, 0);
    AddEnemy("敵");
    Prepare();
    // One unit in each list: the old member must leave its list, while the other stays in the
    // fight.
    fight->toAct = {old};
    fight->acted = {other};
    EXPECT_EQ(fight->CheckBattleEnd(), -3);
    const InfoWindowWaitAction* message = nullptr;
    for (Action* a : fight->actions->ordered)
      if (auto* m = dynamic_cast<InfoWindowWaitAction*>(a)) message = m;
    ASSERT_NE(message, nullptr);
    // The target is read back as a string without any check, which is valid only because the
    // action is known to be an InfoWindowWaitAction.
    EXPECT_EQ(*static_cast<const std::string*>(message->target), c.text);
    EXPECT_EQ(party->party, std::vector<Character*>{other});
    EXPECT_EQ(other->previous, nullptr);
    EXPECT_TRUE(fight->toAct.empty()) << "off the turn lists";
    EXPECT_EQ(party->stones.size(), c.stone ? 1u : 0u);
    EXPECT_EQ(party->departed.size(), c.stone ? 0u : 1u);
    EXPECT_EQ(fight->CheckBattleEnd(), 0) << "the check runs again and goes on";
    fight->actions->Clear();
    // Each pass adds another enemy, so those of the last one are taken out of the list.
    fight->liveEnemies.clear();
  }
}

// The upper bounds are inclusive: 160000 still gives 0, 163000 gives 2 and 170000 gives 3, and one
// more moves to the next rank. No value here gives rank 1.
TEST_F(TurnLoopTest, ChestRanksByTheCounterX) {
  const std::pair<std::int32_t, int> cases[] = {{0, 0},      {160000, 0}, {160001, 2}, {163000, 2},
                                                {163001, 3}, {170000, 3}, {170001, 4}};
  for (const auto& [x, rank] : cases) EXPECT_EQ(FightScene::ChestRank(x), rank) << x;
}

TEST_F(TurnLoopTest, AVictoryLowersLimAndDropsAChestOrPopsToTheDungeon) {
  gs->systemMessages.SetString("宝箱取得", "%firstnameは%itemを手に入れた！");
  struct Case {
    std::int32_t x, lim, limAfter;
    bool chest;
  } cases[] = {{160000, 100, 99, false}, {160001, 30, 30, true}, {0, 3000, 2999, false}};
  for (const Case& c : cases) {
    party->DeleteAll(party->party);
    Character* member = AddMember("一");
    party->SetCounter("X", c.x);
    party->SetCounter("LIM", c.lim);
    // Without the reset, the target written by a pass without a chest would still be there in the
    // next one.
    fight->request.Reset();
    Prepare();
    // The chest's class draw (999: the plain red chest, the only class the fixture table
    // fills) and its item draw, so a rare class never hands over a nameless item.
    if (c.chest) Random().QueueRawValues({999, 0});
    fight->OnVictory();
    EXPECT_EQ(fight->won, 1);
    EXPECT_EQ(party->GetCounter("LIM"), c.limAfter) << c.x;
    const RunWindowAction* pages = nullptr;
    for (Action* a : fight->actions->ordered)
      if (auto* p = dynamic_cast<RunWindowAction*>(a)) pages = p;
    EXPECT_EQ(pages != nullptr, c.chest) << c.x;
    if (c.chest) {
      EXPECT_EQ(pages->startTime, FrameClock::Instance()->gameTime + 100);
      // The item is already in the member's hands while the window that reports it is still
      // waiting in the queue.
      ASSERT_EQ(member->GetItemCount(), 1u);
      EXPECT_EQ(member->GetItem(0)->GetString(attr::kItemName), "おにぎり");
      EXPECT_EQ(fight->request.kind, SceneRequest::kPop) << "the request as it stands";
    } else {
      EXPECT_EQ(fight->request.kind, SceneRequest::kPopTo);
      EXPECT_EQ(fight->request.target, "DUNGEON");
    }
    fight->actions->Clear();
  }
}

TEST_F(TurnLoopTest, AWipeOutRaisesLimToAtMost3000AndPushesTheGameOver) {
  Character* member = AddMember("一");
  AddEnemy("敵");
  // Only HP is set. The end check itself has to turn that into the dead status read below.
  member->SetInt(attr::kHp, 0);
  party->SetCounter("LIM", 500);
  Prepare();
  fight->SetState(FightScene::kEndCheck);
  fight->Update(nullptr);
  EXPECT_EQ(member->GetString(attr::kStatus), "死");
  EXPECT_EQ(fight->State(), FightScene::kDefeated);
  EXPECT_EQ(party->GetCounter("LIM"), 3000);
  EXPECT_EQ(fight->request.kind, SceneRequest::kPush);
  EXPECT_EQ(fight->request.target, "GAMEOVER");
  EXPECT_EQ(fight->Update(nullptr), 1);
  // No party at all is a defeat too.
  party->DeleteAll(party->party);
  // The enemy is still there, so it is the empty party alone that decides.
  EXPECT_EQ(fight->CheckBattleEnd(), -1);
}

// Leaving the turn lists depends on the cleared visible flag together with HP above 0. An enemy at
// 0 HP drops out of liveEnemies but keeps its place in toAct.
TEST_F(TurnLoopTest, AnEnemyTakenOffWithHpLeftLeavesTheTurnListsTheDeadStay) {
  Character* member = AddMember("一");
  Enemy* vanished = AddEnemy("消", 10, 30);
  Enemy* dead = AddEnemy("死", 10, 0);
  Enemy* alive = AddEnemy("生", 10, 30);
  vanished->visible = 0;  // as after a self-destruct: present flag cleared, HP left
  Prepare();
  fight->toAct = {vanished, dead, member};
  fight->acted = {alive};
  EXPECT_EQ(fight->CheckBattleEnd(), 0);
  EXPECT_EQ(fight->liveEnemies, FightScene::UnitList{alive});
  EXPECT_EQ(fight->toAct, (FightScene::UnitList{dead, member})) << "the dead still weigh in the lottery";
  EXPECT_EQ(fight->acted, FightScene::UnitList{alive});
  // Over many turns the vanished enemy never acts again.
  for (int r = 0; r < 40; ++r) {
    Random().QueueRawValues({r});
    Character* next = fight->NextActor();
    EXPECT_NE(next, vanished);
  }
}

TEST_F(TurnLoopTest, EveryEndOfTheCommandPhaseLeavesTheWindowListEmpty) {
  Character* member = AddMember("一", 10);
  AddEnemy("敵", 1);
  party->SetCounter("面", 1);
  fight->Enter("DUNGEON", 0);
  // Set after Enter, so that whatever lists it leaves behind, the member is the only candidate.
  fight->toAct = {member};
  fight->acted.clear();
  for (int turn = 0; turn < 3; ++turn) {
    Random().QueueRawValues({0});
    ASSERT_EQ(BeginTurn(), member);
    ASSERT_EQ(fight->State(), FightScene::kActing);
    // A window left over from the turn before would make this 2 from the second turn on.
    ASSERT_EQ(fight->battleWindows.size(), 1u) << "the menu, once, at turn " << turn;
    EXPECT_EQ(fight->battleWindows.back(), fight->commandWindow.get());
    // Defending (right) ends the turn.
    gs->input.frame = InputFrame{};
    gs->input.frame.moveX = 1;
    FrameClock::Instance()->gameTime += 25;
    fight->Update(&gs->input.frame);
    // Released again, so that the updates while draining do not see the direction as still held.
    gs->input.frame = InputFrame{};
    EXPECT_EQ(fight->State(), FightScene::kRefreshPanel);
    EXPECT_TRUE(fight->battleWindows.empty());
    Drain();  // the walk home
    // The member was moved to acted by its draw and has to be listed again for the next turn.
    fight->toAct = {member};
    fight->acted.clear();
  }
  fight->Leave("DUNGEON");
}

}  // namespace
