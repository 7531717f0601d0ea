// The treasure scene on the sample data with the prepared party of saves/treasure.xml (a
// thief, a member who knows 大解除, a member with a full bag): the set-up's draws, the
// lotteries, every state with its cancels, the 28 traps and the scene's ends. Keys are
// scripted input frames, outcomes scripted raw values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/Action.h"
#include "app/ActionManager.h"
#include "app/Archive.h"
#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "app/SceneManager.h"
#include "app/actions/ControlActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/PartyManager.h"
#include "data/TreasureTable.h"
#include "data/XmlDataFile.h"
#include "field/FieldScene.h"
#include "field/TreasureScene.h"
#include "media/Graphics.h"
#include "media/InputState.h"
#include "media/ScreenEffects.h"
#include "media/SoundManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/TreasureWindows.h"

namespace {

// The dungeon as the treasure scene looks it up: its map objects only.
class ObjectsOnly : public FieldScene {
 public:
  // Returning 0 tells the frame loop that no scene change is wanted, so the dungeon stays where it
  // is on the stack until a test fills in its request by hand.
  int Update(const InputFrame*) override { return 0; }
  void OnEntered() override {}
  void Enter(std::string, std::intptr_t) override {}
  void Leave(std::string) override {}
  void Pause(std::string, std::intptr_t) override {}
  void Resume(std::string, std::intptr_t) override {}
  // The vector owns the object through a unique_ptr, so the returned pointer stays valid when
  // later calls make the vector grow. The kind is not checked, and one test passes 1 to get stairs
  // instead of a chest.
  MapObject* AddChest(int kind) {
    auto object = std::make_unique<MapObject>();
    object->kind = kind;
    mapObjects.push_back(std::move(object));
    return mapObjects.back().get();
  }
};

// A scene that pops itself on its first update (a battle won without a chest), or after
// asking for nothing (the default request is a pop).
class PoppingScene : public Scene {
 public:
  // The comma operator counts the update and then returns 1, the value on which the frame loop
  // processes the scene's request.
  int Update(const InputFrame*) override { return ++updates, 1; }
  void OnEntered() override {}
  void Enter(std::string, std::intptr_t) override { ++entered; }
  void Leave(std::string) override {}
  int Draw(float, const float*) override { return 1; }
  void Pause(std::string, std::intptr_t) override {}
  void Resume(std::string, std::intptr_t) override {}
  // The alarm test reads entered to prove that the battle was started a single time.
  int entered = 0, updates = 0;
};

// The fixture drives one TreasureScene directly: a test queues raw random values, enters on a
// chest, feeds one input frame per Step and then looks at windows, actions, party and sounds.
// Values must be queued before the call that draws them, and in the order in which the scene
// draws.
class TreasureSceneTest : public ::testing::Test {
 protected:
  testsupport::ScopedQuietDiagnostics quiet_;
  GameSystem* gs = nullptr;
  // This scene is not registered with the SceneManager. Tests that need the real scene stack reset
  // it and register a TreasureScene of their own.
  std::unique_ptr<TreasureScene> scene;
  // A borrowed pointer: the object is registered with the SceneManager, and the fixture does not
  // delete it itself.
  ObjectsOnly* dungeon = nullptr;
  // Filled by the observer installed in SetUp, in playing order. Tests clear it just before the
  // step whose sounds they compare.
  std::vector<std::string> sounds;

  // The singletons are dropped first, so that no state of an earlier test is carried over. The
  // working folder is set before the game system is initialised, and the party is loaded only
  // after that because it lives in gs->party.
  void SetUp() override {
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
    FrameClock::Instance()->gameTime = 100000;
    const std::string dir = std::string(QARN_BINARY_DIR) + "/sample-data";
    ASSERT_TRUE(std::filesystem::exists(dir + "/qarn.dat")) << dir;
    ASSERT_TRUE(platform::SetWorkingFolder(dir));
    gs = GameSystem::Instance();
    gs->Initialize(nullptr);
    ASSERT_TRUE(LoadParty());
    ASSERT_EQ(gs->party->party.size(), 3u);
    // Emptied after loading, so that whatever QueuedRawCount reports later comes from the test's
    // own values.
    gs->random->ClearQueuedRawValues();
    gs->random->fixedValue = 50;  // draws nobody scripted
    // The lambda captures this, so it must be taken out again before the fixture dies; TearDown
    // does that.
    SetSoundEffectObserver([this](const std::string& name) { sounds.push_back(name); });
    ScreenDoor::OpenImmediately();
    SceneManager* manager = SceneManager::Instance();
    manager->ClearStack();
    // The dungeon is registered but not put on the stack. A scene driven by Step therefore finds
    // no dungeon below it when it ends.
    dungeon = new ObjectsOnly;
    manager->Register("DUNGEON", dungeon);
    scene = std::make_unique<TreasureScene>();
    scene->SetName("TREASURE");
  }
  // The scene goes first, while the dungeon whose map object it points to and the singletons it
  // uses still exist. The registered scenes are deleted before the game system for the same
  // reason.
  void TearDown() override {
    scene.reset();
    SetSoundEffectObserver(nullptr);
    SceneManager::Instance()->ClearStack();
    SceneManager::Instance()->DeleteAllScenes();
    windowlayouts::Forget();
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
    FrameClock::DestroyInstance();
  }

  // The prepared party, its UTF-8 source read as the game's CP932.
  bool LoadParty() {
    const auto text =
        platform::Utf8ToCp932(testsupport::ReadAll(std::string(QARN_SOURCE_DIR) + "/sample/saves/treasure.xml"));
    pugi::xml_document save;
    // The comma operator records the failure and still yields false, so one return statement does
    // both; the caller's ASSERT_TRUE then stops the test.
    if (!text) return ADD_FAILURE() << "not CP932", false;
    std::string error;
    if (!ParseXmlBytes(save, *text, &error)) return ADD_FAILURE() << error, false;
    return gs->party->LoadFromDocument(save);
  }
  // The checked at() makes a wrong index throw instead of reading past the party.
  Character* Member(int i) { return gs->party->party.at(static_cast<std::size_t>(i)); }
  RandomGenerator& Random() { return *gs->random; }

  // Enters on a chest of the dungeon with the set-up draws: the hit class, the item (when
  // the key has a list) and the trap.
  void EnterOn(int kind, std::initializer_list<std::int32_t> draws) {
    // The values have to be in the queue before Enter, because the set-up draws happen inside it.
    Random().QueueRawValues(draws);
    // The chest travels as an integer parameter, the way a scene request carries it; the dungeon
    // keeps ownership.
    scene->Enter("DUNGEON", reinterpret_cast<std::intptr_t>(dungeon->AddChest(kind)));
  }
  // A plain chest (no hit) holding the floor's first red item and the trap of that kind.
  void EnterWithTrap(int trapKind) { EnterOn(chests::kRed, {100, 0, traps::kTable[trapKind].firstDraw}); }

