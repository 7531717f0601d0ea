// The timeline builders: each queues its action class at the game clock plus its step (or
// one later), blocking or not, and returns the step the next call starts from.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/RecordTable.h"
#include "tests/battle/BattleFixture.h"
#include "ui/WindowActions.h"
#include "ui/windows/BattleWindows.h"

namespace {

using battletest::BattleTest;

// Calls the fight scene's builders directly and inspects the actions they leave in the action
// manager's queues. Apart from one test that steps the manager with Update, nothing is run, so the
// checks see each action as it was queued. Every test starts from the same set-up: one member as
// the acting unit and one enemy as the target. The first test takes the builders one by one from a
// table, and the later ones cover those that queue several actions or whose result depends on what
// is already queued. Tests that call more than one group of builders clear the manager in between,
// because sizes and indexes are counted from an empty queue.
class TimelineBuildersTest : public BattleTest {
 protected:
  // The base set-up has to come first, since the lines below already use the fight. Acting and
  // target unit are set because builders such as ScheduleActorCharge and ScheduleTargetMirrored
  // get no unit argument.
  void SetUp() override {
    BattleTest::SetUp();
    Prepare();
    member = AddMember("一");
    enemy = AddEnemy("敵");
    fight->actingUnit = member;
    fight->targetUnit = enemy;
  }
  // Read afresh at each call. The expected start times hold because no test moves the clock
  // between queueing an action and comparing its startTime.
  std::uint32_t Now() const { return FrameClock::Instance()->gameTime; }
  Character* member = nullptr;
  Enemy* enemy = nullptr;
};

// Not zero, so a builder that dropped its step would start at Now() instead of Now() + 3, and the
// possible results 3, 4 and -1 stay distinct.
constexpr int kStep = 3;

// Each row calls one builder on an empty queue and compares the last action queued with the row. A
// new single-action builder needs only a row here.
TEST_F(TimelineBuildersTest, EachBuilderQueuesItsClassAtItsKeyAndReturnsTheNextStep) {
  struct Case {
    const char* builder;
    // One signature for every builder: static ones are handed the action manager, members are
    // called on the scene, and lambdas around builders without a result return -1 themselves.
    std::function<int(FightScene&, Character*, Character*)> call;  // returns the builder's result or -1
    // A reference is enough because type_info objects live as long as the program. It makes Case
    // unassignable, but the vector only needs to copy-construct it.
    const std::type_info& type;
    // Added to the step and the clock: ScheduleInfoMessage has 1 here, so its action starts at
    // Now() + 4, while ScheduleInfoWait has 0 and starts at Now() + 3.
    int keyOffset;  // from the step
    int blocking;
    // Independent of keyOffset: ScheduleInfoMessage starts one step later and also returns 4,
    // whereas ScheduleWait starts at step 3 and returns 4.
    int result;  // -1: returns nothing
  };
  // This array and the next are captured by reference, so the table must not outlive the function.
  const float point[3] = {100, 200, 4.0f};
  const float rect[4] = {536, 128, 192, 240};
  // Static so that the lambda without captures can name it. The four entries match the count of 4
  // passed along with it.
  static const int frames[4] = {2, 0, 2, 0};
  const std::vector<Case> cases = {
      {"ScheduleCutInReset",
       [](FightScene& f, Character*, Character*) { return FightScene::ScheduleCutInReset(f.actions.get(), kStep); },
       typeid(ClearCutInAction), 0, 1, kStep},
      {"ScheduleFrameSequence",
       [](FightScene& f, Character* m, Character*) {
         return FightScene::ScheduleFrameSequence(f.actions.get(), kStep, m, frames, 4, 250);
       },
       typeid(FrameSequenceAction), 0, 1, kStep + 1},
      {"ScheduleInfoMessage", [](FightScene& f, Character*, Character*) { return f.ScheduleInfoMessage(kStep, "x"); },
       typeid(InfoWindowAction), 1, 1, kStep + 1},
      {"ScheduleInfoWait", [](FightScene& f, Character*, Character*) { return f.ScheduleInfoWait(kStep, "x"); },
       typeid(InfoWindowWaitAction), 0, 1, kStep},
      {"ScheduleInfoNotice", [](FightScene& f, Character*, Character*) { return f.ScheduleInfoNotice(kStep, "x"); },
       typeid(InfoWindowAction), 0, 0, kStep},
      {"ScheduleWindowVisible",
       [](FightScene& f, Character*, Character*) { return f.ScheduleWindowVisible(kStep, nullptr, 1); },
       typeid(SetWindowVisibleAction), 0, 1, kStep},
      {"SchedulePopupNumber",
       [](FightScene& f, Character*, Character*) {
         const float at[2] = {1, 2};
         f.SchedulePopupNumber(kStep, 12, at, 0xff0000, nullptr);
         return -1;
       },
       typeid(DamagePopupAction), 0, 1, -1},
      {"SchedulePopupNumberOrZero",
       [](FightScene& f, Character*, Character*) {
         const float at[2] = {1, 2};
         f.SchedulePopupNumberOrZero(kStep, 12, at, 0xff0000, nullptr);
         return -1;
       },
       typeid(NumberPopupAction), 0, 1, -1},
      {"ScheduleWait", [](FightScene& f, Character*, Character*) { return f.ScheduleWait(kStep, 100); },
       typeid(WaitAction), 0, 1, kStep + 1},
      {"ScheduleShakeFlash", [](FightScene& f, Character* m, Character*) { return f.ScheduleShakeFlash(kStep, {m}); },
       typeid(ShakeFlashAction), 0, 0, kStep},
      {"SchedulePressButtonPrompt",
       [](FightScene& f, Character*, Character*) {
         return f.SchedulePressButtonPrompt(kStep, "ボタンを押せ！.png", nullptr);
       },
       typeid(PromptSpriteAction), 0, 1, kStep + 1},
      {"ScheduleSound", [](FightScene& f, Character*, Character*) { return f.ScheduleSound(kStep, "決定"); },
       typeid(PlaySoundAction), 0, 1, kStep + 1},
      {"ScheduleActorDown", [](FightScene& f, Character*, Character*) { return f.ScheduleActorDown(kStep, 1); },
       typeid(SetFallenFlagAction), 0, 1, kStep + 1},
      {"ScheduleActorDownGrey", [](FightScene& f, Character*, Character*) { return f.ScheduleActorDownGrey(kStep, 1); },
       typeid(GreyOutAction), 0, 1, kStep + 1},
      {"ScheduleTargetMirrored",
       [](FightScene& f, Character*, Character*) { return f.ScheduleTargetMirrored(kStep, 1); },
       typeid(SetMirrorFlagAction), 0, 1, kStep + 1},
      {"ScheduleUnitMirrored",
       [](FightScene& f, Character* m, Character*) {
         f.ScheduleUnitMirrored(kStep, m, 1);
         return -1;
       },
       typeid(SetMirrorFlagAction), 0, 1, -1},
      {"ScheduleShowPicture",
       [&](FightScene& f, Character*, Character*) { return f.ScheduleShowPicture(kStep, "star.png", point, 500); },
       typeid(TimedSpriteAction), 0, 1, kStep},
      {"ScheduleTargetJitter",
       [](FightScene& f, Character*, Character*) { return f.ScheduleTargetJitter(kStep, 0, 1.0f); },
       typeid(JitterAction), 0, 1, kStep},
      {"ScheduleSetUnitPosition",
       [&](FightScene& f, Character* m, Character*) {
         f.ScheduleSetUnitPosition(kStep, m, point);
         return -1;
       },
       typeid(SetPositionAction), 0, 1, -1},
      {"ScheduleOffsetUnitPosition",
       [&](FightScene& f, Character* m, Character*) {
         f.ScheduleOffsetUnitPosition(kStep, m, point);
         return -1;
       },
       typeid(OffsetPositionAction), 0, 1, -1},
      {"ScheduleMoveUnit",
       [&](FightScene& f, Character* m, Character*) { return f.ScheduleMoveUnit(kStep, m, point, point); },
       typeid(CharacterPathAction), 0, 1, kStep + 1},
      {"ScheduleUnitPath", [&](FightScene& f, Character* m, Character*) { return f.ScheduleUnitPath(kStep, m, point); },
       typeid(CharacterMoveAction), 0, 1, kStep + 1},
      {"ScheduleUnitPathRelative",
       [&](FightScene& f, Character* m, Character*) { return f.ScheduleUnitPathRelative(kStep, m, point); },
       typeid(CharacterMove2Action), 0, 1, kStep + 1},
      {"ScheduleActorCharge", [](FightScene& f, Character*, Character*) { return f.ScheduleActorCharge(kStep); },
       typeid(CharacterPathAction), 0, 1, kStep + 1},
      {"ScheduleActorBeside",
       [](FightScene& f, Character*, Character* e) { return f.ScheduleActorBeside(kStep, e, 1.0f); },
       typeid(CharacterMoveAction), 0, 1, kStep + 1},
      {"ScheduleActorJump",
       [&](FightScene& f, Character*, Character*) { return f.ScheduleActorJump(kStep, rect, 0, 1024, 4.0f); },
       typeid(CharacterCurveAction), 0, 1, kStep + 1},
      {"ScheduleMoveHome", [](FightScene& f, Character* m, Character*) { return f.ScheduleMoveHome(kStep, m, 4.0f); },
       typeid(CharacterMoveAction), 0, 1, kStep + 1},
      {"ScheduleSprite",
       [](FightScene& f, Character*, Character*) { return f.ScheduleSprite(kStep, 1, 2, 3, 0, 8, "star.png"); },
       typeid(SpriteAction), 0, 0, kStep + 1},
      {"ScheduleKeepCount", [](FightScene& f, Character* m, Character*) { return f.ScheduleKeepCount(kStep, m, 1); },
       typeid(SetMarkWordAction), 0, 1, kStep + 1},
      {"ScheduleRemoveAction",
       [](FightScene& f, Character*, Character*) {
         f.ScheduleRemoveAction(kStep, nullptr);
         return -1;
       },
       typeid(RemoveActionAction), 0, 1, -1},
      {"ScheduleStatusEffect",
       [](FightScene& f, Character* m, Character*) {
         f.ScheduleStatusEffect(kStep, m, "毒");
         return -1;
       },
       typeid(StatusEffectAction), 1, 1, -1},
  };
  for (const Case& c : cases) {
    // Without this, back() could return an action of the previous row when a builder queues
    // nothing, and the emptiness check would not notice.
    fight->actions->Clear();
    const int result = c.call(*fight, member, enemy);
    EXPECT_EQ(result, c.result) << c.builder;
    // Has to stop the test, because back() on an empty container is undefined.
    ASSERT_FALSE(fight->actions->ordered.empty()) << c.builder;
    Action* a = fight->actions->ordered.back();
    // Compares the exact dynamic type, so a class derived from the expected one fails too, which a
    // dynamic_cast would let through.
    EXPECT_EQ(typeid(*a), c.type) << c.builder;
    EXPECT_EQ(a->startTime, Now() + kStep + c.keyOffset) << c.builder;
    EXPECT_EQ(a->blocking, c.blocking) << c.builder;
  }
}

// Builders that queue more than one action, or use another queue. The parts are checked by index,
// so their order in the queue is part of what is tested.
TEST_F(TimelineBuildersTest, PairsAndListsQueueEveryPart) {
  ActionManager* m = fight->actions.get();
  // Two actions are queued, yet the step comes back unchanged, so the next call shares it.
  EXPECT_EQ(FightScene::ScheduleDoorFlashNotice(m, kStep), kStep);
  ASSERT_EQ(m->ordered.size(), 2u);
  EXPECT_NE(dynamic_cast<PlaySoundAction*>(m->ordered[0]), nullptr);
  EXPECT_NE(dynamic_cast<DoorBlinkAction*>(m->ordered[1]), nullptr);
  EXPECT_EQ(m->ordered[1]->params[0], 100);
  m->Clear();

  // The sound stop takes the second ordered queue.
  EXPECT_EQ(FightScene::ScheduleSoundStop(m, kStep, "オーラ"), kStep + 1);
  // Looking at the first queue alone would suggest that nothing was scheduled. The stop itself
  // keeps step 3, although the builder returns 4.
  EXPECT_TRUE(m->ordered.empty());
  ASSERT_EQ(m->ordered2.size(), 1u);
  EXPECT_EQ(m->ordered2[0]->startTime, Now() + kStep);
  m->Clear();

  // Shake and flash, then at the next step the removal that ends it.
  EXPECT_EQ(fight->ScheduleShakeFlashBurst(kStep, {member, enemy}), kStep + 1);
  ASSERT_EQ(m->ordered.size(), 3u);
  EXPECT_NE(dynamic_cast<RemoveActionAction*>(m->ordered[2]), nullptr);
  // The removal's key, step 4, is also the step returned, so whatever is scheduled next shares the
  // removal's start time.
  EXPECT_EQ(m->ordered[2]->startTime, Now() + kStep + 1);
  m->Clear();

  // A sprite at the step and its path one later.
  const float from[2] = {0, 0}, to[2] = {100, 0};
  // The sprite takes step 3 and its path step 4, so the next free step is 5.
  EXPECT_EQ(fight->ScheduleSpriteMove(kStep, from, to, "star.png", nullptr), kStep + 2);
  ASSERT_EQ(m->ordered.size(), 2u);
  EXPECT_EQ(m->ordered[0]->blocking, 0);
  EXPECT_EQ(static_cast<SpriteAction*>(m->ordered[0])->layer, 0);
  EXPECT_NE(dynamic_cast<SpritePathAction*>(m->ordered[1]), nullptr);
  EXPECT_EQ(m->ordered[1]->startTime, Now() + kStep + 1);
  m->Clear();

  // One mover per member for the step-out and the party shift, none returned.
  AddMember("二");
  fight->ScheduleActorStepOut(kStep);
  // The party now holds two members, which gives two movers. The queue is not cleared before the
  // party shift, so that call brings the total to four.
  EXPECT_EQ(m->ordered.size(), 2u);
  fight->SchedulePartyShift(kStep, 2.0f, 1);
  EXPECT_EQ(m->ordered.size(), 4u);
  m->Clear();

  // A sticky sprite is made, listed and kept out of the queues.
  Action* sticky = fight->AddStickySprite("１.png", 192, 240);
  EXPECT_TRUE(m->ordered.empty());
  ASSERT_EQ(fight->stickySprites.size(), 1u);
  EXPECT_EQ(fight->stickySprites[0], sticky);
  EXPECT_EQ(sticky->keepCount, 1);
  EXPECT_EQ(static_cast<SpriteAction*>(sticky)->layer, 6);
  EXPECT_EQ(static_cast<SpriteAction*>(sticky)->drawFlags, 8);
  // The test frees the sprite itself and then empties the list, so that no pointer to the deleted
  // action stays in the scene.
  delete sticky;
  fight->stickySprites.clear();
}

// A value of zero or less leaves the digit list empty, and EmptyPicture names what stands in for
// it: the given name if there is one, otherwise MISS.png or, from the OrZero builder, num0000.png.
TEST_F(TimelineBuildersTest, PopupsShowMissZeroOrTheNamedPicture) {
  const float at[2] = {96, 240};
  struct Case {
    bool orZero;
    int value;
    const char* name;
    const char* empty;
    // One entry per decimal digit: 305 gives 3. EmptyPicture still answers MISS.png in that row,
    // so it is the digit list that tells a number from a miss.
    std::size_t digits;
  } cases[] = {
      {false, 0, nullptr, "MISS.png", 0},   {false, -4, nullptr, "MISS.png", 0},  {false, 0, "miss.png", "miss.png", 0},
      {true, 0, nullptr, "num0000.png", 0}, {false, 305, nullptr, "MISS.png", 3},
  };
  for (const Case& c : cases) {
    fight->actions->Clear();
    if (c.orZero)
      fight->SchedulePopupNumberOrZero(1, c.value, at, 0xff0000, c.name);
    else
      fight->SchedulePopupNumber(1, c.value, at, 0xff0000, c.name);
    // Cast to the common base, because the two builders queue different classes, DamagePopupAction
    // and NumberPopupAction.
    auto* popup = dynamic_cast<NumberPopupBase*>(fight->actions->ordered.back());
    ASSERT_NE(popup, nullptr);
    EXPECT_STREQ(popup->EmptyPicture(), c.empty) << c.value;
    EXPECT_EQ(popup->digits.size(), c.digits) << c.value;
    EXPECT_EQ(popup->colour, 0xff0000u);
  }
}

// The height of a new window depends on what is already queued, so the order of the calls and the
// Clear between the two halves matter.
TEST_F(TimelineBuildersTest, InformationWindowsStackDownwards) {
  fight->ScheduleInfoMessage(0, "一");
  fight->ScheduleInfoMessage(0, "二");
  fight->ScheduleInfoMessage(0, "三");
  ASSERT_EQ(fight->actions->ordered.size(), 3u);
  // Each queued message adds 32 px: with two ahead of it, the third is at 2 x 32 = 64.
  EXPECT_EQ(fight->actions->ordered[2]->position[1], 64.0f) << "two already queued: 64 px lower";
  fight->actions->Clear();
  // Notices alternate between the top and 32 px lower while others run.
  fight->ScheduleInfoNotice(0, "一");
  // The first notice finds the queue empty and leaves the flag at 0. The next two then land at 32
  // and back at 0.
  EXPECT_EQ(fight->infoStacking, 0);
  fight->ScheduleInfoNotice(0, "二");
  fight->ScheduleInfoNotice(0, "三");
  EXPECT_EQ(fight->actions->ordered[0]->position[1], 0.0f);
  EXPECT_EQ(fight->actions->ordered[1]->position[1], 32.0f);
  EXPECT_EQ(fight->actions->ordered[2]->position[1], 0.0f);
}

TEST_F(TimelineBuildersTest, TwoBuildersAtOneStepStartTogetherAfterTheStepBefore) {
  const float to[3] = {400, 240, 4.0f};
  int s = fight->ScheduleWait(0, 100);
  // The returned step is ignored on purpose: the path below is given the same s, which puts both
  // actions at one start time.
  fight->ScheduleSound(s, "決定");
  fight->ScheduleUnitPath(s, member, to);
  ActionManager* m = fight->actions.get();
  m->Update();
  EXPECT_EQ(m->main.size(), 1u) << "the wait first";
  // Moves the clock past the wait's 100, so that the next Update can end it.
  FrameClock::Instance()->gameTime += 150;
  m->Update();  // the wait ends
  m->Update();  // the next group starts together
  int started = 0;
  // Only the mover is counted, each match adding 1. That the sound has left as well is shown by
  // the empty queue below.
  for (Action* a : m->main) started += dynamic_cast<CharacterMoveAction*>(a) != nullptr;
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(m->ordered.empty()) << "the sound started with the move";
}

// The queue must hold four pieces in the order of the table and then the action that hides the
// enemy.
TEST_F(TimelineBuildersTest, TheBurstSplitsTheEnemyIntoFourAndHidesIt) {
  enemy->home = FigurePoint{96, 240, 0, 0};
  enemy->chipHeight = 64;
  fight->ScheduleEnemyBurst(2, enemy, nullptr);
  ActionManager* m = fight->actions.get();
  ASSERT_EQ(m->ordered.size(), 5u);
  // Each quarter is anchored at its corner that touches the centre (right and bottom edges,
  // left and bottom, right and top, left and top), so the burst starts as the whole enemy.
  const struct {
    // Left, top, right and bottom as fractions of the picture, so 0.5 is its middle.
    float rect[4];
    int flags;
    // The centre is x 96 and y 240 - 64 / 2 = 208, and every piece flies 80 px away from it on
    // both axes: 96 - 80 = 16, 96 + 80 = 176, 208 - 80 = 128 and 208 + 80 = 288.
    float toX, toY;
  } want[4] = {{{0, 0, 0.5f, 0.5f}, 10, 16, 128},
               {{0.5f, 0, 1, 0.5f}, 9, 176, 128},
               {{0, 0.5f, 0.5f, 1}, 6, 16, 288},
               {{0.5f, 0.5f, 1, 1}, 5, 176, 288}};
  for (int i = 0; i < 4; ++i) {
    auto* piece = dynamic_cast<BoxFadeAction*>(m->ordered[static_cast<std::size_t>(i)]);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->name, "敵.png");
    EXPECT_EQ(piece->from[0], 96.0f);
    EXPECT_EQ(piece->from[1], 208.0f) << "raised by half the height";
    EXPECT_EQ(piece->flags, want[i].flags) << i;
    EXPECT_EQ(piece->to[0], want[i].toX) << i;
    EXPECT_EQ(piece->to[1], want[i].toY) << i;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(piece->rect[k], want[i].rect[k]) << i;
    EXPECT_EQ(piece->blocking, 1);
  }
  EXPECT_EQ(m->ordered[0]->startTime, Now() + 2);
  EXPECT_NE(dynamic_cast<HideCharacterAction*>(m->ordered[4]), nullptr);
  m->Clear();
  fight->ScheduleEnemyBurstParallel(2, enemy, nullptr);
  // The parallel form differs in that nothing it queues blocks, the hiding action included.
  for (Action* a : m->ordered) EXPECT_EQ(a->blocking, 0);
  m->Clear();
  // The member is passed as a plain Character, and the queue was cleared just before, so an empty
  // queue shows that the call added nothing.
  fight->ScheduleEnemyBurst(2, member, nullptr);
  EXPECT_TRUE(m->ordered.empty()) << "only enemies burst";
}

