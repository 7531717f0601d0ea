// The demon-king record table with scripted raw values and key frames: what a win records and
// which presentation follows, the group edges, the blinks' phases (read back as drawn quads)
// and sounds, the completion bonus with a full bag and with empty lists, the set through a
// save and load, and the set emptied at the trip's end only after the 28th.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/actions/ActionServices.h"
#include "app/actions/ControlActions.h"
#include "app/actions/SpriteActions.h"
#include "data/DropTable.h"
#include "media/DrawRecord.h"
#include "media/SoundManager.h"
#include "media/TextureAtlas.h"
#include "platform/Files.h"
#include "staging/BossIntroScene.h"
#include "staging/DemonKingTable.h"
#include "tests/battle/BattleFixture.h"
#include "tools/common/AtlasWriter.h"
#include "ui/MessageWindow.h"
#include "ui/WindowActions.h"
#include "ui/windows/EventMessageWindows.h"

namespace {

const char* kBonusItems =
    "<ROOT>"
    "<アイテム 名前=\"神の果実\" カテゴリ=\"雑貨\"/>"
    "<アイテム 名前=\"生命の滴\" カテゴリ=\"雑貨\"/>"
    "<アイテム 名前=\"世界地図\" カテゴリ=\"アクセサリ\"/>"
    "<アイテム 名前=\"方位磁石\" カテゴリ=\"アクセサリ\"/>"
    "</ROOT>";

// Cランク's list is left empty by the data, which the reader keeps as no list.
const char* kBonusTable =
    "<ROOT><コンプリートボーナス>"
    "<SAランク アイテム=\"神の果実\"/><Bランク アイテム=\"生命の滴,神の果実\"/><Cランク アイテム=\",\"/>"
    "<Dランク アイテム=\"生命の滴\"/><オール アイテム=\"世界地図,方位磁石\"/>"
    "</コンプリートボーナス></ROOT>";

// A sprite service that keeps the quads; each picture of the small atlas is a texture of its
// own, so a quad's texture names its picture.
class RecordingSprites : public SpriteTextureService {
 public:
  std::vector<SpriteQuad> quads;
  void CreateFromMemory(const std::string&, ByteBuffer) override {}
  bool BindPlain(const std::string&, float*, float*, float*, float*) override { return false; }
  void QueueQuad(const SpriteQuad& q) override { quads.push_back(q); }
};

class RecordTest : public battletest::BattleTest {
 protected:
  testsupport::ScratchFolder folder{true};
  RecordingSprites sprites;
  std::unique_ptr<BossIntroScene> scene;
  std::vector<std::string> sounds;
  Character* member = nullptr;

  void SetUp() override {
    BattleTest::SetUp();
    gs->items->LoadText(kBonusItems, "items.xml");
    gs->completeBonus->LoadText(kBonusTable, "complete.xml");
    std::vector<AtlasSprite> pictures;
    std::vector<AtlasEmbeddedFile> files;
    for (const char* name : {"ラリー表.png", "_alpha.png"}) {
      pictures.push_back({name, name, 0, 1, 0, 1, 0, 0, 16, 16});
      files.push_back({name, {'x'}});
    }
    const auto bytes = EncodeAtlas(pictures, files);
    folder.Write("qarn.utx", std::string(bytes.begin(), bytes.end()));
    gs->atlases = std::make_unique<TextureAtlas>(&sprites);
    actionservices::SetAtlases(gs->atlases.get());  // the sprite actions draw through it too
    SetSoundEffectObserver([this](const std::string& name) { sounds.push_back(name); });
    member = AddMember("一");
    scene = std::make_unique<BossIntroScene>();
    scene->SetName("BOSSINTRO");
    scene->actions = std::make_unique<ActionManager>();
    scene->member = member;
  }
  void TearDown() override {
    SetSoundEffectObserver(nullptr);
    scene.reset();
    BattleTest::TearDown();
  }

