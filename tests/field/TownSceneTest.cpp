// The town on a fixture area: entering loads the area's map and start, pauses keep the
// party's position across the scenes pushed over the town, and each step runs the poison.
#include "field/TownScene.h"

#include "app/actions/ControlActions.h"
#include "app/actions/SpriteActions.h"
#include "tests/field/FieldFixture.h"

namespace {

// Calls the town's scene methods directly, without a scene stack, on two areas that share one map
// file but differ in start tile and direction. The first also has a door whose condition is tied
// to event flag 001.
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
  // Clears every scene flag the tests may have set, so that none reaches a later entry or resume.
  void TearDown() override {
    for (int flag : {sceneflag::kEscape, sceneflag::kCrossFadeOnReturn, sceneflag::kTownArrival,
                     sceneflag::kKeepMusicOnReturn, sceneflag::kReturnFromGameOver, sceneflag::kSilentTown})
      gs->flags[flag] = 0;
    FieldFixture::TearDown();
  }
  // The actions of a kind waiting or running on the town's field manager.
  template <class A>
  std::vector<A*> FieldActions() {
    std::vector<A*> out;
    // Looks through all four queues, since an action may sit in any of them. The pointers still
    // belong to the manager and hold only while the actions stay queued.
    ActionManager& m = *town.fieldActions;
    for (const ActionManager::Queue* q : {&m.main, &m.ordered, &m.parallel, &m.timed})
      for (Action* a : *q)
        if (auto* x = dynamic_cast<A*>(a)) out.push_back(x);
    return out;
  }
  // A scene pushed over the town and popped again.
  void PushAndPop() {
    town.Pause("DUNGEON", 0);
    // Moves the party while the town is paused; without this, a resume that forgot to restore the
    // position would go unnoticed.
    party_.PlaceAtTile(1, 1, 1);
    town.Resume("DUNGEON", 0);
  }
  TownScene town;
};

TEST_F(TownSceneTest, EnteringPlacesThePartyAndPopulatesTheArea) {
  town.Enter("TITLE", 0);
  EXPECT_EQ(town.areaText, "町") << "no text passed";
  ASSERT_NE(town.areaRecord, nullptr);
  EXPECT_EQ(town.tileMap->width, 12);
  // Head positions are in pixels: tile 4, 6 is 128, 192, and the third value is the area's d.
  EXPECT_EQ(Head(), (TrailPoint{4 * 32, 6 * 32, 2}));
  EXPECT_EQ(party_.GetCounterText("面"), "町");
  EXPECT_EQ(town.mapObjects.size(), 1u) << "the shut door";
  EXPECT_EQ(town.tileMap->camera[0], 1 - 304.0f) << "the focus (1, 1), unclamped until the party is drawn";
  EXPECT_EQ(town.tileMap->camera[1], 1 - 224.0f);

  const std::string harbour = "港";
  // The parameter is the address of a std::string, which has to live through the call. Entering
  // again without leaving first replaces the area.
  town.Enter("TITLE", reinterpret_cast<std::intptr_t>(&harbour));
  EXPECT_EQ(town.areaText, "港");
  EXPECT_EQ(Head(), (TrailPoint{2 * 32, 2 * 32, 1}));
  town.Leave(std::string());
}

TEST_F(TownSceneTest, PauseAndResumeKeepThePositionAndReadTheConditionsAgain) {
  town.Enter("TITLE", 0);
  // Neither 100 nor 130 is a multiple of 32, so a position restored by tile would differ from this
  // one.
  party_.PlaceAtPoint({100, 130, 4});
  town.Pause("DUNGEON", 0);
  party_.PlaceAtTile(1, 1, 3);  // the dungeon moves the party about
  // Meets the door's condition while the town is paused. The resume has to read it again, drop the
  // door object and free its cell.
  party_.AddEventFlag("001");
  town.Resume("DUNGEON", 0);
  EXPECT_EQ(Head(), (TrailPoint{100, 130, 4}));
  EXPECT_TRUE(town.mapObjects.empty()) << "the door opened meanwhile";
  // The shift binds before the or, giving row 6 in the high half and column 6 in the low half,
  // which is the door's tile.
  EXPECT_EQ(town.tileMap->IsWalkableCell(6 << 16 | 6), 1);
  town.Leave(std::string());
}

// The first step leaves 9 HP. Once an expired member is waiting, a second step must leave the same
// 9.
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

// The game over flag wins over the silent one and is cleared by the entry, while the silent flag
// keeps its value in every case. Tile 44 lies far outside the 12 tile wide map, so the parked
// party is off the field.
TEST_F(TownSceneTest, EntryParksAfterAGameOverAndOnlyThenTheMusicFlagsCount) {
  struct Case {
    int gameOver, silent, escape;
    TrailPoint head;
    int gameOverAfter;
  } cases[] = {
      {1, 1, 0, {44 * 32, 0, 0}, 0},  // the game over first, cleared; the silence waits
      {0, 1, 0, {4 * 32, 6 * 32, 2}, 0},
      {0, 0, 1, {4 * 32, 6 * 32, 2}, 0},
      {0, 0, 0, {4 * 32, 6 * 32, 2}, 0},
  };
  for (const Case& c : cases) {
    gs->flags[sceneflag::kReturnFromGameOver] = c.gameOver;
    gs->flags[sceneflag::kSilentTown] = c.silent;
    gs->flags[sceneflag::kEscape] = c.escape;
    town.Enter("TITLE", 0);
    EXPECT_EQ(Head(), c.head) << c.gameOver << c.silent << c.escape;
    EXPECT_EQ(gs->flags[sceneflag::kReturnFromGameOver], c.gameOverAfter);
    EXPECT_EQ(gs->flags[sceneflag::kSilentTown], c.silent) << "never cleared here";
    if (c.gameOver) {
      EXPECT_EQ(town.savedPosition, c.head) << "the next resume keeps the parked party";
    }
    town.Leave(std::string());
  }
}

