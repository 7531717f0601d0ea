// Waits, values, counters, flags, the clear colour, pop-up numbers and washes; the door with
// its actions and the roulette; the schedulers' keys and results.
#include <memory>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/Graphics.h"
#include "media/ScreenEffects.h"
#include "platform/Clock.h"
#include "tests/actions/ActionTestSupport.h"

namespace {

using actiontest::ActionTest;
using actiontest::CentreX;

// Gives each test its own party, a generator with a fixed seed and a door in a known state. The
// party is reached through the GameSystem singleton and the door is static, so both would
// otherwise carry over from one test to the next.
class ControlEffectActionsTest : public ActionTest {
 protected:
  PartyManager party_;
  RandomGenerator random_{1};
  PartyManager* savedParty_ = nullptr;
  void SetUp() override {
    ActionTest::SetUp();
    savedParty_ = GameSystem::Instance()->party;
    GameSystem::Instance()->party = &party_;
    actionservices::SetRandom(&random_);
    ScreenDoor::Reset();
    ScreenDoor::cutInPattern = 0;
    ScreenDoor::blinkCountdown = 0;
  }
  void TearDown() override {
    ScreenDoor::Reset();
    ScreenDoor::cutInPattern = 0;
    actionservices::SetRandom(nullptr);
    // party_ dies with the fixture, so the singleton must get its earlier pointer back or it would
    // keep a dangling one.
    GameSystem::Instance()->party = savedParty_;
    ActionTest::TearDown();
  }
};

// A wait ends only when more time than its length has passed: 100 is still busy after 100 ms and
// done after 101. The length -1 is read as 0xFFFFFFFF, so it outlasts 0x7FFFFFFF ms, where a
// signed comparison would end it at once.
TEST_F(ControlEffectActionsTest, WaitsCompareTheirTimeUnsigned) {
  const struct {
    std::intptr_t ms;
    std::uint32_t after;
    int done;
  } cases[] = {{0, 0, 0}, {0, 1, 1}, {100, 100, 0}, {100, 101, 1}, {-1, 0x7FFFFFFF, 0}, {0xFFFFFFFF, 0xFFFFFFFE, 0}};
  for (const auto& c : cases) {
    WaitAction wait;
    wait.params[0] = c.ms;
    Start(wait);
    Advance(c.after);
    EXPECT_EQ(wait.Update(), c.done) << c.ms << " after " << c.after;
  }
  WaitInputAction input;
  // As a time limit -1 is again the longest unsigned value, so the button press and not the clock
  // ends this wait.
  input.params[0] = -1;
  Start(input);
  EXPECT_EQ(StepBy(input, 0x70000000), 0);
  input_.buttons[1] = 1;  // cancel
  EXPECT_EQ(StepBy(input, 1), 1);
}

// The speed is set so that the value gets from one end to the other in 200 ms, but the fade
// finishes only on passing 0 or 1. From 0.2 to 0.8 that is 0.003 per ms: 0.8 at 200 ms and still
// busy, then 1.001 at 267 ms, which is cut to 1 and done.
TEST_F(ControlEffectActionsTest, FadeValueMovesAtTheSpeedOfTwoHundredMsAndEndsOnTheRange) {
  const struct {
    float from, to;
    std::uint32_t at;
    float value;
    int done;
  } cases[] = {{0, 1, 100, 0.5f, 0}, {0, 1, 201, 1, 1},          {1, 0, 100, 0.5f, 0},
               {1, 0, 201, 0, 1},    {0.2f, 0.8f, 200, 0.8f, 0}, {0.2f, 0.8f, 267, 1, 1}};
  for (const auto& c : cases) {
    // Starts outside the range, so an update that failed to write would show.
    float value = -5;
    FadeValueAction fade;
    fade.target = &value;
    fade.from = c.from;
    fade.to = c.to;
    Start(fade);
    Advance(c.at);
    EXPECT_EQ(fade.Update(), c.done) << c.from << " at " << c.at;
    EXPECT_NEAR(value, c.value, 1e-5) << c.from << " at " << c.at;
  }
  // Without a target these do nothing and finish.
  FadeValueAction fade;
  SetIntAction set;
  PopQueueAction pop;
  for (Action* a : {static_cast<Action*>(&fade), static_cast<Action*>(&set), static_cast<Action*>(&pop)}) {
    Start(*a);
    EXPECT_EQ(StepBy(*a, 1), 1);
  }
  // The pop takes the front element, leaving the 2.
  std::deque<int> list{1, 2};
  PopQueueAction popList;
  popList.SetupFor(&list);
  EXPECT_EQ(popList.Update(), 1);
  EXPECT_EQ(list, std::deque<int>{2});
}

TEST_F(ControlEffectActionsTest, CountersAndFlagBits) {
  party_.SetCounter("RT", 2);
  SubtractCounterAction subtract;
  subtract.name = "RT";
  subtract.params[0] = 3;
  // The second parameter is the floor: 2 minus 3 stops at 0 instead of reaching -1.
  subtract.params[1] = 0;
  EXPECT_EQ(subtract.Update(), 1);
  EXPECT_EQ(party_.GetCounter("RT"), 0);
  AddCounterAction add;
  add.name = "RT";
  add.params[0] = 7;
  add.Update();
  EXPECT_EQ(party_.GetCounter("RT"), 7);

  // Mode 0 replaces the flags, and the rotation goes to 0 only in the case where bit 1 was set
  // before. Mode 1 adds bits, 1 and 4 giving 5. Mode 2 is not a plain clear: 1 with bits 4 has no
  // overlap and stays 1, while 4 with bits 6 becomes 2, the exclusive or, where a clear would give
  // 0.
  const struct {
    int mode, bits, before;
    float rotation;
    int after;
    float rotationAfter;
  } cases[] = {{0, 0, 3, 45, 0, 0}, {0, 0, 2, 45, 0, 45}, {1, 4, 1, 0, 5, 0}, {2, 4, 1, 0, 1, 0}, {2, 6, 4, 0, 2, 0}};
  for (const auto& c : cases) {
    Character figure;
    figure.effectFlags = c.before;
    figure.rotation = c.rotation;
    FlagBitsAction flags;
    flags.target = &figure;
    flags.params[0] = c.mode;
    flags.params[1] = c.bits;
    EXPECT_EQ(flags.Update(), 1);
    EXPECT_EQ(figure.effectFlags, c.after) << c.mode << " " << c.before;
    EXPECT_EQ(figure.rotation, c.rotationAfter) << c.mode << " " << c.before;
  }
  FlagBitsAction none;
  EXPECT_EQ(none.Update(), 1);

  Character figure;
  SpriteAction kept;
  // One action class serves two kinds of target: on a figure it writes markBits, on an action
  // keepCount.
  SetMarkWordAction onFigure, onAction;
  onFigure.SetupFor(&figure, 1);
  onAction.SetupFor(&kept, 2);
  onFigure.Update();
  onAction.Update();
  EXPECT_EQ(figure.markBits, 1);
  EXPECT_EQ(kept.keepCount, 2);
}

// Both actions change the global clear colour and put the earlier one back on deletion, not on
// finishing. That is why the colour is checked once after the last update and again after reset().
TEST_F(ControlEffectActionsTest, ClearColourActionsRestoreWhenDeleted) {
  Graphics::Instance()->clearColour = 0xFF000000u;
  const std::uint32_t red = 0xFFFF0000u;
  auto blink = std::make_unique<ClearColorBlinkAction>();
  blink->Setup(&red);
  int updates = 0;
  while (!blink->Update()) ++updates;
  // The loop counts the busy updates, 40 of them, and the one that returned 1 is added.
  EXPECT_EQ(updates + 1, 41);
  EXPECT_EQ(Graphics::Instance()->clearColour, red);
  blink.reset();
  EXPECT_EQ(Graphics::Instance()->clearColour, 0xFF000000u);

  auto pulse = std::make_unique<ClearColorPulseAction>();
  pulse->Setup(100, 0xFF000000u, 0xFFFFFFFFu);
  Start(*pulse);
  StepBy(*pulse, 167);  // |sin(90.2)|: within a step of colour B
  // Both colours have full alpha, so the top byte must stay 0xFF while the low byte runs from 0 to
  // 0xFF; the bound leaves room for rounding.
  EXPECT_GE(Graphics::Instance()->clearColour & 0xFF, 0xFEu);
  EXPECT_EQ(Graphics::Instance()->clearColour >> 24, 0xFFu);
  pulse.reset();
  EXPECT_EQ(Graphics::Instance()->clearColour, 0xFF000000u);
}

// Digit centres start half the row's width left of the point: three digits of 22 px make 66, so
// the first is at 300 - 33 = 267 and the others follow at 289 and 311. A damage of 0 draws one
// "MISS.png" instead of a digit, whereas the plain number pop-up draws a zero for -3.
TEST_F(ControlEffectActionsTest, PopUpDigitsSitTwentyTwoApartAndZeroShowsTheEmptyPicture) {
  DamagePopupAction damage;
  const float point[2] = {300, 200};
  damage.SetNumber(120, point, 0xFF8080);
  ASSERT_EQ(damage.digits.size(), 3u);
  auto quads = Drawn(damage);
  ASSERT_EQ(quads.size(), 3u);
  const char* names[3] = {"num0001.png", "num0002.png", "num0000.png"};
  const float xs[3] = {267, 289, 311};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(quads[i].texture, names[i]);
    EXPECT_EQ(CentreX(quads[i]), xs[i]);
    EXPECT_EQ(quads[i].corners[0].colour & 0xFFFFFF, 0xFF8080u);
  }
  damage.SetNumber(0, point, 0xFFFFFF);
  quads = Drawn(damage);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture, "MISS.png");
  NumberPopupAction number;
  number.SetNumber(-3, point, 0xFFFFFF);
  quads = Drawn(number);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture, "num0000.png");

  Start(damage);
  StepBy(damage, 250);
  EXPECT_FLOAT_EQ(damage.bounce, 33);
  // The steps add up, so this one reaches 1000 ms after the start, where the pop-up ends.
  EXPECT_EQ(StepBy(damage, 750), 1);
}

