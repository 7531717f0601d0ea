// The demon-king world with scripted input frames and raw values: the fixed tables, the trip
// plan and its bands, the selection screen's states, wraps and refusals, what it queues to
// draw, and the walk's rooms, marks, world switch, fake door and cat.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/actions/ControlActions.h"
#include "app/actions/SpriteActions.h"
#include "data/NameLists.h"
#include "data/StageNumberTable.h"
#include "field/TileMap.h"
#include "staging/BossIntroScene.h"
#include "staging/DemonKingTable.h"
#include "tests/battle/BattleFixture.h"

namespace {

using battletest::BattleTest;

const char* kDemonItems =
    "<ROOT>"
    "<アイテム 名前=\"呪剣\" カテゴリ=\"武器\" 特徴=\"呪\"/>"
    "<アイテム 名前=\"呪鎧\" カテゴリ=\"鎧\" 特徴=\"呪\"/>"
    "<アイテム 名前=\"呪盾\" カテゴリ=\"盾\" 特徴=\"呪\"/>"
    "<アイテム 名前=\"呪輪\" カテゴリ=\"アクセサリ\" 特徴=\"呪\"/>"
    "<アイテム 名前=\"世界地図\" カテゴリ=\"アクセサリ\"/>"
    "<アイテム 名前=\"方位磁石\" カテゴリ=\"アクセサリ\"/>"
    "</ROOT>";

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
    c->SetInt(attr::kNpc, 0);
    c->SetInt(attr::kMt, 0);
    c->SetInt(attr::kMlo, 2);
    return c;
  }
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

TEST(DemonKingTableTest, GradeColoursTakeDForAnyOtherText) {
  EXPECT_EQ(demonking::GradeColour("S"), 0xFF0000FFu);
  EXPECT_EQ(demonking::GradeColour("A"), 0xFFFF0000u);
  EXPECT_EQ(demonking::GradeColour("C"), 0xFFB9C42Fu);
  for (const char* other : {"", "D", "SS", "s"}) EXPECT_EQ(demonking::GradeColour(other), 0xFFFFD400u) << other;
}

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

TEST_F(BossIntroTest, WorldSwitchTimeLiesBetweenThreeAndLimitLessOne) {
  Random().QueueRawValues({0});
  scene->RollWorldSwitchTime(10);
  EXPECT_EQ(scene->worldSwitchTime, 3);
  Random().QueueRawValues({6});
  scene->RollWorldSwitchTime(10);
  EXPECT_EQ(scene->worldSwitchTime, 9);
}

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

TEST_F(PlanTest, AbsentRowReadsEmpty) {
  c->SetString(attr::kMmpCoefficient, "無");
  c->SetString(attr::kMmp, "1000");
  Random().QueueRawValues({0});
  scene->PlanWorlds(c);
  EXPECT_EQ(c->GetInt(attr::kMmp), 300);
  EXPECT_FALSE(gs->mmp->Has("無"));
}

}  // namespace
