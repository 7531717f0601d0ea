// The picture actions: when they finish, what they draw and where, and the guards of the
// sheet, the beam and the aura.
#include <cmath>

#include "app/ActionManager.h"
#include "app/actions/SpriteActions.h"
#include "tests/actions/ActionTestSupport.h"

namespace {

using actiontest::ActionTest;
using actiontest::CentreX;
using actiontest::CentreY;

// The recorded quads in service_ and the input frame in input_ come from the shared fixture; Drawn
// hands back what a single draw produced.
class SpriteActionsTest : public ActionTest {};

TEST_F(SpriteActionsTest, EmptyPictureOrHiddenDrawsNothingAndKeepsTheDepth) {
  SpriteAction a;
  a.Setup("g", "", 10, 20, 0, 0xFFFFFFFF);
  // Draw returns the depth for whatever is drawn next. A picture that draws nothing must hand it
  // back unchanged.
  EXPECT_EQ(a.Draw(0.37f, nullptr), 0.37f);
  EXPECT_TRUE(service_.quads.empty());
  a.SetName("p.png");
  // The name is set by now, so the flag alone has to suppress the picture.
  a.visible = 0;
  EXPECT_TRUE(Drawn(a).empty());
  a.visible = 1;
  const auto quads = Drawn(a);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(CentreX(quads[0]), 10);
  EXPECT_EQ(CentreY(quads[0]), 20);
}

// Elapsed milliseconds compare unsigned and strictly: a duration of 100 ends on 101.
TEST_F(SpriteActionsTest, TimedSpritesEndOnceTheirDurationIsExceeded) {
  BlinkSpriteAction blink;
  blink.SetupTimed("g", "p.png", 0, 0, 0, 100);
  TimedSpriteAction timed;
  timed.Setup("p.png", 0, 0, 100, 4);
  PulseSpriteAction pulse;
  pulse.Setup("p.png", 0, 0, 100, 4);
  // Transparent straight after Setup, so the picture cannot flash up if it is drawn before its
  // first update.
  EXPECT_EQ(pulse.alpha, 0);
  for (SpriteAction* a :
       {static_cast<SpriteAction*>(&blink), static_cast<SpriteAction*>(&timed), static_cast<SpriteAction*>(&pulse)}) {
    // Read afresh for each action, because the pass before has left the clock 101 ms further on.
    const std::uint32_t start = Now();
    Start(*a);
    FrameClock::Instance()->gameTime = start + 50;
    EXPECT_EQ(a->Update(), 0);
    FrameClock::Instance()->gameTime = start + 100;
    EXPECT_EQ(a->Update(), 0);
    FrameClock::Instance()->gameTime = start + 101;
    EXPECT_EQ(a->Update(), 1);
  }
  TimedSpriteAction never;
  // As an unsigned number -1 is about 49.7 days, so an hour is nowhere near the end.
  never.Setup("p.png", 0, 0, -1, 4);  // 0xFFFFFFFF ms
  Start(never);
  EXPECT_EQ(StepBy(never, 3600000), 0);
}

TEST_F(SpriteActionsTest, PulsePeaksHalfWay) {
  PulseSpriteAction pulse;
  pulse.Setup("p.png", 0, 0, 400, 4);
  Start(pulse);
  StepBy(pulse, 200);
  EXPECT_NEAR(pulse.alpha, 1.0f, 1e-5);
  StepBy(pulse, 100);
  // Alpha is the sine of 180 degrees times the elapsed share: 200 / 400 gives 90 degrees and 1,
  // 300 / 400 gives 135 degrees and about 0.707. The factor turns degrees into radians.
  EXPECT_NEAR(pulse.alpha, std::sin(135 * 0.017453292f), 1e-5);
}

TEST_F(SpriteActionsTest, ScrollFadeIsWhollyVisibleAtTwoThirdsAndGoneAtFourThirds) {
  ScrollFadeSpriteAction a;
  a.Setup("g", "bg.png", 0, 0, 0, 0xFFFFFFFF);
  Start(a);
  // Progress grows by 1.5 per second and alpha peaks at progress 1: 667 ms gives 1.0005. At 1333
  // ms it is 1.9995, still not above 2. The tolerance of 0.002 covers these remainders.
  EXPECT_EQ(StepBy(a, 667), 0);
  EXPECT_NEAR(a.alpha, 1.0f, 0.002f);
  EXPECT_EQ(StepBy(a, 666), 0);
  EXPECT_NEAR(a.alpha, 0.0f, 0.002f);
  EXPECT_EQ(StepBy(a, 1), 1);  // progress just above 2
}

// The scroll offset grows by the progress on each update, so it speeds up while it stays.
TEST_F(SpriteActionsTest, ScrollSpeedsUpAndWrapsAt640) {
  ScrollSpriteAction a;
  a.Setup("g", "bg.png", 630, 0, 0, 0xFFFFFFFF);
  Start(a);
  StepBy(a, 1000);  // progress 0.5: + 8
  EXPECT_FLOAT_EQ(a.position[0], 638);
  EXPECT_FLOAT_EQ(a.alpha, 0.5f);
  StepBy(a, 1000);  // progress 1.0: + 16, wrapped
  // 638 + 16 = 654, and 654 - 640 = 14: the excess is kept, so the scroll does not jump at the
  // wrap.
  EXPECT_FLOAT_EQ(a.position[0], 14);
}

TEST_F(SpriteActionsTest, CellsRunThroughAFourColumnGrid) {
  CellSpriteAction a;
  a.Setup("cells.png", 50, 60, 0, 4, 0);
  Start(a);
  const struct {
    std::uint32_t atMs;
    float u, v;
  } cases[] = {{50, 0, 0}, {100, 0.234375f, 0}, {350, 0.703125f, 0}, {450, 0, 0.234375f}, {950, 0.234375f, 0.46875f}};
  // StepBy takes a difference while the table lists times since the start, so the time reached is
  // remembered here.
  std::uint32_t at = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(StepBy(a, c.atMs - at), 0);
    at = c.atMs;
    // Each cell shows for 100 ms and is 0.234375 of the picture wide and high. At 950 ms it is
    // cell 9: column 9 % 4 = 1, row 9 / 4 = 2, so v = 2 * 0.234375 = 0.46875.
    EXPECT_FLOAT_EQ(a.subRect[0], c.u) << c.atMs;
    EXPECT_FLOAT_EQ(a.subRect[1], c.v) << c.atMs;
    EXPECT_FLOAT_EQ(a.subRect[2], c.u + 0.234375f);
  }
  EXPECT_EQ(StepBy(a, 100), 1);
}