  void Beaten(std::initializer_list<int> indexes) {
    for (int i : indexes) party->AddDefeatedDemonKing(demonking::kTable[i].name);
  }
  void BeatenRange(int first, int last) {
    for (int i = first; i <= last; ++i) party->AddDefeatedDemonKing(demonking::kTable[i].name);
  }
  // The demon king of the trip, as the selection sets it.
  void Against(int index) {
    scene->demonKingIndex = index;
    scene->demonKingName = demonking::kTable[index].name;
    scene->demonKingRank = demonking::kTable[index].rank;
  }
  int Blinks() const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), "ラリー点滅")); }

  // One scene update 25 ms later, with a key down on every other update so that pages turn
  // and the "any key" states pass; the scene's own frame and the windows' read the same keys.
  int Tick(int& n) {
    FrameClock::Instance()->gameTime += 25;
    InputFrame f;
    f.buttons[0] = static_cast<std::uint8_t>(++n % 2);
    gs->input.frame = f;
    return scene->Update(&f);
  }
  // Runs from the state until the scene asks to be popped; the states passed through, each
  // once in order.
  std::vector<int> RunToPop(int state, int limit = 4000) {
    scene->SetStateValue(state);
    std::vector<int> passed{state};
    int n = 0;
    for (int i = 0; i < limit; ++i) {
      const int popped = Tick(n);
      if (scene->State() != passed.back()) passed.push_back(scene->State());
      if (popped) return passed;
    }
    ADD_FAILURE() << "no pop within " << limit << " updates";
    return passed;
  }
  // The pictures the manager's sprite actions show (by name), queued or running.
  std::vector<std::string> QueuedPictures() const {
    std::vector<std::string> names;
    ActionManager* m = scene->actions.get();
    for (const ActionManager::Queue* q : {&m->ordered, &m->ordered2, &m->main, &m->parallel})
      for (Action* a : *q)
        if (auto* s = dynamic_cast<SpriteAction*>(a)) names.push_back(s->name);
    return names;
  }
  std::vector<RunWindowAction*> QueuedPages() const {
    std::vector<RunWindowAction*> pages;
    ActionManager* m = scene->actions.get();
    for (const ActionManager::Queue* q : {&m->ordered, &m->ordered2, &m->main})
      for (Action* a : *q)
        if (auto* w = dynamic_cast<RunWindowAction*>(a)) pages.push_back(w);
    return pages;
  }
  static std::string PageText(RunWindowAction* action) {
    auto* pages = dynamic_cast<EventPagesWindow*>(action->GetWindow());
    return pages && pages->inner ? pages->inner->text : "<no window>";
  }
  // The boxes drawn in one Draw call, by demon-king index (-1 for a box off every slot), and
  // whether the table picture came too.
  struct Drawn {
    std::vector<int> boxes;
    bool table = false;
  };
  Drawn DrawOnce() {
    sprites.quads.clear();
    scene->Draw(0.5f, nullptr);
    Drawn d;
    for (const SpriteQuad& q : sprites.quads) {
      if (q.texture == "ラリー表.png") d.table = true;
      if (q.texture != "_alpha.png") continue;
      // Anchored by its top-left corner: the scaled box starts on the slot.
      const float x = q.corners[0].x, y = q.corners[0].y;
      int index = -1;
      for (int i = 0; i < demonking::kCount; ++i)
        if (std::abs(demonking::kSlots[i].x - x) < 0.5f && std::abs(demonking::kSlots[i].y - y) < 0.5f) index = i;
      d.boxes.push_back(index);
    }
    std::sort(d.boxes.begin(), d.boxes.end());
    return d;
  }
  static std::vector<int> Range(int first, int count) {
    std::vector<int> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = first + i;
    return v;
  }
};

// ---- what a win records ----

