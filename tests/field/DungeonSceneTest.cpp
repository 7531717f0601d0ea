// The dungeon on a fixture table and a writer-made map: floor draws with scripted raw values,
// the chests of a pattern, the exit circle's percentage, the floor boss's conditions, the
// step handler while STAR RUSH runs, the Mach count and mode length over resumes, and the
// sweep of emptied chests.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/Archive.h"
#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/DungeonTable.h"
#include "data/GameSystem.h"
#include "data/MonsterTable.h"
#include "data/PartyManager.h"
#include "field/DungeonScene.h"
#include "media/ScreenEffects.h"
#include "media/TextureAtlas.h"
#include "staging/PlayModes.h"
#include "tests/field/FieldTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Three floors on one 12 x 10 room: the first without a blue chest cell and never a circle,
// the second always with one, the third without chests and stairs.
const char* kTable =
    "<ROOT>"
    "<_1><ファイル名 mapfile=\"room.map\"/><スタート位置><p x=\"2\" y=\"2\"/><p x=\"3\" y=\"3\"/></スタート位置>"
    "<階段位置><p x=\"9\" y=\"7\"/><p x=\"9\" y=\"2\"/></階段位置>"
    "<宝箱位置><赤 x=\"4\" y=\"2\"/><黄 x=\"5\" y=\"2\"/></宝箱位置>"
    "<脱出魔方陣位置 x=\"2\" y=\"7\"/><脱出魔方陣出現確率 percent=\"0\"/>"
    "<宝箱出現パターン><p pattern=\"赤青\"/><p pattern=\"黄赤\"/></宝箱出現パターン></_1>"
    "<_2><ファイル名 mapfile=\"room.map\"/><スタート位置><p x=\"6\" y=\"6\"/></スタート位置>"
    "<階段位置><p x=\"9\" y=\"7\"/></階段位置>"
    "<宝箱位置><赤 x=\"4\" y=\"2\"/><黄 x=\"5\" y=\"2\"/><青 x=\"6\" y=\"2\"/></宝箱位置>"
    "<脱出魔方陣位置 x=\"2\" y=\"7\"/><脱出魔方陣出現確率 percent=\"100\"/>"
    "<宝箱出現パターン><p pattern=\"青黄赤\"/></宝箱出現パターン></_2>"
    "<_3><ファイル名 mapfile=\"room.map\"/><スタート位置><p x=\"7\" y=\"7\"/></スタート位置>"
    "<脱出魔方陣位置 x=\"2\" y=\"7\"/><脱出魔方陣出現確率 percent=\"50\"/></_3>"
    "</ROOT>";

class DungeonSceneTest : public ::testing::Test {
 protected:
  testsupport::ScopedQuietDiagnostics quiet_;
  testsupport::ScratchFolder folder_{true};
  GameSystem* gs = nullptr;
  PartyManager party_;
  PartyManager* oldParty_ = nullptr;
  std::unique_ptr<DungeonScene> dungeon;

  void SetUp() override {
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
    gs = GameSystem::Instance();
    gs->Initialize(nullptr);
    oldParty_ = gs->party;
    gs->party = &party_;
    std::string source = "size 12 10\ntile . floor.png - walk\ntile # wall.png - block\n";
    for (int y = 0; y < 10; ++y) {
      source += "row ";
      for (int x = 0; x < 12; ++x) source += x == 0 || y == 0 || x == 11 || y == 9 ? '#' : '.';
      source += "\n";
    }
    const std::vector<char> bytes = fieldtest::MapBytes(source);
    folder_.Write("room.map", std::string(bytes.begin(), bytes.end()));
    gs->dungeons = std::make_unique<DungeonTable>();
    gs->dungeons->LoadText(kTable, "dungeon.xml");
    ASSERT_EQ(gs->dungeons->entries.size(), 3u);
    gs->monsters = std::make_unique<MonsterTable>();
    gs->monsters->LoadText(
        "<ROOT><モンスター ID=\"118\" 名前=\"第1層の主\"/><モンスター ID=\"122\" 名前=\"第5層の主\"/>"
        "<モンスター ID=\"121\" 名前=\"第4層の主\"/></ROOT>",
        "monster.xml");
    Member("太郎", "山田");
    for (const char* key : {"RT", "ROUND", "GMO", "MC", "MNK", "RE", "YE", "MO", "RA", "TF", "EH"}) Set(key, 0);
    Set("面", 1);
    Set("LIM", 1000);
    ScreenDoor::OpenImmediately();
    dungeon = std::make_unique<DungeonScene>();
    Enter();
  }
  void TearDown() override {
    if (dungeon) dungeon->Leave(std::string());
    dungeon.reset();
    gs->random->ClearQueuedRawValues();
    gs->random->fixedValue = -1;
    gs->party = oldParty_;
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
  }

