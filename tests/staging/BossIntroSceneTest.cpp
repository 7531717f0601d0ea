// The demon-king world with scripted input frames and raw values: the fixed tables, the trip
// plan and its bands, the selection screen's states, wraps and refusals, what it queues to
// draw, and the walk's rooms, marks, world switch, fake door and cat.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/SpriteActions.h"
#include "data/NameLists.h"
#include "data/StageNumberTable.h"
#include "field/TileMap.h"
#include "media/Graphics.h"
#include "media/SoundManager.h"
#include "media/TextureAtlas.h"
#include "staging/BossIntroScene.h"
#include "staging/DemonKingTable.h"
#include "tests/battle/BattleFixture.h"
#include "tools/common/AtlasWriter.h"

namespace {

using battletest::BattleTest;

// Four cursed pieces, one for each equipment category, so a member can wear all at once, and a
// world map that takes the accessory place instead.
const char* kDemonItems =
    "<ROOT>"
    "<アイテム 名前=\"呪剣\" カテゴリ=\"武器\" 特徴=\"呪\"/>"
    "<アイテム 名前=\"呪鎧\" カテゴリ=\"鎧\" 特徴=\"呪\"/>"
    "<アイテム 名前=\"呪盾\" カテゴリ=\"盾\" 特徴=\"呪\"/>"
    "<アイテム 名前=\"呪輪\" カテゴリ=\"アクセサリ\" 特徴=\"呪\"/>"
    "<アイテム 名前=\"世界地図\" カテゴリ=\"アクセサリ\"/>"
    "<アイテム 名前=\"方位磁石\" カテゴリ=\"アクセサリ\"/>"
    "</ROOT>";

// Fixture that runs the demon-king scene on its own. Tests feed input frames through Press and
// Idle, which first let the queued actions finish because the scene's logic does not run while any
// wait, then read the scene's public state or search its action queues. 'owned' holds the scene,
// and 'scene' is only a shortcut to it.
class BossIntroTest : public BattleTest {
 protected:
  BossIntroScene* scene = nullptr;
  std::unique_ptr<BossIntroScene> owned;