  // One frame: 25 ms of game time and these keys.
  int Step(bool decide = false, bool cancel = false, int moveX = 0, int moveY = 0) {
    // The clock moves before the update, so the scene sees the 25 ms as already passed; 40 steps
    // make one second. The result is that of Update, where 1 means that the scene has finished and
    // its request is ready.
    FrameClock::Instance()->gameTime += 25;
    InputFrame& f = gs->input.frame;
    // The whole frame is reset, so a key pressed in one step is not still down in the next.
    f = InputFrame{};
    f.buttons[0] = decide ? 1 : 0;
    f.buttons[1] = cancel ? 1 : 0;
    f.moveX = moveX;
    f.moveY = moveY;
    return scene->Update(&f);
  }
  // Frames without keys until the scene's actions are over (the first frame after them runs
  // the top window once).
  void Settle(int limit = 400) {
    // The check comes after the step, so at least one frame runs even when nothing is queued. The
    // limit of 400 frames is 10 seconds of game time; reaching it ends the loop without a failure,
    // and the checks that follow have to notice.
    for (int i = 0; i < limit; ++i) {
      Step();
      if (scene->actionManager->main.empty() && scene->actionManager->ordered.empty()) break;
    }
  }
  void Decide() { Step(true); }
  void Cancel() { Step(false, true); }
  // Moves the top list's cursor down n entries (one frame each).
  void Down(int n) {
    for (int i = 0; i < n; ++i) Step(false, false, 0, 1);
  }
  // The states run from the bottom window to the top one, so the chest menu comes first and the
  // last entry matches TopState.
  std::vector<int> States() const {
    std::vector<int> out;
    for (const auto& [state, window] : scene->windows) out.push_back(state);
    return out;
  }
  // Reads the last element of the top window. A missing window, an empty one or an element without
  // text gives an empty string, so a comparison with real text fails instead of crashing.
  std::string TopText() const {
    Window* top = scene->TopWindow();
    if (!top || top->elements.empty() || !top->elements.back()->ownedText) return std::string();
    return *top->elements.back()->ownedText;
  }
  // The chest menu's entry, then the member, from the chest menu (its cursor first put back
  // on the first entry).
  void Choose(int entry, int member) {
    // The menu keeps its cursor while other windows lie over it, so counting entries from wherever
    // it was left would pick the wrong one. The menu is the bottom window, hence index 0. Entry 0
    // examines, 1 opens and 2 leaves.
    if (auto* menu = dynamic_cast<CursorListWindow*>(scene->windows.at(0).second.get())) menu->cursor = 0;
    Down(entry);
    Decide();
    Down(member);
    Decide();
  }
  // Opens the disarm list for the member and chooses the entry of that trap kind.
  void NameTrap(int member, int trapEntry) {
    // The ASSERT checks below return from this helper only, so after a failure the calling test
    // still runs on. The entry is the trap kind, 0 to 27, or 28 for 大解除 when the member knows it.
    Choose(1, member);
    Settle();  // walks up; the list opens
    ASSERT_EQ(scene->TopState(), TreasureScene::kDisarm);
    auto* list = dynamic_cast<TrapDisarmWindow*>(scene->TopWindow());
    ASSERT_NE(list, nullptr);
    // The cursor is set directly, which saves up to 28 frames of moving down.
    list->cursor = trapEntry;
    Decide();
  }
  // Collects the actions of both queues, ordered before main. The dynamic_cast also accepts types
  // derived from T, so a count for a base type includes them.
  template <class T>
  std::vector<T*> Queued() const {
    std::vector<T*> out;
    for (const ActionManager::Queue* q : {&scene->actionManager->ordered, &scene->actionManager->main})
      for (Action* a : *q)
        if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
    return out;
  }
};

// Each case queues exactly the values that the set-up should draw. An empty queue afterwards
// together with the right names proves both the number and the order of the draws.
TEST_F(TreasureSceneTest, SetUpDrawsTheHitThenTheItemThenTheTrap) {
  struct Case {
    int kind;
    std::int32_t floor;
    std::vector<std::int32_t> draws;
    const char* key;
    const char* picture;
    const char* item;
    const char* trap;
    const char* sound;
  };
  // For the yellow chest a first draw of 3 still hits and 4 does not, which fixes that bound from
  // both sides.
  const Case cases[] = {
      {chests::kRed, 1, {250, 1, 12}, "赤大当", "宝箱１.png", "革の鎧", "ＭＰ爆弾（中）", "mp爆弾中"},
      {chests::kYellow, 1, {3, 0, 0}, "黄当", "宝箱２.png", "革の鎧", "画びょう", ""},
      {chests::kYellow, 1, {4, 5, 39}, "黄", "宝箱２.png", "毒消し", "罠はかかっていない", ""},
      // No "青当" list: no item draw, the next value is the trap's.
      {chests::kBlue, 1, {1, 33}, "青当", "宝箱３.png", "", "警報", ""},
      // The floor is clamped to the table's 13: floor 20 reads F13, floor 0 reads F1.
      {chests::kRed, 20, {2, 0, 9}, "赤当", "宝箱１.png", "生命の滴", "ＭＰドレインの矢", "MPドレインの矢"},
      {chests::kRed, 0, {2, 0, 9}, "赤当", "宝箱１.png", "はがねの剣", "ＭＰドレインの矢", "MPドレインの矢"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    gs->party->SetCounter("面", c.floor);
    // Each call appends one value, so the table's order is the drawing order.
    for (std::int32_t v : c.draws) Random().QueueRawValues({v});
    scene->Enter("DUNGEON", reinterpret_cast<std::intptr_t>(dungeon->AddChest(c.kind)));
    EXPECT_EQ(Random().QueuedRawCount(), 0u);
    EXPECT_EQ(scene->chestKey, c.key);
    ASSERT_NE(scene->chestSprite, nullptr);
    EXPECT_EQ(scene->chestSprite->name, c.picture);
    EXPECT_EQ(scene->chestSprite->position[0], 192);
    EXPECT_EQ(scene->chestSprite->position[1], 272);
    EXPECT_EQ(scene->itemName, c.item);
    EXPECT_EQ(scene->trapName, c.trap);
    EXPECT_EQ(scene->trapSoundKey, c.sound);
    EXPECT_EQ(States(), (std::vector<int>{TreasureScene::kChestMenu}));
    EXPECT_EQ(scene->chest->kind, c.kind);
    // The same scene object is entered again for the next case, so it is left properly first.
    scene->Leave("DUNGEON");
  }
}

TEST_F(TreasureSceneTest, WithEveryBagFullTheItemIsDrawnAndTheChestIsEmpty) {
  // The third member's bag is already full in the save, so filling the first two leaves no room in
  // the whole party.
  for (int i = 0; i < 2; ++i)
    while (Member(i)->GetItemCount() < Character::kMaxItems) {
      // The item is handed over as a raw pointer and the test does not delete it.
      auto* item = new InventoryItem;
      item->Initialize("薬草", 1);
      Member(i)->AddItem(item);
    }
  // Item draw 1 would give おにぎり on this list. It is still taken from the queue, because otherwise
  // the trap would be read from the 1 instead of the 5.
  EnterOn(chests::kRed, {100, 1, 5});
  EXPECT_EQ(Random().QueuedRawCount(), 0u) << "the item draw was made";
  EXPECT_EQ(scene->itemName, "");
  EXPECT_EQ(scene->trapName, "小型爆弾");
  scene->OpenChest();
  EXPECT_EQ(TopText(), "宝箱はからっぽだった");
}

// A skill equal to a threshold has reached it. On floor 12 a skill of 599 is below all four
// thresholds and gives class 4, while 600 reaches the lowest and gives 3; 1500 reaches the last
// and gives 0. A lower class is therefore better.
TEST_F(TreasureSceneTest, TheSkillClassCountsTheFloorsThresholdsAboveTheSkill) {
  struct Case {
    std::int32_t floor, skill;
    int k;
  };
  // Floors outside 1 to 13 are not clamped here, unlike in the set-up's item lists. Skill 240
  // gives class 2 on floor 0, though floor 1 already gives class 0 from 100 on; skill 320 gives
  // class 1 on floor 14, though floor 13 still gives class 3 at 800.
  const Case cases[] = {
      {12, 150, 4},  {12, 1500, 0}, {12, 1499, 1}, {12, 600, 3}, {12, 599, 4}, {1, 39, 4},
      {1, 40, 3},    {1, 99, 1},    {1, 100, 0},   {2, 200, 0},  {3, 299, 1},  {11, 400, 3},
      {13, 2000, 0}, {13, 800, 3},  {5, 159, 4},   {5, 400, 0},  {0, 240, 2},  {14, 320, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TreasureScene::SkillClass(c.floor, c.skill), c.k) << "floor " << c.floor << " skill " << c.skill;
  // The thief of the fixture: 器用さ 20 x 7.
  EXPECT_EQ(Member(0)->GetTrapSkill(), 140);
  // On floor 1 these two skills are the extremes: 140 is past the top threshold of 100, so class
  // 0, and 10 is below the lowest of 40, so class 4. Later tests rely on both.
  EXPECT_EQ(Member(1)->GetTrapSkill(), 10);
}

// The outcome is -1 below the first bound, 0 from it up to the second, and 1 from the second on.
// For an examination at class 2 the bounds are 60 and 85: 59 gives -1, 60 to 84 give 0, and 85
// gives 1.
TEST_F(TreasureSceneTest, EveryLotteryBound) {
  using L = TreasureScene::Lottery;
  // In an examination -1 names the real trap, 0 shows a random name and 1 sets the trap off. When
  // a trap is named, -1 opens the chest and 0 leaves it shut.
  const L x = TreasureScene::kExamination, r = TreasureScene::kRightName, w = TreasureScene::kWrongName;
  struct Case {
    L lottery;
    int k, b, outcome;
  };
  // At each bound the value below it and the value on it.
  const Case cases[] = {
      {x, 0, 94, -1}, {x, 0, 95, 0},  {x, 0, 97, 0},  {x, 0, 98, 1},  {x, 1, 79, -1}, {x, 1, 80, 0},  {x, 1, 89, 0},
      {x, 1, 90, 1},  {x, 2, 59, -1}, {x, 2, 60, 0},  {x, 2, 84, 0},  {x, 2, 85, 1},  {x, 3, 39, -1}, {x, 3, 40, 0},
      {x, 3, 79, 0},  {x, 3, 80, 1},  {x, 4, 19, -1}, {x, 4, 20, 0},  {x, 4, 69, 0},  {x, 4, 70, 1},  {r, 0, 89, -1},
      {r, 0, 90, 0},  {r, 0, 94, 0},  {r, 0, 95, 1},  {r, 1, 79, -1}, {r, 1, 80, 0},  {r, 1, 89, 0},  {r, 1, 90, 1},
      {r, 2, 59, -1}, {r, 2, 60, 0},  {r, 2, 79, 0},  {r, 2, 80, 1},  {r, 3, 39, -1}, {r, 3, 40, 0},  {r, 3, 79, 0},
      {r, 3, 80, 1},  {r, 4, 19, -1}, {r, 4, 20, 0},  {r, 4, 79, 0},  {r, 4, 80, 1},  {w, 0, 39, -1}, {w, 0, 40, 0},
      {w, 0, 59, 0},  {w, 0, 60, 1},  {w, 1, 29, -1}, {w, 1, 30, 0},  {w, 1, 59, 0},  {w, 1, 60, 1},  {w, 2, 19, -1},
      {w, 2, 20, 0},  {w, 2, 39, 0},  {w, 2, 40, 1},  {w, 3, 9, -1},  {w, 3, 10, 0},  {w, 3, 19, 0},  {w, 3, 20, 1},
      {w, 4, 4, -1},  {w, 4, 5, 0},   {w, 4, 19, 0},  {w, 4, 20, 1},  {x, 0, 0, -1},  {x, 4, 99, 1},  {w, 4, 99, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TreasureScene::LotteryOutcome(c.lottery, c.k, c.b), c.outcome)
        << "lottery " << c.lottery << " k " << c.k << " b " << c.b;
}

// Both ways out must end alike: windows gone at once, the scene finished on the next update, and
// the chest still active so that the party can come back to it.
TEST_F(TreasureSceneTest, LeavingByTheMenuOrItsCancelKeepsTheChest) {
  for (bool byCancel : {false, true}) {
    MapObject* chest = dungeon->AddChest(chests::kYellow);
    Random().QueueRawValues({100, 0, 0});
    scene->Enter("DUNGEON", reinterpret_cast<std::intptr_t>(chest));
    if (byCancel) {
      Cancel();
    } else {
      // The third menu entry is the one that leaves.
      Down(2);
      Decide();
    }
    EXPECT_TRUE(scene->windows.empty());
    EXPECT_EQ(scene->phase, TreasureScene::kLeave);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(scene->request.kind, SceneRequest::kPop) << "no dungeon on the scene stack";
    EXPECT_EQ(chest->active, 1);
    // The scene is used again in the second round, so the old pop request must not be there to
    // satisfy the check by itself.
    scene->request.Reset();
    scene->Leave("DUNGEON");
  }
}

// The refusal is checked from both the examining and the opening list, for a dead and a petrified
// member. Nothing may change except the sounds played.
TEST_F(TreasureSceneTest, ADeadOrPetrifiedMemberOnlyRefuses) {
  EnterWithTrap(0);
  Member(0)->SetString(attr::kStatus, "死");
  Member(1)->SetString(attr::kStatus, "石");
  for (int entry : {0, 1}) {
    Down(entry);
    Decide();
    // Remembers which of the two member lists is open, since examining and opening use different
    // states.
    const int who = scene->TopState();
    auto* list = dynamic_cast<TreasureWhoWindow*>(scene->TopWindow());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->elements.size(), 3u) << "one entry per member";
    ASSERT_NE(list->label, nullptr);
    ASSERT_EQ(list->label->elements.size(), 1u);
    EXPECT_EQ(*list->label->elements[0]->ownedText, "誰が");
    for (int member : {0, 1}) {
      Down(member);
      sounds.clear();
      Decide();
      // The key is acknowledged first and refused afterwards, so both sounds are heard in this
      // order.
      EXPECT_EQ(sounds, (std::vector<std::string>{"決定", "不可"}));
      EXPECT_EQ(scene->TopState(), who) << "the member list stays";
      EXPECT_TRUE(scene->actionManager->main.empty()) << "nobody walks";
      // The list wraps at its three rows: from row 1 two steps down lead past row 2 to row 0, and
      // from row 0 three steps go once round.
      Down(3 - member);  // back to the first row
    }
    Cancel();
    EXPECT_EQ(States(), (std::vector<int>{TreasureScene::kChestMenu})) << "the member list alone closes";
    // The menu also has three entries and still stands on the chosen one. From entry 1 two steps
    // down wrap to entry 0, where the next round starts counting.
    Down(3 - entry);
  }
}

// Follows one successful examination through its whole sequence: the walk up, the shaking chest
// with the balloon, a key, and the walk home. All of it is queued at the moment the member is
// chosen, so the actions can be inspected before any of them has run.
TEST_F(TreasureSceneTest, AnExaminationNamesTheTrapThenTheMemberWalksBack) {
  EnterWithTrap(16);  // 石化の矢
  Character* thief = Member(0);
  const FigurePoint home = thief->home;
  Random().QueueRawValues({0});  // b 0: the thief (class 0) examines well
  Choose(0, 0);
  EXPECT_EQ(gs->party->currentMember, thief);
  EXPECT_EQ(States(), (std::vector<int>{1, 2, TreasureScene::kExamined}));
  ASSERT_EQ(Queued<PositionJitterAction>().size(), 1u);
  ASSERT_EQ(Queued<FieldCaptionSpriteAction>().size(), 1u);
  FieldCaptionSpriteAction* balloon = Queued<FieldCaptionSpriteAction>()[0];
  EXPECT_EQ(balloon->caption, "石化の矢");
  EXPECT_EQ(balloon->captionColour, 0xFF000000u);
  EXPECT_EQ(balloon->name, "吹き出し（普）.png");
  EXPECT_EQ(balloon->position[0], 112);
  EXPECT_EQ(balloon->position[1], 240);
  // The walk up: one second at speed 1.
  for (int i = 0; i < 41; ++i) Step();
  EXPECT_FLOAT_EQ(thief->position.x, 240);
  EXPECT_FLOAT_EQ(thief->position.y, 304);
  // The chest shakes while the balloon waits for a key.
  std::vector<float> xs;
  // Eight frames cover one full period of the shake, so the smallest and largest positions are 2
  // to either side of 192 wherever in the pattern the sampling starts.
  for (int i = 0; i < 8; ++i) {
    Step();
    xs.push_back(scene->chestSprite->position[0]);
  }
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs.front(), 190);
  EXPECT_EQ(xs.back(), 194);
  // Another 1.5 seconds outlast the shake, which shows that time alone does not close the balloon.
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(Queued<FieldCaptionSpriteAction>().size(), 1u) << "the balloon waits for a key";
  EXPECT_EQ(scene->chestSprite->position[0], 192) << "the shake is over";
  Decide();
  Settle();
  EXPECT_FLOAT_EQ(thief->position.x, home.x) << "back home";
  EXPECT_FLOAT_EQ(thief->position.y, home.y);
  Step();
  EXPECT_EQ(States(), (std::vector<int>{TreasureScene::kChestMenu})) << "the continue closed all but the menu";
}

TEST_F(TreasureSceneTest, AnExaminationWithNothingLearntShowsARandomName) {
  EnterWithTrap(5);
  // b 96: the thief learns nothing (class 0: 95..97); the name drawn is the 28th.
  Random().QueueRawValues({96, 27});
  // The lottery takes the 96 and the name takes the 27, an index counted from 0, so it is the last
  // entry of the trap table.
  Choose(0, 0);
  ASSERT_EQ(Queued<FieldCaptionSpriteAction>().size(), 1u);
  EXPECT_EQ(Queued<FieldCaptionSpriteAction>()[0]->caption, "罠はかかっていない") << "though the chest holds a bomb";
}

// For class 0 the last band starts at 98, so this draw is the lowest that sets the trap off.
TEST_F(TreasureSceneTest, AnExaminationCanSetTheTrapOff) {
  EnterWithTrap(15);
  Random().QueueRawValues({98});
  Choose(0, 0);
  // The outcome is already settled while the member still walks, and it is held in the state of
  // the top window. The trap itself goes off only when the walk is over.
  EXPECT_EQ(States(), (std::vector<int>{1, 2, TreasureScene::kExaminedTrap}));
  EXPECT_TRUE(Queued<FieldCaptionSpriteAction>().empty());
  Settle();
  // The trap's name replaces the whole window stack, the chest menu included, so there is no going
  // back to the menu.
  EXPECT_EQ(States(), (std::vector<int>{TreasureScene::kTrapName}));
  EXPECT_EQ(TopText(), "毒の矢");
  EXPECT_EQ(scene->phase, TreasureScene::kTrapWentOff);
}

// A cancel takes effect in two parts: the windows above the menu close at once, while the walk
// home is queued and still has to be played.
TEST_F(TreasureSceneTest, CancellingTheDisarmListWalksTheMemberHomeAndKeepsTheMenu) {
  EnterWithTrap(2);
  Character* second = Member(1);
  Choose(1, 1);
  // The kAtChest window covers the walk up; the disarm list opens over it once the member has
  // arrived.
  EXPECT_EQ(States(), (std::vector<int>{1, TreasureScene::kOpenWho, TreasureScene::kAtChest}));
  Settle();
  ASSERT_EQ(scene->TopState(), TreasureScene::kDisarm);
  auto* list = dynamic_cast<TrapDisarmWindow*>(scene->TopWindow());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->elements.size(), 29u) << "the 28 names and 大解除";
  // The entries stand in the order of the trap table, so a cursor position is also a trap kind.
  // NameTrap depends on this.
  for (int kind = 0; kind < traps::kCount; ++kind)
    EXPECT_EQ(*list->elements[kind]->ownedText, traps::kTable[kind].name);
  EXPECT_EQ(*list->elements[28]->ownedText, "大解除");
  EXPECT_FLOAT_EQ(second->position.x, 240);
  Cancel();
  EXPECT_EQ(States(), (std::vector<int>{TreasureScene::kChestMenu}));
  Settle();
  EXPECT_FLOAT_EQ(second->position.x, second->home.x);
  EXPECT_FLOAT_EQ(second->position.y, second->home.y);

  // The thief has no 大解除.
  Choose(1, 0);
  Settle();
  // The first list went away with the cancel, so the pointer has to be fetched again.
  list = dynamic_cast<TrapDisarmWindow*>(scene->TopWindow());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->elements.size(), 28u);
}