  // Enters the dungeon with every draw 1 (the floor boss's 1-in-n misses); then the real state.
  void Enter() {
    gs->random->fixedValue = 1;
    dungeon->Enter("TOWN", 0);
    gs->random->fixedValue = -1;
  }
  Character* Member(const std::string& given, const std::string& family) {
    auto* c = new Character();
    c->SetString(attr::kName, given);
    c->SetString(attr::kFamilyName, family);
    c->SetInt(attr::kHp, 10);
    c->SetInt(attr::kMaxHp, 10);
    c->SetInt(attr::kLifespan, 100);
    c->SetString(attr::kStatus, status_text::kNormal);
    party_.party.push_back(c);
    party_.RelinkParty();
    return c;
  }
  std::int32_t Get(const char* key) { return party_.GetCounter(key); }
  void Set(const char* key, std::int32_t v) { party_.SetCounter(key, v); }
  // A floor built from these raw values; every later draw is `rest`.
  void Floor(std::initializer_list<std::int32_t> raws, std::int32_t rest = 1) {
    gs->random->QueueRawValues(raws);
    gs->random->fixedValue = rest;
    dungeon->SetUpFloor();
    gs->random->fixedValue = -1;
  }
  // The map objects as (kind, column, row).
  std::vector<std::vector<int>> Objects() {
    std::vector<std::vector<int>> out;
    for (const auto& o : dungeon->mapObjects) out.push_back({o->kind, static_cast<int>(o->x), static_cast<int>(o->y)});
    return out;
  }
  int CountKind(int kind) {
    return static_cast<int>(std::count_if(dungeon->mapObjects.begin(), dungeon->mapObjects.end(),
                                          [kind](const auto& o) { return o->kind == kind; }));
  }
  TrailPoint Head() const { return party_.trail.front(); }
};

// r = 3 draws d in 11..23, r = 7 in 1..9, any other r in 25..88; the entry is (d - 1) mod 88,
// the first one past the table's end.
TEST_F(DungeonSceneTest, TheFloorDrawPicksTheMapNumberAndItsEntry) {
  struct Case {
    std::int32_t r, second;
    int map;
    float startColumn;
  };
  const Case cases[] = {
      {2, 0, 11, 2}, {2, 12, 23, 2}, {6, 0, 1, 2},   {6, 1, 2, 6},   {6, 2, 3, 7}, {6, 8, 9, 2},
      {0, 0, 25, 2}, {0, 63, 88, 2}, {87, 0, 25, 2}, {9, 64, 25, 2}, {6, 9, 1, 2},
  };
  for (const Case& c : cases) {
    Floor({c.r, c.second, 0});
    EXPECT_EQ(Get("ダンジョン"), c.map) << c.r << "/" << c.second;
    EXPECT_EQ(Head().x, c.startColumn * 32) << c.r << "/" << c.second;
    EXPECT_EQ(Head().facing, 0);
  }
  // Never 10 or 24, whatever the draws.
  for (std::int32_t r = 0; r < 88; ++r) {
    for (std::int32_t second : {0, 9, 10, 12, 13, 23, 24, 63, 64}) {
      Floor({r, second});
      EXPECT_NE(Get("ダンジョン"), 10) << r << "/" << second;
      EXPECT_NE(Get("ダンジョン"), 24) << r << "/" << second;
    }
  }
}