  void SetUp() override {
    BattleTest::SetUp();
    gs->items->LoadText(kDemonItems, "items.xml");
    owned = std::make_unique<BossIntroScene>();
    owned->SetName("BOSSINTRO");
    scene = owned.get();
  }
  void TearDown() override {
    owned.reset();
    BattleTest::TearDown();
  }
  Character* Member(const std::string& name) {
    Character* c = AddMember(name);
    // A playable member by default: not an NPC, no trips made, and a rest count of 2, the value
    // that leaves the time limit as drawn.
    c->SetInt(attr::kNpc, 0);
    c->SetInt(attr::kMt, 0);
    c->SetInt(attr::kMlo, 2);
    return c;
  }
  // The move fields are what the menus of this scene react to; Held fills the held fields, which
  // the walk reads. Button 0 decides and button 1 cancels.
  InputFrame Key(int dx, int dy, int decide = 0, int cancel = 0) {
    InputFrame f;
    f.moveX = dx, f.moveY = dy;
    f.buttons[0] = static_cast<std::uint8_t>(decide);
    f.buttons[1] = static_cast<std::uint8_t>(cancel);
    return f;
  }
  InputFrame Held(int hx, int hy) {
    InputFrame f;
    f.heldX = hx, f.heldY = hy;
    return f;
  }
  // Runs the scene, 25 ms a step, until its action manager is idle; 1 when it popped.
  int Settle(int steps = 2000) {
    InputFrame none;
    for (int i = 0; i < steps; ++i) {
      FrameClock::Instance()->gameTime += 25;
      if (!scene->actions) return 0;
      if (scene->actions->Update()) return 0;
    }
    (void)none;
    return 0;
  }
  // One idle step with the frame, after the presentations are over.
  int Press(const InputFrame& f) {
    Settle();
    FrameClock::Instance()->gameTime += 25;
    return scene->Update(&f);
  }
  int Idle() { return Press(InputFrame{}); }
  template <class A>
  std::vector<A*> QueuedIn() const {
    // Searches six queues. The cast also accepts derived classes, so asking for Action itself
    // returns the lot, which the refusal test counts.
    std::vector<A*> found;
    for (const ActionManager::Queue* q : {&scene->actions->ordered, &scene->actions->ordered2, &scene->actions->main,
                                          &scene->actions->parallel, &scene->actions->timed, &scene->actions->timed2})
      for (Action* a : *q)
        if (auto* x = dynamic_cast<A*>(a)) found.push_back(x);
    return found;
  }
  const TextAction* TextAt(const std::string& text) const {
    for (TextAction* t : QueuedIn<TextAction>())
      if (t->name == text) return t;
    return nullptr;
  }
  // Into state 2 with the opening done.
  void ToSelection() {
    // Enter leaves the scene in the opening state. Each Idle finishes the presentation and
    // advances one state, so two of them lead past the music to the selection.
    scene->Enter("DUNGEON", 0);
    Idle();  // 0: the screen
    Idle();  // 1: the music
    ASSERT_EQ(scene->State(), BossIntroScene::kSelect);
  }
};

// ---- tables ----

TEST(DemonKingTableTest, NamesRanksLevelsGroupsAndSlots) {
  EXPECT_STREQ(demonking::kTable[0].name, "アークビー");
  EXPECT_EQ(demonking::kTable[0].rank, 0);
  EXPECT_EQ(demonking::kTable[0].level, 70);
  EXPECT_STREQ(demonking::kTable[27].name, "モスマン");
  EXPECT_EQ(demonking::kTable[27].level, 1);
  // The 28 entries split 4, 8, 8, 8: ranks 0 and 1 together form the first group, and ranks 2 to 4
  // form one each. The loop below adds an offset to GroupFirst, so a group's entries must lie side
  // by side in the table.
  int perRank[5] = {};
  for (const auto& k : demonking::kTable) ++perRank[k.rank];
  EXPECT_EQ(perRank[0] + perRank[1], 4);
  EXPECT_EQ(perRank[2], 8);
  EXPECT_EQ(perRank[3], 8);
  EXPECT_EQ(perRank[4], 8);
  // Each group's indexes hold its ranks only.
  for (int g = 0; g < 4; ++g)
    for (int i = 0; i < demonking::GroupSize(g); ++i)
      EXPECT_EQ(demonking::GroupOfRank(demonking::kTable[demonking::GroupFirst(g) + i].rank), g) << g << " " << i;
  EXPECT_FLOAT_EQ(demonking::kSlots[7].x, 412);
  EXPECT_FLOAT_EQ(demonking::kSlots[7].y, 195);
  EXPECT_EQ(demonking::IndexOf("ヤミト"), 7);
  EXPECT_EQ(demonking::IndexOf("だれ"), -1);
}

// The match is on the exact single letter; a longer text, a lower-case letter or an empty one
// falls to D's colour.
TEST(DemonKingTableTest, GradeColoursTakeDForAnyOtherText) {
  EXPECT_EQ(demonking::GradeColour("S"), 0xFF0000FFu);
  EXPECT_EQ(demonking::GradeColour("A"), 0xFFFF0000u);
  EXPECT_EQ(demonking::GradeColour("C"), 0xFFB9C42Fu);
  for (const char* other : {"", "D", "SS", "s"}) EXPECT_EQ(demonking::GradeColour(other), 0xFFFFD400u) << other;
}

// Each band includes its lower edge: for rank 0, 199.9 still gives key 1 while 200 gives 10. The
// edges move with the rank, so 60 is key 20 for rank 2, and a negative value falls into the lowest
// band, -50 with rank 4 giving 20.
TEST(DemonKingTableTest, BandEdgesByRank) {
  struct Case {
    int rank;
    float mmp;
    int key;
  } cases[] = {
      {0, 199.9f, 1}, {0, 200, 10},   {0, 4499, 80},   {0, 4500, 95}, {1, 49.9f, 1}, {1, 50, 10},
      {2, 0, 10},     {2, 59.9f, 10}, {2, 60, 20},     {3, 0, 10},    {3, 350, 95},  {4, 0, 20},
      {4, 14.9f, 20}, {4, 15, 25},    {4, 174.9f, 80}, {4, 175, 95},  {4, -50, 20},
  };
  for (const Case& c : cases) EXPECT_EQ(demonking::StageKeyOf(c.rank, c.mmp), c.key) << c.rank << " " << c.mmp;
}

// Letter and points are both matched exactly, not by range: S pays 1000 at 100 points but nothing
// at 95.
TEST(DemonKingTableTest, RecordBonusNeedsTheExactLetterAndPoints) {
  EXPECT_FLOAT_EQ(demonking::MmpRecordBonus("S", 100), 1000);
  EXPECT_FLOAT_EQ(demonking::MmpRecordBonus("A", 90), 240);
  EXPECT_FLOAT_EQ(demonking::MmpRecordBonus("D", 80), 15);
  EXPECT_FLOAT_EQ(demonking::MmpRecordBonus("S", 70), 0);  // a time-up
  EXPECT_FLOAT_EQ(demonking::MmpRecordBonus("S", 95), 0);
  EXPECT_FLOAT_EQ(demonking::MmpRecordBonus("Ｓ", 100), 0);  // full-width is not the letter
  EXPECT_FLOAT_EQ(demonking::MmpRecordBonus("", 100), 0);
}

TEST(DemonKingTableTest, WorldTypesAndTheOutOfRangeMend) {
  EXPECT_STREQ(demonking::RoomPiecePrefix(1), "黄城");
  EXPECT_STREQ(demonking::WorldDisplayName(1), "黄金城");
  EXPECT_STREQ(demonking::RoomPiecePrefix(4), "城");
  EXPECT_STREQ(demonking::WorldMusicName(10), "魔王モード城");
  EXPECT_EQ(demonking::ExitOdds(1), 2);
  EXPECT_EQ(demonking::ExitOdds(13), 128);
  EXPECT_EQ(demonking::ExitOdds(16), 1024);
  // World types run from 1 to 16. Zero, 17 and a negative type are mended to the town's names and
  // the rarest odds, 1 in 1024, with a printed diagnostic from the odds.
  for (int t : {0, 17, -3}) {
    EXPECT_STREQ(demonking::RoomPiecePrefix(t), "町") << t;
    EXPECT_STREQ(demonking::WorldMusicName(t), "魔王モード町") << t;
    int odds = 0;
    const std::string printed = testsupport::PrintedDiagnostics([&] { odds = demonking::ExitOdds(t); });
    EXPECT_EQ(odds, 1024) << t;
    EXPECT_NE(printed.find("world type " + std::to_string(t)), std::string::npos) << printed;
  }
}

// ---- planning ----

TEST_F(BossIntroTest, TimeLimitFloorComesBeforeTheAccessories) {
  // The base is raw % 20 + 11, a worn cursed piece costs 3 and a rest count of 0 costs 10. The sum
  // is raised to 5 before the accessories are added, so the map's 10 gives 5 + 10 = 15 and not 11
  // - 9 - 10 + 10 = 2.
  Character* c = Member("呪");
  c->SetInt(attr::kMlo, 0);
  for (const char* item : {"呪剣", "呪鎧", "呪盾", "呪輪"}) Equip(c, item);
  Random().QueueRawValues({19});  // 30 - 12 - 10 = 8
  scene->ComputeTimeLimit(c);
  EXPECT_EQ(scene->timeLeft, 8);
  Random().QueueRawValues({0});  // 11 - 12 - 10 -> 5
  scene->ComputeTimeLimit(c);
  EXPECT_EQ(scene->timeLeft, 5);
  EXPECT_EQ(scene->timeLimit, 5);
  Character* d = Member("地");
  d->SetInt(attr::kMlo, 0);
  for (const char* item : {"呪剣", "呪鎧", "呪盾", "世界地図"}) Equip(d, item);
  Random().QueueRawValues({0});  // 11 - 9 - 10 -> 5, then the map's 10
  scene->ComputeTimeLimit(d);
  EXPECT_EQ(scene->timeLeft, 15);
  scene->ComputeTimeLimit(nullptr);
  EXPECT_EQ(scene->timeLeft, 5);
}

// The count shifts the drawn 21 by 5 for each step away from 2: 0 gives 11, 1 gives 16, 4 gives
// 31. A count beyond that scale, such as 7, changes nothing.
TEST_F(BossIntroTest, RestCounterMovesTheLimit) {
  Character* c = Member("休");
  const int expected[6] = {11, 16, 21, 26, 31, 21};  // MLO 0..4 and 7 with 10 + 11 drawn
  for (int mlo = 0; mlo < 6; ++mlo) {
    c->SetInt(attr::kMlo, mlo == 5 ? 7 : mlo);
    Random().QueueRawValues({10});
    scene->ComputeTimeLimit(c);
    EXPECT_EQ(scene->timeLeft, expected[mlo]) << mlo;
  }
}

TEST_F(BossIntroTest, RestPointsCapAtFour) {
  Character* a = Member("甲");
  Character* b = Member("乙");
  a->SetInt(attr::kMlo, 4);
  b->SetInt(attr::kMlo, 1);
  scene->AddRestPoint();
  EXPECT_EQ(a->GetInt(attr::kMlo), 4);
  EXPECT_EQ(b->GetInt(attr::kMlo), 2);
}

// With a limit of 10 the seven raw values 0 to 6 map to 3 to 9, so the switch does not fall on the
// full limit.
TEST_F(BossIntroTest, WorldSwitchTimeLiesBetweenThreeAndLimitLessOne) {
  Random().QueueRawValues({0});
  scene->RollWorldSwitchTime(10);
  EXPECT_EQ(scene->worldSwitchTime, 3);
  Random().QueueRawValues({6});
  scene->RollWorldSwitchTime(10);
  EXPECT_EQ(scene->worldSwitchTime, 9);
}

// Planning tests with fixed tables. "R" holds one digit for each trip count, each naming a factor:
// 2 is 1.0, 3 is 0.7, and a count past the end uses 0.3. A stage row has its key after the dot and
// then pairs of world types, from which a raw value picks one pair. The three offered cards are
// pinned, so cursorColumn chooses rank 0, 2 or 4.
class PlanTest : public BossIntroTest {
 protected:
  Character* c = nullptr;
  void SetUp() override {
    BossIntroTest::SetUp();
    gs->mmp->SetString("R", "2341");
    gs->stageNumbers = std::make_unique<StageNumberTable>();
    gs->stageNumbers->ParseText("1.1,1,2,4,1,2,2,1,1,2\r\n2.10,1,2,2,4,1,1,2,2,1\r\n3.20,2,4\r\n");
    c = Member("計");
    c->SetString(attr::kMmpCoefficient, "R");
    scene->offered[0] = 0;   // S
    scene->offered[1] = 4;   // B
    scene->offered[2] = 20;  // D
  }
};

// 199.9 times 1.0 lies below the edge at 200, so rank 0 gets key 1. Its pairs are (1, 2), (4, 1),
// (2, 2) and (1, 1), and pair 1 sends the trip to worlds 4 and 1. The member keeps the value
// without its fraction, 199.
TEST_F(PlanTest, TruncatedStoreExactKey) {
  c->SetString(attr::kMmp, "199.9");  // digit '2': factor 1.0
  Random().QueueRawValues({1});       // pair 1: entries 2, 3
  scene->PlanWorlds(c);
  EXPECT_EQ(c->GetString(attr::kMmp), "199");
  EXPECT_EQ(scene->demonKingName, "アークビー");
  ASSERT_EQ(scene->worlds.size(), 2u);
  EXPECT_EQ(scene->worlds[0], 4);
  EXPECT_EQ(scene->worlds[1], 1);
}

// The factor applies to the stored value before the record's bonus is added: 100 * 0.7 + 120 =
// 190. The other order would give 154.
TEST_F(PlanTest, FactorByTripCountAndTheBonus) {
  c->SetInt(attr::kMt, 1);  // '3': 0.7
  c->SetString(attr::kMmp, "100");
  c->SetString(attr::kDemonKingGrade1, "B");
  c->SetInt(attr::kDemonKingResult1, 90);  // +120
  scene->cursorColumn = 1;                 // B: 190 -> key 95, absent: world 1 twice
  Random().QueueRawValues({0});
  scene->PlanWorlds(c);
  EXPECT_EQ(c->GetInt(attr::kMmp), 190);
  EXPECT_EQ(scene->demonKingRank, 2);
  EXPECT_EQ(scene->worlds, (std::deque<int>{1, 1}));
}

// 10 * 0.3 = 3 falls in rank 4's lowest band, key 20, whose row holds the single pair (2, 4).
// Asking for pair 3 gives world 1 twice and names both short rows in the diagnostics.
TEST_F(PlanTest, ShortRowAndShortStageRowAreMended) {
  c->SetInt(attr::kMt, 9);  // beyond "2341": factor 0.3
  c->SetString(attr::kMmp, "10");
  scene->cursorColumn = 2;       // D: 3 -> key 20, a row of one pair
  Random().QueueRawValues({3});  // pair 3 is missing
  const std::string printed = testsupport::PrintedDiagnostics([&] { scene->PlanWorlds(c); });
  EXPECT_EQ(c->GetInt(attr::kMmp), 3);
  EXPECT_EQ(scene->worlds, (std::deque<int>{1, 1}));
  EXPECT_NE(printed.find("\"R\""), std::string::npos) << printed;
  EXPECT_NE(printed.find("stage 20"), std::string::npos) << printed;
  Random().QueueRawValues({0});
  scene->PlanWorlds(c);
  EXPECT_EQ(scene->worlds, (std::deque<int>{2, 4}));
}

// A missing coefficient row counts as an empty one, so trip 0 is already past its end and takes
// 0.3: 1000 becomes 300. The lookup must not create the row, which the last check guards.
TEST_F(PlanTest, AbsentRowReadsEmpty) {
  c->SetString(attr::kMmpCoefficient, "無");
  c->SetString(attr::kMmp, "1000");
  Random().QueueRawValues({0});
  scene->PlanWorlds(c);
  EXPECT_EQ(c->GetInt(attr::kMmp), 300);
  EXPECT_FALSE(gs->mmp->Has("無"));
}

// ---- the scene ----

class SceneTest : public BossIntroTest {
 protected:
  std::vector<std::string> sounds;
  void SetUp() override {
    BossIntroTest::SetUp();
    SetSoundEffectObserver([this](const std::string& name) { sounds.push_back(name); });
  }
  void TearDown() override {
    SetSoundEffectObserver(nullptr);
    BossIntroTest::TearDown();
  }
  int Refusals() const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), "不可")); }
};

