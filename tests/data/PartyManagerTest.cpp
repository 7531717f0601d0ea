/*
 * Drives one PartyManager per test through its counters, flags, shop stock, character lists and
 * walking trail, and checks the state each call leaves behind. Tests fill the lists directly with
 * the fixture's helper, so the previous and next links hold only after RelinkParty or a call that
 * relinks by itself. The movement tests share one path: PlaceAtTile fills a trail of 16 points,
 * QueueTileWalk adds four steps and AdvanceWalkStep shifts them into the trail's front. Figures
 * and occupied tiles are then read from that trail, with living members four points apart.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/RandomGenerator.h"
#include "data/CharacterServices.h"
#include "data/PartyManager.h"
#include "tests/support/TestSupport.h"

namespace {

class PartyManagerTest : public ::testing::Test {
 protected:
  // The generator is reached through a global function, so a value fixed by one test would still
  // be set in the next. Both SetUp and TearDown put it back to -1.
  void SetUp() override { characters::Random().fixedValue = -1; }
  void TearDown() override { characters::Random().fixedValue = -1; }
  testsupport::ScopedQuietDiagnostics quiet_;

  // Appends a new character to the given list without touching its links. The raw pointer stays in
  // the list, and the test deletes it only after taking it out again.
  Character* Member(PartyManager::CharacterList& list, const std::string& name, const std::string& status = "正常") {
    auto* c = new Character();
    c->SetString("名前", name);
    c->SetString("状態", status);
    list.push_back(c);
    return c;
  }

  PartyManager pm;
};

TEST_F(PartyManagerTest, CountersInsertOnReadAndClampLowerBoundFirst) {
  // This must come before GetCounter, because asking whether a counter exists does not create it
  // while reading it does.
  EXPECT_EQ(pm.HasCounter("面"), 0);
  EXPECT_EQ(pm.GetCounter("面"), 0);
  EXPECT_EQ(pm.HasCounter("面"), 1) << "reading creates the key";
  EXPECT_EQ(pm.counters.at("面"), "");

  struct Case {
    const char* start;  // null: key absent
    std::int32_t delta, min, max;
    std::int32_t expected;
  };
  // With min 10 above max 5 the order of the two clamps shows: 7 is raised to 10 and then cut to
  // 5, whereas the upper bound first would end at 10. Text that is no number counts as 0, so "abc"
  // plus 4 gives 4.
  const Case cases[] = {
      {nullptr, 30, 30, 3000, 30}, {"2990", 30, 30, 3000, 3000}, {"-100", 30, 30, 3000, 30},
      {"7", 0, 10, 5, 5},          {"100", 0, 10, 5, 5},         {"abc", 4, -10, 10, 4},
  };
  for (const Case& c : cases) {
    // A fresh manager for each case keeps the key truly absent where start is null.
    PartyManager m;
    if (c.start) m.SetCounterText("LIM", c.start);
    EXPECT_EQ(m.IncreaseCounterClamped("LIM", c.delta, c.min, c.max), c.expected) << (c.start ? c.start : "(absent)");
    EXPECT_EQ(m.counters.at("LIM"), std::to_string(c.expected));
  }

  // Sums past the 32-bit range wrap, as the game's own numbers do; the clamp comes after.
  pm.SetCounter("歩数", INT32_MAX);
  EXPECT_EQ(pm.IncreaseCounter("歩数", 1), INT32_MIN);
  pm.SetCounter("歩数", INT32_MAX);
  // The sum wraps to INT32_MIN, which lies below the minimum, so the result is 0. A sum that did
  // not wrap would have ended at the maximum, 100.
  EXPECT_EQ(pm.IncreaseCounterClamped("歩数", 1, 0, 100), 0);
  pm.AddShopStock("剣", INT32_MAX);
  EXPECT_EQ(pm.AddShopStock("剣", 1), INT32_MIN);

  EXPECT_EQ(pm.IncreaseCounter("所持金", -5), -5);
  EXPECT_EQ(pm.GetCounterText("所持金"), "-5");
  pm.GetCounterTextRef("文字速度") = "はやい";
  EXPECT_EQ(pm.SetCounterText("文字速度", "おそい"), "おそい");
  EXPECT_EQ(pm.SetCounter("FRND", 3), 3);
  EXPECT_EQ(pm.GetCounter("FRND"), 3);

  // The character rules reach the same counters through the service interface.
  GameCounters& service = pm.CounterService();
  service.IncreaseCounterClamped("LIM", 30, 30, 3000);
  EXPECT_EQ(pm.GetCounter("LIM"), 30);
}

TEST_F(PartyManagerTest, FlagsBossesAndShopStock) {
  EXPECT_TRUE(pm.IsLastDefeatedBoss("")) << "both empty count as equal";
  EXPECT_FALSE(pm.HasEventFlag("宿屋"));
  pm.AddEventFlag("宿屋");
  EXPECT_TRUE(pm.HasEventFlag("宿屋"));
  // The stored key carries the prefix "event", while callers pass the bare name. Code that reads
  // eventFlags directly has to add the prefix itself.
  EXPECT_EQ(pm.eventFlags.count("event宿屋"), 1u);

  // B goes in before A, so the last boss cannot be taken from the sorted set, where B comes last.
  // It is kept apart from the set, and ClearDefeatedBosses resets both.
  pm.AddDefeatedBoss("B");
  pm.AddDefeatedBoss("A");
  EXPECT_TRUE(pm.IsBossDefeated("B"));
  EXPECT_TRUE(pm.IsLastDefeatedBoss("A"));
  EXPECT_FALSE(pm.IsLastDefeatedBoss("B"));
  pm.ClearDefeatedBosses();
  EXPECT_FALSE(pm.IsBossDefeated("A"));
  EXPECT_TRUE(pm.IsLastDefeatedBoss(""));

  EXPECT_EQ(pm.GetShopStock("薬草"), 0);
  EXPECT_TRUE(pm.shopStock.empty()) << "reading the stock inserts nothing";
  // Stock may fall below zero and is not clamped: 0 - 1 gives -1, and adding 3 then gives 2.
  EXPECT_EQ(pm.AddShopStock("薬草", -1), -1);
  EXPECT_EQ(pm.AddShopStock("薬草", 3), 2);
  EXPECT_EQ(pm.GetShopStock("薬草"), 2);
}

TEST_F(PartyManagerTest, RemovingAndMovingMembersRelinksTheParty) {
  Character* a = Member(pm.party, "a");
  Character* b = Member(pm.party, "b");
  Character* c = Member(pm.party, "c");
  Character* r = Member(pm.reserve, "r");
  pm.RelinkParty();
  EXPECT_EQ(a->previous, nullptr);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(c->previous, b);
  EXPECT_EQ(c->next, nullptr);

  EXPECT_EQ(pm.RemoveMember(pm.party, r), nullptr) << "not in the party";
  EXPECT_EQ(pm.party.size(), 3u);
  ASSERT_EQ(pm.RemoveMember(pm.party, b), b);
  // RemoveMember hands the character back without deleting it, so the caller owns it from here.
  // The links of a and c are already joined without a call to RelinkParty.
  delete b;
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->previous, a);

  pm.MoveReserveToParty(r);
  ASSERT_EQ(pm.party.size(), 3u);
  EXPECT_EQ(pm.party.back(), r);
  EXPECT_TRUE(pm.reserve.empty());
  EXPECT_EQ(c->next, r);
  EXPECT_EQ(r->previous, c);
  pm.MoveReserveToParty(r);  // no longer in the reserve: nothing happens
  EXPECT_EQ(pm.party.size(), 3u);

  // The party holds three members, so 3 is the first index past the end. Out-of-range indices give
  // null and leave the list as it is.
  EXPECT_EQ(pm.TakeListEntry(pm.party, 3), nullptr);
  EXPECT_EQ(pm.TakeListEntry(pm.party, -1), nullptr);
  EXPECT_EQ(pm.GetPartyMember(3), nullptr);
  EXPECT_EQ(pm.GetPartyMember(-1), nullptr);

  pm.MoveAllToReserve();
  EXPECT_TRUE(pm.party.empty());
  ASSERT_EQ(pm.reserve.size(), 3u);
  EXPECT_EQ(pm.reserve[0], a) << "leader first";

  // Gathering the members also has a side effect: the current member becomes the first one
  // collected.
  auto& all = pm.CollectAllMembers();
  EXPECT_EQ(all.size(), 3u);
  EXPECT_EQ(pm.currentMember, a);
  pm.SelectTargetMember(0);  // empty party: selection unchanged, current member cleared
  EXPECT_EQ(pm.currentMember, nullptr);
  EXPECT_EQ(pm.selectedMember, nullptr);
}

TEST_F(PartyManagerTest, SearchesAndItemSpace) {
  Character* a = Member(pm.party, "a");
  Character* b = Member(pm.party, "b");
  Character* r = Member(pm.reserve, "r");
  b->SetString("職業", "戦士");

  EXPECT_EQ(pm.FindPartyMemberBy("不明", "x"), nullptr);
  EXPECT_TRUE(a->Has("不明") && b->Has("不明")) << "every member looked at gains the key";
  EXPECT_EQ(pm.FindPartyMemberBy("職業", "戦士"), b);
  EXPECT_EQ(pm.FindMemberOrReserveBy("名前", "r"), r);
  EXPECT_EQ(pm.FindReserveByGuid(r->GetString("guid")), r);
  // The search for b read 職業 of a first, so a holds it now (empty) and answers first.
  EXPECT_EQ(pm.FindPartyValue("職業"), &a->attributes.at("職業"));
  EXPECT_EQ(pm.FindPartyValue("職業")->size(), 0u);
  EXPECT_EQ(pm.FindPartyValue("無い"), nullptr);
  EXPECT_FALSE(a->Has("無い")) << "FindPartyValue inserts nothing";

  // Fifteen items fill an inventory. Once b drops to 14 it is the first member with room, at index
  // 1.
  for (Character* c : {a, b}) {
    for (int i = 0; i < 15; ++i) c->AddItem(new InventoryItem());
  }
  EXPECT_EQ(pm.FindMemberWithItemSpace(), nullptr);
  EXPECT_EQ(pm.FindMemberIndexWithItemSpace(), -1);
  b->inventory.pop_back();
  EXPECT_EQ(pm.FindMemberWithItemSpace(), b);
  EXPECT_EQ(pm.FindMemberIndexWithItemSpace(), 1);
}

TEST_F(PartyManagerTest, NpcCopiesCarryTheSameGuidAndNewGameKeepsNpcsAndStones) {
  Character* npc = Member(pm.npcs, "仲間");
  const std::string guid = npc->GetString("guid");
  pm.AddFromNpcList(guid);
  pm.AddReserveFromNpcList(guid);
  // An unknown guid adds nothing, so the sizes checked next stay at one.
  pm.AddFromNpcList("no-such-guid");
  ASSERT_EQ(pm.party.size(), 1u);
  ASSERT_EQ(pm.reserve.size(), 1u);
  // The party receives a separate object with the template's guid, so one guid can name several
  // characters across the lists.
  EXPECT_NE(pm.party[0], npc);
  EXPECT_EQ(pm.party[0]->GetString("guid"), guid);
  EXPECT_EQ(pm.reserve[0]->GetString("名前"), "仲間");

  // Every container gets an entry before the reset, since a list that was empty all along would
  // prove nothing about what is cleared.
  Member(pm.stones, "石");
  Member(pm.departed, "去");
  pm.SetCounter("LIM", 30);
  pm.AddShopStock("剣", 1);
  pm.AddDefeatedBoss("ボス");
  pm.demonKings.insert("魔王");
  pm.AddEventFlag("x");
  pm.ResetForNewGame();
  EXPECT_TRUE(pm.counters.empty());
  EXPECT_TRUE(pm.party.empty() && pm.reserve.empty() && pm.departed.empty());
  EXPECT_TRUE(pm.shopStock.empty() && pm.bosses.empty() && pm.demonKings.empty() && pm.eventFlags.empty());
  EXPECT_TRUE(pm.IsLastDefeatedBoss(""));
  EXPECT_EQ(pm.npcs.size(), 1u);
  EXPECT_EQ(pm.stones.size(), 1u);
}

TEST_F(PartyManagerTest, DamageByPercentDrawsPerMember) {
  for (const char* n : {"a", "b", "c"}) {
    Character* c = Member(pm.party, n);
    c->SetInt("MAXHP", 200);
    c->SetInt("HP", 200);
  }
  // Null stands for the whole party. Equal bounds leave no range to draw from: 10 % of 200 is 20,
  // so each member falls to 180.
  pm.DamageByPercent(nullptr, 10, 10);
  for (Character* c : pm.party) EXPECT_EQ(c->GetInt("HP"), 180);

  characters::Random().fixedValue = 4;  // 10 + 1 + 4 % 10 = 15 %
  pm.DamageByPercent(pm.party[1], 10, 20);
  EXPECT_EQ(pm.party[0]->GetInt("HP"), 180);
  // The percentage is taken from MAXHP: 15 % of 200 is 30, and 180 - 30 = 150. Taken from the
  // current 180 it would cost only 27.
  EXPECT_EQ(pm.party[1]->GetInt("HP"), 150);
}

TEST_F(PartyManagerTest, CountLivingMembersSkipsTheDead) {
  Member(pm.party, "a");
  Member(pm.party, "b", "死");
  Member(pm.party, "c", "石");
  // Only the status 死 takes a member out of the count; the one with 石 still counts as living.
  EXPECT_EQ(pm.CountLivingMembers(), 2);
}

// ---- party movement ----

TEST_F(PartyManagerTest, TileWalkFillsTheQueueAndStepsShiftTheTrail) {
  // A tile is 32 units wide, so column 3 and row 5 become 96 and 160. All 16 points start on the
  // same spot.
  pm.PlaceAtTile(3, 5, 3.0f);
  ASSERT_EQ(pm.trail.size(), 16u);
  for (const TrailPoint& p : pm.trail) EXPECT_EQ(p, (TrailPoint{96, 160, 3.0f}));
  EXPECT_TRUE(pm.IsWalkQueueEmpty());
  EXPECT_EQ(pm.AdvanceWalkStep(), -1);

  // Direction 2 leads towards larger x. One tile is four steps of 8 units, and each step carries
  // the direction as its facing.
  EXPECT_EQ(pm.QueueTileWalk(2), 1);
  const std::deque<TrailPoint> expected = {{104, 160, 2}, {112, 160, 2}, {120, 160, 2}, {128, 160, 2}};
  EXPECT_EQ(pm.walkQueue, expected);
  EXPECT_EQ(pm.QueueTileWalk(1), 0) << "steps still pending";

  // The return value is the number of steps still queued, so 0 marks the last step and -1 a call
  // with nothing to do.
  EXPECT_EQ(pm.AdvanceWalkStep(), 3);
  EXPECT_EQ(pm.AdvanceWalkStep(), 2);
  EXPECT_EQ(pm.AdvanceWalkStep(), 1);
  EXPECT_EQ(pm.AdvanceWalkStep(), 0);
  ASSERT_EQ(pm.trail.size(), 16u);
  EXPECT_EQ(pm.trail[0], (TrailPoint{128, 160, 2}));
  EXPECT_EQ(pm.trail[1], (TrailPoint{120, 160, 2}));
  EXPECT_EQ(pm.trail[3], (TrailPoint{104, 160, 2}));
  EXPECT_EQ(pm.trail[4], (TrailPoint{96, 160, 3})) << "the second member stands where the leader stood";
  EXPECT_EQ(pm.stepCounter, 4u);

  // Other directions queue four pauses on the spot.
  EXPECT_EQ(pm.QueueTileWalk(9), 1);
  for (const TrailPoint& p : pm.walkQueue) EXPECT_EQ(p, pm.trail[0]);

  // The counter wraps at 120000. A pause on the spot counts as a step too, since the queue holds
  // only pauses here.
  pm.stepCounter = 119999;
  pm.AdvanceWalkStep();
  EXPECT_EQ(pm.stepCounter, 0u);

  struct Facing {
    int direction;
    float facing;
  };
  // Directions 1 to 3 are taken over as they are, and the other values tried here fall back to 4.
  for (Facing f : {Facing{1, 1}, Facing{2, 2}, Facing{3, 3}, Facing{4, 4}, Facing{7, 4}, Facing{0, 4}}) {
    pm.SetFacing(f.direction);
    EXPECT_EQ(pm.trail[0].facing, f.facing) << f.direction;
  }
}

TEST_F(PartyManagerTest, SavedPositionsRestoreTheTrail) {
  pm.PopSavedPosition();  // empty stack: nothing
  EXPECT_TRUE(pm.trail.empty());
  pm.PlaceAtTile(1, 2, 3);
  pm.QueueTileWalk(2);
  pm.PopSavedPosition();
  EXPECT_EQ(pm.walkQueue.size(), 4u) << "an empty stack leaves the queue";

  pm.PushPositionAndPlace(10, 10, 1);
  EXPECT_TRUE(pm.IsWalkQueueEmpty());
  EXPECT_EQ(pm.trail[0], (TrailPoint{320, 320, 1}));
  // Popping fills the whole trail with the saved point, so even the last of the 16 points leaves
  // (320, 320) for (32, 64).
  pm.PopSavedPosition();
  ASSERT_EQ(pm.trail.size(), 16u);
  EXPECT_EQ(pm.trail[15], (TrailPoint{32, 64, 3}));
  EXPECT_TRUE(pm.savedPositions.empty());
}

TEST_F(PartyManagerTest, FiguresSkipTheDeadAndAnimateOnlyWalkingMembers) {
  Character* a = Member(pm.party, "a");
  Member(pm.party, "b", "死");
  Character* c = Member(pm.party, "c");
  pm.PlaceAtTile(3, 5, 3);
  pm.QueueTileWalk(2);
  pm.AdvanceWalkStep();
  pm.AdvanceWalkStep();  // leader at x 112, the trail's points 0..2 are new

  const float camera[2] = {16, 32};
  auto figures = pm.ComputeMemberFigures(camera);
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].member, a);
  EXPECT_EQ(figures[0].index, 0);
  EXPECT_FLOAT_EQ(figures[0].point.x, 112 - 16);
  EXPECT_FLOAT_EQ(figures[0].point.y, 160 - 32);
  EXPECT_FLOAT_EQ(figures[0].point.time, 2) << "between two positions: the step counter";
  EXPECT_EQ(figures[1].member, c) << "the dead member is skipped";
  EXPECT_EQ(figures[1].index, 1);
  // The second living member reads trail point 4, which is still the starting x of 96 after two
  // steps.
  EXPECT_FLOAT_EQ(figures[1].point.x, 96 - 16);
  EXPECT_FLOAT_EQ(figures[1].point.time, 0) << "standing";

  // More living members than the trail has points for: the rest is left out.
  for (int i = 0; i < 4; ++i) Member(pm.party, "x");
  // Six members are living now. Points 0, 4, 8 and 12 serve four of them, and a fifth would need
  // point 16, past the end. A null camera is accepted.
  EXPECT_EQ(pm.ComputeMemberFigures(nullptr).size(), 4u);
}

TEST_F(PartyManagerTest, OccupiedTilesCoverTheSnake) {
  Member(pm.party, "a");
  pm.PlaceAtTile(3, 5, 3);
  CellIndex tiles;
  pm.MarkOccupiedTiles(tiles);
  ASSERT_EQ(tiles.size(), 1u) << "one member on a tile marks that tile once";
  // The key is row * 256 + column, here 1283.
  EXPECT_EQ(tiles.begin()->first, 5 * 256 + 3);
  EXPECT_EQ(tiles.begin()->second.kind, CellOccupant::kParty);
  EXPECT_EQ(tiles.begin()->second.party, &pm);

  pm.QueueTileWalk(2);
  // At x 104 the leader overlaps two columns, so both tiles are marked.
  pm.AdvanceWalkStep();  // leader between columns 3 and 4
  tiles.clear();
  pm.MarkOccupiedTiles(tiles);
  EXPECT_EQ(tiles.size(), 2u);
  EXPECT_TRUE(tiles.count(5 * 256 + 3) && tiles.count(5 * 256 + 4));

  // Two members use the first five points: the leader's tiles and the follower's.
  Member(pm.party, "b");
  Member(pm.party, "dead", "死");
  pm.PlaceAtTile(0, 0, 2);
  pm.QueueTileWalk(2);
  for (int i = 0; i < 4; ++i) pm.AdvanceWalkStep();
  pm.QueueTileWalk(3);
  for (int i = 0; i < 4; ++i) pm.AdvanceWalkStep();  // (0,0) -> (1,0) -> (1,1)
  tiles.clear();
  pm.MarkOccupiedTiles(tiles);
  // For n living members 4 * (n - 1) + 1 points are read, five for two. Counting the dead one
  // would read nine and mark tile (0,0) as well.
  EXPECT_EQ(tiles.size(), 2u) << "points 0 to 4: the leader at (1,1), the follower at (1,0)";
  EXPECT_TRUE(tiles.count(1) && tiles.count(256 + 1));

  // Six living members would need 21 points; only the trail's 16 are read.
  for (int i = 0; i < 4; ++i) Member(pm.party, "x");
  pm.PlaceAtTile(2, 2, 1);
  tiles.clear();
  pm.MarkOccupiedTiles(tiles);
  EXPECT_EQ(tiles.size(), 1u);
}

TEST_F(PartyManagerTest, TileKeysWrapModulo256) {
  Member(pm.party, "a");
  pm.PlaceAtTile(257, 300, 1);
  CellIndex tiles;
  pm.MarkOccupiedTiles(tiles);
  ASSERT_EQ(tiles.size(), 1u);
  // Row and column wrap separately: 300 becomes 44 and 257 becomes 1, giving 11265. Tiles 256
  // apart therefore share a key.
  EXPECT_EQ(tiles.begin()->first, (300 % 256) * 256 + 1);
}

}  // namespace