// At a rate of 2 per second alpha climbs to 1 at 500 ms and is back at 0 at 1000 ms. The wash is
// still busy at exactly that moment and ends 1 ms later.
TEST_F(ControlEffectActionsTest, ScreenImageRisesAndFallsAtItsRate) {
  ScreenImageAction wash;
  wash.Setup(0xFF0000, 2.0f, 0);
  Start(wash);
  EXPECT_EQ(StepBy(wash, 500), 0);
  EXPECT_FLOAT_EQ(wash.alpha, 1);
  EXPECT_EQ(StepBy(wash, 500), 0);
  EXPECT_FLOAT_EQ(wash.alpha, 0);
  EXPECT_EQ(StepBy(wash, 1), 1);
  BlinkImageAction blink;
  blink.Setup("a.png", "b.png", {{10, 10}, {50, 10}});
  std::string shown;
  for (int i = 0; i < 41; ++i) {
    const int done = blink.Update();
    // The first letter of the picture name, "a" or "b", records which picture each update chose.
    shown += blink.name[0];
    EXPECT_EQ(done, i == 40 ? 1 : 0);
  }
  // Every four frames, ending on the first picture (count -1 is in the group of 0).
  EXPECT_EQ(shown, "bbbbaaaabbbbaaaabbbbaaaabbbbaaaabbbbaaaaa");
}