TEST_F(SceneTest, OpeningIgnoresKeysAndReachesTheSelection) {
  Member("一");
  scene->Enter("DUNGEON", 0);
  EXPECT_EQ(scene->State(), BossIntroScene::kOpening);
  // A key during the opening is lost: the logic does not run while anything is queued.
  const InputFrame decide = Key(0, 0, 1);
  // 40 steps are one second, shorter than the opening, so the decide key meets queued actions and
  // has no effect.
  for (int i = 0; i < 40; ++i) {
    FrameClock::Instance()->gameTime += 25;
    EXPECT_EQ(scene->Update(&decide), 0);
  }
  EXPECT_EQ(scene->State(), BossIntroScene::kOpening);
  Idle();
  EXPECT_EQ(scene->State(), BossIntroScene::kMusic);
  Idle();
  EXPECT_EQ(scene->State(), BossIntroScene::kSelect);
  EXPECT_EQ(scene->cursorRow, 0);
  for (int c = 0; c < 3; ++c) {
    EXPECT_GE(scene->offered[c], 0);
    EXPECT_LT(scene->offered[c], 28);
  }
  EXPECT_NE(scene->offered[0], scene->offered[1]);
  EXPECT_NE(scene->offered[1], scene->offered[2]);
  EXPECT_NE(scene->offered[0], scene->offered[2]);
}