TEST_F(DungeonSceneTest, FloorsAreCountedAndFurnished) {
  EXPECT_EQ(dungeon->floorsEntered, 1);
  EXPECT_EQ(Get("階"), 1);
  // Entry 1, start 2 (3, 3), pattern "赤青": red at its cell, blue without a cell at (0, 0);
  // stairs 2 (9, 2); a circle of 0 percent never comes.
  Floor({6, 0, 1, 0, 1, 0});
  EXPECT_EQ(dungeon->floorsEntered, 2);
  EXPECT_EQ(Get("階"), 2);
  EXPECT_EQ(Head().x, 3 * 32);
  EXPECT_EQ(Objects(), (std::vector<std::vector<int>>{{2, 4, 2}, {4, 0, 0}, {1, 9, 2}}));
  // Pattern "黄赤": searched red, yellow, blue, so red comes first.
  Floor({6, 0, 0, 1, 0, 0});
  EXPECT_EQ(Objects(), (std::vector<std::vector<int>>{{2, 4, 2}, {3, 5, 2}, {1, 9, 7}}));
  // Entry 2: all three chests, and the circle at 100 percent even for the largest draw.
  Floor({6, 1, 0, 0, 0, 99});
  EXPECT_EQ(Objects(), (std::vector<std::vector<int>>{{2, 4, 2}, {3, 5, 2}, {4, 6, 2}, {1, 9, 7}, {5, 2, 7}}));
  // Entry 3: no chests, no stairs; the circle when raw mod 100 is below 50.
  Floor({6, 2, 0, 49});
  EXPECT_EQ(Objects(), (std::vector<std::vector<int>>{{5, 2, 7}}));
  Floor({6, 2, 0, 150});
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(Get("階"), 6);
  // The index knows the new floor's objects only.
  ASSERT_EQ(dungeon->objectIndex.size(), dungeon->mapObjects.size());
}

TEST_F(DungeonSceneTest, TheFloorBossAndItsConditions) {
  // Entry 3 takes four draws; the fifth is the floor boss's 1-in-n.
  const auto boss = [&](std::int32_t draw) {
    dungeon->requestArmed = 0;
    dungeon->request = SceneRequest();
    Floor({6, 2, 0, 99, draw});
    return dungeon->requestArmed == 1 && dungeon->request.target == "FIGHTFIXBOSS";
  };
  EXPECT_TRUE(boss(0)) << "world 1: 1 in 200";
  EXPECT_TRUE(boss(200));
  EXPECT_FALSE(boss(1));
  EXPECT_FALSE(boss(40)) << "1 in 200 while at most 40 floors were entered";
  dungeon->floorsEntered = 40;
  EXPECT_TRUE(boss(40)) << "floor 41: 1 in 40";
  dungeon->floorsEntered = 0;

  // Beaten before: no boss; a world without its monster: none either.
  party_.AddDefeatedBoss("第1層の主");
  EXPECT_FALSE(boss(0));
  Set("面", 2);
  EXPECT_FALSE(boss(0)) << "no monster 119";
  // World 13 (id 130) needs neither the record nor an unbeaten boss.
  Set("面", 13);
  EXPECT_TRUE(boss(0));
  EXPECT_EQ(DungeonScene::FloorBossId(), 130);

  // Worlds 4..12 need a member of a fixed full name.
  Set("面", 5);
  EXPECT_FALSE(boss(0)) << "world 5 needs スキニッツ";
  Member("ニッツ", "スキ");
  EXPECT_TRUE(boss(0));
  Set("面", 4);
  EXPECT_FALSE(boss(0));
  Member("コウ", "ハヤセ");
  EXPECT_TRUE(boss(0));

  // While STAR RUSH runs no floor boss is drawn: the queue keeps the fifth value.
  Set("RT", 1);
  gs->random->QueueRawValues({6, 2, 0, 99, 0});
  dungeon->requestArmed = 0;
  dungeon->SetUpFloor();
  EXPECT_EQ(dungeon->requestArmed, 0);
  EXPECT_EQ(gs->random->QueuedRawCount(), 1u);
}