TEST_F(SpriteActionsTest, SheetWithoutColumnsCountsOneAndMovesAlong) {
  const float from[2] = {0, 0}, to[2] = {100, 50}, cellSize[2] = {16, 16};
  SheetAnimationMoveAction a;
  a.Setup("sheet.png", from, to, cellSize, 4, 1.0f, 1.0f, 0, 4, 0);
  // A column count of 0 is raised to 1, because frames are split into column and row by dividing
  // by it.
  EXPECT_EQ(a.columnCount, 1);
  Start(a);
  EXPECT_EQ(StepBy(a, 500), 0);  // frame 2: column 0, row 2
  EXPECT_FLOAT_EQ(a.subRect[0], 0);
  // Four frames in one second make 500 ms frame 2. The cell is as high as the 16-pixel picture, so
  // one row is 1.0 and row 2 starts at 2.
  EXPECT_FLOAT_EQ(a.subRect[1], 2);
  EXPECT_FLOAT_EQ(a.position[0], 50);
  EXPECT_FLOAT_EQ(a.position[1], 25);
  EXPECT_EQ(StepBy(a, 501), 1);
  // 1001 ms is past the end, yet the position stops on the target and does not run on to 100.1.
  EXPECT_FLOAT_EQ(a.position[0], 100);
}