TEST_F(SceneTest, SelectionWrapsAndRowsKeepTheColumn) {
  Member("一");
  ToSelection();
  // Three columns wrap both ways, 0 to 2 and back. The rows wrap as well: cards 0, record table 1,
  // quit 2, and the column survives a visit to another row.
  Press(Key(-1, 0));
  EXPECT_EQ(scene->cursorColumn, 2);
  Press(Key(1, 0));
  EXPECT_EQ(scene->cursorColumn, 0);
  Press(Key(0, -1));  // up from the cards goes to "やめる"
  EXPECT_EQ(scene->cursorRow, 2);
  Press(Key(1, 0));  // off the cards left/right do nothing
  EXPECT_EQ(scene->cursorColumn, 0);
  Press(Key(0, 1));
  EXPECT_EQ(scene->cursorRow, 0);
  Press(Key(0, 1));
  EXPECT_EQ(scene->cursorRow, 1);
  Press(Key(0, 0, 0, 1));  // cancel does nothing here
  EXPECT_EQ(scene->State(), BossIntroScene::kSelect);
}

TEST_F(SceneTest, QuitGivesRestPointsOnlyAndPopsWithKindFive) {
  Character* a = Member("一");
  a->SetInt(attr::kMlo, 1);
  a->SetInt(attr::kMt, 3);
  ToSelection();
  Press(Key(0, -1));
  Press(Key(0, 0, 1));
  EXPECT_EQ(scene->State(), BossIntroScene::kQuit);
  // The rest point is given in one step and the pop comes in the next, so Update returns 1 only on
  // the second Idle. The trip count stays 3 because no trip was made.
  EXPECT_EQ(Idle(), 0);
  EXPECT_EQ(scene->State(), BossIntroScene::kQuitPop);
  EXPECT_EQ(a->GetInt(attr::kMlo), 2);
  EXPECT_EQ(a->GetInt(attr::kMt), 3);
  EXPECT_EQ(Idle(), 1);
  EXPECT_EQ(scene->request.kind, SceneRequest::kPop);
  EXPECT_EQ(scene->request.target, "");
}

TEST_F(SceneTest, RecordTableKeepsTheCards) {
  Member("一");
  ToSelection();
  // Noted before the table opens, because returning builds the selection screen again and must
  // show the same three cards rather than draw new ones.
  const int before[3] = {scene->offered[0], scene->offered[1], scene->offered[2]};
  Press(Key(0, 1));
  Press(Key(0, 0, 1));
  EXPECT_EQ(scene->State(), BossIntroScene::kTableOpen);
  Idle();
  EXPECT_EQ(scene->State(), BossIntroScene::kTableShown);
  Idle();
  EXPECT_EQ(scene->State(), BossIntroScene::kTableShown) << "waits for a key";
  Press(Key(0, 0, 0, 1));
  EXPECT_EQ(scene->State(), BossIntroScene::kTableClosed);
  Idle();
  Idle();
  Idle();
  EXPECT_EQ(scene->State(), BossIntroScene::kSelect);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(scene->offered[c], before[c]);
  EXPECT_NE(TextAt(demonking::kTable[before[2]].name), nullptr) << "the cards are built again";
}

