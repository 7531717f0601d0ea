/*
 * Checks the monster, dungeon and town tables, loaded from XML text written in the tests. Monsters
 * are found by id, dungeons by position in the file or by the number in their element name, and
 * towns by name, with their points keyed by a packed position. The tests fix what happens on
 * repeats, which differs: the first monster, town, point or chest spot is kept, but the last
 * dungeon of a number wins. They also fix the fallbacks for missing attributes and for indexes
 * outside a table.
 */
#include <gtest/gtest.h>

#include "data/DungeonTable.h"
#include "data/MonsterTable.h"
#include "data/TownTable.h"
#include "tests/support/TestSupport.h"

namespace {

// The maxima come from the current values: HP 120 replaces the given MAXHP 999. 防御 is also stored
// as 防御力.
TEST(MonsterTable, MaximaIdsAndDuplicates) {
  MonsterTable t;
  t.LoadText(
      "<ROOT><m ID=\"3\" 名前=\"スライム\" HP=\"120\" MAXHP=\"999\" MP=\"5\" 防御=\"4\"/>"
      "<m 名前=\"名無し\"/>"
      "<m ID=\"3\" 名前=\"二番目\"/></ROOT>",
      "monster.xml");
  // Three elements leave two monsters: the second ID 3 is dropped, and the one without an ID is
  // kept under 0.
  EXPECT_EQ(t.monsters.size(), 2u);
  const AttributeRecord* m = t.Find(3);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->attributes.at("名前"), "スライム");
  EXPECT_EQ(m->attributes.at("MAXHP"), "120");
  EXPECT_EQ(m->attributes.at("MAXMP"), "5");
  EXPECT_EQ(m->attributes.at("防御力"), "4");
  EXPECT_EQ(m->tag, "m");
  const AttributeRecord* none = t.Find(0);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->attributes.at("ID"), "0");
  EXPECT_EQ(none->attributes.at("MAXHP"), "");
  EXPECT_EQ(none->attributes.at("HP"), "");
  EXPECT_EQ(t.Find(4), nullptr);
}

// The element names carry the dungeon numbers. Both _10 and _1_0 read as 10, which sets up the
// repeated number.
const char* const kDungeon =
    "<ROOT>"
    "<_3><ファイル名 mapfile=\"a.map\"/><スタート位置><p x=\"1\" y=\"2\"/><p x=\"3\" y=\"4\"/><p x=\"5\" "
    "y=\"6\"/></スタート位置>"
    "<階段位置><p x=\"17\" y=\"12\"/></階段位置>"
    "<宝箱位置><赤 x=\"5\" y=\"3\"/><赤 x=\"9\" y=\"9\"/><青 x=\"14\" y=\"4\"/></宝箱位置>"
    "<脱出魔方陣位置 x=\"3\" y=\"12\"/><脱出魔方陣出現確率 percent=\"30.5\"/>"
    "<宝箱出現パターン><p pattern=\"赤青\"/><p pattern=\"青\"/></宝箱出現パターン></_3>"
    "<_10><ファイル名 mapfile=\"b.map\"/></_10>"
    "<_1_0><ファイル名 mapfile=\"c.map\"/><スタート位置><p x=\"1\"/></スタート位置></_1_0>"
    "</ROOT>";