// Each arrival value has its own place: 1 is the area's start, 2 and 3 are fixed points with a
// camera of their own. The resume uses the flag up, resets the EXP and RT counters and sets the
// area counter again.
TEST_F(TownSceneTest, TheArrivalFlagPlacesThePartyOnceAndTheNextResumeKeepsItsPlace) {
  struct Case {
    int arrival;
    TrailPoint head;
    // These values are not clamped to the map: it is 12 x 32 = 384 pixels wide, and clamping would
    // give 384 - 640 = -256.
    float cameraX;  // < 0: the camera is not set
    int fade;
  } cases[] = {
      {1, {4 * 32, 6 * 32, 2}, -1, 0},
      {2, {40 * 32, 6 * 32, 3}, 928, 0},
      {3, {18 * 32, 21 * 32, 4}, 288, 1},
  };
  for (const Case& c : cases) {
    town.Enter("TITLE", 0);
    party_.SetCounter("EXP", 70);
    party_.SetCounter("RT", 2);
    // Stops any fade left from before, so the state checked below comes from this resume.
    ScreenFade::Stop();
    town.Pause("DUNGEON", 0);
    // Set between pause and resume, because it is the resume that reads the flag and clears it.
    gs->flags[sceneflag::kTownArrival] = c.arrival;
    town.Resume("DUNGEON", 0);
    EXPECT_EQ(Head(), c.head) << c.arrival;
    if (c.cameraX >= 0) {
      EXPECT_EQ(town.tileMap->camera[0], c.cameraX) << c.arrival;
      EXPECT_EQ(town.tileMap->camera[1], 0) << c.arrival;
    }
    EXPECT_EQ(ScreenFade::state != 0, c.fade != 0) << c.arrival;
    EXPECT_EQ(gs->flags[sceneflag::kTownArrival], 0);
    EXPECT_EQ(party_.GetCounter("EXP"), 0);
    EXPECT_EQ(party_.GetCounter("RT"), 0);
    EXPECT_EQ(party_.GetCounterText("面"), "町");
    // The flag is 0 by now, so this round is an ordinary pause and resume. The pause has to save
    // the arrival place, not the position held before it.
    PushAndPop();
    EXPECT_EQ(Head(), c.head) << "the second resume keeps the place " << c.arrival;
    town.Leave(std::string());
  }
  ScreenFade::Stop();
}

TEST_F(TownSceneTest, KeepingTheMusicSkipsExactlyOneRestartAndEveryResumeOpensTheDoor) {
  town.Enter("TITLE", 0);
  gs->flags[sceneflag::kKeepMusicOnReturn] = 1;
  // Any state other than 2 would do as a start; it shows that the resume itself sets the door
  // opening.
  ScreenDoor::state = 3;
  PushAndPop();
  EXPECT_TRUE(FieldActions<MusicAction>().empty());
  EXPECT_EQ(gs->flags[sceneflag::kKeepMusicOnReturn], 0);
  EXPECT_EQ(ScreenDoor::state, 2) << "opening";
  // With the flag used up, the second resume queues the area's music again, exactly once.
  PushAndPop();
  auto music = FieldActions<MusicAction>();
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0]->name, "町");
  town.Leave(std::string());
  // The door's state is static and outlives the town, so it is put back to open for the tests that
  // follow.
  ScreenDoor::OpenImmediately();
}

// The fade out shows a picture taken earlier and must not capture again, hence capture 0. The fade
// in needs a picture of the town itself, hence capture 1.
TEST_F(TownSceneTest, TheCrossFadeKeepsTheSnapshotOfTheSceneLeftAndCatchesTheTownForTheFadeIn) {
  town.Enter("TITLE", 0);
  gs->flags[sceneflag::kCrossFadeOnReturn] = 1;
  PushAndPop();
  EXPECT_EQ(gs->flags[sceneflag::kCrossFadeOnReturn], 0);
  auto out = FieldActions<TextureFadeOutAction>();
  auto in = FieldActions<TextureFadeInAction>();
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(out[0]->name, "EFFECTTEXTUREOUT");
  EXPECT_EQ(out[0]->capture, 0) << "not overwritten by this frame's queue";
  EXPECT_EQ(in[0]->name, "EFFECTTEXTUREIN");
  EXPECT_EQ(in[0]->capture, 1);
  PushAndPop();
  // No update runs in this test, so the first fade is still queued; a count of 1 means the second
  // resume added none.
  EXPECT_EQ(FieldActions<TextureFadeOutAction>().size(), 1u) << "no second fade without a new snapshot";
  town.Leave(std::string());
}

TEST_F(TownSceneTest, AMissingAreaRecordIsReportedAndTheTownGoesOnEmpty) {
  const std::string nowhere = "無い町";
  std::string printed =
      testsupport::PrintedDiagnostics([&] { town.Enter("TITLE", reinterpret_cast<std::intptr_t>(&nowhere)); });
  EXPECT_NE(printed.find("town:"), std::string::npos) << printed;
  EXPECT_EQ(town.areaRecord, nullptr);
  // Arrival 1 normally takes the start from the area record, which is null here, so the resume has
  // to cope without one.
  gs->flags[sceneflag::kTownArrival] = 1;
  PushAndPop();
  InputFrame none;
  gs->input.frame = none;
  town.Update(&none);  // walks on the empty map
  town.Leave(std::string());
}

}  // namespace