TEST_F(DungeonSceneTest, EnteringStartsTheModeAndTheDoor) {
  EXPECT_EQ(Get("GMO"), 0);
  EXPECT_EQ(dungeon->fightsSinceModeChange, 0);
  EXPECT_EQ(dungeon->drawLayer1, 0);
  EXPECT_GT(Get("EH"), 0) << "the lottery drew the first encounter";
  int opens = 0;
  for (Action* a : dungeon->fieldActions->ordered)
    opens += dynamic_cast<DoorAction*>(a) != nullptr && a->params[0] == 1;
  EXPECT_EQ(opens, 1) << "the door opens at step 110";

  // Name C in the party on world 1: super star chance with seven fights to go.
  dungeon->Leave(std::string());
  gs->flags[DungeonScene::kTownEventDoneFlag] = 1;
  Member("ユイ", "トオノ");
  Enter();
  EXPECT_EQ(Get("GMO"), 1);
  EXPECT_EQ(Get("MNK"), 7);
  EXPECT_EQ(gs->flags[DungeonScene::kTownEventDoneFlag], 0);
  dungeon->Leave(std::string());
  Set("面", 2);
  Enter();
  EXPECT_EQ(Get("GMO"), 0) << "only on world 1";

  // Leaving ends a STAR RUSH.
  Set("RT", 2);
  dungeon->Leave(std::string());
  EXPECT_EQ(Get("RT"), 0);
  Enter();
}

TEST_F(DungeonSceneTest, StepsWhileStarRushRuns) {
  struct Case {
    int steps, round, rush;
    const char* target;
  };
  const Case cases[] = {
      {1, 0, 1, "STARRUSHUNIT"}, {1, 5, 1, "FIGHTSTAR2"}, {1, 10, 2, "FIGHTSTAR2"},
      {1, 4, 1, "STARRUSHUNIT"}, {5, 5, 1, nullptr},      {0, 0, 3, "STARRUSHUNIT"},
  };
  for (const Case& c : cases) {
    dungeon->requestArmed = 0;
    dungeon->request = SceneRequest();
    dungeon->encounterActions->Clear();
    Set("EH", c.steps);
    Set("ROUND", c.round);
    Set("RT", c.rush);
    Set("GMO", 2);
    Set("YE", 0);
    dungeon->OnStep();
    EXPECT_EQ(Get("EH"), std::max(c.steps - 1, 0)) << c.steps;
    if (!c.target) {
      EXPECT_EQ(dungeon->requestArmed, 0) << c.steps;
      continue;
    }
    EXPECT_EQ(dungeon->requestArmed, 1) << c.target;
    EXPECT_EQ(dungeon->request.target, c.target);
    if (std::string(c.target) == "STARRUSHUNIT") {
      EXPECT_NE(dungeon->request.param, 0);
      EXPECT_EQ(Get("GMO"), 0);
    } else {
      EXPECT_EQ(dungeon->request.param, 0);
    }
    EXPECT_TRUE(dungeon->encounterActions->ordered.empty()) << "no encounter while STAR RUSH runs";
  }
  Set("RT", 0);
}

TEST_F(DungeonSceneTest, StepCountersAndTheEncounterCountdown) {
  const std::pair<int, int> reaches[] = {{7, 8}, {6, 6}, {8, 8}};
  for (const auto& [before, after] : reaches) {
    Set("RA", before);
    Set("EH", 30);
    dungeon->OnStep();
    EXPECT_EQ(Get("RA"), after);
  }
  const std::pair<int, int> notices[] = {{16, 19}, {17, 20}, {18, 21}, {19, 19}, {15, 15}};
  for (const auto& [before, after] : notices) {
    Set("YE", before);
    Set("EH", 30);
    dungeon->OnStep();
    EXPECT_EQ(Get("YE"), after);
  }
  // "EH" falls only while the encounter presentations are done.
  Set("YE", 0);
  Set("EH", 30);
  dungeon->encounterActions->PushOrdered(1, new SetIntAction);
  dungeon->OnStep();
  EXPECT_EQ(Get("EH"), 30);
  dungeon->encounterActions->Clear();
  dungeon->OnStep();
  EXPECT_EQ(Get("EH"), 29);
  // At 1 the next step brings the battle.
  Set("EH", 1);
  Set("RE", 7);
  Set("GMO", 0);
  Set("BO", 0);
  dungeon->OnStep();
  EXPECT_EQ(Get("EH"), 0);
  EXPECT_EQ(dungeon->request.target, "FIGHT");
}