TEST_F(SceneTest, RefusalsInOrderAndTheNineteenthTrip) {
  Character* npc = Member("客");
  npc->SetInt(attr::kNpc, 1);
  Character* asleep = Member("眠");
  asleep->SetString(attr::kStatus, "眠");
  Character* full = Member("満");
  full->SetInt(attr::kMt, 20);
  Character* poisoned = Member("毒");
  poisoned->SetString(attr::kStatus, "毒");
  poisoned->SetInt(attr::kMt, 19);
  ToSelection();
  Press(Key(0, 0, 1));
  ASSERT_EQ(scene->State(), BossIntroScene::kMember);
  for (int i = 0; i < 3; ++i) {
    const std::size_t queued = QueuedIn<Action>().size();
    Press(Key(0, 0, 1));
    EXPECT_EQ(scene->State(), BossIntroScene::kMember) << i;
    EXPECT_EQ(Refusals(), i + 1);
    EXPECT_EQ(QueuedIn<Action>().size(), queued) << "a refusal queues nothing";
    Press(Key(0, 1));
  }
  EXPECT_EQ(full->GetInt(attr::kMt), 20);
  EXPECT_EQ(scene->memberCursor, 3);
  Press(Key(0, 0, 1));
  EXPECT_EQ(scene->State(), BossIntroScene::kTripStart);
  EXPECT_EQ(Refusals(), 3);
  EXPECT_EQ(scene->member, poisoned);
  EXPECT_EQ(poisoned->GetInt(attr::kMt), 20);
  // The chosen member's rest count falls to 0 and the refused player gains a point, 2 to 3. The
  // limit was drawn while the chosen one still had 2; after the reset it could fall below 11.
  EXPECT_EQ(poisoned->GetInt(attr::kMlo), 0);
  EXPECT_EQ(full->GetInt(attr::kMlo), 3);
  EXPECT_GE(scene->timeLimit, 11) << "rested twice: no change to 11..30";
  EXPECT_LE(scene->timeLimit, 30);
  EXPECT_EQ(scene->timeLeft, scene->timeLimit);
  EXPECT_EQ(scene->worlds, (std::deque<int>{1, 1})) << "no stage table: world 1 twice";
  // Both worlds are of type 1 and share one prefix, so one set of rooms serves them; four sides
  // give 2 * 2 * 2 * 2 - 1 = 15 sets of openings.
  EXPECT_EQ(scene->roomCache.size(), 15u);
}

TEST_F(SceneTest, MemberCursorWrapsAndCancelGoesBack) {
  Member("一");
  Member("二");
  ToSelection();
  Press(Key(0, 0, 1));
  Press(Key(0, -1));
  EXPECT_EQ(scene->memberCursor, 1);
  Press(Key(0, 1));
  EXPECT_EQ(scene->memberCursor, 0);
  Press(Key(0, 0, 0, 1));
  EXPECT_EQ(scene->State(), BossIntroScene::kSelect);
}

// The cursor wraps by the party's size, which is 0 here, so both moves must leave it at 0 without
// taking a remainder. Decide finds no member and is refused.
TEST_F(SceneTest, AnEmptyPartyRefusesWithoutDividing) {
  ToSelection();
  Press(Key(0, 0, 1));
  Press(Key(0, 1));
  Press(Key(0, -1));
  EXPECT_EQ(scene->memberCursor, 0);
  Press(Key(0, 0, 1));
  EXPECT_EQ(scene->State(), BossIntroScene::kMember);
  EXPECT_EQ(Refusals(), 1);
}

// Cards stand 200 apart, at x 120, 320 and 520, and member rows 28 apart, at y 352 and 380. The
// record slots of a row are 28 apart too, so the first two results lie at x 320 and 348.
TEST_F(SceneTest, CardsAndRowsOnTheDrawQueue) {
  Character* a = Member("一");
  a->SetString(attr::kSpiritLevel, "12");
  a->SetString(attr::kDemonKingResult1, "100");
  a->SetString(attr::kDemonKingGrade1, "S");
  a->SetString(attr::kDemonKingResult2, "80");
  a->SetString(attr::kDemonKingGrade2, "");
  a->SetString(attr::kDemonKingPrize, "500");
  Character* npc = Member("客");
  npc->SetInt(attr::kNpc, 1);
  npc->SetString(attr::kSpiritLevel, "99");
  scene->Enter("DUNGEON", 0);
  Idle();
  for (int c = 0; c < 3; ++c) {
    const demonking::Entry& king = demonking::kTable[scene->offered[c]];
    const TextAction* name = TextAt(king.name);
    ASSERT_NE(name, nullptr) << c;
    EXPECT_FLOAT_EQ(name->point[0], 120.0f + 200.0f * c);
    EXPECT_FLOAT_EQ(name->point[1], 200);
    EXPECT_EQ(name->rgb, demonking::RankColour(king.rank));
    bool card = false;
    for (SpriteAction* sp : QueuedIn<SpriteAction>())
      card |= sp->name == std::string(demonking::RankName(king.rank)) + ".png" && sp->position[0] == name->point[0];
    EXPECT_TRUE(card) << c;
  }
  const TextAction* first = TextAt("苗一");
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->point[1], 352);
  EXPECT_EQ(first->anchor, 1);
  const TextAction* second = TextAt("苗客");
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(second->point[1], 380);
  EXPECT_EQ(TextAt("99"), nullptr) << "a non-player row shows its name only";
  const TextAction* best = TextAt("100");
  ASSERT_NE(best, nullptr);
  EXPECT_FLOAT_EQ(best->point[0], 320);
  EXPECT_EQ(best->rgb, demonking::RankColour(0));
  const TextAction* plain = TextAt("80");
  ASSERT_NE(plain, nullptr);
  EXPECT_FLOAT_EQ(plain->point[0], 348);
  EXPECT_EQ(plain->rgb, demonking::RankColour(4)) << "an empty grade is coloured as D";
  const TextAction* prize = TextAt("500");
  ASSERT_NE(prize, nullptr);
  EXPECT_FLOAT_EQ(prize->point[0], 512);
}