TEST_F(RecordTest, RecordVictoryByTheSetBefore) {
  struct Case {
    const char* what;
    std::vector<int> before;
    int king;
    int state;
    int sound;
  } cases[] = {
      {"already beaten", {7}, 7, BossIntroScene::kRecordShown, 0},
      {"a first win, the group still open", {}, 7, BossIntroScene::kRecordShown, 0},
      {"the last of B", {4, 5, 6, 8, 9, 10, 11}, 7, BossIntroScene::kRankBlink, 1},
      {"S and A are one group: the S king last", {1, 2, 3}, 0, BossIntroScene::kRankBlink, 1},
      {"S and A are one group: an A king last", {0, 1, 3}, 2, BossIntroScene::kRankBlink, 1},
      {"index 3 closes S and A", {0, 1, 2}, 3, BossIntroScene::kRankBlink, 1},
      {"index 4 opens B", {0, 1, 2}, 4, BossIntroScene::kRecordShown, 0},
      {"index 11 closes B", {4, 5, 6, 7, 8, 9, 10}, 11, BossIntroScene::kRankBlink, 1},
      {"index 12 is C's, not B's", {4, 5, 6, 7, 8, 9, 10}, 12, BossIntroScene::kRecordShown, 0},
      {"index 12 closes C", {13, 14, 15, 16, 17, 18, 19}, 12, BossIntroScene::kRankBlink, 1},
      {"index 20 closes D", {21, 22, 23, 24, 25, 26, 27}, 20, BossIntroScene::kRankBlink, 1},
      {"a complete group before is no completion", {4, 5, 6, 7, 8, 9, 10, 11}, 20, BossIntroScene::kRecordShown, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    party->ClearDefeatedDemonKings();
    for (int i : c.before) party->AddDefeatedDemonKing(demonking::kTable[i].name);
    Against(c.king);
    scene->blinkSound = 1;
    scene->RecordVictory();
    EXPECT_EQ(scene->State(), c.state);
    EXPECT_EQ(scene->blinkSound, c.sound);
    EXPECT_TRUE(party->IsDemonKingDefeated(scene->demonKingName));
  }
}

TEST_F(RecordTest, TheTwentyEighthGivesTheWholeTableOnly) {
  // The 28th is also the last of D: the whole table's presentation comes instead of D's.
  BeatenRange(0, 26);
  Against(27);
  scene->RecordVictory();
  EXPECT_EQ(scene->State(), BossIntroScene::kAllBlink);
  EXPECT_EQ(scene->blinkSound, 1);
  EXPECT_EQ(scene->AllDemonKingsDefeated(), 1);

  party->ClearDefeatedDemonKings();
  BeatenRange(0, 26);
  Against(27);
  const std::vector<int> passed = RunToPop(BossIntroScene::kWon);
  EXPECT_EQ(passed, (std::vector<int>{BossIntroScene::kWon, BossIntroScene::kNewEntryBlink, BossIntroScene::kRecord,
                                      BossIntroScene::kAllBlink, BossIntroScene::kAllShown, BossIntroScene::kTripEnd}));
  EXPECT_FALSE(party->IsDemonKingDefeated("アークビー")) << "the set is emptied once all 28 are in it";
  EXPECT_FALSE(party->IsDemonKingDefeated("モスマン"));
}

TEST_F(RecordTest, ARankGroupCompletesOnceAndTheSetStays) {
  BeatenRange(4, 10);
  Against(11);
  std::vector<std::string> shown;
  scene->SetStateValue(BossIntroScene::kWon);
  int n = 0;
  for (int i = 0; i < 4000 && scene->State() != BossIntroScene::kTripEnd; ++i) {
    Tick(n);
    for (const std::string& p : QueuedPictures())
      if (std::find(shown.begin(), shown.end(), p) == shown.end()) shown.push_back(p);
  }
  EXPECT_EQ(shown, std::vector<std::string>{"Ｂランクコンプリート.png"});
  EXPECT_EQ(Blinks(), 8) << "four sounds for the new entry, four for the group";
  Tick(n);
  EXPECT_TRUE(party->IsDemonKingDefeated("ノスラン")) << "fewer than 28: the set stays at the trip's end";

  // Beating a B demon king again, on a later visit, shows the table and nothing else.
  sounds.clear();
  scene->actions->Clear();
  Against(5);
  const std::vector<int> again = RunToPop(BossIntroScene::kWon);
  EXPECT_EQ(again, (std::vector<int>{BossIntroScene::kWon, BossIntroScene::kRecordShown, BossIntroScene::kRecordClose,
                                     BossIntroScene::kTripEnd}));
  EXPECT_EQ(Blinks(), 0);
  for (const std::string& p : QueuedPictures()) EXPECT_EQ(p.find("コンプリート"), std::string::npos) << p;
}

TEST_F(RecordTest, TheSetIsEmptiedOnlyWithAllTwentyEight) {
  // 27 beaten, then a name outside the table too: state 99 keeps the set; with the 28th it
  // is emptied, the stranger with it.
  BeatenRange(0, 26);
  scene->SetStateValue(BossIntroScene::kTripEnd);
  EXPECT_EQ(scene->Update(nullptr), 1);
  EXPECT_TRUE(party->IsDemonKingDefeated("アークビー"));
  EXPECT_EQ(scene->request.kind, 5);
  party->AddDefeatedDemonKing("だれか");
  scene->SetStateValue(BossIntroScene::kTripEnd);
  scene->Update(nullptr);
  EXPECT_TRUE(party->IsDemonKingDefeated("アークビー"));
  Beaten({27});
  scene->SetStateValue(BossIntroScene::kTripEnd);
  scene->Update(nullptr);
  EXPECT_FALSE(party->IsDemonKingDefeated("アークビー"));
  EXPECT_FALSE(party->IsDemonKingDefeated("だれか"));
}

// ---- blinks ----

TEST_F(RecordTest, BlinksTickEveryHalfSecondWithTheSoundOnEvenTicks) {
  Against(7);
  scene->SetStateValue(BossIntroScene::kWon);
  scene->Update(nullptr);
  ASSERT_EQ(scene->State(), BossIntroScene::kNewEntryBlink);
  EXPECT_EQ(scene->blinkCount, 0);
  std::vector<int> ticks;  // ms since the blinks began
  const std::uint32_t start = FrameClock::Instance()->gameTime;
  int n = 0;
  while (scene->State() == BossIntroScene::kNewEntryBlink && ticks.size() < 20) {
    const int before = scene->blinkCount;
    Tick(n);
    if (scene->blinkCount != before || scene->State() != BossIntroScene::kNewEntryBlink)
      ticks.push_back(static_cast<int>(FrameClock::Instance()->gameTime - start));
  }
  ASSERT_EQ(ticks.size(), 7u);
  for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], 525 + 500 * static_cast<int>(i)) << i;
  EXPECT_EQ(Blinks(), 4) << "ticks 0, 2, 4 and 6";
  EXPECT_EQ(scene->State(), BossIntroScene::kRecord);
  EXPECT_EQ(scene->blinkCount, 0) << "state 91 starts the count again";
  EXPECT_FALSE(party->IsDemonKingDefeated("ヤミト")) << "the entry goes into the set after its blinks";

  // Without the sound flag the ticks stay silent.
  sounds.clear();
  scene->SetStateValue(BossIntroScene::kRankBlink);
  scene->blinkSound = 0;
  scene->blinkCount = 0;
  scene->blinkTime = FrameClock::Instance()->gameTime;
  for (int i = 0; i < 200 && scene->State() == BossIntroScene::kRankBlink; ++i) Tick(n);
  EXPECT_EQ(scene->State(), BossIntroScene::kRankShown);
  EXPECT_EQ(Blinks(), 0);
}