// Set up without a group name, a sheet knows its picture's size (16 x 16 plain) and shows cell
// 0 before its first update; a side without a cell size, or a sheet without a picture size,
// shows the whole picture.
TEST_F(SpriteActionsTest, ASheetShowsItsFirstCellBeforeItsFirstUpdate) {
  const struct {
    float cell[2];
    bool atlas;
    float rect[4];
  } cases[] = {{{8, 8}, true, {0, 0, 0.5f, 0.5f}},
               {{4, 0}, true, {0, 0, 0.25f, 1}},
               {{0, 0}, true, {0, 0, 1, 1}},
               {{8, 8}, false, {0, 0, 1, 1}}};
  const float at[2] = {100, 100};
  for (const auto& c : cases) {
    // Takes the picture sizes away for good within this test, so the case using it has to come
    // last in the table.
    if (!c.atlas) actionservices::SetAtlases(nullptr);
    SheetAnimationAction a;
    a.Setup("sheet.png", at, c.cell, 4, 1.0f, 2.0f, 2, 4, 0);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(a.subRect[k], c.rect[k]) << c.cell[0] << "x" << c.cell[1] << " " << k;
    if (!c.atlas) continue;
    const auto quads = Drawn(a);
    ASSERT_EQ(quads.size(), 1u);
    // The 16-pixel picture at scale 2 is 32 wide, and the quad shrinks with the cell: half the
    // picture gives 16. Stretching one cell over the full width would fail here.
    EXPECT_FLOAT_EQ(quads[0].corners[1].x - quads[0].corners[0].x, 32 * (c.rect[2] - c.rect[0]));
    EXPECT_FLOAT_EQ(quads[0].corners[3].u, c.rect[2]);
  }
}

TEST_F(SpriteActionsTest, PictureListsShowEachForOneInterval) {
  SpriteListAction list;
  list.Init({"a.png", "b.png", "c.png"}, 0, 0, 100, 4);
  Start(list);
  EXPECT_EQ(list.name, "a.png");
  EXPECT_EQ(StepBy(list, 101), 0);
  // The change comes once an interval is exceeded: b at 101 ms, c at 201. At 300 ms c still shows,
  // and 302 ms is past the third interval.
  EXPECT_EQ(list.name, "b.png");
  EXPECT_EQ(StepBy(list, 100), 0);
  EXPECT_EQ(list.name, "c.png");
  EXPECT_EQ(StepBy(list, 99), 0);
  EXPECT_EQ(StepBy(list, 2), 1);

  SpriteLoopAction loop;
  loop.Init({"a.png", "b.png"}, 0, 0, 300, 500, 4);
  Start(loop);
  for (int i = 0; i < 3; ++i) StepBy(loop, 100);
  EXPECT_EQ(loop.name, "a.png");
  // The loop's whole time of 300 ms is exceeded at 301, while its first picture is still showing.
  EXPECT_EQ(StepBy(loop, 1), 1);
}

TEST_F(SpriteActionsTest, PromptEndsOnAMoveOrDecideOrCancel) {
  for (int key = 0; key < 4; ++key) {
    PromptSpriteAction a;
    a.Setup("g", "p.png", 0, 0, 0, 0xFFFFFFFF);
    Start(a);
    // The input frame belongs to the fixture and outlives the action, so keys set by the previous
    // pass have to be cleared.
    input_ = InputFrame{};
    EXPECT_EQ(StepBy(a, 10), 0);
    input_.buttons[5] = 1;  // another button does not end it
    EXPECT_EQ(StepBy(a, 10), 0);
    if (key == 0) input_.moveX = -1;
    if (key == 1) input_.moveY = 1;
    // Keys 2 and 3 stand for buttons 0 and 1; keys 0 and 1 were the two movement axes.
    if (key >= 2) input_.buttons[key - 2] = 1;
    EXPECT_EQ(StepBy(a, 10), 1) << key;
  }
}