TEST_F(TreasureSceneTest, AWrongNameThatDoesNotOpenGivesTheSameMemberAFreshList) {
  EnterWithTrap(2);  // ナイフ
  Character* thief = Member(0);
  Random().QueueRawValues({50});  // a wrong name, class 0: 40..59 does nothing
  NameTrap(0, 0);
  EXPECT_EQ(scene->TopState(), TreasureScene::kNotOpened);
  EXPECT_EQ(TopText(), "開かない！");
  EXPECT_EQ(sounds.back(), "宝箱開かない");
  // The member list and the kAtChest window stay below the notice. That is how the scene knows who
  // is still standing at the chest when the notice closes.
  EXPECT_EQ(States(), (std::vector<int>{1, 5, 7, TreasureScene::kNotOpened})) << "the list closed";
  Decide();  // any key closes the notice
  EXPECT_EQ(scene->TopState(), TreasureScene::kAtChest);
  // The new list appears one frame after the notice has closed, when kAtChest is on top again and
  // gets its turn.
  Step();
  EXPECT_EQ(scene->TopState(), TreasureScene::kDisarm) << "a fresh list";
  EXPECT_EQ(dynamic_cast<TrapDisarmWindow*>(scene->TopWindow())->cursor, 0);
  EXPECT_EQ(gs->party->currentMember, thief);
  EXPECT_FLOAT_EQ(thief->position.x, 240) << "he stays at the chest";
  EXPECT_TRUE(scene->actionManager->main.empty());
}

