// The walk towards a battle on a test field: for each due encounter the request posted, what
// is queued on which action manager, the flags and counters; the notices by kind and steps
// left; the mode change played out step by step behind the door.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/RecordTable.h"
#include "tests/field/FieldFixture.h"

namespace {

using fieldtest::FieldFixture;

template <typename T>
int CountOf(const ActionManager::Queue& queue) {
  int n = 0;
  for (Action* a : queue) n += dynamic_cast<T*>(a) != nullptr;
  return n;
}

class EncounterSequenceTest : public FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    gs->random->ClearQueuedRawValues();
    gs->random->fixedValue = 0;
    for (const char* key : {"EH", "YE", "RE", "GMO", "MO", "BO", "TF", "RH", "MC", "MNK"}) party_.SetCounter(key, 0);
    party_.SetCounter("LIM", 1000);
    party_.SetCounter("逃走不可", 1);
    gs->flags[3] = 0;
  }
  void TearDown() override {
    gs->random->ClearQueuedRawValues();
    gs->random->fixedValue = -1;
    FieldFixture::TearDown();
  }
  std::int32_t Get(const char* key) { return party_.GetCounter(key); }
  void Set(const char* key, std::int32_t v) { party_.SetCounter(key, v); }
  ActionManager::Queue& Walk() { return field.encounterActions->ordered; }
  ActionManager::Queue& Still() { return field.fieldActions->ordered; }
  void Fresh() {
    field.encounterActions->Clear();
    field.fieldActions->Clear();
    field.requestArmed = 0;
    field.request = SceneRequest();
    field.fightsSinceModeChange = 3;
    Set("逃走不可", 1);
  }
};