// Steps the door until idle; the number of steps, each of which returned 0.
int StepsToIdle() {
  int n = 0;
  // The limit makes a door that never settles fail the count instead of hanging the test.
  while (ScreenDoor::state != 0 && n < 100) {
    EXPECT_EQ(ScreenDoor::Update(), 0);
    ++n;
  }
  return n;
}

TEST_F(ControlEffectActionsTest, DoorClosesAndOpensInTwelveFramesAndSnapsResetThePanels) {
  ScreenDoor::Close();
  EXPECT_EQ(StepsToIdle(), 12);
  EXPECT_EQ(ScreenDoor::closure, 1);
  // Once idle, an update returns 1 and leaves the door closed.
  EXPECT_EQ(ScreenDoor::Update(), 1);
  ScreenDoor::Open();
  EXPECT_EQ(StepsToIdle(), 12);
  EXPECT_EQ(ScreenDoor::IsOpen(), 1);
  ScreenDoor::Open();  // already open: one busy step back to idle
  EXPECT_EQ(StepsToIdle(), 1);

  ScreenDoor::ClosePanel(-1);
  // The panels are disturbed first, so the zeros below can only come from the snap, which closes
  // the door in a single update.
  ScreenDoor::panelLevel[2] = 0.5f;
  ScreenDoor::state = 3;
  EXPECT_EQ(ScreenDoor::Update(), 0);
  EXPECT_EQ(ScreenDoor::closure, 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ScreenDoor::panelLevel[i], 0);
    EXPECT_EQ(ScreenDoor::panelState[i], 0);
  }
}