TEST_F(TreasureSceneTest, GreatDisarmIsComparedLikeAnyNameAndNeverMatches) {
  EnterWithTrap(2);
  // The second member is class 4 on floor 1 (skill 10): b 10 opens with the right name but
  // does nothing with a wrong one.
  Random().QueueRawValues({10});
  // The draw of 10 separates the two tables at class 4: with the right name anything below 20
  // opens, while with a wrong one 5 to 19 leaves the chest shut. The notice therefore proves that
  // the entry was compared as a wrong name.
  NameTrap(1, 28);
  EXPECT_EQ(scene->TopState(), TreasureScene::kNotOpened);
  EXPECT_EQ(scene->phase, TreasureScene::kLeave);
}

// Goes through the menus by keys up to the opened chest. The chest is added by hand instead of
// through EnterWithTrap, because the test needs its pointer to see it leave the floor.
TEST_F(TreasureSceneTest, TheRightNameOpensTheChestAndEmptiesIt) {
  MapObject* chest = dungeon->AddChest(chests::kRed);
  Random().QueueRawValues({100, 0, 2});  // 薬草, ナイフ
  scene->Enter("DUNGEON", reinterpret_cast<std::intptr_t>(chest));
  Random().QueueRawValues({0});
  sounds.clear();
  NameTrap(0, 2);
  EXPECT_EQ(States(), (std::vector<int>{TreasureScene::kItemShown}));
  EXPECT_EQ(TopText(), "薬草");
  // The three decision sounds belong to the menu entry, the member and the trap name. The sound of
  // the opening comes next, and last the sound of the trap named.
  EXPECT_EQ(sounds, (std::vector<std::string>{"決定", "決定", "決定", "宝箱開く", "ナイフ"}));
  ASSERT_EQ(Member(0)->GetItemCount(), 1u);
  EXPECT_EQ(Member(0)->GetItem(0)->GetString(attr::kItemName), "薬草");
  // The item is handed over already marked as identified.
  EXPECT_EQ(Member(0)->GetItem(0)->GetString("鑑定"), "済");
  EXPECT_EQ(scene->chestSprite->visible, 0);
  EXPECT_EQ(chest->active, 0) << "emptied, the chest leaves the floor";
  EXPECT_EQ(scene->phase, TreasureScene::kDealtWith);
  Decide();
  EXPECT_TRUE(scene->windows.empty());
  EXPECT_EQ(Step(), 1);
}