TEST_F(DungeonSceneTest, MachCountAndModeLengthOverResumes) {
  // "MC" 3 takes two resumes to reach 1; the third ends Mach mode behind the door.
  Set("GMO", 4);
  Set("MC", 3);
  dungeon->fieldActions->Clear();
  dungeon->Resume("FIGHT", 0);
  EXPECT_EQ(Get("MC"), 2);
  dungeon->Resume("FIGHT", 0);
  EXPECT_EQ(Get("MC"), 1);
  dungeon->fieldActions->Clear();
  dungeon->Resume("FIGHT", 0);
  EXPECT_EQ(Get("MC"), 0);
  EXPECT_EQ(Get("GMO"), 4) << "until the counter action behind the closed door";
  int counters = 0;
  for (Action* a : dungeon->fieldActions->ordered) counters += dynamic_cast<SetCounterAction*>(a) != nullptr;
  EXPECT_EQ(counters, 1);
  for (int i = 0; i < 400 && !dungeon->fieldActions->IsFinished(); ++i) {
    FrameClock::Instance()->gameTime += 25;
    dungeon->fieldActions->Update();
  }
  EXPECT_EQ(Get("GMO"), 0);

  // Six ordinary fights in super star chance mode (limit 5): the next resume resets the outcome.
  struct Case {
    int mode, fights;
    bool reset;
    int fightsAfter;
  };
  const Case cases[] = {{1, 5, false, 5},   {1, 6, true, 0},  {2, 16, true, 0}, {3, 30, false, 30}, {4, 51, true, 0},
                        {5, 50, false, 50}, {6, 41, true, 0}, {7, 21, true, 0}, {0, 99, false, 0},  {8, 3, false, 0}};
  for (const Case& c : cases) {
    Set("GMO", c.mode);
    Set("MC", 0);
    Set("RE", 5);
    Set("YE", 9);
    Set("MO", 3);
    gs->random->fixedValue = 1;
    dungeon->fightsSinceModeChange = c.fights;
    dungeon->Resume("FIGHT", 0);
    gs->random->fixedValue = -1;
    EXPECT_EQ(dungeon->fightsSinceModeChange, c.fightsAfter) << c.mode << "/" << c.fights;
    if (c.reset) {
      EXPECT_EQ(Get("RE"), 2) << c.mode;
      EXPECT_EQ(Get("YE"), 0) << c.mode;
      EXPECT_EQ(Get("MO"), 0) << c.mode;
    } else {
      EXPECT_NE(Get("RE"), 2) << c.mode << "/" << c.fights;
    }
  }
}

TEST_F(DungeonSceneTest, EmptiedChestsGoOnResumeAndTheChestAheadIsFound) {
  Floor({6, 1, 0, 0, 0, 99});
  ASSERT_EQ(CountKind(3), 1);
  // Facing up from (5, 3): the yellow chest at (5, 2); from (4, 3) facing right: none.
  party_.PlaceAtTile(5, 3, 1);
  MapObject* chest = dungeon->FindTreasureAhead(Head());
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->kind, 3);
  party_.PlaceAtTile(3, 3, 2);
  EXPECT_EQ(dungeon->FindTreasureAhead(Head()), nullptr);
  party_.PlaceAtTile(3, 2, 2);
  EXPECT_EQ(dungeon->FindTreasureAhead(Head())->kind, 2);
  // Stairs and circle are no treasure; a point between cells finds nothing.
  party_.PlaceAtTile(9, 8, 1);
  EXPECT_EQ(dungeon->FindTreasureAhead(Head()), nullptr);
  TrailPoint between{5 * 32 + 8, 3 * 32, 1};
  EXPECT_EQ(dungeon->FindTreasureAhead(between), nullptr);

  chest->active = 0;
  dungeon->Resume("TREASURE", 0);
  EXPECT_EQ(CountKind(3), 0);
  EXPECT_EQ(CountKind(2), 1);
  EXPECT_EQ(dungeon->mapObjects.size(), 4u);
  EXPECT_EQ(dungeon->objectIndex.size(), 4u) << "the index lets go of the emptied chest";
  party_.PlaceAtTile(5, 3, 1);
  EXPECT_EQ(dungeon->FindTreasureAhead(Head()), nullptr);
}

TEST_F(DungeonSceneTest, AnEmptyTableGivesAnEmptyFloor) {
  gs->dungeons = std::make_unique<DungeonTable>();
  const std::string printed = testsupport::PrintedDiagnostics([&] { Floor({6, 0}); });
  EXPECT_TRUE(dungeon->mapObjects.empty());
  EXPECT_EQ(Get("階"), 2);
  EXPECT_NE(printed.find("dungeon table is empty"), std::string::npos) << printed;
  // The stairs of an empty floor lead to another empty floor; drawing it costs nothing.
  EXPECT_EQ(dungeon->OnStairs(), 0);
  dungeon->Draw(0, nullptr);
}

