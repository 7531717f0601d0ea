// The two boss battles with scripted raw values and a recording boss map: the floor boss's
// walk-up (map, start, music, page), its outcomes (win, escape, loss) and what each draws,
// what the save holds after the win, both hook results and the last boss, the party put back
// on every path; the named boss's table by "TB", its escape, defeat bonus and win counters;
// and slot 30, which both share.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/LzssCodec.h"
#include "app/actions/ControlActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/DungeonTable.h"
#include "data/GameData.h"
#include "data/SkillTable.h"
#include "data/XmlDataFile.h"
#include "platform/Files.h"
#include "staging/BossMap.h"
#include "staging/FightBossScene.h"
#include "staging/FightFixBossScene.h"
#include "tests/battle/BattleFixture.h"
#include "ui/WindowActions.h"

namespace {

using battletest::BattleTest;

// Floor bosses 118 and 130 (119..129 absent) and the named bosses 131..135.
const char* kBossMonsters =
    "<ROOT>"
    "<M ID=\"118\" 名前=\"第1層の主\" HP=\"380\" 素早さ=\"11\" EXP=\"200\" BEXP=\"50\"/>"
    "<M ID=\"130\" 名前=\"第13層の主\" HP=\"900\" 素早さ=\"11\" BEXP=\"650\"/>"
    "<M ID=\"131\" 名前=\"強者1\" HP=\"1000\" BEXP=\"375\"/><M ID=\"132\" 名前=\"強者2\" HP=\"1000\"/>"
    "<M ID=\"133\" 名前=\"強者3\" HP=\"1000\"/><M ID=\"134\" 名前=\"強者4\" HP=\"1000\"/>"
    "<M ID=\"135\" 名前=\"強者5\" HP=\"1000\"/>"
    "</ROOT>";

// Entry 0 is the ordinary floor the fallback gives; 1001 has three starts, 1002 none.
const char* kBossDungeons =
    "<ROOT>"
    "<_1><ファイル名 mapfile=\"floor.map\"/><スタート位置><p x=\"2\" y=\"3\"/></スタート位置></_1>"
    "<_1001><ファイル名 mapfile=\"boss.map\"/>"
    "<スタート位置><p x=\"19\" y=\"7\"/><p x=\"19\" y=\"8\"/><p x=\"18\" y=\"7\"/></スタート位置></_1001>"
    "<_1002><ファイル名 mapfile=\"bare.map\"/></_1002>"
    "</ROOT>";

// Only No118 has texts, so boss 130 enters without an encounter page, which the last-boss test
// relies on.
const char* kBossMessages =
    "<ROOT><メッセージ><No118 encounter=\"第1層の主が現れた！\" "
    "defeat=\"第1層の主は崩れ落ちた…\"/></メッセージ></ROOT>";

const char* kSwordSkill =
    "<ROOT><特技 名前=\"ステューピッドの剣\" 消費MP=\"0\" 対象=\"敵単体\" 敵ダメージ=\"40\"/></ROOT>";
// Just the first sword shares its name with the skill above. The second serves as the weapon that
// must not trigger it and, against a named boss, as the one that raises bonus experience.
const char* kSwordItems =
    "<ROOT><アイテム 名前=\"ステューピッドの剣\" カテゴリ=\"武器\"/>"
    "<アイテム 名前=\"デンジャーソード\" カテゴリ=\"武器\"/></ROOT>";

// What the scene did with its map.
struct MapLog {
  std::vector<std::string> loads;
  float camera[2] = {-1, -1};
  int draws = 0;
};
// The map maker takes no arguments, so the recording map reaches the running test's log through
// this pointer. SetUp points it at the fixture's log_ before a scene can make a map. The map's
// methods use it unchecked, so no map may be used after TearDown clears it.
MapLog* g_log = nullptr;

// Loads no file and paints nothing, only writes each call down. Camera() returns the log's own
// array, so the scene reads back just what it last set, or -1, -1 after a log reset.
class RecordingBossMap : public BossMap {
 public:
  void Load(const std::string& file) override { g_log->loads.push_back(file); }
  void SetCamera(float x, float y) override { g_log->camera[0] = x, g_log->camera[1] = y; }
  const float* Camera() const override { return g_log->camera; }
  void Draw() override { ++g_log->draws; }
};

// The "defeat" hook's answer.
class FakeScripts : public ScriptService {
 public:
  explicit FakeScripts(std::string answer) : answer_(std::move(answer)) {}
  std::string RunHookFunction(const std::string& file, const std::string& function) override {
    calls.push_back(file + ":" + function);
    return answer_;
  }
  std::vector<std::string> calls;