// Numbers go clockwise but panel indices go down the columns: 0 top left, 1 bottom left, 2 top
// right, 3 bottom right. So number 2 is index 2, number 3 is index 3 and number 4 is index 1.
// Numbers outside 1 to 4 give -1, and a close action set up with one finishes at once.
TEST_F(ControlEffectActionsTest, PanelNumbersRunClockwiseFromTheTopLeft) {
  const int expected[6] = {-1, 0, 2, 3, 1, -1};
  for (int which = 0; which <= 5; ++which) EXPECT_EQ(DoorPanelOfNumber(which), expected[which]) << which;
  for (int which = 1; which <= 4; ++which) {
    // Clears the panel closed in the previous pass, since the check expects exactly one to be
    // closing.
    ScreenDoor::Reset();
    DoorPanelCloseAction close;
    close.Setup(which);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ScreenDoor::panelState[i], i == expected[which] ? 1 : 0) << which;
    EXPECT_EQ(close.Update(), 0);
  }
  ScreenDoor::Reset();
  DoorPanelCloseAction none;
  none.Setup(5);
  EXPECT_EQ(none.Update(), 1);
}

// The top-left corners of the panels as drawn, by picture.
std::map<std::string, std::pair<float, float>> PanelCorners(const std::vector<SpriteQuad>& quads) {
  // Keyed by picture, so the checks on corners do not depend on the order of drawing.
  std::map<std::string, std::pair<float, float>> corners;
  for (const auto& q : quads) corners[q.texture] = {q.corners[0].x, q.corners[0].y};
  return corners;
}