TEST_F(DungeonSceneTest, FullNamesAndBanners) {
  Member("ナギ", "ミズシロ");
  EXPECT_NE(party_.FindMemberByFullName("ミズシロナギ"), nullptr);
  EXPECT_NE(party_.FindMemberByFullName("山田太郎"), nullptr);
  EXPECT_EQ(party_.FindMemberByFullName("山田"), nullptr);
  EXPECT_EQ(party_.FindMemberByFullName("太郎山田"), nullptr);
  const std::pair<int, const char*> banners[] = {
      {0, "表示なし.png"},     {1, "超スターチャンスモード.png"}, {2, "スターチャンスモード.png"},
      {3, "魔王モード.png"},   {4, "マッハモード.png"},           {5, "マッハモード.png"},
      {6, "流星群モード.png"}, {7, "サイレントモード.png"},       {8, "表示なし.png"},
      {-1, "表示なし.png"}};
  for (const auto& [mode, picture] : banners) EXPECT_STREQ(DungeonScene::BannerPicture(mode), picture) << mode;
}

// The centres of the quads drawn of a picture, in drawing order.
std::vector<std::pair<float, float>> Centres(const fieldtest::RecordingSprites& sprites, const std::string& name) {
  std::vector<std::pair<float, float>> out;
  for (const SpriteQuad* q : sprites.Named(name))
    out.push_back({(q->corners[0].x + q->corners[3].x) / 2, (q->corners[0].y + q->corners[3].y) / 2});
  return out;
}

TEST_F(DungeonSceneTest, BannerAndExperienceCounter) {
  fieldtest::RecordingSprites sprites;
  auto atlases = std::make_unique<TextureAtlas>(&sprites);
  std::swap(gs->atlases, atlases);
  // The mode's banner at (320, 460), centred.
  Set("GMO", 3);
  dungeon->DrawOverlay(0.275f);
  EXPECT_EQ(Centres(sprites, "魔王モード.png"), (std::vector<std::pair<float, float>>{{320, 460}}));
  // While STAR RUSH runs: its picture at (180, 460) and the counter's digits, the last one
  // rightmost and each further one 24 px to its left.
  sprites.quads.clear();
  Set("RT", 1);
  Set("EXP", 1234);
  dungeon->DrawOverlay(0.275f);
  EXPECT_EQ(Centres(sprites, "ＳＴＡＲ　ＲＵＳＨ！！.png"), (std::vector<std::pair<float, float>>{{180, 460}}));
  EXPECT_TRUE(sprites.Named("魔王モード.png").empty());
  ASSERT_EQ(sprites.Named("ＥＸＰカウンター.png").size(), 1u);
  const auto four = Centres(sprites, "num0004.png"), three = Centres(sprites, "num0003.png"),
             two = Centres(sprites, "num0002.png"), one = Centres(sprites, "num0001.png");
  ASSERT_EQ(four.size(), 1u);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(three.at(0).first, four[0].first - 24);
  EXPECT_EQ(two.at(0).first, four[0].first - 48);
  EXPECT_EQ(one[0].first, four[0].first - 72);
  // 0 and a negative value draw a single zero.
  for (int value : {0, -5}) {
    sprites.quads.clear();
    Set("EXP", value);
    DrawExpCounter();
    EXPECT_EQ(sprites.Named("num0000.png").size(), 1u) << value;
    EXPECT_EQ(sprites.quads.size(), 2u) << value;
  }
  Set("RT", 0);
  std::swap(gs->atlases, atlases);
}

TEST_F(DungeonSceneTest, ModeLengthFromTheNextMode) {
  struct Case {
    int mode;
    std::int32_t raw, length;
  };
  const Case cases[] = {{0, 0, 0},  {1, 0, 3},   {2, 0, 10}, {4, 0, 21}, {5, 29, 50},
                        {3, 0, 11}, {6, 19, 30}, {7, 5, 16}, {8, 0, 0}};
  for (const Case& c : cases) {
    Set("MO", c.mode);
    gs->random->QueueRawValues({c.raw});
    SetMnkFromMode();
    EXPECT_EQ(Get("MNK"), c.length) << c.mode;
    gs->random->ClearQueuedRawValues();
  }
}

}  // namespace