TEST(DungeonTable, EntriesFieldsAndNumbers) {
  DungeonTable t;
  {
    testsupport::ScopedQuietDiagnostics quiet;
    t.LoadText(kDungeon, "dungeon.xml");
  }
  ASSERT_EQ(t.entries.size(), 3u);
  const DungeonEntry* e = t.GetEntry(0);
  EXPECT_EQ(e->GetMapFile(), "a.map");
  EXPECT_EQ(e->starts, (std::vector<DungeonPoint>{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(e->stairs, (std::vector<DungeonPoint>{{17, 12}}));
  // The text has two 赤 spots, (5, 3) and (9, 9), and the map keeps one per name.
  EXPECT_EQ(e->chestSpots.at("赤"), (DungeonPoint{5, 3})) << "the first spot of a name wins";
  EXPECT_EQ(e->chestSpots.size(), 2u);
  EXPECT_EQ(e->exitX, 3);
  EXPECT_EQ(e->exitY, 12);
  EXPECT_FLOAT_EQ(e->exitChance, 30.5f);
  EXPECT_EQ(e->chestPatterns, (std::vector<std::string>{"赤青", "青"}));

  const DungeonEntry* b = t.GetEntry(1);
  // Without an exit element the position stays at -1, -1 and the chance at 0.
  EXPECT_EQ(b->exitX, -1);
  EXPECT_EQ(b->exitY, -1);
  EXPECT_EQ(b->exitChance, 0.0f);
  EXPECT_TRUE(t.GetEntry(2)->starts.empty()) << "a point without y is skipped";

  EXPECT_EQ(t.FindByNumber(3), e);
  EXPECT_EQ(t.FindByNumber(10)->GetMapFile(), "c.map") << "the last entry of a number wins";
  // No dungeon has number 7, so the lookup falls back to the first entry instead of null.
  EXPECT_EQ(t.FindByNumber(7), e);
}

TEST(DungeonTable, IndexesOutsideTheTable) {
  DungeonTable t;
  {
    testsupport::ScopedQuietDiagnostics quiet;
    t.LoadText(kDungeon, "dungeon.xml");
  }
  // Indexes past the end and below zero give the first entry too. With three entries, 2 is the
  // last index of its own.
  for (std::int32_t i : {3, 4, 1000, -1}) EXPECT_EQ(t.GetEntry(i), t.entries[0].get()) << i;
  EXPECT_EQ(t.GetEntry(2), t.entries[2].get());
  DungeonTable empty;
  // An empty table has no first entry to fall back on, so null is possible here and callers have
  // to expect it.
  EXPECT_EQ(empty.GetEntry(0), nullptr);
  EXPECT_EQ(empty.FindByNumber(1), nullptr);
}

TEST(TownTable, PointsPackedByCellAndFacing) {
  TownTable t;
  t.LoadText(
      "<ROOT><町 ファイル名=\"town.map\" x=\"10\" y=\"5\" d=\"3\">"
      "<アクティブ><ホテル x=\"3\" y=\"5\" d=\"2\"/></アクティブ>"
      "<パッシブ><ダンジョン x=\"260\" y=\"1\" 面=\"1\"/></パッシブ>"
      "<人><a x=\"7\" y=\"7\" z=\"1\" d=\"1\"/><b x=\"7\" y=\"7\" d=\"1\"/></人></町>"
      "<村><人><c x=\"1\" y=\"1\"/></人><パッシブ><d x=\"2\" y=\"2\"/></パッシブ></村>"
      "<町 ファイル名=\"other.map\"/></ROOT>",
      "town.xml");
  TownRecord* town = t.Find("町");
  ASSERT_NE(town, nullptr);
  EXPECT_EQ(town->attributes.at("ファイル名"), "town.map") << "the first town of a name wins";
  EXPECT_EQ(town->tag, "町");
  // The key is x + y * 256 + facing * 65536, so (3, 5) with facing 2 gives 3 + 1280 + 131072 =
  // 132355.
  const std::int32_t hotel = 3 + 5 * 256 + 2 * 65536;
  ASSERT_EQ(town->active.count(hotel), 1u);
  EXPECT_EQ(town->active.at(hotel)->elementName, "ホテル");
  EXPECT_EQ(town->active.at(hotel)->tag, "ホテル");
  // Only the low eight bits of x count: 260 - 256 = 4.
  const std::int32_t door = PackTownPosition(4, 1, 0);
  ASSERT_EQ(town->passive.count(door), 1u) << "x 260 packs as 4, a missing d as 0";
  EXPECT_EQ(town->passive.at(door)->attributes.at("d"), "0");
  // Both people stand at (7, 7) with facing 1 and so share a key. The first stays; z is not part
  // of the key.
  EXPECT_EQ(town->people.size(), 1u);
  EXPECT_EQ(town->people.begin()->second->elementName, "a");

  TownRecord* village = t.Find("村");
  ASSERT_NE(village, nullptr);
  // A town without an active section gets an empty map, and the sections may come in another
  // order.
  EXPECT_TRUE(village->active.empty());
  EXPECT_EQ(village->people.size(), 1u);
  EXPECT_EQ(village->passive.size(), 1u);
  EXPECT_EQ(t.Find("都"), nullptr);
}

}  // namespace