// An open door holds its panels 240 px sideways and 190 px up or down from their closed places,
// and a panel level of 1 adds 80 and 50. At closure 0.5 and level 1 the top-left panel is at -(120
// + 80) = -200 and -(95 + 50) = -145; the bottom-right one mirrors this from (320, 240) to (520,
// 385).
TEST_F(ControlEffectActionsTest, DoorPanelsFollowTheClosureAndCutInsTheirPattern) {
  const struct {
    float closure, level;
    float tlx, tly, brx, bry;
  } cases[] = {{0, 0, -240, -190, 560, 430}, {1, 0, 0, 0, 320, 240}, {0.5f, 1, -200, -145, 520, 385}};
  for (const auto& c : cases) {
    ScreenDoor::closure = c.closure;
    for (float& l : ScreenDoor::panelLevel) l = c.level;
    service_.quads.clear();
    ScreenDoor::Draw();
    auto corners = PanelCorners(service_.quads);
    EXPECT_EQ(service_.quads.size(), 4u);
    EXPECT_EQ(corners["左上.png"], std::make_pair(c.tlx, c.tly)) << c.closure;
    EXPECT_EQ(corners["右下.png"], std::make_pair(c.brx, c.bry)) << c.closure;
    EXPECT_EQ(service_.quads[0].corners[0].z, 0.1f);
  }
  // A raw value becomes its remainder by 7 plus 1, so 13 gives 7, and the first value drawn fills
  // the top nibble.
  random_.QueueRawValues({2, 6, 13, 0});  // 3, 7, 7, 1 from the top field down
  ScreenDoor::SetCutInPattern(false);
  EXPECT_EQ(ScreenDoor::cutInPattern, 0x3771u);
  ScreenDoor::cutInPattern = 0x3070u;  // 0 and 7 both show picture 7
  ScreenDoor::closure = 1;
  for (float& l : ScreenDoor::panelLevel) l = 0;
  service_.quads.clear();
  ScreenDoor::Draw();
  ASSERT_EQ(service_.quads.size(), 8u);
  const char* expected[4] = {"カットイン７.png", "カットイン７.png", "カットイン７.png", "カットイン３.png"};
  const float xs[4] = {480, 160, 160, 480};
  // The four panels come first, then the pictures from the lowest nibble up, so the 3 in the top
  // nibble is the last quad.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(service_.quads[4 + i].texture, expected[i]) << i;
    EXPECT_EQ(CentreX(service_.quads[4 + i]), xs[i]) << i;
  }
  // The blink hides the panels as well as the pictures.
  ScreenDoor::blinkCountdown = 4;  // not a multiple of 3: hidden
  service_.quads.clear();
  ScreenDoor::Draw();
  EXPECT_TRUE(service_.quads.empty());
}

TEST_F(ControlEffectActionsTest, CaptionStyleDrawsTheBackgroundQuartersScaledByClosure) {
  ScreenDoor::SetCaption("x");
  ScreenDoor::closure = 1;
  // A pattern is set on purpose: with a caption the four background quarters are all that is
  // drawn, without cut-in pictures.
  ScreenDoor::cutInPattern = 0x1111;
  ScreenDoor::Draw();
  ASSERT_EQ(service_.quads.size(), 4u);
  for (const auto& q : service_.quads) EXPECT_EQ(q.texture, "背景５.png");
  // 16 x 16 plain picture, a quarter 8 x 8 scaled by 2: the top-left one covers (0, 0)-(16, 16).
  EXPECT_EQ(service_.quads[0].corners[0].x, 0);
  // Corner 3 is the one opposite corner 0, so the last quarter ends at the far corner of the 640 x
  // 480 screen.
  EXPECT_EQ(service_.quads[0].corners[3].x, 16);
  EXPECT_EQ(service_.quads[3].corners[3].x, 640);
  EXPECT_EQ(service_.quads[3].corners[3].y, 480);
}

// A press at step 2 does not stop the cursor there; it runs on to step 5 and then blinks six
// times. Step 5 is one past a full round of four, so it selects the top nibble of 0x5321. The
// counter is 5 because of that nibble, not because of the step.
TEST_F(ControlEffectActionsTest, RouletteStoppedAtFiveWritesTheBottomRightPicture) {
  ScreenDoor::cutInPattern = 0x5321u;
  CutInRouletteAction roulette;
  roulette.Setup(0);
  Start(roulette);
  EXPECT_EQ(StepBy(roulette, 260), 0);
  EXPECT_EQ(StepBy(roulette, 230), 0);
  EXPECT_EQ(roulette.step, 2);
  input_.buttons[0] = 1;
  EXPECT_EQ(StepBy(roulette, 1), 0);
  // Releases the button, so the remaining updates run without a held press.
  input_ = InputFrame{};
  int updates = 0;
  while (!StepBy(roulette, 50) && updates < 400) ++updates;
  EXPECT_EQ(roulette.step, 5);
  EXPECT_EQ(roulette.blinkCount, 6);
  EXPECT_EQ(party_.GetCounter("STAR"), 5);
}