 private:
  std::string answer_;
};

// Fixture for both boss scenes. It replaces the data tables with the small ones above, hands out
// recording maps and sends saves to a scratch folder. A test enters a scene with its random draws
// queued beforehand, then either steps it frame by frame or calls one of its handlers directly.
// The base fixture's 'fight' is the current scene.
class BossBattleTest : public BattleTest {
 protected:
  testsupport::ScratchFolder saves_;
  MapLog log_;

  void SetUp() override {
    BattleTest::SetUp();
    g_log = &log_;
    SetBossMapMaker([]() -> std::unique_ptr<BossMap> { return std::make_unique<RecordingBossMap>(); });
    gs->monsters->LoadText(kBossMonsters, "monsters.xml");
    gs->dungeons->LoadText(kBossDungeons, "dungeon.xml");
    gs->gameMessages.LoadText(kBossMessages, "gamemsg.xml");
    gs->skills->LoadText(kSwordSkill, "skill.xml");
    gs->items->LoadText(kSwordItems, "items.xml");
    platform::SetAppDataFolder(saves_.Path());
    // The boss id is 117 plus this counter, so 1 selects boss 118, the one with texts.
    party->SetCounter("面", 1);
    party->SetCounter("LIM", 500);
    party->PlaceAtTile(5, 6, 2);
    for (const char* name : {"一", "二"}) AddMember(name, 10, 100);
  }
  void TearDown() override {
    // The scene is destroyed before the log pointer is cleared, because its map writes through
    // that pointer.
    fight.reset();
    SetBossMapMaker(nullptr);
    g_log = nullptr;
    platform::SetAppDataFolder("");
    BattleTest::TearDown();
  }
  FightFixBossScene* MakeFloorBoss() { return Make<FightFixBossScene>("FIGHTFIXBOSS"); }
  FightBossScene* MakeNamedBoss() { return Make<FightBossScene>("FIGHTBOSS"); }
  // Map raw 0 (1001), start raw, first-strike raw (3: none).
  FightFixBossScene* EnterFloorBoss(std::int32_t mapRaw = 0, std::int32_t startRaw = 0, std::int32_t strike = 3) {
    FightFixBossScene* boss = MakeFloorBoss();
    // Queued in the order Enter draws them, and before Enter, which makes the draws. The first two
    // are reduced to a range: map raw 4 gives 4 % 6 + 1001 = 1005, and start raw 1 picks the
    // second of three starts.
    Random().QueueRawValues({mapRaw, startRaw, strike});
    boss->Enter("DUNGEON", 0);
    return boss;
  }
  // Steps the scene with a key down on every step (the walk-up's wait and page end on it)
  // until the outcome state is reached; false when it was not within the steps.
  bool StepUntilOutcome(FightFixBossScene* boss, int outcome, int steps = 3000) {
    // The outcome is checked before each step, so a state already reached costs no step and the
    // scene stops right where the state began. 3000 steps are 75 seconds of game time, a bound
    // that turns a stuck scene into a failed test.
    for (int i = 0; i < steps; ++i) {
      if (boss->outcome == outcome) return true;
      FrameClock::Instance()->gameTime += 25;
      gs->input.frame = InputFrame{};
      // Down on even steps, up on odd ones, so a scene that waits for a fresh press gets one every
      // 50 ms.
      gs->input.frame.buttons[0] = (i % 2) == 0 ? 1 : 0;
      boss->Update(nullptr);
    }
    gs->input.frame = InputFrame{};
    return boss->outcome == outcome;
  }
  // Steps until Update reports the scene finished.
  bool StepUntilDone(FightScene* scene, int steps = 3000) {
    for (int i = 0; i < steps; ++i) {
      FrameClock::Instance()->gameTime += 25;
      gs->input.frame = InputFrame{};
      gs->input.frame.buttons[0] = (i % 2) == 0 ? 1 : 0;
      // Unlike the loop above, this ends on Update's return value, which is nonzero once the scene
      // has its request ready and can be left.
      if (scene->Update(nullptr)) return true;
    }
    return false;
  }
  // The walk-up done, then the battle's end forced: "win" kills the boss, "escape" leaves as
  // an escape does, "loss" fells the party.
  void EndBattle(FightFixBossScene* boss, const std::string& how) {
    ASSERT_TRUE(StepUntilOutcome(boss, FightFixBossScene::kFighting));
    if (how == "win") {
      ASSERT_FALSE(boss->liveEnemies.empty());
      boss->liveEnemies.front()->SetInt(attr::kHp, 0);
      boss->SetState(FightScene::kEndCheck);
    } else if (how == "escape") {
      boss->escaped = 1;
      boss->SetState(FightScene::kFinished);
    } else {
      for (Character* m : party->party) m->SetInt(attr::kHp, 0);
      boss->SetState(FightScene::kEndCheck);
    }
  }
  std::string SavePath() const { return saves_.Path() + "/Quorvantis/qarn/save/qarn.sav"; }
  // The save is an LZSS image of XML text, so it is unpacked before parsing. Returns false when
  // the file is absent or does not parse, which lets callers assert on it before they look into
  // doc.
  bool ReadSave(pugi::xml_document& doc) const {
    auto file = platform::ReadWholeFile(SavePath());
    if (!file) return false;
    ByteBuffer text = LzssCodec::DecodeFileImage(reinterpret_cast<const char*>(file->data()), file->size());
    std::string error;
    return ParseXmlBytes(doc, text.view(), &error);
  }
  template <class A>
  int CountQueued() const {
    return static_cast<int>(Queued<A>().size());
  }
  std::vector<std::string> QueuedNames() const {
    std::vector<std::string> names;
    // Looks at three of the manager's queues; an action waiting in another one is not found, so a
    // negative check on a name covers only these.
    for (const ActionManager::Queue* q : {&fight->actions->ordered, &fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q) names.push_back(a->name);
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

// ---- the floor boss: set-up ----

TEST_F(BossBattleTest, FloorBossIdsPicturesMusicAndMapNumbers) {
  // The id is 117 plus the counter: 1 gives 118, 12 gives 129, 13 gives 130. Picture and music
  // change at 130; 129 still has the ordinary ones although the monster table here has no record
  // for it.
  struct Case {
    std::int32_t world, id;
    const char* picture;
    const char* music;
  } cases[] = {{1, 118, "1～12面ボス.png", "普通ボス"},
               {12, 129, "1～12面ボス.png", "普通ボス"},
               {13, 130, "13面ボス.png", "ラスボス"},
               {0, 117, "1～12面ボス.png", "普通ボス"}};  // the town fighting: "面" 0
  for (const Case& c : cases) {
    party->SetCounter("面", c.world);
    EXPECT_EQ(FightFixBossScene::BossId(), c.id) << c.world;
    EXPECT_STREQ(FightFixBossScene::BattlePictureOf(c.id), c.picture) << c.world;
    EXPECT_STREQ(FightFixBossScene::MusicOf(c.id), c.music) << c.world;
  }
  // The remainder keeps the number within 1001 to 1006: 5 gives 1006, 6 wraps to 1001, and the
  // largest raw value 2147483647 leaves 1 and gives 1002.
  for (std::int32_t raw : {0, 5, 6, 11, 2147483647})
    EXPECT_EQ(FightFixBossScene::BossMapNumber(raw), raw % 6 + 1001) << raw;
}

TEST_F(BossBattleTest, TheWalkUpPlacesThePartyOnTheDrawnStartAndStagesTheDrumWalkAndPage) {
  party->party[0]->SetInt(attr::kBattleCount, 4);
  FightFixBossScene* boss = EnterFloorBoss(0, 1);  // 1001, its second start (19, 8)
  EXPECT_EQ(log_.loads, (std::vector<std::string>{"boss.map"}));
  // The start tile (19, 8) is pixel (608, 256), and the camera sits 304 left of it and 224 above
  // it, at (304, 32).
  EXPECT_FLOAT_EQ(log_.camera[0], 19 * 32 - 304);
  EXPECT_FLOAT_EQ(log_.camera[1], 8 * 32 - 224);
  ASSERT_FALSE(party->trail.empty());
  EXPECT_EQ(party->trail.front(), (TrailPoint{19 * 32, 8 * 32, 0})) << "placed facing 0";
  // The trail now begins at the boss map's start, so the way back exists only as this pushed
  // entry, which Leave pops.
  EXPECT_EQ(party->savedPositions.back(), (TrailPoint{5 * 32, 6 * 32, 2})) << "the old place is kept";
  ASSERT_NE(boss->targetUnit, nullptr);
  EXPECT_EQ(boss->targetUnit->GetString(attr::kName), "第1層の主");
  EXPECT_FLOAT_EQ(boss->targetUnit->home.x, 192);
  EXPECT_FLOAT_EQ(boss->targetUnit->home.y, 240);
  EXPECT_EQ(boss->liveEnemies.size(), 1u);
  EXPECT_EQ(boss->reelShown, 0);
  EXPECT_EQ(boss->outcome, FightFixBossScene::kSettingUp);
  EXPECT_EQ(boss->backgroundName, "1～12面ボス.png");
  EXPECT_EQ(party->party[0]->GetInt(attr::kBattleCount), 4) << "no battle counted";
  EXPECT_EQ(Random().QueuedRawCount(), 0u) << "map, start and first strike drew one each";

  const std::vector<std::string> names = QueuedNames();
  EXPECT_TRUE(Has(names, "第1層の主.png"));
  EXPECT_TRUE(Has(names, "魔王戦ドラ"));
  EXPECT_TRUE(Has(names, "普通ボス"));
  const auto walks = Queued<PartyWalkAction>();
  ASSERT_EQ(walks.size(), 1u);
  EXPECT_EQ(walks[0]->directions, (std::deque<int>(12, 4))) << "twelve tiles to the left";
  EXPECT_EQ(CountQueued<RunWindowAction>(), 1) << "the encounter page";

  // A key ends the wait; the party walks; the encounter page opens as the twelfth tile is
  // queued, with the party eleven tiles on.
  ASSERT_TRUE(StepUntilOutcome(boss, FightFixBossScene::kFighting));
  // Column 19 less eleven finished tiles is 8; the row was 8 from the start and does not change on
  // the way left.
  EXPECT_EQ(party->trail.front().x, 8 * 32);
  EXPECT_EQ(party->trail.front().y, 8 * 32);
  EXPECT_TRUE(QueuedNames().empty() || !Has(QueuedNames(), "第1層の主.png")) << "the picture is removed";
}

TEST_F(BossBattleTest, TheLastBossPlaysItsOwnMusicAndABossWithoutPageShowsNone) {
  party->SetCounter("面", 13);
  FightFixBossScene* boss = EnterFloorBoss();
  EXPECT_EQ(boss->backgroundName, "13面ボス.png");
  const std::vector<std::string> names = QueuedNames();
  EXPECT_TRUE(Has(names, "ラスボス"));
  EXPECT_FALSE(Has(names, "普通ボス"));
  EXPECT_EQ(CountQueued<RunWindowAction>(), 0) << "No130 has no encounter text";
}

TEST_F(BossBattleTest, MissingMapsAndBossesFallBackOrLeaveTheBattleEmpty) {
  {
    SCOPED_TRACE("an absent number: the first entry");
    // Raw 4 asks for 1005, which the table lacks, so entry 0 supplies both the map file and its
    // only start (2, 3).
    EnterFloorBoss(4);  // 1005
    EXPECT_EQ(log_.loads, (std::vector<std::string>{"floor.map"}));
    EXPECT_EQ(party->trail.front(), (TrailPoint{2 * 32, 3 * 32, 0}));
    fight->Leave("");
  }
  log_ = MapLog{};
  {
    SCOPED_TRACE("an entry without starts: the party stays and nothing is pushed");
    party->savedPositions.clear();
    party->PlaceAtTile(5, 6, 2);
    std::string printed;
    printed = testsupport::PrintedDiagnostics([&] { EnterFloorBoss(1); });  // 1002
    EXPECT_NE(printed.find("no start position"), std::string::npos) << printed;
    EXPECT_EQ(log_.loads, (std::vector<std::string>{"bare.map"}));
    EXPECT_EQ(party->trail.front(), (TrailPoint{5 * 32, 6 * 32, 2}));
    EXPECT_TRUE(party->savedPositions.empty());
    // A planted entry: a Leave that popped without having pushed would take it and move the party
    // away from where it stands.
    party->savedPositions.push_back(TrailPoint{1, 1, 1});  // someone else's
    fight->Leave("");
    EXPECT_EQ(party->savedPositions.size(), 1u) << "the leave pops nothing it did not push";
    EXPECT_EQ(party->trail.front(), (TrailPoint{5 * 32, 6 * 32, 2}));
  }
  {
    SCOPED_TRACE("a missing boss record: no enemy");
    party->SetCounter("面", 5);  // 122 is not in the table
    FightFixBossScene* boss = EnterFloorBoss();
    EXPECT_TRUE(boss->liveEnemies.empty());
    EXPECT_EQ(boss->targetUnit, nullptr);
    fight->Leave("");
  }
}

// ---- the floor boss: outcomes ----

TEST_F(BossBattleTest, OutcomesEndInTheirStatesRequestsAndDrawing) {
  // 'outcome' is the state the scene ends in, 'kind' and 'target' the request it leaves, and
  // 'drawsMap' whether the boss map is drawn again at the end. A win returns to the town by PopTo,
  // whereas a loss pushes the game-over scene on top.
  struct Case {
    const char* how;
    int outcome;
    int kind;
    const char* target;
    bool drawsMap;
  } cases[] = {
      {"win", FightFixBossScene::kDone, SceneRequest::kPopTo, "TOWN", true},
      {"escape", FightFixBossScene::kDoneAfterEscape, SceneRequest::kPopTo, "TOWN", false},
      {"loss", FightFixBossScene::kDone, SceneRequest::kPush, "GAMEOVER", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    gs->scriptHost = std::make_unique<FakeScripts>("");
    // Each case changes HP, place, beaten bosses or the save file, so all are put back first.
    // Without the removal, a save written by the win would still exist when the escape is checked.
    for (Character* m : party->party) m->SetInt(attr::kHp, 100);
    party->PlaceAtTile(5, 6, 2);
    party->savedPositions.clear();
    party->ClearDefeatedBosses();
    std::filesystem::remove(SavePath());
    FightFixBossScene* boss = EnterFloorBoss();
    log_.draws = 0;
    boss->Draw(1, nullptr);
    EXPECT_EQ(log_.draws, 1) << "the walk-up shows the boss map";
    EndBattle(boss, c.how);
    log_.draws = 0;
    boss->Draw(1, nullptr);
    EXPECT_EQ(log_.draws, 0) << "the battle shows its own layers";
    ASSERT_TRUE(StepUntilDone(boss));
    EXPECT_EQ(boss->outcome, c.outcome);
    EXPECT_EQ(boss->request.kind, c.kind);
    EXPECT_EQ(boss->request.target, c.target);
    log_.draws = 0;
    boss->Draw(1, nullptr);
    EXPECT_EQ(log_.draws, c.drawsMap ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(SavePath()), std::string(c.how) == "win") << "only the win saves";
    boss->Leave("");
    EXPECT_EQ(party->trail.front(), (TrailPoint{5 * 32, 6 * 32, 2})) << "the party is back where it stood";
    EXPECT_TRUE(party->savedPositions.empty());
    EXPECT_EQ(party->IsBossDefeated("第1層の主"), std::string(c.how) == "win");
  }
}

TEST_F(BossBattleTest, TheWinRecordsTheBossBeforeItSavesAndBreaksThePictureAfter) {
  gs->scriptHost = std::make_unique<FakeScripts>("");
  // Low HP and a zero floor record make the effects of the win visible: 100 HP and floor 1.
  party->party[0]->SetInt(attr::kHp, 3);
  gs->gameData->SetInt("面", 0);
  FightFixBossScene* boss = EnterFloorBoss();
  EndBattle(boss, "win");
  // Stops at the first state after the fight, while the defeat effects are still queued and the
  // save has just been written. 2000 steps bound the wait.
  for (int i = 0; i < 2000 && boss->outcome == FightFixBossScene::kFighting; ++i) {
    FrameClock::Instance()->gameTime += 25;
    boss->Update(nullptr);
  }
  ASSERT_EQ(boss->outcome, FightFixBossScene::kDefeatPlaying);
  EXPECT_EQ(party->party[0]->GetInt(attr::kHp), 100) << "recovered before the save";
  pugi::xml_document doc;
  ASSERT_TRUE(ReadSave(doc)) << "saved at the win, before the pictures";
  EXPECT_NE(
      std::string(doc.child("root").child("ボスデータ").child("boss").attribute("defeat").value()).find("第1層の主"),
      std::string::npos)
      << "the boss is beaten in the save";
  EXPECT_STREQ(doc.child("root").child("ゲームデータ").child("面").attribute("面").value(), "1")
      << "the highest beaten floor";
  const auto quarters = Queued<BoxFadeAction>();
  ASSERT_EQ(quarters.size(), 4u) << "four quarters";
  // The four values pair 1 or 2 with 4 or 8, one pair for each corner. All quarters share the
  // point (192, 240), the boss's home position, so they meet there before they fly apart.
  const int anchors[4] = {10, 9, 6, 5};  // each at its corner on the boss picture's centre
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(quarters[i]->flags, anchors[i]) << i;
    EXPECT_EQ(quarters[i]->from[0], 192.0f) << i;
    EXPECT_EQ(quarters[i]->from[1], 240.0f) << i;
  }
  EXPECT_TRUE(Has(QueuedNames(), "ボス魔王スター四散"));
  EXPECT_EQ(CountQueued<RunWindowAction>(), 1) << "the defeat page";
  EXPECT_EQ(party->lastDefeatedBoss, "") << "cleared until the leave";
  ASSERT_TRUE(StepUntilDone(boss));
  boss->Leave("");
  EXPECT_EQ(party->lastDefeatedBoss, "第1層の主");
  EXPECT_EQ(gs->gameData->GetInt("面"), 1);
}

TEST_F(BossBattleTest, TheDefeatHookDecidesBetweenTheTownAndAnEventAndTheLastBossEndsTheWorld) {
  // An empty hook answer leads to the town; "dream.lua;main" changes to the town and pushes the
  // event over it. With world 13 the hook text is set too but must be ignored: the scene goes to
  // 065.lua without asking.
  struct Case {
    std::int32_t world;
    const char* hook;
    int kind;
    const char* target;
    const char* param;   // the text the change hands over
    const char* pushed;  // the scene pushed over it (with its text), or ""
  } cases[] = {
      {1, "", SceneRequest::kPopTo, "TOWN", nullptr, ""},
      {1, "dream.lua;main", SceneRequest::kChangeAndPush, "TOWN", "町", "dream.lua;main"},
      {13, "dream.lua;main", SceneRequest::kChange, "EVENTSCRIPT", "065.lua;main", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hook) + " " + std::to_string(c.world));
    // The script host owns this object; the raw pointer only reads its calls and is valid until
    // the next case resets the host.
    auto* scripts = new FakeScripts(c.hook);
    gs->scriptHost.reset(scripts);
    // The second row leaves flags 102, 12 and 51 set; without the reset the third row's check that
    // 102 is 0 would fail.
    for (int f : {12, 51, 102}) gs->flags[f] = 0;
    party->eventFlags.clear();
    party->SetCounter("面", c.world);
    FightFixBossScene* boss = EnterFloorBoss();
    EndBattle(boss, "win");
    ASSERT_TRUE(StepUntilDone(boss));
    EXPECT_EQ(boss->request.kind, c.kind);
    EXPECT_EQ(boss->request.target, c.target);
    if (c.param) {
      // The request carries the address of a std::string in param, so the cast must match that
      // type and the string must still be alive when it is read.
      EXPECT_EQ(*reinterpret_cast<const std::string*>(boss->request.param), c.param);
    }
    if (*c.pushed) {
      ASSERT_EQ(boss->request.next, &boss->secondRequest);
      EXPECT_EQ(boss->secondRequest.target, "EVENTSCRIPT");
      EXPECT_EQ(*reinterpret_cast<const std::string*>(boss->secondRequest.param), c.pushed);
      EXPECT_EQ(gs->flags[102], 1) << "silent town";
      EXPECT_EQ(gs->flags[12], 3) << "town arrival";
      EXPECT_EQ(gs->flags[51], 1) << "an event ran";
    } else {
      EXPECT_EQ(gs->flags[102], 0);
    }
    EXPECT_EQ(party->HasEventFlag("065"), c.world == 13);
    EXPECT_EQ(scripts->calls.size(), c.world == 13 ? 0u : 1u) << "the last boss asks no hook";
    if (c.world == 13) {
      pugi::xml_document doc;
      ASSERT_TRUE(ReadSave(doc));
      EXPECT_TRUE(doc.child("root").child("イベントデータ").child("event065")) << "the flag is saved";
    }
    boss->Leave("");
  }
}

TEST_F(BossBattleTest, SlotThirtyUsesTheSwordSkillOnlyWithTheSwordAndTheSkill) {
  FightFixBossScene* boss = EnterFloorBoss();
  Character* actor = party->party[0];
  boss->actingUnit = actor;
  // 0 leaves the ordinary attack in place and 1 means the skill was chosen. Weapon and skill are
  // both needed, so each check below changes one of them.
  EXPECT_EQ(boss->OverrideAttack(), 0) << "no sword";
  Equip(actor, "デンジャーソード");
  EXPECT_EQ(boss->OverrideAttack(), 0) << "another sword";
  Equip(actor, "ステューピッドの剣");
  EXPECT_EQ(boss->OverrideAttack(), 1);
  ASSERT_NE(boss->chosenSkill, nullptr);
  EXPECT_EQ(boss->chosenSkill->name, "ステューピッドの剣");
  EXPECT_EQ(boss->commandState, 52) << "one enemy: the skill runs on it";
  EXPECT_EQ(boss->targetUnit, boss->liveEnemies.front());
  // This scene is not entered; its acting unit and enemies are filled in by hand, and the enemies
  // are borrowed from the first scene.
  FightBossScene named;
  named.actingUnit = actor;
  named.liveEnemies = boss->liveEnemies;
  EXPECT_EQ(named.OverrideAttack(), 1) << "the named boss shares it";
  named.liveEnemies.clear();
  gs->skills = std::make_unique<SkillTable>();
  EXPECT_EQ(boss->OverrideAttack(), 0) << "no skill of that name";
}

// ---- the named boss ----

TEST_F(BossBattleTest, NamedBossTableByTb) {
  // TB 0 to 4 selects bosses 131 to 135 with rising bonuses. The other tested values, 5, 6 and -1,
  // give the fifth boss again with its music and picture but pay 0, so a counter outside the table
  // still yields a battle, without the reward.
  struct Case {
    std::int32_t tb, id;
    const char* music;
    const char* picture;
    std::int32_t win, defeat;
  } cases[] = {
      {0, 131, "特殊ボス", "特殊ボス１.png", 20000, 20000},
      {1, 132, "特殊ボス", "特殊ボス２.png", 50000, 50000},
      {2, 133, "特殊ボス", "特殊ボス３.png", 100000, 100000},
      {3, 134, "特殊ボス", "特殊ボス４.png", 300000, 300000},
      {4, 135, "特殊ラスボス", "特殊ボス５.png", 600000, 600000},
      {5, 135, "特殊ラスボス", "特殊ボス５.png", 0, 0},
      {6, 135, "特殊ラスボス", "特殊ボス５.png", 0, 0},
      {-1, 135, "特殊ラスボス", "特殊ボス５.png", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tb);
    const FightBossScene::Boss b = FightBossScene::BossOf(c.tb);
    EXPECT_EQ(b.id, c.id);
    EXPECT_STREQ(b.music, c.music);
    EXPECT_STREQ(b.picture, c.picture);
    EXPECT_EQ(b.winBonus, c.win);
    EXPECT_EQ(b.defeatBonus, c.defeat);
    party->SetCounter("TB", c.tb);
    FightBossScene* boss = MakeNamedBoss();
    // One draw only, the first strike: this scene has no map or start to pick.
    Random().QueueRawValues({3});
    boss->Enter("DUNGEON", 0);
    ASSERT_NE(boss->targetUnit, nullptr);
    EXPECT_EQ(boss->targetUnit->GetString(attr::kName), "強者" + std::to_string(c.id - 130));
    EXPECT_EQ(boss->backgroundName, c.picture);
    EXPECT_TRUE(Has(QueuedNames(), c.music));
    EXPECT_EQ(boss->reelShown, 0);
    EXPECT_EQ(boss->escapeItemWorks, 0);
    boss->Leave("");
  }
}

TEST_F(BossBattleTest, NamedBossRefusesEscapeEvenInTheFirstStrikeRoundAndCountsNoBattle) {
  party->SetCounter("TB", 0);
  party->party[0]->SetInt(attr::kBattleCount, 2);
  FightBossScene* boss = MakeNamedBoss();
  // Raw 1 makes firstStrike -1 and starts the battle in round 0, the round in which the ordinary
  // scene lets the party go. The named boss must refuse even then.
  Random().QueueRawValues({1});  // the party strikes first
  boss->Enter("DUNGEON", 0);
  EXPECT_EQ(boss->firstStrike, -1);
  EXPECT_EQ(boss->round, 0);
  EXPECT_FALSE(boss->TryEscape(party->party[0]));
  FightScene plain;
  plain.round = 0;
  EXPECT_TRUE(plain.TryEscape(party->party[0])) << "the ordinary battle's free round";
  EXPECT_EQ(party->party[0]->GetInt(attr::kBattleCount), 2);
}

TEST_F(BossBattleTest, DefeatedNamedBossPaysItsBonusExperienceToTheActor) {
  party->SetCounter("TB", 0);
  FightBossScene* boss = MakeNamedBoss();
  Random().QueueRawValues({3});
  boss->Enter("DUNGEON", 0);
  Character* enemy = boss->targetUnit;
  ASSERT_NE(enemy, nullptr);
  Character* actor = party->party[0];
  boss->actingUnit = actor;
  boss->OnEnemyDefeated(1, enemy);
  EXPECT_EQ(actor->GetInt(attr::kBonusExp), 375);
  EXPECT_EQ(actor->GetInt(attr::kEnemiesDefeated), 0) << "no count";
  Equip(actor, "デンジャーソード");
  boss->OnEnemyDefeated(1, enemy);
  // With this sword the 375 of the record counts four times: 375 + 1500 = 1875.
  EXPECT_EQ(actor->GetInt(attr::kBonusExp), 375 + 4 * 375);
}

TEST_F(BossBattleTest, LosingToANamedBossStillPaysItsDefeatBonus) {
  for (std::int32_t tb : {0, 3, 5}) {
    // Starting from 1 shows that the bonus is added, not stored: the totals are 20001, 300001 and
    // 1, since TB 5 pays nothing.
    for (Character* m : party->party) m->SetInt(attr::kBonusExp, 1);
    party->SetCounter("TB", tb);
    FightBossScene* boss = MakeNamedBoss();
    Random().QueueRawValues({3});
    boss->Enter("DUNGEON", 0);
    boss->OnDefeat();
    for (Character* m : party->party)
      EXPECT_EQ(m->GetInt(attr::kBonusExp), 1 + FightBossScene::BossOf(tb).defeatBonus) << tb;
    boss->Leave("");
  }
}

TEST_F(BossBattleTest, ANamedWinPaysFillsStarsRecoversAndStartsTheRush) {
  // LIM starts once below 3000 and once at it and must read 3000 both times, so the win fills the
  // counter rather than adding a fixed sum.
  struct Case {
    std::int32_t tb, lim;
  } cases[] = {{0, 30}, {3, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tb);
    party->SetCounter("TB", c.tb);
    party->SetCounter("LIM", c.lim);
    for (Character* m : party->party) {
      m->SetInt(attr::kBonusExp, 0);
      m->SetInt(attr::kStars, 2);
      m->SetInt(attr::kHp, 5);
    }
    // Two reserves that differ only in the NPC flag: the win heals the first to its maximum of 80
    // and leaves the second at 1.
    auto* helper = new Character;
    helper->SetInt(attr::kNpc, 1);
    helper->SetInt(attr::kMaxHp, 80);
    helper->SetInt(attr::kHp, 1);
    auto* plain = new Character;
    plain->SetInt(attr::kMaxHp, 80);
    plain->SetInt(attr::kHp, 1);
    party->reserve = {helper, plain};
    FightBossScene* boss = MakeNamedBoss();
    Random().QueueRawValues({3});
    boss->Enter("DUNGEON", 0);
    boss->OnVictory();
    for (Character* m : party->party) {
      EXPECT_EQ(m->GetInt(attr::kBonusExp), FightBossScene::BossOf(c.tb).winBonus);
      EXPECT_EQ(m->GetInt(attr::kStars), 10);
    }
    EXPECT_EQ(party->GetCounter("LIM"), 3000);
    EXPECT_EQ(party->GetCounter("TB"), c.tb + 1);
    EXPECT_EQ(party->GetCounter("RT"), 3) << "the rush";
    EXPECT_EQ(party->GetCounter("SS"), 7);
    EXPECT_EQ(party->GetCounter("SR"), 1);
    EXPECT_EQ(CountQueued<RecoverAllAction>(), 4) << "two passes over two members";
    EXPECT_TRUE(Has(QueuedNames(), FightScene::kStarRushEntryPicture));
    EXPECT_EQ(helper->GetInt(attr::kHp), 80) << "a reserve NPC recovers at once";
    EXPECT_EQ(plain->GetInt(attr::kHp), 1);
    Drain();
    EXPECT_EQ(party->party[0]->GetInt(attr::kHp), 100);
    EXPECT_EQ(boss->request.kind, SceneRequest::kPop) << "the default pop back to the dungeon";
    boss->Leave("");
    // The reserves were allocated here, and the next case assigns the list anew, so they are freed
    // first.
    party->DeleteAll(party->reserve);
  }
}

TEST_F(BossBattleTest, TheFifthNamedWinRunsItsEventWithoutRushAndKeepsTb) {
  // The fifth boss is the last step of the counter: the 600000 bonus is still paid, but TB stays
  // 4, RT stays 0 and the request changes to the event script instead of the default pop.
  party->SetCounter("TB", 4);
  party->SetCounter("RT", 0);
  FightBossScene* boss = MakeNamedBoss();
  Random().QueueRawValues({3});
  boss->Enter("DUNGEON", 0);
  boss->OnVictory();
  EXPECT_EQ(party->GetCounter("TB"), 4);
  EXPECT_EQ(party->GetCounter("RT"), 0);
  EXPECT_EQ(boss->request.kind, SceneRequest::kChange);
  EXPECT_EQ(boss->request.target, "EVENTSCRIPT");
  EXPECT_EQ(*reinterpret_cast<const std::string*>(boss->request.param), "069.lua;main");
  EXPECT_FALSE(Has(QueuedNames(), FightScene::kStarRushEntryPicture));
  for (Character* m : party->party) EXPECT_EQ(m->GetInt(attr::kBonusExp), 600000);
}

}  // namespace