// The first member is filled here and the third is full in the save, so the only free place is
// with the second. OpenChest is called directly, which skips the menus and their lottery.
TEST_F(TreasureSceneTest, TheItemGoesToTheFirstMemberWithRoom) {
  while (Member(0)->GetItemCount() < Character::kMaxItems) {
    auto* item = new InventoryItem;
    item->Initialize("おにぎり", 1);
    Member(0)->AddItem(item);
  }
  EnterOn(chests::kRed, {100, 1, 2});  // おにぎり
  scene->OpenChest();
  EXPECT_EQ(Member(0)->GetItemCount(), Character::kMaxItems);
  ASSERT_EQ(Member(1)->GetItemCount(), 1u);
  EXPECT_EQ(Member(1)->GetItem(0)->GetString(attr::kItemName), "おにぎり");
  EXPECT_EQ(Member(2)->GetItemCount(), Character::kMaxItems);
}

TEST_F(TreasureSceneTest, TrapNamesMatchByteForByte) {
  // The letters in the table are full-width, so the same name with ASCII letters is a different
  // byte string and gives -1, as do a shortened name and an empty one.
  EXPECT_EQ(TreasureScene::TrapKindOf("ＭＰ爆弾（中）"), 12);
  EXPECT_EQ(TreasureScene::TrapKindOf("MP爆弾（中）"), -1);
  EXPECT_EQ(TreasureScene::TrapKindOf("ＭＰ爆弾"), -1);
  EXPECT_EQ(TreasureScene::TrapKindOf("大解除"), -1);
  EXPECT_EQ(TreasureScene::TrapKindOf(""), -1);
  for (int kind = 0; kind < traps::kCount; ++kind) EXPECT_EQ(TreasureScene::TrapKindOf(traps::kTable[kind].name), kind);
  // The draws 0..39 each give one trap, in kind order.
  int next = 0;
  for (const traps::TrapRecord& t : traps::kTable) {
    // Each range has to begin right after the end of the one before. Together with the final 40
    // this rules out gaps and overlaps.
    EXPECT_EQ(t.firstDraw, next) << t.name;
    next = t.lastDraw + 1;
  }
  EXPECT_EQ(next, 40);
  // A random name is drawn over the 28 kinds and not over the 40 set-up draws: 40 mod 28 is 12.
  Random().QueueRawValues({28 + 12});
  EXPECT_EQ(TreasureScene::RandomTrapName(), "ＭＰ爆弾（中）");
}

// What a trap shows: checked on the actions TriggerTrap queues.
enum class Shown { kNothing, kPicture, kBlast, kMpBlast, kFlash, kEater, kGainer, kAlarm };

// One row of expectations per trap. The hp, mp, life and status arrays are in party order, and
// bombs take one draw per member in that order: {18, 0, 18} for the small bomb leaves HP 160, 196
// and 160. For the laser, draw 29 means 46 + 29 = 75 % of 200, so 150 are lost and 50 remain.
struct TrapCase {
  int kind;
  const char* sound;
  Shown shown;
  const char* picture;
  std::uint32_t flash;
  std::vector<std::int32_t> draws;  // the effect's draws (the presentation's for the stars)
  int hp[3], mp[3], life[3];
  const char* status[3];
  int stars;  // the member's 星の数 afterwards
};

const char* const kOk = "正常";

