// The town's people: made from their element, walking cell by cell at 4 pixels a frame and
// blocking the cells they stand on and walk into.
#include "script/MapNpc.h"
#include "tests/field/FieldFixture.h"

namespace {

using fieldtest::FieldFixture;

// Checks a map person in three settings: freshly built from area XML, walked by hand one Update at
// a time, and standing in a running field scene. The walking test uses the fixture's tile map and
// a cell index of its own. TryStep reads that index to find who is in the way, and Update writes
// the person's blocked cells into it. The scene test goes through PopulateArea instead and looks
// only at where the party's head stops. The sheet row is a plain function and is tested without
// the fixture.
class MapNpcTest : public FieldFixture {
 protected:
  // Replaces the area with one that holds a single person, so the first entry of people is the one
  // described. The attributes are pasted into the element as XML text.
  MapNpc Made(const std::string& attributes) {
    UseArea("<人><案内人 " + attributes + "/></人>");
    return MapNpc(*field.areaRecord->people.begin()->second);
  }
  CellIndex index;
  std::vector<std::uint16_t> Cells(const MapNpc& npc) {
    std::vector<std::uint16_t> out;
    // The result keeps the index's iteration order, and the walking test compares it as an exact
    // list with the cell being left first.
    for (const auto& [key, who] : index)
      if (who.character == &npc) out.push_back(key);
    return out;
  }
};

TEST_F(MapNpcTest, InitReadsTheElement) {
  MapNpc npc = Made(
      "x=\"4\" y=\"5\" z=\"2\" 頻度=\"30\" 移動スクリプト=\"walk.lua\" 移動ファンクション=\"walk\" "
      "イベントスクリプト=\"talk.lua\" イベントファンクション=\"main\"");
  EXPECT_EQ(npc.Name(), "案内人");
  EXPECT_EQ(npc.image, "01.png") << "the default sheet";
  // Cells become pixels at 32 a cell: 4 * 32 = 128 and 5 * 32 = 160. The element's z becomes the
  // facing.
  EXPECT_EQ(npc.x, 128);
  EXPECT_EQ(npc.y, 160);
  EXPECT_EQ(npc.facing, 2);
  EXPECT_EQ(npc.frequency, 30);
  EXPECT_EQ(npc.moveScript, "walk.lua");
  EXPECT_EQ(npc.moveFunction, "walk");
  EXPECT_EQ(npc.EventScript(), "talk.lua");
  EXPECT_EQ(npc.EventFunction(), "main");
  EXPECT_EQ(Made("x=\"1\" y=\"1\" z=\"3\" 画像ファイル名=\"05.png\"").image, "05.png");
}

TEST_F(MapNpcTest, StepsAreTestedThenPlayedOverEightFrames) {
  MapNpc npc = Made("x=\"3\" y=\"3\" z=\"3\"");
  TileMap* map = field.tileMap.get();
  EXPECT_EQ(npc.TryStep(map, 2, index), 1) << "the wall at (5, 3) is two cells away; (4, 3) is free";
  // Eight queued frames of 4 pixels make one 32-pixel cell. TryStep only queues them; the position
  // changes in Update.
  EXPECT_EQ(npc.steps, std::deque<int>(8, 2));
  npc.steps.clear();
  npc.x = 4 * 32;
  EXPECT_EQ(npc.TryStep(map, 2, index), 0) << "the wall";
  EXPECT_EQ(npc.facing, 2) << "it turns all the same";
  npc.x = 3 * 32;
  index[FieldScene::CellKey(3, 4)] = CellOccupant::Of(&party_);
  EXPECT_EQ(npc.TryStep(map, 3, index), 0) << "the party stands there";
  index.clear();

  // Down from (3, 3): it blocks the cell it walks into all the way and the one it leaves
  // until 24 pixels along.
  npc.directions = {3};
  // With no steps queued, one Update takes the next direction, queues eight frames and plays the
  // first: y goes from 96 to 100 and seven remain.
  npc.Update(map, index);
  EXPECT_EQ(npc.steps.size(), 7u);
  EXPECT_EQ(npc.y, 100);
  EXPECT_EQ(npc.facing, 3);
  EXPECT_EQ(npc.x, 96);
  const std::uint16_t from = FieldScene::CellKey(3, 3), to = FieldScene::CellKey(3, 4);
  EXPECT_EQ(Cells(npc), (std::vector<std::uint16_t>{from, to}));
  for (int i = 0; i < 4; ++i) npc.Update(map, index);
  EXPECT_EQ(npc.y, 116);
  EXPECT_EQ(Cells(npc), (std::vector<std::uint16_t>{from, to})) << "20 pixels along";
  npc.Update(map, index);
  EXPECT_EQ(npc.y, 120);
  EXPECT_EQ(Cells(npc), std::vector<std::uint16_t>{to}) << "24 pixels along";
  npc.Update(map, index);
  npc.Update(map, index);
  EXPECT_EQ(npc.y, 128);
  EXPECT_TRUE(npc.steps.empty());
  EXPECT_EQ(Cells(npc), std::vector<std::uint16_t>{to});
  EXPECT_FLOAT_EQ(npc.anim, 1.0f) << "an eighth of a sheet column a frame";

  // A turn code faces without moving; the start position comes back on reset.
  npc.directions = {8};
  npc.Update(map, index);
  EXPECT_EQ(npc.facing, 4);
  EXPECT_EQ(npc.y, 128);
  npc.ResetToStart();
  EXPECT_EQ(npc.y, 96);
  EXPECT_EQ(npc.facing, 3);
  EXPECT_EQ(npc.anim, 0);
}

TEST_F(MapNpcTest, APersonInTheWayStopsTheParty) {
  UseArea("<人><案内人 x=\"3\" y=\"5\" z=\"3\"/></人>");
  InstallMapNpcs();
  field.PopulateArea();
  // The maker is cleared once PopulateArea has used it; the person already made stays in the
  // scene.
  SetMapCharacterMaker(nullptr);
  ASSERT_EQ(field.mapCharacters.size(), 1u);
  for (int i = 0; i < 8; ++i) Step(0, 1);
  EXPECT_EQ(Head().y, 128) << "one cell down, then the person at (3, 5)";
  EXPECT_EQ(Head().facing, 3);
}

}  // namespace

TEST(MapNpcSheetRow, LeftIsTheLastRowWhetherWrittenAsFourOrZero) {
  // Rows are the facing less one, except below 1: both 0 and 0.5 land on row 3, the same row as 4.
  const std::pair<float, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 3}, {0.5f, 3}};
  for (const auto& [facing, row] : cases) EXPECT_EQ(MapNpcSheetRow(facing), row) << facing;
}