// The frame, highlight and record boxes through a real atlas that holds "_alpha.png" (16 x 16):
// the atlas shifts an anchored sprite by half its unscaled size only, so a bar drawn with the
// anchor flags alone would sit nearly centred on its point.
class BarsTest : public SceneTest {
 protected:
  // Collects the atlas's quads in place of a real texture service. It ignores page data, which is
  // why two arbitrary bytes can serve as the page image below.
  class Recorder : public SpriteTextureService {
   public:
    std::vector<SpriteQuad> quads;
    void CreateFromMemory(const std::string&, ByteBuffer) override {}
    bool BindPlain(const std::string&, float*, float*, float*, float*) override { return false; }
    void QueueQuad(const SpriteQuad& q) override { quads.push_back(q); }
  };
  testsupport::ScratchFolder folder_{true};
  Recorder recorder;
  void SetUp() override {
    SceneTest::SetUp();
    const AtlasSprite bar{"_alpha.png", "p00.png", 0, 1, 0, 1, 0, 0, 16, 16};
    const auto bytes = EncodeAtlas({bar}, {{"p00.png", {'x', 'y'}}});
    folder_.Write("qarn.utx", std::string(bytes.begin(), bytes.end()));
    gs->atlases = std::make_unique<TextureAtlas>(&recorder);
  }
  // Left, top, right, bottom of a recorded quad.
  static std::array<float, 4> Box(const SpriteQuad& q) {
    return {q.corners[0].x, q.corners[0].y, q.corners[3].x, q.corners[3].y};
  }
};

TEST_F(BarsTest, FrameHighlightAndBoxesLieByTheirAnchoredEdges) {
  Member("一");
  Member("二");
  // Called directly, without Enter, so the seven quads are the frame's alone: 0 belongs to the top
  // bar, 4 to the left one and 6 to the bottom one.
  scene->DrawMemberTableFrame();
  ASSERT_EQ(recorder.quads.size(), 7u);
  const std::array<float, 4> top = Box(recorder.quads[0]), left = Box(recorder.quads[4]),
                             bottom = Box(recorder.quads[6]);
  EXPECT_FLOAT_EQ(top[0], 96);
  EXPECT_FLOAT_EQ(top[1], 332);
  EXPECT_FLOAT_EQ(top[2], 96 + 16 * 6.0f);
  EXPECT_FLOAT_EQ(left[3], 332 + 16 * 7.5f) << "the side bars reach the bottom bar";
  EXPECT_FLOAT_EQ(bottom[1], 452);
  EXPECT_FLOAT_EQ(bottom[0], 96);
  EXPECT_FLOAT_EQ(recorder.quads[0].corners[0].z, ComputeSpriteDepth(1, 5, 0, 0));

  recorder.quads.clear();
  scene->memberCursor = 1;
  scene->DrawMemberHighlight();
  ASSERT_EQ(recorder.quads.size(), 1u);
  const std::array<float, 4> row = Box(recorder.quads[0]);
  EXPECT_FLOAT_EQ(row[0], 104) << "anchored at its left edge";
  EXPECT_FLOAT_EQ((row[1] + row[3]) / 2, 380) << "centred on its row";
  EXPECT_FLOAT_EQ(row[2] - row[0], 16 * 26.5f);

  recorder.quads.clear();
  // Slot 7 is (412, 195), and the box grows right and down from it by 88 and 24, to (500, 219).
  scene->DrawBox(7);
  ASSERT_EQ(recorder.quads.size(), 1u);
  const std::array<float, 4> slot = Box(recorder.quads[0]);
  EXPECT_FLOAT_EQ(slot[0], 412);
  EXPECT_FLOAT_EQ(slot[1], 195);
  EXPECT_FLOAT_EQ(slot[2], 412 + 16 * 5.5f);
  EXPECT_FLOAT_EQ(slot[3], 195 + 16 * 1.5f);
}

// ---- the walk ----

class WalkTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The walk starts without Enter, so the manager and the trip plan are filled in by hand.
    // timeLeft equal to timeLimit marks the first move, and a switch time of 0 keeps the world
    // switch out of the way.
    scene->actions = std::make_unique<ActionManager>();
    scene->worlds = {1, 2};
    scene->timeLeft = scene->timeLimit = 10;
    scene->worldSwitchTime = 0;
    scene->demonKingName = "モスマン";
  }
  // Raw values for the marks of world 1 (Roll(2) or Roll(20)): 0 marks a side, 1 does not.
  static std::vector<std::int32_t> Marks(int up, int right, int left, int down) {
    // A roll is raw % sides + 1 and a 1 marks the side, so raw 0 marks and raw 1 gives 2. The
    // order is that of the draws and of exits: up, right, left, down.
    return {up ? 0 : 1, right ? 0 : 1, left ? 0 : 1, down ? 0 : 1};
  }
  void Queue(std::vector<std::int32_t> values) { Random().QueueRawValues(values); }
};

TEST_F(WalkTest, TheFirstRoomCostsAMoveAndStandsTheWalkerInTheMiddle) {
  scene->playerPos[0] = 5;
  // Four sides have 11 sets of two or more openings (6 pairs, 4 triples, 1 full set), which
  // matches the Next(11) that picks the first room; raw 10 takes the last entry, open to the left
  // and right.
  auto v = Marks(0, 0, 0, 0);
  v.push_back(10);  // Next(11): the last of the first-room list
  Queue(v);
  EXPECT_EQ(scene->EnterRoom(0), "黄城左右.scm");
  EXPECT_EQ(scene->timeLeft, 9);
  EXPECT_FLOAT_EQ(scene->playerPos[0], 320);
  EXPECT_FLOAT_EQ(scene->playerPos[1], 256);
  EXPECT_FLOAT_EQ(scene->playerPos[2], 3);
  EXPECT_EQ(scene->State(), BossIntroScene::kWalk);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
}