// Copies of the beam by their x, in drawing order.
std::vector<float> CopiesX(const std::vector<SpriteQuad>& quads) {
  std::vector<float> xs;
  for (const auto& q : quads) xs.push_back(CentreX(q));
  return xs;
}

TEST_F(SpriteActionsTest, BeamRunsBackToFrontInEitherDirection) {
  // The second beam runs to the left, so its length is negative and every offset along it has to
  // change sign.
  const struct { float x0, x1; } cases[] = {{100, 200}, {480, 100}};
  for (const auto& c : cases) {
    StretchSpriteAction beam;
    beam.Setup("beam.png", c.x0, 240, c.x1, 240, 4, 0, 0, 0xFF00FF00);
    Start(beam);
    StepBy(beam, 500);  // front at 0.75 of the way, back at 0.25
    const float length = c.x1 - c.x0;
    EXPECT_FLOAT_EQ(beam.front, c.x0 + 0.75f * length);
    EXPECT_FLOAT_EQ(beam.back, c.x0 + 0.25f * length);
    const auto xs = CopiesX(Drawn(beam));
    const float direction = length < 0 ? -1.0f : 1.0f;
    // Copies stand half a pixel apart from the back to 4 px beyond the front, both ends included.
    // For 100 to 200 that is (50 + 4) * 2 + 1 = 109, for 480 to 100 it is (190 + 4) * 2 + 1 = 389.
    ASSERT_EQ(xs.size(), static_cast<std::size_t>((std::fabs(0.5f * length) + 4) * 2 + 1)) << c.x0;
    EXPECT_FLOAT_EQ(xs.front(), beam.back);
    EXPECT_FLOAT_EQ(xs[1], beam.back + 0.5f * direction);
    EXPECT_FLOAT_EQ(xs.back(), beam.front + 4 * direction);
  }
}

TEST_F(SpriteActionsTest, BeamWavesAlongItsLineAndStaysStraightWithoutLength) {
  StretchSpriteAction beam;
  beam.Setup("beam.png", 400, 100, 200, 300, 0, 0, 10, 0xFFFFFFFF);
  Start(beam);
  StepBy(beam, 1000);  // front at the end, back at the end too: one copy there
  auto quads = Drawn(beam);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(CentreY(quads[0]), 300, 1e-3);  // two whole waves: sin(720) = 0
  StretchSpriteAction wide;
  wide.Setup("beam.png", 400, 100, 200, 300, 0, 0, 10, 0xFFFFFFFF);
  Start(wide);
  StepBy(wide, 500);
  for (const auto& q : Drawn(wide)) {
    // Recovers the share of the way from x, which runs from 400 down to 200. Two full waves of
    // height 10 then lie on top of the straight line from y 100 to 300.
    const float t = (CentreX(q) - 400) / -200;
    EXPECT_NEAR(CentreY(q), std::sin(t * 720 * 0.017453292f) * 10 + 100 + t * 200, 0.01f);
  }

  StretchSpriteAction upright;
  upright.Setup("beam.png", 300, 100, 300, 400, 2, 0, 10, 0xFFFFFFFF);
  Start(upright);
  StepBy(upright, 200);
  quads = Drawn(upright);
  ASSERT_EQ(quads.size(), 5u);  // from the back end to 2 px beyond the front
  // Without any width there is no share of the way to derive from x, so the copies neither wave
  // nor travel towards 400; they stay at the starting y.
  for (const auto& q : quads) EXPECT_FLOAT_EQ(CentreY(q), 100);
}

TEST_F(SpriteActionsTest, RainbowBeamBlendsItsTable) {
  StretchSpriteAction beam;
  // A colour of 0 selects the rainbow table. Its own alpha is 0 too, so the quads must get full
  // alpha from elsewhere, which the last check confirms.
  beam.Setup("beam.png", 100, 240, 300, 240, 0, 0, 0, 0);
  Start(beam);
  Advance(1);
  beam.progress = 0;  // as though the first step took no time: entry 0 unblended
  const auto quads = Drawn(beam);
  ASSERT_FALSE(quads.empty());
  EXPECT_EQ(quads[0].corners[0].colour & 0xFFFFFF, (237u << 16) | (26u << 8) | 61u);
  EXPECT_EQ(actiontest::AlphaOf(quads[0]), 255);
}