// Members: HP 200, MP 40, 寿命 10000, 3 stars; the member is the first. The status a trap sets
// is the character's own rule (death from a sound state keeps the HP).
const TrapCase kTrapCases[] = {
    {0,
     "画びょう",
     Shown::kPicture,
     "画びょう.png",
     0,
     {3},
     {190, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {1,
     "ボール",
     Shown::kPicture,
     "ボール.png",
     0,
     {9},
     {170, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {2,
     "ナイフ",
     Shown::kPicture,
     "ナイフ.png",
     0,
     {0},
     {168, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {3,
     "包丁",
     Shown::kPicture,
     "包丁.png",
     0,
     {19},
     {110, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {4,
     "レーザービーム",
     Shown::kPicture,
     "",
     0,
     {29},
     {50, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {5,
     "小型爆弾",
     Shown::kBlast,
     nullptr,
     0,
     {18, 0, 18},
     {160, 196, 160},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {6,
     "中型爆弾",
     Shown::kBlast,
     nullptr,
     0,
     {19, 0, 19},
     {120, 158, 120},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {7,
     "大型爆弾",
     Shown::kBlast,
     nullptr,
     0,
     {19, 0, 19},
     {80, 118, 80},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {8,
     "原子爆弾",
     Shown::kBlast,
     nullptr,
     0,
     {19, 0, 19},
     {40, 78, 40},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {9,
     "MPドレインの矢",
     Shown::kPicture,
     "ＭＰドレインの矢.png",
     0,
     {},
     {200, 200, 200},
     {36, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {10,
     "mpドレインナイフ",
     Shown::kPicture,
     "ＭＰドレインナイフ.png",
     0,
     {},
     {200, 200, 200},
     {20, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {11,
     "mp爆弾小",
     Shown::kMpBlast,
     nullptr,
     0,
     {18, 0, 18},
     {200, 200, 200},
     {32, 39, 32},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {12,
     "mp爆弾中",
     Shown::kMpBlast,
     nullptr,
     0,
     {19, 0, 19},
     {200, 200, 200},
     {24, 32, 24},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {13,
     "mp爆弾大",
     Shown::kMpBlast,
     nullptr,
     0,
     {19, 0, 19},
     {200, 200, 200},
     {16, 24, 16},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {14,
     "mp爆弾特大",
     Shown::kMpBlast,
     nullptr,
     0,
     {19, 0, 19},
     {200, 200, 200},
     {8, 16, 8},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {15,
     "毒の矢",
     Shown::kPicture,
     "毒の矢.png",
     0,
     {},
     {200, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {"毒", kOk, kOk},
     3},
    {16,
     "石化の矢",
     Shown::kPicture,
     "石化の矢.png",
     0,
     {},
     {200, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {"石", kOk, kOk},
     3},
    {17,
     "死の矢",
     Shown::kPicture,
     "死の矢.png",
     0,
     {},
     {200, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {"死", kOk, kOk},
     3},
    {18,
     "毒ガス",
     Shown::kFlash,
     nullptr,
     0xFF22B14C,
     {},
     {200, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {"毒", "毒", "毒"},
     3},
    {19,
     "石化ガス",
     Shown::kFlash,
     nullptr,
     0xFF464646,
     {},
     {200, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {"石", "石", "石"},
     3},
    {20,
     "死の霊園",
     Shown::kFlash,
     nullptr,
     0xFF6F3198,
     {},
     {200, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {"死", "死", "死"},
     3},
    {21,
     "モクモク",
     Shown::kFlash,
     nullptr,
     0xFFFFF200,
     {},
     {200, 200, 200},
     {40, 40, 40},
     {9500, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {22,
     "シューシューモクモク",
     Shown::kFlash,
     nullptr,
     0xFFFF7E00,
     {},
     {200, 200, 200},
     {40, 40, 40},
     {9000, 9000, 9000},
     {kOk, kOk, kOk},
     3},
    // d = draw mod 5 + 1: the eater takes min(5, 3), the gainer gives min(2, 7).
    {23,
     "スターイーター",
     Shown::kEater,
     "スターイーター.png",
     0,
     {4},
     {200, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     0},
    {24,
     "スターゲイナー",
     Shown::kGainer,
     "スターゲイナー.png",
     0,
     {1},
     {200, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     5},
    {25,
     "警報",
     Shown::kAlarm,
     nullptr,
     0xFFED1C24,
     {},
     {200, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {26,
     "モードチェンジ",
     Shown::kNothing,
     nullptr,
     0,
     {},
     {200, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
    {27,
     "罠はかかっていない",
     Shown::kNothing,
     nullptr,
     0,
     {},
     {200, 200, 200},
     {40, 40, 40},
     {10000, 10000, 10000},
     {kOk, kOk, kOk},
     3},
};

// Plays every row twice, once for each fate, in the order the scene needs: set-up, TriggerTrap
// with its presentation, a key on the name, then the effect and the fate in one frame. The queue
// must be empty at the end, so a draw too few shows up even when the results agree.
TEST_F(TreasureSceneTest, TheTwentyEightTraps) {
  for (const TrapCase& c : kTrapCases) {
    // A fate of 1 opens the chest after the trap and 2 loses it.
    for (int fate : {1, 2}) {
      SCOPED_TRACE(std::string(traps::kTable[c.kind].name) + (fate == 1 ? " opened" : " lost"));
      // A fresh party each time: the save's.
      ASSERT_TRUE(LoadParty());
      // Sets a known black, because a flash stores the colour it found as its second colour and
      // the checks below compare against it.
      Graphics::Instance()->clearColour = 0xFF000000;
      MapObject* chest = dungeon->AddChest(chests::kRed);
      Random().QueueRawValues({100, 0, traps::kTable[c.kind].firstDraw});
      scene->Enter("DUNGEON", reinterpret_cast<std::intptr_t>(chest));
      Character* member = Member(0);
      // TriggerTrap is called without the menus, so the test sets what they would have left
      // behind: the current member, standing where the walk up ends.
      gs->party->currentMember = member;
      member->position.x = 240, member->position.y = 304;
      sounds.clear();
      // The star traps draw their number while the presentation is being built, the others only
      // when the effect is applied. Queued at the wrong time, a value would go to another draw.
      if (c.shown == Shown::kEater || c.shown == Shown::kGainer)
        for (std::int32_t v : c.draws) Random().QueueRawValues({v});
      scene->TriggerTrap();
      EXPECT_EQ(sounds, std::vector<std::string>{c.sound});
      EXPECT_EQ(States(), (std::vector<int>{TreasureScene::kTrapName}));
      EXPECT_EQ(TopText(), traps::kTable[c.kind].name);
      // The chest leaves the floor as soon as the trap goes off, before it is known whether it
      // opens or is lost.
      EXPECT_EQ(chest->active, 0);
      const auto& ordered = scene->actionManager->ordered;
      switch (c.shown) {
        case Shown::kNothing:
          EXPECT_TRUE(ordered.empty());
          break;
        case Shown::kPicture: {
          ASSERT_EQ(ordered.size(), 1u);
          auto* picture = dynamic_cast<TimedSpriteAction*>(ordered[0]);
          ASSERT_NE(picture, nullptr);
          EXPECT_EQ(picture->name, c.picture);
          EXPECT_EQ(picture->position[0], 240);
          // The picture appears 32 above the member's position.
          EXPECT_EQ(picture->position[1], 304 - 32);
          EXPECT_EQ(picture->layer, 3);
          break;
        }
        case Shown::kBlast:
        case Shown::kMpBlast: {
          ASSERT_EQ(ordered.size(), 2u);
          auto* blink = dynamic_cast<BlinkImageAction*>(ordered[0]);
          ASSERT_NE(blink, nullptr);
          const bool mp = c.shown == Shown::kMpBlast;
          EXPECT_EQ(blink->pictureA, mp ? "ＭＰ爆風小.png" : "爆風小.png");
          EXPECT_EQ(blink->pictureB, mp ? "ＭＰ爆風大.png" : "爆風大.png");
          // One blast point for each of the three members, because a bomb hits the whole party.
          EXPECT_EQ(blink->points.size(), 3u);
          auto* flash = dynamic_cast<ClearColorBlinkAction*>(ordered[1]);
          ASSERT_NE(flash, nullptr);
          EXPECT_EQ(flash->colourA, 0xFFB4B4B4u);
          break;
        }
        case Shown::kFlash: {
          ASSERT_EQ(ordered.size(), 1u);
          auto* flash = dynamic_cast<ClearColorBlinkAction*>(ordered[0]);
          ASSERT_NE(flash, nullptr);
          EXPECT_EQ(flash->colourA, c.flash);
          EXPECT_EQ(flash->colourB, 0xFF000000u) << "the colour before";
          break;
        }
        case Shown::kEater:
        case Shown::kGainer: {
          ASSERT_EQ(ordered.size(), 1u);
          auto* stars = dynamic_cast<WaypointSpriteAction*>(ordered[0]);
          ASSERT_NE(stars, nullptr);
          // WaypointSprite2Action is derived from WaypointSpriteAction, so the cast above accepts
          // both. Only this second cast tells the eater from the gainer.
          EXPECT_EQ(dynamic_cast<WaypointSprite2Action*>(stars) != nullptr, c.shown == Shown::kEater);
          EXPECT_EQ(stars->name, c.picture);
          EXPECT_EQ(stars->fixedPoint[0], 192);
          EXPECT_EQ(stars->fixedPoint[1], 240);
          break;
        }
        case Shown::kAlarm: {
          // The order in the queue counts: the screen flashes first and the member walks home
          // afterwards.
          ASSERT_EQ(ordered.size(), 2u);
          auto* flash = dynamic_cast<ClearColorBlinkAction*>(ordered[0]);
          ASSERT_NE(flash, nullptr);
          EXPECT_EQ(flash->colourA, c.flash);
          EXPECT_NE(dynamic_cast<CharacterPathAction*>(ordered[1]), nullptr) << "the member walks home";
          EXPECT_TRUE(scene->sprites.empty()) << "the chest is gone";
          EXPECT_EQ(scene->chestSprite, nullptr);
          break;
        }
      }
      Settle();
      // The stars are already changed once the presentation has played, before the key that leads
      // to the effect.
      EXPECT_EQ(member->GetInt("星の数"), c.stars);
      Decide();  // the name's window: a key goes on
      EXPECT_EQ(scene->TopState(), TreasureScene::kTrapEffect);
      if (c.shown != Shown::kEater && c.shown != Shown::kGainer)
        for (std::int32_t v : c.draws) Random().QueueRawValues({v});
      // Queued last because the fate is drawn after all of the effect's own values.
      Random().QueueRawValues({fate});
      Step();  // the continue: the effect and the fate
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Member(i)->GetInt("HP"), c.hp[i]) << "member " << i;
        EXPECT_EQ(Member(i)->GetInt("MP"), c.mp[i]) << "member " << i;
        EXPECT_EQ(Member(i)->GetInt("寿命"), c.life[i]) << "member " << i;
        EXPECT_EQ(Member(i)->GetString("状態"), c.status[i]) << "member " << i;
      }
      // After an alarm there is no chest sprite left to look at, so the pointer is tested first.
      if (scene->chestSprite) {
        EXPECT_EQ(scene->chestSprite->visible, 0);
      }
      // The alarm and the mode change neither open the chest nor lose it. Their windows close and
      // the fate value stays in the queue; it is removed here so that the final count of 0 holds
      // for every trap.
      const bool special = c.kind == traps::kAlarm || c.kind == traps::kModeChange;
      if (special) {
        EXPECT_TRUE(scene->windows.empty());
        EXPECT_EQ(Random().QueuedRawCount(), 1u) << "no fate drawn";
        Random().ClearQueuedRawValues();
      } else if (fate == 1) {
        EXPECT_EQ(States(), (std::vector<int>{TreasureScene::kItemShown}));
        EXPECT_EQ(TopText(), "薬草");
        EXPECT_EQ(scene->phase, TreasureScene::kDealtWith);
        // The last sound is the trap's own, since opening the chest plays it after the opening
        // sound.
        EXPECT_EQ(sounds.back(), c.sound) << "the opening plays the trap's sound again";
      } else {
        EXPECT_EQ(States(), (std::vector<int>{TreasureScene::kChestLost}));
        EXPECT_NE(dynamic_cast<DialogueEndWindow*>(scene->TopWindow()), nullptr);
        EXPECT_EQ(scene->phase, TreasureScene::kLeave);
        Decide();
        EXPECT_TRUE(scene->windows.empty());
      }
      EXPECT_EQ(Random().QueuedRawCount(), 0u);
      scene->Leave("DUNGEON");
      Random().ClearQueuedRawValues();
    }
  }
}

// A death adds 30 to the counter, capped at 3000: 100 becomes 130, while 2990 stops at 3000.
TEST_F(TreasureSceneTest, ADeathByATrapRaisesTheLimitWithinItsRange) {
  for (const auto& [before, after] : {std::pair{100, 130}, {2990, 3000}, {0, 30}}) {
    gs->party->SetCounter("LIM", before);
    EnterWithTrap(4);  // レーザービーム, 46..75 %
    // The damage is a share of the full HP and not of what is left: the lowest share, 46 % of 200,
    // is 92 and kills a member with 10 HP, whereas 46 % of 10 would not.
    Member(0)->SetInt("HP", 10);
    gs->party->currentMember = Member(0);
    Random().QueueRawValues({0});
    scene->ApplyTrapEffect();
    EXPECT_EQ(Member(0)->GetString("状態"), "死");
    EXPECT_EQ(gs->party->GetCounter("LIM"), after) << before;
    // The party is not reloaded between the cases, so the member is revived; the next death has to
    // start from a sound state to count again.
    Member(0)->SetString("状態", "正常");
    Random().ClearQueuedRawValues();
    scene->Leave("DUNGEON");
  }
}

TEST_F(TreasureSceneTest, StarsStayWithinZeroToTen) {
  struct Case {
    int kind;
    std::int32_t before, draw, after;
  };
  // Draw d = draw mod 5 + 1.
  const Case cases[] = {{24, 8, 4, 10}, {24, 10, 4, 10}, {24, 0, 0, 1}, {23, 0, 4, 0}, {23, 3, 0, 2}, {23, 5, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.before));
    EnterWithTrap(c.kind);
    Member(0)->SetInt("星の数", c.before);
    gs->party->currentMember = Member(0);
    Random().QueueRawValues({c.draw});
    scene->TriggerTrap();
    Settle();
    EXPECT_EQ(Member(0)->GetInt("星の数"), c.after);
    scene->Leave("DUNGEON");
  }
}

TEST_F(TreasureSceneTest, AModeChangeSetsBothModeCountersAndReturns) {
  EnterWithTrap(traps::kModeChange);
  gs->party->currentMember = Member(0);
  scene->TriggerTrap();
  Settle();
  // The key closes the name's window, and the next step runs the effect and leaves the scene
  // without windows.
  Decide();
  Step();
  ASSERT_TRUE(scene->windows.empty());
  // The door starts closed, so an open door afterwards can only be the scene's doing.
  ScreenDoor::Close();
  // The mode and its length are drawn in the final update and not by the effect, so the values are
  // queued only now. Draw 3 gives mode 3 + 1 = 4, which goes into two counters, and draw 7 gives
  // the length 28.
  Random().QueueRawValues({3, 7});  // mode 4; its length 21 + 7
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(gs->party->GetCounter("MO"), 4);
  EXPECT_EQ(gs->party->GetCounter("GMO"), 4);
  EXPECT_EQ(gs->party->GetCounter("MNK"), 28);
  EXPECT_EQ(ScreenDoor::state, 2) << "the door opens";
  EXPECT_EQ(scene->request.kind, SceneRequest::kPop);
}

// Runs on the real scene stack, because the alarm pushes a battle and must recognise its own
// return from it. The manager gets its own treasure scene and the fixture's is dropped.
TEST_F(TreasureSceneTest, TheAlarmsBattleIsAskedForOnceAndTheDroppedChestReturnsToTheFloor) {
  SceneManager* manager = SceneManager::Instance();
  auto* fight = new PoppingScene;
  manager->Register("FIGHT", fight);
  auto* treasure = new TreasureScene;
  manager->Register("TREASURE", treasure);
  scene.reset();
  manager->ChangeScene("DUNGEON", 0);
  MapObject* chest = dungeon->AddChest(chests::kYellow);
  Random().QueueRawValues({100, 0, traps::kTable[traps::kAlarm].firstDraw});
  // The push carries the chest pointer as its parameter; ProcessRequest then hands it to the
  // scene's Enter.
  dungeon->request.SetPush("TREASURE", 0, reinterpret_cast<std::intptr_t>(chest));
  manager->ProcessRequest();
  ASSERT_EQ(manager->Stack().front(), "TREASURE");
  EXPECT_EQ(treasure->chest, chest);
  gs->party->currentMember = Member(0);
  treasure->TriggerTrap();
  // Frames of the scene stack until the dungeon is on top again.
  auto frame = [&](bool decide) {
    FrameClock::Instance()->gameTime += 25;
    gs->input.frame = InputFrame{};
    gs->input.frame.buttons[0] = decide ? 1 : 0;
    // The top scene is looked up again every frame, since processing a request may have changed
    // the stack. A Tick that returns 0 leaves the stack alone.
    Scene* top = manager->Find(manager->Stack().front());
    if (top->Tick()) manager->ProcessRequest();
  };
  // A key is pressed on every tenth frame, so the trap's name is closed whenever it comes up,
  // without the test knowing the length of the animations. The bound of 200 frames, 5 seconds,
  // keeps a scene that hangs from looping forever.
  for (int i = 0; i < 200 && manager->Stack().front() == "TREASURE"; ++i) frame(i % 10 == 9);
  ASSERT_EQ(manager->Stack().front(), "FIGHT");
  EXPECT_EQ(gs->party->GetCounter("逃走不可"), 1);
  // The battle drops a chest and pops back to the treasure scene, which returns at once.
  frame(false);
  EXPECT_EQ(manager->Stack().front(), "TREASURE");
  // The treasure scene gets one frame after the battle and must pop in it. A second request for
  // the battle would leave three scenes on the stack and raise fight->entered to 2.
  frame(false);
  EXPECT_EQ(manager->Stack().size(), 1u);
  EXPECT_EQ(manager->Stack().front(), "DUNGEON");
  EXPECT_EQ(fight->entered, 1) << "one battle";
  EXPECT_EQ(chest->active, 0) << "the chest is gone";
}

// The parameter is an untyped integer, so the scene has to tell a chest of the dungeon from
// anything else before it uses it as one. Whatever is no chest is replaced by a yellow chest that
// the scene owns.
TEST_F(TreasureSceneTest, ATextParameterGetsAChestOfTheScenesOwnAndAPlainReturn) {
  SceneManager* manager = SceneManager::Instance();
  auto* town = new PoppingScene;
  manager->Register("TOWN", town);
  auto* treasure = new TreasureScene;
  manager->Register("TREASURE", treasure);
  scene.reset();
  manager->ChangeScene("TOWN", 0);
  const std::string area = "町";
  // The address of a std::string, not of a MapObject. Treating it as a chest would read or write
  // inside the string, and for that reason the text is compared again further down.
  town->request.SetPush("TREASURE", 0, reinterpret_cast<std::intptr_t>(&area));
  Random().QueueRawValues({100, 0, 0});
  // The push is processed inside the capture, because the message is printed while the scene is
  // being entered.
  const std::string printed = testsupport::PrintedDiagnostics([&] { manager->ProcessRequest(); });
  EXPECT_NE(printed.find("not a chest"), std::string::npos) << printed;
  ASSERT_NE(treasure->chest, nullptr);
  EXPECT_EQ(treasure->chest, treasure->ownChest.get());
  EXPECT_EQ(treasure->chest->kind, chests::kYellow);
  EXPECT_EQ(treasure->chestSprite->name, "宝箱２.png");
  EXPECT_EQ(area, "町");
  // A chest of the dungeon's that is no chest (stairs) counts as none too.
  MapObject* stairs = dungeon->AddChest(1);
  // This is a real map object of the dungeon, but its kind is not a chest's, so being found among
  // the map objects is not enough.
  treasure->Enter("TOWN", reinterpret_cast<std::intptr_t>(stairs));
  EXPECT_EQ(treasure->chest, treasure->ownChest.get());
  // Leaving pops back to the town: there is no dungeon below.
  gs->input.frame = InputFrame{};
  gs->input.frame.buttons[1] = 1;
  // The cancel closes the menu in this update; the following Tick, without keys, reports the end
  // of the scene.
  treasure->Update(&gs->input.frame);
  gs->input.frame = InputFrame{};
  EXPECT_EQ(treasure->Tick(), 1);
  manager->ProcessRequest();
  EXPECT_EQ(manager->Stack().size(), 1u);
  EXPECT_EQ(manager->Stack().front(), "TOWN");
  // The stairs were refused as a chest, so leaving must not have touched them.
  EXPECT_EQ(stairs->active, 1);
}

TEST_F(TreasureSceneTest, TheChestShakeOffsetsByTheFramePattern) {
  SpriteAction sprite;
  sprite.Setup(SpriteAction::kAtlas, "宝箱１.png", 100, 50, 1, 0xFFFFFFFF);
  PositionJitterAction shake;
  shake.Setup(&sprite, 2);
  EXPECT_EQ(shake.owner, nullptr);
  // The offsets are counted from the starting position and do not add up: frame 2 stands at 102
  // and frame 6 at 98. The pattern ends on 0, so after frame 16, the one that returns 1, the
  // sprite is back at exactly 100.
  const int expected[] = {1, 2, 1, 0, -1, -2, -1, 0};
  for (int f = 1; f <= 16; ++f) {
    EXPECT_EQ(shake.Update(), f == 16 ? 1 : 0) << f;
    EXPECT_EQ(sprite.position[0], 100 + expected[(f - 1) % 8]) << f;
    EXPECT_EQ(sprite.position[1], 50);
  }
}

}  // namespace