// The same call is made without a record and with one, so the defaults can be compared with the
// values read from the settings.
TEST_F(TimelineBuildersTest, SheetEffectsReadTheirRecordOrTheDefaults) {
  int step = 4;
  // The step is returned unchanged, so an effect does not push back what is scheduled after it.
  EXPECT_EQ(fight->PlaySheetEffectOnUnit(step, enemy, nullptr), 4);
  ActionManager* m = fight->actions.get();
  ASSERT_EQ(m->ordered.size(), 1u) << "no sound without a record";
  auto* sheet = dynamic_cast<CharacterSheetAnimationAction*>(m->ordered[0]);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->frameCount, 10);
  EXPECT_EQ(sheet->columnCount, 1);
  EXPECT_EQ(sheet->drawScale, 1.0f);
  m->Clear();
  gs->settings->LoadText(
      "<ROOT><回復 効果音=\"回復音\" 画像=\"回復.png\" アニメーション枚数=\"8\" x=\"64\" y=\"48\" w=\"4\" 倍率=\"150\" "
      "アニメーション速度=\"50\"/></ROOT>",
      "setting.xml");
  fight->PlaySheetEffectOnUnit(step, enemy, gs->settings->Find("回復"));
  ASSERT_EQ(m->ordered.size(), 2u);
  sheet = dynamic_cast<CharacterSheetAnimationAction*>(m->ordered[0]);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->name, "回復.png");
  EXPECT_EQ(sheet->frameCount, 8);
  EXPECT_EQ(sheet->columnCount, 4);
  // The record gives the scale in percent: 150 becomes 1.5.
  EXPECT_FLOAT_EQ(sheet->drawScale, 1.5f);
  // x is taken over as it is, as the cell's first value. The w of 4 is the column count checked
  // above, not a width in pixels.
  EXPECT_EQ(sheet->cell[0], 64.0f);
  // The sound follows the sheet in the queue, and it is there only because the record names one.
  EXPECT_EQ(m->ordered[1]->name, "回復音");
  m->Clear();
  const float from[2] = {640, 0}, to[2] = {0, 480};
  fight->PlaySheetEffectMoving(step, from, to, nullptr, 2.0f);
  // at() throws on an empty queue, which fails the test instead of reading out of bounds.
  auto* moving = dynamic_cast<SheetAnimationMoveAction*>(m->ordered.at(0));
  ASSERT_NE(moving, nullptr);
  EXPECT_EQ(moving->to[1], 480.0f);
}

}  // namespace
