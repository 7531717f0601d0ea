// Chest keys and item draws over a small treasure table, with scripted random values.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/RandomGenerator.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/TreasureTable.h"
#include "tests/support/TestSupport.h"

namespace {

// Ten worlds whose lists name their world: "赤" of world 3 holds "赤3a" and "赤3b".
std::string TenWorlds() {
  std::string xml = "<ROOT>";
  for (int i = 1; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    xml += "<F" + n + ">";
    // Each key serves as both element and attribute name, the form the table reads. For world 3
    // and 赤 this gives an element 赤 whose attribute 赤 is "赤3a,赤3b".
    for (const char* key : {"赤", "赤当", "赤大当", "黄", "黄当", "黄大当", "青"})
      xml += std::string("<") + key + " " + key + "=\"" + key + n + "a," + key + n + "b\"/>";
    xml += "</F" + n + ">";
  }
  return xml + "</ROOT>";
}

// Swaps its own party and treasure table into the shared GameSystem for each test and puts the old
// ones back afterwards. The party is lent as a raw pointer to a fixture member, so it must be
// taken out again before the fixture is destroyed.
class TreasureDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = GameSystem::Instance();
    oldParty_ = game_->party;
    game_->party = &party_;
    oldTable_ = std::move(game_->treasure);
    game_->treasure = std::make_unique<TreasureTable>();
    testsupport::ScopedQuietDiagnostics quiet;
    game_->treasure->LoadText(TenWorlds(), "treasure.xml");
    ASSERT_EQ(game_->treasure->EntryCount(), 10u);
    if (!game_->random) game_->random = std::make_unique<RandomGenerator>(1u);
  }
  void TearDown() override {
    // The generator stays in the shared GameSystem after the test, so leftover queued or fixed
    // values would steer the draws of whichever test runs next.
    game_->random->ClearQueuedRawValues();
    game_->random->fixedValue = -1;
    game_->treasure = std::move(oldTable_);
    game_->party = oldParty_;
  }
  GameSystem* game_ = nullptr;
  PartyManager party_;
  PartyManager* oldParty_ = nullptr;
  std::unique_ptr<TreasureTable> oldTable_;
};

TEST(TreasureChestKeyTest, HitClassesByKindAndDraw) {
  struct Case {
    int kind;
    int r;
    const char* key;
  } cases[] = {
      {2, 0, "赤大当"}, {2, 3, "赤大当"}, {2, 4, "赤当"},   {2, 15, "赤当"}, {2, 16, "赤"},    {2, 999, "赤"},
      {3, 1, "黄大当"}, {3, 2, "黄当"},   {3, 7, "黄当"},   {3, 8, "黄"},    {4, 0, "黄大当"}, {4, 1, "黄当"},
      {4, 3, "黄当"},   {4, 4, "青"},     {0, 0, "黄大当"}, {7, 500, "青"},
  };
  for (const Case& c : cases) EXPECT_EQ(TreasureChestKey(c.kind, c.r), c.key) << c.kind << " " << c.r;
}

TEST_F(TreasureDrawTest, FixedValueThreeGivesTheHitListsOfEachColour) {
  game_->random->fixedValue = 3;  // key draw 3; entry 3 mod 2 = the second
  party_.SetCounter("面", 1);
  // The one draw of 3 lands in different classes: it is the last big hit for red, but an ordinary
  // hit for yellow and blue.
  EXPECT_EQ(DrawTreasureItem(chests::kRed), "赤大当1b");
  EXPECT_EQ(DrawTreasureItem(chests::kYellow), "黄当1b");
  EXPECT_EQ(DrawTreasureItem(chests::kBlue), "黄当1b") << "a blue chest's hits use the yellow lists";
}

TEST_F(TreasureDrawTest, TheFloorCounterIsClampedAndAFloorPastTheTableGivesTheFirst) {
  struct Case {
    const char* counter;  // null: never set
    // Unset, 0 and -4 all become floor 1. 13 and 20 end up past the ten worlds, where the table
    // falls back to its first floor, so they also give 赤1a.
    const char* item;
  } cases[] = {{nullptr, "赤1a"}, {"0", "赤1a"},  {"-4", "赤1a"}, {"3", "赤3a"},
               {"10", "赤10a"},   {"13", "赤1a"}, {"20", "赤1a"}};
  for (const Case& c : cases) {
    // Without this the unset case could see a counter left by another round.
    party_.counters.clear();
    if (c.counter) party_.SetCounterText("面", c.counter);
    game_->random->QueueRawValues({500, 0});  // plain red, first entry
    EXPECT_EQ(DrawTreasureItem(chests::kRed), c.item) << (c.counter ? c.counter : "unset");
  }
  // Thirteen worlds: 20 is clamped to the thirteenth, which now exists.
  std::string xml = TenWorlds();
  // The closing </ROOT> is 7 characters, so the new worlds go in just before it. The empty F11 and
  // F12 still count as floors, which puts F13 thirteenth.
  xml.insert(xml.size() - 7, "<F11/><F12/><F13><赤 赤=\"赤13a\"/></F13>");
  game_->treasure = std::make_unique<TreasureTable>();
  game_->treasure->LoadText(xml, "treasure.xml");
  ASSERT_EQ(game_->treasure->EntryCount(), 13u);
  party_.SetCounter("面", 20);
  game_->random->QueueRawValues({500, 0});
  EXPECT_EQ(DrawTreasureItem(chests::kRed), "赤13a");
}

TEST_F(TreasureDrawTest, AMissingOrEmptyListGivesNoNameAfterItsKeyDraw) {
  game_->treasure = std::make_unique<TreasureTable>();
  // Red has an element with no names in it and yellow has no element at all; both must end in an
  // empty result.
  game_->treasure->LoadText("<ROOT><F1><赤 赤=\"\"/></F1></ROOT>", "treasure.xml");
  ASSERT_EQ(game_->treasure->EntryCount(), 1u);
  party_.SetCounter("面", 1);
  // Two draws should use 500 and 600 and leave 700. If the red chest also drew an entry, it would
  // take 600 and nothing would be left at the end.
  game_->random->QueueRawValues({500, 600, 700});
  EXPECT_EQ(DrawTreasureItem(chests::kRed), "");
  EXPECT_EQ(DrawTreasureItem(chests::kYellow), "");
  EXPECT_EQ(game_->random->QueuedRawCount(), 1u) << "one draw each: the key, and no entry draw";
}

}  // namespace