// The picture under the cursor by its quarter: 1 the top nibble, 2, 3, then 0 the lowest;
// only its low three bits count (9 reads 1).
TEST_F(ControlEffectActionsTest, RouletteStarByStopQuarter) {
  // Steps repeat every four: 5 reads the same nibble as 1, and 8 the same as 4, whose 9 is cut to
  // 1.
  struct Case {
    int step, star;
  } cases[] = {{1, 7}, {2, 3}, {3, 6}, {4, 1}, {8, 1}, {5, 7}};
  for (const Case& c : cases) {
    ScreenDoor::cutInPattern = 0x7369u;
    CutInRouletteAction roulette;
    roulette.Setup(c.step);
    Start(roulette);
    roulette.phase = 2;  // the blinking: the cursor no longer moves
    roulette.interval = 0.5f;
    // One blink short of the six that end the roulette; the 600 ms step is longer than the
    // interval and brings the last one.
    roulette.blinkCount = 5;
    EXPECT_EQ(StepBy(roulette, 600), 1) << c.step;
    EXPECT_EQ(party_.GetCounter("STAR"), c.star) << c.step;
  }
}

// The fade follows the platform clock rather than the frame clock the other tests advance, so that
// clock is fixed here. It is still busy at 499 ms, and a frame far past the end finishes it in one
// update.
TEST_F(ControlEffectActionsTest, FadeEndsWithinHalfASecondOfRealTime) {
  platform::SetFixedClock(true, 1000);
  ScreenFade::Start();
  platform::AdvanceFixedClock(499);
  EXPECT_EQ(ScreenFade::Update(), 0);
  platform::AdvanceFixedClock(2000);  // a very late frame
  EXPECT_EQ(ScreenFade::Update(), 1);
  // Lets the clock run again, as the setting is global and later tests would see it frozen.
  platform::SetFixedClock(false);
}

TEST_F(ControlEffectActionsTest, DoorShakeOfNoSecondsWritesThenClearsItsOffset) {
  random_.QueueRawValues({0, 0, 0, 0});
  DoorPanelShakeAction shake;
  shake.Setup(0, 1, 5);
  Start(shake);
  // With a length of 0 the first update is also the last, and it must leave no shift on the panel.
  EXPECT_EQ(StepBy(shake, 25), 1);
  EXPECT_EQ(ScreenDoor::panelOffset[1][0], 0);
  EXPECT_EQ(ScreenDoor::panelOffset[1][1], 0);
}