// The time number sits on its label "残り時間.png" (layer 1): at the label's depth it was hidden
// behind it.
TEST_F(WalkTest, TheTimeNumberLiesOverItsLabel) {
  auto v = Marks(0, 0, 0, 0);
  v.push_back(0);
  Queue(v);
  scene->StartWalk();
  const SpriteAction* label = nullptr;
  for (SpriteAction* sp : QueuedIn<SpriteAction>())
    if (sp->name == "残り時間.png") label = sp;
  ASSERT_NE(label, nullptr);
  const TextAction* number = nullptr;
  for (TextAction* t : QueuedIn<TextAction>())
    if (t->point[0] == 512 && t->point[1] == 396) number = t;
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->name, "9") << "the first room took one move";
  EXPECT_FLOAT_EQ(number->textDepth, 0.51f);
  EXPECT_LT(number->textDepth, ComputeSpriteDepth(label->layer, 0, 0, 0)) << "nearer than the label";
}

// Directions follow the numeric keypad: 8 up, 6 right, 4 left, 2 down. The walker enters by the
// opposite edge and keeps the other coordinate: leaving up from (100, 200) puts it at (100, 448),
// leaving right at (0, 200). Raw 6 takes the last of the candidates, the room open on all sides.
TEST_F(WalkTest, CandidatesAndTheWalkerByDirection) {
  struct Case {
    int direction;
    const char* last;
    float x, y, facing;
  } cases[] = {
      {8, "黄城上下左右.scm", 100, 448, 1},
      {6, "黄城上下左右.scm", 0, 200, 2},
      {4, "黄城上下左右.scm", 608, 200, 4},
      {2, "黄城上下左右.scm", 100, 0, 3},
  };
  for (const Case& c : cases) {
    scene->timeLeft = scene->timeLimit = 10;
    scene->playerPos[0] = 100, scene->playerPos[1] = 200;
    auto v = Marks(0, 0, 0, 0);
    v.push_back(6);
    Queue(v);
    EXPECT_EQ(scene->EnterRoom(c.direction), c.last) << c.direction;
    EXPECT_FLOAT_EQ(scene->playerPos[0], c.x) << c.direction;
    EXPECT_FLOAT_EQ(scene->playerPos[1], c.y) << c.direction;
    EXPECT_FLOAT_EQ(scene->playerPos[2], c.facing) << c.direction;
    EXPECT_FLOAT_EQ(scene->previousPos[0], 100);
    EXPECT_EQ(scene->State(), BossIntroScene::kRoomChanged) << "the fade";
    EXPECT_EQ(Random().QueuedRawCount(), 0u);
  }
  scene->timeLimit = scene->timeLeft;  // no fake-door draw
  Queue({1, 1, 1, 1, 0});
  EXPECT_EQ(scene->EnterRoom(8), "黄城上下.scm");
  scene->timeLimit = scene->timeLeft;
  Queue({1, 1, 1, 1, 0});
  EXPECT_EQ(scene->EnterRoom(6), "黄城上左.scm");
}

// The raw value 2 tells the two dice apart: 2 % 20 + 1 = 3 leaves the side unmarked, while 2 % 2 +
// 1 = 1 would mark it. The rare die makes it unlikely that turning straight back leads to the
// demon king.
TEST_F(WalkTest, TheSideEnteredByIsTenTimesRarer) {
  // Entering from below (leaving upwards): the down mark rolls 20, the others 2.
  Queue({1, 1, 1, 2, 0});  // down: 2 % 20 + 1 = 3, not marked
  scene->EnterRoom(8);
  EXPECT_EQ(scene->exits[3], 3);
  scene->timeLimit = scene->timeLeft;
  Queue({1, 2, 2, 1, 0});  // entering by the right when leaving left: index 1 rolls 20
  scene->EnterRoom(4);
  EXPECT_EQ(scene->exits[1], 3);
  EXPECT_EQ(scene->exits[2], 1) << "2 % 2 + 1: marked";
}

TEST_F(WalkTest, AMarkedExitLeadsToTheDemonKingEvenWithTheLastMove) {
  struct Case {
    int direction, mark;
    const char* piece;
    float x, y, facing;
  } cases[] = {
      {8, 0, "黄城下.scm", 100, 448, 1},
      {6, 1, "黄城左.scm", 0, 200, 2},
      {4, 2, "黄城右.scm", 608, 200, 4},
      {2, 3, "黄城上.scm", 100, 0, 3},
  };
  for (const Case& c : cases) {
    scene->actions->Clear();
    scene->timeLeft = 1;
    scene->playerPos[0] = 100, scene->playerPos[1] = 200;
    for (int& e : scene->exits) e = 0;
    // The mark belongs to the side the walker leaves by: up 0, right 1, left 2, down 3. The king's
    // room is a dead end, open only on the side entered, so leaving up gives the piece with a
    // lower opening.
    scene->exits[c.mark] = 1;
    Queue({1});  // Roll(3) = 2: no door presentation
    EXPECT_EQ(scene->EnterRoom(c.direction), c.piece) << c.direction;
    EXPECT_EQ(scene->timeLeft, 1) << "the king's room costs nothing";
    EXPECT_EQ(scene->State(), BossIntroScene::kKingRoom);
    EXPECT_FLOAT_EQ(scene->playerPos[0], c.x) << c.direction;
    EXPECT_FLOAT_EQ(scene->playerPos[1], c.y) << c.direction;
    EXPECT_FLOAT_EQ(scene->playerPos[2], c.facing) << c.direction;
    bool king = false;
    for (SpriteAction* sp : QueuedIn<SpriteAction>()) king |= sp->name == "モスマン.png";
    EXPECT_TRUE(king);
  }
  scene->actions->Clear();
  scene->exits[3] = 1;
  Queue({0});  // Roll(3) = 1: the door closes first
  scene->EnterRoom(2);
  EXPECT_EQ(scene->State(), BossIntroScene::kDoorToKing);
  // An unmarked side with the last move: the time is up.
  scene->actions->Clear();
  // With one move left and no mark, the room stays as it is, nothing is drawn from the generator
  // and the time-up state begins.
  for (int& e : scene->exits) e = 0;
  scene->roomName = "黄城上下.scm";
  EXPECT_EQ(scene->EnterRoom(8), "黄城上下.scm");
  EXPECT_EQ(scene->State(), BossIntroScene::kTimeUpClose);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
}

