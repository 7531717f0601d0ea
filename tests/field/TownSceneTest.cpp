// The town on a fixture area: entering loads the area's map and start, pauses keep the
// party's position across the scenes pushed over the town, and each step runs the poison.
#include "field/TownScene.h"
#include "tests/field/FieldFixture.h"

namespace {

class TownSceneTest : public fieldtest::FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    gs->towns->LoadText(
        "<ROOT><町 ファイル名=\"room.map\" x=\"4\" y=\"6\" d=\"2\">"
        "<パッシブ><扉 x=\"6\" y=\"6\" d=\"0\" 条件=\"event001\" 画像=\"door.png\"/></パッシブ></町>"
        "<港 ファイル名=\"room.map\" x=\"2\" y=\"2\" d=\"1\"/></ROOT>",
        "town.xml");
  }
  TownScene town;
};

TEST_F(TownSceneTest, EnteringPlacesThePartyAndPopulatesTheArea) {
  town.Enter("TITLE", 0);
  EXPECT_EQ(town.areaText, "町") << "no text passed";
  ASSERT_NE(town.areaRecord, nullptr);
  EXPECT_EQ(town.tileMap->width, 12);
  EXPECT_EQ(Head(), (TrailPoint{4 * 32, 6 * 32, 2}));
  EXPECT_EQ(party_.GetCounterText("面"), "町");
  EXPECT_EQ(town.mapObjects.size(), 1u) << "the shut door";
  EXPECT_EQ(town.tileMap->camera[0], 1 - 304.0f) << "the focus (1, 1), unclamped until the party is drawn";
  EXPECT_EQ(town.tileMap->camera[1], 1 - 224.0f);

  const std::string harbour = "港";
  town.Enter("TITLE", reinterpret_cast<std::intptr_t>(&harbour));
  EXPECT_EQ(town.areaText, "港");
  EXPECT_EQ(Head(), (TrailPoint{2 * 32, 2 * 32, 1}));
  town.Leave(std::string());
}

TEST_F(TownSceneTest, PauseAndResumeKeepThePositionAndReadTheConditionsAgain) {
  town.Enter("TITLE", 0);
  party_.PlaceAtPoint({100, 130, 4});
  town.Pause("DUNGEON", 0);
  party_.PlaceAtTile(1, 1, 3);  // the dungeon moves the party about
  party_.AddEventFlag("001");
  town.Resume("DUNGEON", 0);
  EXPECT_EQ(Head(), (TrailPoint{100, 130, 4}));
  EXPECT_TRUE(town.mapObjects.empty()) << "the door opened meanwhile";
  EXPECT_EQ(town.tileMap->IsWalkableCell(6 << 16 | 6), 1);
  town.Leave(std::string());
}

TEST_F(TownSceneTest, EachStepRunsThePoisonUnlessLifespanMessagesWait) {
  town.Enter("TITLE", 0);
  Character* member = party_.party[0];
  member->SetString(attr::kStatus, status_text::kPoison);
  town.OnStep();
  EXPECT_EQ(member->GetInt(attr::kHp), 9);
  town.expiredMembers.push_back(member);
  town.OnStep();
  EXPECT_EQ(member->GetInt(attr::kHp), 9);
  town.Leave(std::string());
}

}  // namespace