// Each scheduler returns the step the caller should use next. The wait given step 3 is keyed at 3,
// but the door action at 4, although both return 4. A sprite move takes two steps, a non-blocking
// action at 7 and another at 8, and so returns 9. The delayed kinds take milliseconds, and both
// return their delay unchanged.
TEST_F(ControlEffectActionsTest, SchedulersKeyTheirStepsAndReturnTheNext) {
  ActionManager manager;
  const std::uint32_t t = Now();
  EXPECT_EQ(CreateDoorAction(&manager, 3, 1), 4);
  EXPECT_EQ(manager.ordered.back()->startTime, t + 4);
  EXPECT_EQ(CreateWaitAction(&manager, 3, 10), 4);
  EXPECT_EQ(manager.ordered.back()->startTime, t + 3);
  EXPECT_EQ(CreateWaitInputAction(&manager, 5, -1), 6);
  EXPECT_EQ(CreatePlaySoundAction(&manager, 6, "x"), 7);
  EXPECT_EQ(CreateSpriteMoveAction(&manager, 7, 0, 0, 10, 10, 0, "p.png", nullptr), 9);
  const std::size_t before = manager.ordered.size();
  EXPECT_EQ(manager.ordered[before - 2]->startTime, t + 7);
  EXPECT_EQ(manager.ordered[before - 2]->blocking, 0);
  EXPECT_EQ(manager.ordered[before - 1]->startTime, t + 8);
  EXPECT_EQ(CreateDelayedPlaySoundAction(&manager, 300, "x"), 300);
  EXPECT_EQ(manager.timed.back()->startTime, t + 300);
  Character unit;
  const float from[3] = {0, 0, 1}, to[3] = {5, 5, 1};
  EXPECT_EQ(CreateCharacterPathAction(&manager, 9, &unit, from, to), 10);
  EXPECT_EQ(CreateCharacterMoveAction(&manager, 10, &unit, to), 11);
  EXPECT_EQ(CreateSetFallenFlagAction(&manager, 11, &unit, 1), 12);
  EXPECT_EQ(CreateSetMarkBitsAction(&manager, 12, &unit, 1), 13);
  EXPECT_EQ(CreateDoorRattleNotice(&manager, 13, 1, 4), 14);
  EXPECT_EQ(manager.parallel.size(), 4u);
  EXPECT_EQ(CreateDelayedDoorFlashNotice(&manager, 200), 200);

  ActionManager flee;
  CreateEnemyFleeActions(&flee, 0, &unit, nullptr, 0);  // not an enemy
  EXPECT_TRUE(flee.ordered.empty());
  // Standing away from home, as the demon king does when he flees: the run still goes
  // through home and off the left edge, whatever the start point.
  unit.kind = 1;
  unit.home = FigurePoint{192, 240, 0, 0};
  unit.position = FigurePoint{300, 200, 0, 0};
  CreateEnemyFleeActions(&flee, 0, &unit, nullptr, 0);
  ASSERT_EQ(flee.ordered.size(), 2u);
  auto* run = dynamic_cast<CharacterMoveAction*>(flee.ordered[1]);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->startTime, t + 1);
  // Started by hand because the walk takes its start point from the unit when the action starts.
  run->OnStart();
  EXPECT_EQ(run->walk.from[0], 300);
  EXPECT_EQ(run->walk.from[1], 200);
  ASSERT_EQ(run->walk.list.size(), 3u);
  const float path[3][2] = {{192, 240}, {-unit.chipWidth, 240}, {-512, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(run->walk.list[i].x, path[i][0]) << i;
    EXPECT_EQ(run->walk.list[i].y, path[i][1]) << i;
  }
  // A given point takes the place of home: it becomes the first waypoint, and its y is kept for
  // the second.
  const float given[2] = {50, 60};
  CreateEnemyFleeActions(&flee, 0, &unit, given, 0);
  // The second call added two more actions, so its run is at index 3.
  auto* fromGiven = dynamic_cast<CharacterMoveAction*>(flee.ordered[3]);
  ASSERT_NE(fromGiven, nullptr);
  fromGiven->OnStart();
  EXPECT_EQ(fromGiven->walk.list[0].x, 50);
  EXPECT_EQ(fromGiven->walk.list[1].y, 60);
}

// A door action scheduled at the same step as a wait starts one step after it.
TEST_F(ControlEffectActionsTest, DoorActionStartsOneStepLater) {
  ActionManager manager;
  CreateWaitAction(&manager, 0, 0);
  CreateDoorAction(&manager, 0, 0);
  manager.Update();  // the wait starts
  EXPECT_EQ(ScreenDoor::state, 0);
  // A wait of 0 ends only after more than 0 ms, so the clock has to move before the next update.
  Advance(1);
  manager.Update();  // the wait ends
  manager.Update();  // the door group starts
  manager.Update();  // and closes the door
  EXPECT_EQ(ScreenDoor::state, 1);
}

}  // namespace