TEST_F(WalkTest, TheWorldSwitchesOnlyBetweenPrefixes) {
  // The switch is due when the time left equals this value before the move. World 1 is dropped
  // from the front, and the room already comes from world 2's pieces.
  scene->worldSwitchTime = 10;
  auto* number = new TextAction;  // owned by the parallel queue
  scene->actions->parallel.push_back(number);
  scene->timeText = number;
  // The door presentation draws too: every draw gives 1 (Roll 2, no mark; Next 1).
  Random().fixedValue = 1;
  EXPECT_EQ(scene->EnterRoom(8), "城下左.scm");
  EXPECT_EQ(scene->worlds, (std::deque<int>{2}));
  EXPECT_EQ(scene->State(), BossIntroScene::kRoomChanged);
  EXPECT_EQ(scene->timeLeft, 9);
  ASSERT_EQ(QueuedIn<SetTextAction>().size(), 1u);
  EXPECT_EQ(QueuedIn<SetTextAction>()[0]->name, "10") << "the presentation shows the time left before the move";
  EXPECT_EQ(QueuedIn<SetTextAction>()[0]->target, number);
  scene->timeText = nullptr;
  // Types 2 and 4 share the prefix: the presentation plays, the world stays.
  scene->worlds = {2, 4};
  scene->timeLeft = scene->timeLimit = 7;
  scene->worldSwitchTime = 7;
  EXPECT_EQ(scene->EnterRoom(8), "城下左.scm");
  EXPECT_EQ(scene->worlds, (std::deque<int>{2, 4}));
  EXPECT_EQ(scene->State(), BossIntroScene::kRoomChanged);
  Random().fixedValue = -1;
}

TEST_F(WalkTest, TheFakeDoorNeverInTheFirstRoom) {
  // 12 against 10 left means moves were made, so Roll(6) is drawn first; 6 opens the fake door.
  // With equal times below, the same call takes five values only, without that roll.
  scene->timeLimit = 12;
  Queue({5, 1, 1, 1, 1, 0});  // Roll(6) = 6
  scene->EnterRoom(8);
  EXPECT_EQ(scene->State(), BossIntroScene::kRoomChanged);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  EXPECT_FALSE(QueuedIn<DoorAction>().empty());
  EXPECT_FLOAT_EQ(scene->roomAlpha, 0) << "no fade with the door";
  scene->timeLeft = scene->timeLimit = 10;
  Queue({1, 1, 1, 1, 0});  // the first move draws no Roll(6)
  scene->EnterRoom(0);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
}

// Cat draws follow the marks when exactly one side is marked: seven values are used with one mark
// and five with two. The second roll sets how many steps later the cat is due.
TEST_F(WalkTest, TheCatComesWithOneMarkAndIsSkippedWithoutOne) {
  Queue({0, 1, 1, 1, 0, 2, 0});  // up marked; Roll(5) = 1; catCount Roll(5) = 3; Next
  scene->EnterRoom(0);
  EXPECT_EQ(scene->catCount, 3);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  Queue({0, 0, 1, 1, 0});  // two marks: no cat roll
  scene->catCount = 0;
  scene->timeLeft = scene->timeLimit = 10;
  scene->EnterRoom(0);
  EXPECT_EQ(scene->catCount, 0);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  // Due in a room without a mark: nothing is shown.
  scene->actions->Clear();
  for (int& e : scene->exits) e = 0;
  scene->catCount = 1;
  scene->Walk(InputFrame{});
  EXPECT_EQ(scene->catCount, 0);
  EXPECT_TRUE(QueuedIn<BlinkSpriteAction>().empty());
  scene->exits[2] = 1;
  scene->catCount = 1;
  scene->Walk(InputFrame{});
  ASSERT_EQ(QueuedIn<BlinkSpriteAction>().size(), 1u);
  EXPECT_FLOAT_EQ(QueuedIn<BlinkSpriteAction>()[0]->position[0], 16);
  EXPECT_FLOAT_EQ(QueuedIn<BlinkSpriteAction>()[0]->position[1], 176);
}

TEST_F(WalkTest, StepsAreFourPointsAndVerticalWins) {
  auto map = std::make_unique<TileMap>();
  // Not loaded: an empty map, where every probe is outside and leaves the room.
  scene->roomCache["黄城上下.scm"] = std::move(map);
  scene->roomName = "黄城上下.scm";
  scene->playerPos[0] = 320, scene->playerPos[1] = 256, scene->playerPos[2] = 3;
  Queue({1, 1, 1, 1, 0});
  // Right and up are held together; up is taken, and as the probe falls outside the empty map the
  // walker changes rooms at once.
  scene->HandleWalkInput(Held(1, -1));
  EXPECT_FLOAT_EQ(scene->playerPos[2], 1) << "the vertical key wins";
  EXPECT_FLOAT_EQ(scene->playerPos[1], 448) << "left the room upwards";
  EXPECT_EQ(scene->timeLeft, 9);
  scene->walkPath.clear();
  scene->playerPos[0] = 100, scene->playerPos[1] = 100;
  // One step is a tile of 32 split into four points 8 apart: 108, 116, 124 and 132. Each Walk uses
  // up one point, so the four calls below end the step and the cat's count drops once, from 3 to
  // 2.
  scene->QueueStep(2);
  ASSERT_EQ(scene->walkPath.size(), 4u);
  EXPECT_FLOAT_EQ(scene->walkPath[0].x, 108);
  EXPECT_FLOAT_EQ(scene->walkPath[3].x, 132);
  scene->QueueStep(3);
  EXPECT_EQ(scene->walkPath.size(), 4u) << "no new step while points are pending";
  scene->catCount = 3;
  for (int i = 0; i < 4; ++i) scene->Walk(InputFrame{});
  EXPECT_FLOAT_EQ(scene->playerPos[0], 132);
  EXPECT_EQ(scene->catCount, 2) << "a finished step counts the cat down";
}

}  // namespace