TEST_F(SpriteActionsTest, AuraCrossFadesItsRowAndIgnoresUnknownColours) {
  struct Figure {
    float x, y;
  } figure{320, 200};
  // The aura knows its figure only as an untyped pointer and asks this lookup for the place. The
  // cast is valid because the aura is given a Figure.
  actionservices::SetCharacterPlaceLookup([](const void* c) {
    const auto* f = static_cast<const Figure*>(c);
    return actionservices::CharacterPlace{f->x, f->y, 64};
  });
  AuraSpriteAction aura;
  aura.Setup(&figure, "g", "", 0, 0, 0, 8, 0);
  Start(aura);
  StepBy(aura, 300);  // k = 2
  auto quads = Drawn(aura);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture, "赤大オーラ.png");
  EXPECT_EQ(CentreX(quads[0]), 320);
  StepBy(aura, 300);  // t 0.6: k = 0 and the next frame
  quads = Drawn(aura);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].texture, "赤小オーラ.png");
  EXPECT_EQ(quads[1].texture, "赤中オーラ.png");
  for (int base : {-1, 13, 16}) {
    // Base 8 gave the red row; a base without a row must draw nothing at all.
    aura.colourBase = base;
    EXPECT_TRUE(Drawn(aura).empty()) << base;
  }
}

TEST_F(SpriteActionsTest, FadesWriteTheirSpriteAndTheRemoverDeletesIt) {
  ActionManager manager;
  auto* sprite = new SpriteAction;
  sprite->Setup("g", "p.png", 0, 0, 0, 0xFFFFFFFF);
  // The manager owns the sprite from here on, so the test does not delete it itself.
  manager.parallel.push_back(sprite);
  SpriteFadeAction fade;
  fade.Setup(sprite, 200, 0.5f);
  Start(fade);
  EXPECT_EQ(StepBy(fade, 100), 0);
  EXPECT_FLOAT_EQ(sprite->alpha, 0.75f);
  EXPECT_EQ(StepBy(fade, 101), 1);
  // From 1 to 0.5 in 200 ms, half way is 0.75. At 201 ms the value stops on the goal instead of
  // going below it.
  EXPECT_FLOAT_EQ(sprite->alpha, 0.5f);

  SpriteFadeAction orphan;
  // Without a sprite the fade just runs out its time and writes nothing.
  orphan.Setup(nullptr, 100, 0);
  Start(orphan);
  EXPECT_EQ(StepBy(orphan, 101), 1);

  FadeOutRemoveAction remove;
  remove.Setup(&manager, sprite, 0.4f);
  Start(remove);
  EXPECT_EQ(StepBy(remove, 100), 0);
  // The sprite came in at 0.5, but this fade starts from full: 1 - 0.1 / 0.4 = 0.75.
  EXPECT_FLOAT_EQ(sprite->alpha, 0.75f);
  EXPECT_EQ(StepBy(remove, 300), 1);
  // The sprite is deleted by now, so only the manager's list may be looked at.
  EXPECT_TRUE(manager.parallel.empty());
}

TEST_F(SpriteActionsTest, AttachStoresTargetAndOwnerThenPrepares) {
  struct Counting : SpriteAction {
    int prepared = 0;
    void Prepare() override { ++prepared; }
  } a;
  int t = 0, o = 0;
  // Attach returns the action itself, so calls can be chained.
  EXPECT_EQ(a.Attach(&t, &o), &a);
  EXPECT_EQ(a.target, &t);
  EXPECT_EQ(a.owner, &o);
  EXPECT_EQ(a.prepared, 1);
  // A null name is taken as an empty one, which draws nothing.
  a.SetName(nullptr);
  EXPECT_TRUE(a.name.empty());
}

}  // namespace