TEST_F(EncounterSequenceTest, WhatADueEncounterBrings) {
  struct Case {
    const char* what;
    int kind, result, mode, boss;
    const char* target;  // null: no request
    int walkActions, stillActions;
    int noEscape, fights;
  };
  const Case cases[] = {
      // The caption door closes before a plain battle of kinds 7 and 11; no capture for them.
      {"kind 7", 7, 7, 0, 0, "FIGHT", 3, 0, 0, 4},
      {"kind 11", 11, 5, 0, 0, "FIGHT", 3, 0, 0, 4},
      {"plain", 1, 5, 0, 0, "FIGHT", 0, 0, 0, 4},
      // The star entries go straight to the star battle, whatever the result class.
      {"star entry", 16, 3, 0, 1, "FIGHTSTAR", 0, 2, 1, 3},
      {"star entry 18", 18, 7, 2, 0, "FIGHTSTAR", 0, 2, 1, 3},
      {"star count", 20, 3, 0, 1, "FIGHTSTAR", 2, 0, 1, 3},
      // The demon-king intro wins over the mode and the named boss.
      {"intro", 0, 3, 4, 1, "BOSSINTRO", 2, 0, 1, 3},
      {"intro mode 0 boss", 2, 3, 0, 1, "BOSSINTRO", 2, 0, 1, 3},
      // A named boss only in the ordinary mode; the escape ban stays as it was.
      {"named boss", 0, 5, 0, 1, "FIGHTBOSS", 2, 0, 1, 3},
      {"no boss in mode 1", 0, 5, 1, 1, "FIGHT", 0, 0, 0, 4},
      {"mach 4", 3, 5, 4, 0, "MACHMODE", 0, 0, 0, 3},
      {"mach 5 kind 7", 7, 7, 5, 0, "MACHMODE", 3, 0, 0, 3},
      // A mode change posts nothing: door, music stop, waits, the counter, door and music.
      {"mode change", 0, 2, 0, 0, nullptr, 7, 0, 1, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    Set("EH", 0);
    Set("YE", c.kind);
    Set("RE", c.result);
    Set("GMO", c.mode);
    Set("MO", 3);
    Set("BO", c.boss);
    field.RunEncounter();
    EXPECT_EQ(field.requestArmed, c.target ? 1 : 0) << c.what;
    if (c.target) {
      EXPECT_EQ(field.request.target, c.target) << c.what;
      EXPECT_EQ(field.request.param, 0) << c.what;
    }
    EXPECT_EQ(static_cast<int>(Walk().size()), c.walkActions) << c.what;
    EXPECT_EQ(static_cast<int>(Still().size()), c.stillActions) << c.what;
    EXPECT_EQ(Get("逃走不可"), c.noEscape) << c.what;
    EXPECT_EQ(field.fightsSinceModeChange, c.fights) << c.what;
    EXPECT_EQ(gs->flags[3], 0) << c.what << ": no frame was captured without a GPU";
  }
}

TEST_F(EncounterSequenceTest, CaptionsStarsAndRedrawsOfADueEncounter) {
  Fresh();
  Set("YE", 7);
  Set("RE", 7);
  field.RunEncounter();
  ASSERT_EQ(CountOf<DoorCaptionAction>(Walk()), 1);
  for (Action* a : Walk())
    if (dynamic_cast<DoorCaptionAction*>(a)) {
      EXPECT_EQ(a->name, "背景５.png");
    }
  EXPECT_EQ(CountOf<DoorAction>(Walk()), 1);
  EXPECT_EQ(CountOf<WaitAction>(Walk()), 1);

  // The star entry: a door closing beside the queue (its cut-in pattern takes four draws) and
  // the roulette from NextRaw % 4.
  Fresh();
  Set("YE", 17);
  gs->random->QueueRawValues({0, 0, 0, 0, 7});
  field.RunEncounter();
  ASSERT_EQ(CountOf<CutInRouletteAction>(Still()), 1);
  for (Action* a : Still()) {
    if (auto* roulette = dynamic_cast<CutInRouletteAction*>(a)) {
      EXPECT_EQ(roulette->step, 3);
    }
    if (dynamic_cast<DoorAction*>(a)) {
      EXPECT_EQ(a->blocking, 0);
    }
  }

  // Kinds 19..21 draw the star count first: "SS" 1..7.
  Fresh();
  Set("YE", 21);
  gs->random->QueueRawValues({13});
  field.RunEncounter();
  EXPECT_EQ(Get("SS"), 7);

  // Kinds 22 and 23 draw the next encounter first and go on with its result class: X 2001..5000
  // in the ordinary mode is the demon-king intro.
  Fresh();
  Set("YE", 22);
  Set("RE", 7);
  gs->random->QueueRawValues({5, 2999, 0, 0});
  field.RunEncounter();
  EXPECT_EQ(Get("RE"), 3);
  EXPECT_EQ(field.request.target, "BOSSINTRO");
}

// The new mode waits behind the closed door: "GMO" keeps the old mode until the counter
// action at step 3 gives it "MO" as the new draw left it.
TEST_F(EncounterSequenceTest, TheModeChangesBehindTheDoor) {
  struct Case {
    const char* what;
    int before, next;
    std::vector<std::int32_t> raws;  // after the closing door's four pattern draws: MNK, then the new draw
    int after, mach, length;
  };
  const std::vector<Case> cases = {
      // Mach mode: "MC" 50 at once, "MNK" 21..50 (here 21 + 5).
      {"to mach", 0, 4, {5, 0}, 4, 50, 26},
      {"to super star", 2, 1, {0}, 1, 0, 3},
      // A change to the ordinary mode whose own draw is again a mode change (to 4): the
      // counter action gives 4, while "MC" and "MNK" followed the mode 0 of the change.
      {"to ordinary, drawn again", 1, 0, {5, 1500, 9, 0, 0}, 4, 0, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    Set("GMO", c.before);
    Set("MO", c.next);
    Set("RE", 2);
    Set("MC", 0);
    Set("EH", 0);
    Set("YE", 0);
    gs->random->QueueRawValues({0, 0, 0, 0});
    for (std::int32_t v : c.raws) gs->random->QueueRawValues({v});
    field.RunEncounter();
    EXPECT_EQ(field.requestArmed, 0) << c.what;
    EXPECT_EQ(Get("GMO"), c.before) << c.what << ": the old mode until the counter step";
    EXPECT_EQ(Get("MC"), c.mach) << c.what;
    EXPECT_EQ(Get("MNK"), c.length) << c.what;
    EXPECT_EQ(field.fightsSinceModeChange, 0) << c.what;
    EXPECT_EQ(gs->random->QueuedRawCount(), 0u) << c.what;
    // Step 2 closes the door and waits 2000 ms; the counter action runs at step 3.
    std::uint32_t changedAt = 0;
    const std::uint32_t start = FrameClock::Instance()->gameTime;
    for (int frame = 0; frame < 200 && !field.encounterActions->IsFinished(); ++frame) {
      FrameClock::Instance()->gameTime += 25;
      field.encounterActions->Update();
      if (!changedAt && Get("GMO") != c.before) changedAt = FrameClock::Instance()->gameTime - start;
    }
    EXPECT_TRUE(field.encounterActions->IsFinished()) << c.what;
    EXPECT_EQ(Get("GMO"), c.after) << c.what;
    if (c.after != c.before) {
      EXPECT_GE(changedAt, 2000u) << c.what << ": behind the closed door, after the wait";
    }
  }
}

// E = 21, 14 and 7 bring the notices of the kind's row; other steps none.
TEST_F(EncounterSequenceTest, NoticesByKindAndStepsLeft) {
  struct Case {
    int kind, steps;
    int shakes, starFlashes, stars, demons;
  };
  const Case cases[] = {
      {1, 7, 4, 0, 0, 0},   {1, 14, 0, 0, 0, 0}, {16, 7, 4, 0, 0, 0}, {22, 7, 4, 0, 0, 0}, {2, 14, 4, 0, 0, 0},
      {23, 21, 0, 0, 0, 0}, {3, 21, 4, 0, 0, 0}, {21, 7, 4, 0, 0, 0}, {4, 7, 0, 1, 1, 0},  {4, 14, 0, 0, 0, 0},
      {5, 14, 0, 1, 1, 0},  {5, 7, 0, 1, 6, 0},  {6, 21, 0, 1, 1, 0}, {7, 14, 0, 1, 6, 0}, {7, 7, 0, 1, 25, 0},
      {8, 7, 0, 1, 0, 1},   {8, 14, 0, 0, 0, 0}, {9, 14, 0, 1, 0, 1}, {9, 7, 0, 1, 0, 3},  {10, 21, 0, 1, 0, 1},
      {11, 14, 0, 1, 0, 3}, {11, 7, 0, 1, 0, 5}, {12, 7, 0, 0, 0, 0}, {0, 7, 0, 0, 0, 0},  {68, 7, 0, 0, 0, 0},
      {3, 8, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    Set("EH", c.steps);
    Set("YE", c.kind);
    field.RunEncounter();
    const std::string what = std::to_string(c.kind) + " at " + std::to_string(c.steps);
    EXPECT_EQ(CountOf<DoorPanelShakeAction>(Walk()), c.shakes) << what;
    EXPECT_EQ(CountOf<StarNoticeFlashAction>(Walk()), c.starFlashes) << what;
    EXPECT_EQ(CountOf<ParticleTrailAction>(Walk()), c.stars) << what;
    EXPECT_EQ(CountOf<WobbleSpriteAction>(Walk()), c.demons) << what;
    EXPECT_TRUE(Still().empty()) << what;
    EXPECT_EQ(field.requestArmed, 0) << what;
  }
  // The rattle's amplitude by the row: 1.25, 2.5, 5.0 for kind 3 at 21, 14, 7.
  const std::pair<int, float> amplitudes[] = {{21, 1.25f}, {14, 2.5f}, {7, 5.0f}};
  for (const auto& [steps, amplitude] : amplitudes) {
    Fresh();
    Set("EH", steps);
    Set("YE", 3);
    field.RunEncounter();
    for (Action* a : Walk())
      if (auto* shake = dynamic_cast<DoorPanelShakeAction*>(a)) {
        EXPECT_EQ(shake->amplitude, amplitude) << steps;
      }
  }
}

TEST_F(EncounterSequenceTest, DoorFlashAndThunderOnTheWalk) {
  // The door flash only where "TF" is the steps left and above 4.
  const std::pair<int, int> flashes[] = {{30, 1}, {5, 1}, {4, 0}, {3, 0}};
  for (const auto& [steps, expected] : flashes) {
    Fresh();
    Set("EH", steps);
    Set("TF", steps);
    field.RunEncounter();
    EXPECT_EQ(CountOf<DoorBlinkAction>(Still()), expected) << steps;
    EXPECT_EQ(CountOf<PlaySoundAction>(Still()), expected) << steps;
  }
  Fresh();
  Set("EH", 30);
  Set("TF", 29);
  field.RunEncounter();
  EXPECT_TRUE(Still().empty());

  // Without the record "雷大" the thunder shows nothing and stops nothing.
  Fresh();
  Set("EH", 9);
  Set("RH", 9);
  Set("YE", 13);
  Set("TF", 9);
  field.RunEncounter();
  EXPECT_EQ(CountOf<SheetAnimationAction>(Still()), 0);
  EXPECT_EQ(CountOf<DoorBlinkAction>(Still()), 1) << "the door flash still comes";

  if (!gs->settings) gs->settings = std::make_unique<RecordTable>();
  gs->settings->LoadText(
      "<ROOT><雷大 画像=\"雷.png\" アニメーション枚数=\"4\" x=\"64\" y=\"128\" w=\"4\" "
      "倍率=\"200\" 効果音=\"ドン\"/></ROOT>",
      "setting.xml");
  ASSERT_NE(gs->settings->Find("雷大"), nullptr);
  const std::pair<int, int> thunders[] = {{12, 1}, {13, 3}, {14, 5}, {15, 10}, {11, 0}, {16, 0}};
  for (const auto& [kind, count] : thunders) {
    Fresh();
    Set("EH", 9);
    Set("RH", 9);
    Set("TF", 0);
    Set("YE", kind);
    field.RunEncounter();
    EXPECT_EQ(CountOf<SheetAnimationAction>(Still()), count) << kind;
    EXPECT_EQ(CountOf<PlaySoundAction>(Still()), count) << kind;
  }
  // Three thunders: sheets at steps 2, 4, 6 and their sounds at 3, 5, 7, each sheet beside
  // the queue and inside the screen by half its cell.
  Fresh();
  Set("EH", 9);
  Set("RH", 9);
  Set("YE", 13);
  gs->random->QueueRawValues({0, 0, 1000, 1000, 575, 351});
  const std::uint32_t now = GameTime();
  field.RunEncounter();
  std::vector<std::uint32_t> sheetSteps, soundSteps;
  std::vector<float> xs, ys;
  for (Action* a : Still()) {
    if (auto* sheet = dynamic_cast<SheetAnimationAction*>(a)) {
      sheetSteps.push_back(a->startTime - now);
      xs.push_back(sheet->position[0]);
      ys.push_back(sheet->position[1]);
      EXPECT_EQ(a->blocking, 0);
    }
    if (dynamic_cast<PlaySoundAction*>(a)) soundSteps.push_back(a->startTime - now);
  }
  EXPECT_EQ(sheetSteps, (std::vector<std::uint32_t>{2, 4, 6}));
  EXPECT_EQ(soundSteps, (std::vector<std::uint32_t>{3, 5, 7}));
  EXPECT_EQ(xs, (std::vector<float>{32, 32 + 1000 % 576, 32 + 575}));
  EXPECT_EQ(ys, (std::vector<float>{64, 64 + 1000 % 352, 64 + 351}));
}

TEST_F(EncounterSequenceTest, ModeMusicNames) {
  const std::pair<int, const char*> names[] = {{0, "通常"},
                                               {1, "超スターチャンスモード"},
                                               {2, "スターチャンスモード"},
                                               {3, "魔王モード"},
                                               {4, "マッハモード"},
                                               {5, "マッハモード"},
                                               {6, "流星群モード"},
                                               {7, ""},
                                               {8, ""}};
  for (const auto& [mode, name] : names) {
    Set("GMO", mode);
    Set("RT", 0);
    EXPECT_EQ(FieldScene::ModeMusicName(), name) << mode;
    Set("RT", 2);
    EXPECT_EQ(FieldScene::ModeMusicName(), "スターラッシュモード") << mode;
  }
  Set("RT", 0);
}

}  // namespace