TEST_F(RecordTest, BlinkPhasesDrawTheBoxes) {
  Beaten({0, 13});
  Against(7);
  struct Case {
    int state, count;
    std::vector<int> boxes;
  } cases[] = {
      // The new entry: its box on odd phases over the table of the set so far.
      {BossIntroScene::kNewEntryBlink, 0, {0, 13}},
      {BossIntroScene::kNewEntryBlink, 1, {0, 7, 13}},
      // The rank group: the table, the group's eight boxes on odd phases (no set boxes).
      {BossIntroScene::kRankBlink, 2, {}},
      {BossIntroScene::kRankBlink, 3, Range(4, 8)},
      {BossIntroScene::kAllBlink, 4, {}},
      {BossIntroScene::kAllBlink, 5, Range(0, 28)},
      {BossIntroScene::kRecordShown, 1, {0, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " count " << c.count);
    scene->SetStateValue(c.state);
    scene->blinkCount = c.count;
    const Drawn d = DrawOnce();
    EXPECT_TRUE(d.table);
    EXPECT_EQ(d.boxes, c.boxes);
  }
  // Slot 7 is the fourth of the first B row.
  EXPECT_FLOAT_EQ(demonking::kSlots[7].x, 412);
  EXPECT_FLOAT_EQ(demonking::kSlots[7].y, 195);
  // S and A by an A king: slots 0..3.
  Against(2);
  scene->SetStateValue(BossIntroScene::kRankBlink);
  scene->blinkCount = 1;
  EXPECT_EQ(DrawOnce().boxes, Range(0, 4));
}

// ---- the completion bonus ----

TEST_F(RecordTest, TheGroupPictureThenItsBonusPage) {
  Against(11);
  // The battle's lingering effects go; one that is meant to stay keeps its count.
  auto* lingering = new SetIntAction;
  auto* kept = new SetIntAction;
  kept->keepCount = 1;
  scene->actions->parallel.push_back(lingering);
  scene->actions->parallel.push_back(kept);
  Random().QueueRawValues({3});  // 3 % 2: the second of B's list
  scene->ShowRankComplete();
  EXPECT_EQ(scene->actions->parallel, ActionManager::Queue{kept});
  const std::vector<std::string> pictures = QueuedPictures();
  EXPECT_EQ(pictures, std::vector<std::string>{"Ｂランクコンプリート.png"});
  const std::vector<RunWindowAction*> pages = QueuedPages();
  ASSERT_EQ(pages.size(), 1u);
  const std::string text = PageText(pages[0]);
  EXPECT_EQ(text, "Ｂランクコンプリートボーナス\\n神の果実を手に入れた！");
  // "\n" is the two bytes 5C 6E, which the window turns into a line break.
  const std::size_t mark = text.find("\\n");
  ASSERT_NE(mark, std::string::npos);
  EXPECT_EQ(static_cast<unsigned char>(text[mark]), 0x5C);
  EXPECT_EQ(static_cast<unsigned char>(text[mark + 1]), 0x6E);
  ASSERT_EQ(member->GetItemCount(), 1u);
  EXPECT_EQ(member->inventory[0]->GetString("アイテム名称"), "神の果実");

  // The whole table's picture and list.
  scene->actions->Clear();
  Random().QueueRawValues({0});
  scene->ShowAllComplete();
  EXPECT_EQ(QueuedPictures(), std::vector<std::string>{"オールコンプリート.png"});
  ASSERT_EQ(QueuedPages().size(), 1u);
  EXPECT_EQ(PageText(QueuedPages()[0]), "オールコンプリートボーナス\\n世界地図を手に入れた！");
}

TEST_F(RecordTest, AFullBagSendsTheBonusToTheShopStock) {
  for (int i = 0; i < 14; ++i) {
    auto* item = new InventoryItem;
    item->Initialize("おにぎり", 1);
    member->AddItem(item);
  }
  EXPECT_EQ(scene->GiveCompleteBonus("Dランク", 4), 5);
  EXPECT_EQ(member->GetItemCount(), 15u) << "fourteen items leave room for one";
  EXPECT_EQ(party->GetShopStock("生命の滴"), 0);
  EXPECT_EQ(scene->GiveCompleteBonus("Dランク", 0), 1);
  EXPECT_EQ(member->GetItemCount(), 15u);
  EXPECT_EQ(party->GetShopStock("生命の滴"), 1);
  scene->member = nullptr;
  scene->GiveCompleteBonus("Dランク", 0);
  EXPECT_EQ(party->GetShopStock("生命の滴"), 2) << "without a member the stock takes it too";
  for (RunWindowAction* page : QueuedPages())
    EXPECT_EQ(PageText(page), "Ｄランクコンプリートボーナス\\n生命の滴を手に入れた！");
}

TEST_F(RecordTest, NoListOrAnEmptyListGivesAnEmptyPageAndDrawsNothing) {
  // Cランク's "," leaves no list; an empty list put in by hand reads as none too.
  EXPECT_EQ(gs->completeBonus->GetList("Cランク"), nullptr);
  gs->completeBonus->lists["Bランク"].clear();
  for (const char* key : {"Cランク", "Bランク", "無いキー"}) {
    SCOPED_TRACE(key);
    scene->actions->Clear();
    Random().QueueRawValues({1});
    EXPECT_EQ(scene->GiveCompleteBonus(key, 2), 3);
    ASSERT_EQ(QueuedPages().size(), 1u);
    EXPECT_EQ(PageText(QueuedPages()[0]), "");
    EXPECT_EQ(QueuedPages()[0]->startTime, FrameClock::Instance()->gameTime + 3) << "at step + 1";
    EXPECT_EQ(member->GetItemCount(), 0u);
    EXPECT_TRUE(party->shopStock.empty());
    EXPECT_EQ(Random().NextRaw(), 1) << "no draw was made";
  }
}

// ---- the set kept by the save ----

TEST_F(RecordTest, TheSetSurvivesSavingAndLoading) {
  testsupport::ScratchFolder appData;
  platform::SetAppDataFolder(appData.Path());
  struct Restore {
    ~Restore() { platform::SetAppDataFolder(""); }
  } restore;
  BeatenRange(4, 10);
  Against(11);
  RunToPop(BossIntroScene::kWon);
  ASSERT_TRUE(gs->SaveGame("qarn.sav"));
  const std::set<std::string> written = party->demonKings;
  EXPECT_EQ(written.size(), 8u);
  party->ClearDefeatedDemonKings();
  party->AddDefeatedDemonKing("アークビー");
  ASSERT_TRUE(gs->LoadSaveFile("qarn.sav"));
  EXPECT_EQ(gs->party->demonKings, written);
  EXPECT_FALSE(gs->party->IsDemonKingDefeated("アークビー")) << "the file's set replaces the one in memory";
}

}  // namespace
