// The movers: leg timing, relative starts, curves, jitter, the star flights, and the guards
// for missing targets and short point lists.
#include <memory>

#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "tests/actions/ActionTestSupport.h"

namespace {

using actiontest::ActionTest;

// Adds nothing to the shared fixture. StepBy moves the game time on and returns what the action's
// update returned: 0 while it runs, 1 once it is done.
class MotionActionsTest : public ActionTest {};

TEST_F(MotionActionsTest, LegsTakeOneOverTheirSpeedAndTheWalkEndsWithTheLastLeg) {
  SpriteAction sprite;
  sprite.Setup("g", "p.png", 0, 0, 0, 0xFFFFFFFF);
  SpritePathAction walk;
  // The third number of a waypoint is a speed in legs per second, so 4 makes a leg last 1000 / 4 =
  // 250 ms whatever its length. Half of that, 125 ms, puts x at 50.
  walk.Setup(&sprite, {{100, 0, 4}, {100, 100, 4}});
  Start(walk);
  EXPECT_EQ(StepBy(walk, 125), 0);
  EXPECT_FLOAT_EQ(sprite.position[0], 50);
  EXPECT_EQ(StepBy(walk, 125), 0);  // first leg ends at 0.25 s
  EXPECT_FLOAT_EQ(sprite.position[0], 100);
  // A finished leg leaves the list, so what remains is the work still to do.
  EXPECT_EQ(walk.walk.list.size(), 1u);
  // 125 + 125 + 249 = 499 ms, one millisecond short of the end of the second leg.
  EXPECT_EQ(StepBy(walk, 249), 0);
  EXPECT_EQ(StepBy(walk, 1), 1);  // at 0.5 s, on the update ending the second leg
  EXPECT_FLOAT_EQ(sprite.position[1], 100);

  // With no legs there is nothing to wait for: the first update already reports the end.
  SpritePathAction empty;
  empty.Setup(&sprite, {});
  Start(empty);
  EXPECT_EQ(StepBy(empty, 1), 1);
}

TEST_F(MotionActionsTest, RelativeStartsAddWhereTheTargetStands) {
  SpriteAction sprite;
  sprite.Setup("g", "p.png", 100, 50, 0, 0xFFFFFFFF);
  SpritePathStartAction walk;
  // Both points are offsets from where the sprite stands when the walk starts: {0, 0} becomes
  // (100, 50) and {32, 0} becomes (132, 50). The first leg therefore goes nowhere but still takes
  // its 250 ms.
  walk.Setup(&sprite, {{0, 0, 4}, {32, 0, 4}});
  Start(walk);
  StepBy(walk, 250);
  EXPECT_FLOAT_EQ(sprite.position[0], 100);
  EXPECT_FLOAT_EQ(sprite.position[1], 50);
  EXPECT_EQ(StepBy(walk, 250), 1);
  EXPECT_FLOAT_EQ(sprite.position[0], 132);
  EXPECT_FLOAT_EQ(sprite.position[1], 50);

  Character figure;
  figure.position.x = 100, figure.position.y = 50;
  WaypointPath path{{0, 0, 4}, {32, 0, 4}};
  CharacterMove2Action move;
  move.Setup(&figure, &path, 1.0f);
  EXPECT_TRUE(path.empty());  // the owner's path moved into the action
  Start(move);
  StepBy(move, 250);
  EXPECT_FLOAT_EQ(figure.position.x, 100);
  EXPECT_EQ(StepBy(move, 250), 1);
  EXPECT_FLOAT_EQ(figure.position.x, 132);
  EXPECT_FLOAT_EQ(figure.position.time, 1.0f);  // walked: two steps through SetPosition

  // The target can also be a bare pair of floats. Here the path goes in through the owner argument
  // of Attach, and the offsets are added to the pair in the same way.
  float pair[2] = {100, 50};
  WaypointPath pairPath{{0, 0, 4}, {32, 0, 4}};
  PointPathAction point;
  point.Attach(pair, &pairPath);
  Start(point);
  StepBy(point, 250);
  StepBy(point, 250);
  EXPECT_FLOAT_EQ(pair[0], 132);
}

TEST_F(MotionActionsTest, MoveByIsExactAtItsDuration) {
  SpriteAction sprite;
  sprite.Setup("g", "p.png", 10, 20, 0, 0xFFFFFFFF);
  MoveByAction move;
  move.Attach(&sprite, nullptr);
  EXPECT_EQ(move.target, nullptr);  // Prepare forgets it: set up after attaching
  const float offset[3] = {30, -20, 0};
  move.Setup(&sprite, offset, 500);
  // The end is 15 + 30 = 45 and the half-way point 30. Had the position seen by Setup been kept,
  // they would be 40 and 25.
  sprite.position[0] = 15;  // moved since: the start takes the position again
  Start(move);
  EXPECT_EQ(StepBy(move, 250), 0);
  EXPECT_FLOAT_EQ(sprite.position[0], 30);
  EXPECT_EQ(StepBy(move, 250), 1);
  // Compared exactly, not within float tolerance: the finishing update must land on the end
  // itself, since a later move would build on any rounding left over.
  EXPECT_EQ(sprite.position[0], 45);
  EXPECT_EQ(sprite.position[1], 0);
}

TEST_F(MotionActionsTest, HermiteCurveEndsExactlyOnItsEndPoint) {
  const float p0[2] = {0, 0}, t0[2] = {50, 80}, p1[2] = {100, 0}, t1[2] = {-30, 10};
  float out[2];
  HermitePoint(p0, t0, p1, t1, 1.0f, out);
  EXPECT_FLOAT_EQ(out[0], 100);
  EXPECT_FLOAT_EQ(out[1], 0);
  HermitePoint(p0, t0, p1, t1, 0.5f, out);
  // At 0.5 the curve weighs each end point by a half, the start tangent by 1/8 and the end tangent
  // by -1/8: 50 + 6.25 + 3.75 = 60. The first point's x is 0, so its term is left out.
  EXPECT_FLOAT_EQ(out[0], 0.5f * 100 + 0.125f * 50 - 0.125f * -30);

  SpriteAction sprite;
  sprite.Setup("g", "p.png", 0, 0, 0, 0xFFFFFFFF);
  PathMoveAction curve;
  curve.Init(&sprite, {{-10, 0}, {0, 0}, {100, 40}}, 3.0f);
  Start(curve);
  EXPECT_EQ(StepBy(curve, 200), 0);
  // The end is passed somewhere between 200 and 400 ms. The overshoot must not carry the sprite
  // beyond the last point, hence the exact comparisons that follow.
  EXPECT_EQ(StepBy(curve, 200), 1);
  EXPECT_EQ(sprite.position[0], 100);
  EXPECT_EQ(sprite.position[1], 40);
}

TEST_F(MotionActionsTest, ShortPointListsPutTheTargetOnTheLastPointAndFinish) {
  for (std::size_t n : {1u, 2u}) {
    SpriteAction sprite;
    std::vector<std::pair<float, float>> points{{5, 6}, {70, 80}};
    // Cuts the list to its first n points, so the expected end is (5, 6) for one point and (70,
    // 80) for two. Both are too few for a curve.
    points.resize(n);
    PathMoveAction curve;
    curve.Init(&sprite, points, 1.0f);
    Start(curve);
    EXPECT_EQ(StepBy(curve, 10), 1) << n;
    EXPECT_EQ(sprite.position[0], points.back().first);

    Character figure;
    WaypointPath path;
    for (const auto& p : points) path.push_back({p.first, p.second, 1});
    CharacterCurveAction figureCurve;
    figureCurve.Attach(&figure, &path);
    Start(figureCurve);
    EXPECT_EQ(StepBy(figureCurve, 10), 1) << n;
    EXPECT_EQ(figure.position.x, points.back().first);

    const float line[2][2] = {{5, 6}, {70, 80}};
    CharacterPolylineAction polyline;
    // A single point is passed each time, picked by the offset: the first row for n = 1, the
    // second for n = 2.
    polyline.Setup(&figure, line + (n - 1), 1, 1.0f);
    // The curve above left x on the very value expected below, so without this reset the polyline
    // could pass without moving the figure.
    figure.position.x = 0;
    Start(polyline);
    EXPECT_EQ(StepBy(polyline, 10), 1);
    EXPECT_EQ(figure.position.x, line[n - 1][0]);
  }
  Character figure;
  CharacterPolylineAction none;
  // A count of 0 goes with a null array, so the points must not be read at all.
  none.Setup(&figure, nullptr, 0, 1.0f);
  Start(none);
  EXPECT_EQ(StepBy(none, 10), 1);
}

TEST_F(MotionActionsTest, MoversWithoutAFigureFinishAtOnceAndSaySo) {
  WaypointPath path{{10, 0, 1}};
  CharacterMoveAction move;
  move.Setup(nullptr, &path, 1.0f);
  CharacterFollowPathAction follow;
  follow.Setup(nullptr, nullptr, {{10, 0, 1}});
  // The casts give the list one element type, so both movers go through the same checks by way of
  // the base class.
  for (Action* a : {static_cast<Action*>(&move), static_cast<Action*>(&follow)}) {
    Start(*a);
    int result = 0;
    // The update runs inside the lambda because the helper returns the printed text; its result
    // has to come out through the captured variable.
    const std::string printed = testsupport::PrintedDiagnostics([&] { result = StepBy(*a, 10); });
    EXPECT_EQ(result, 1);
    EXPECT_NE(printed.find("without a character"), std::string::npos);
  }
}

TEST_F(MotionActionsTest, JitterRunsItsPatternAndShakeFlashUntintsOnDelete) {
  Character figure;
  JitterAction jitter;
  jitter.Setup(&figure, nullptr, 1.0f, 3.0f, 0);
  Start(jitter);
  // One entry is used per update and multiplied by the strength of 3, giving offsets 3, 6, 3, 0,
  // -3, -6, -3, 0. The eighth update brings the figure back to the middle.
  const int expected[8] = {1, 2, 1, 0, -1, -2, -1, 0};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(StepBy(jitter, 10), 0);
    EXPECT_EQ(figure.drawOffsetX, expected[i] * 3.0f) << i;
  }

  // Two colours of four floats each, the from-colour (white) and then the to-colour. 0.2 * 255 =
  // 51 = 0x33, which gives the tint 0xFF333333 expected at the peak.
  const float colours[8] = {1, 1, 1, 1, 0.2f, 0.2f, 0.2f, 1};
  // Held by pointer so that it can be deleted in mid-shake while the figure lives on; the
  // destructor has to put the tint back to white.
  auto shake = std::make_unique<ShakeFlashAction>();
  shake->Setup(&figure, 2.0f, 0, colours);
  Start(*shake);
  StepBy(*shake, 167);  // s = |sin(90)| = 1: the to-colour
  EXPECT_EQ(figure.tint, 0xFF333333u);
  EXPECT_EQ(figure.drawOffsetX, 2.0f);
  shake.reset();
  EXPECT_EQ(figure.tint, 0xFFFFFFFFu);
}

TEST_F(MotionActionsTest, HopComesBackToWhereItStarted) {
  SpriteAction sprite;
  sprite.Setup("g", "p.png", 40, 200, 0, 0xFFFFFFFF);
  HopAction hop;
  hop.Setup(&sprite, nullptr);
  Start(hop);
  StepBy(hop, 250);
  // Up is towards smaller y, so the hop subtracts from 200: 33 at 250 ms, and 24.75 at 750 ms. The
  // update past the end must restore 200 exactly.
  EXPECT_FLOAT_EQ(sprite.position[1], 200 - 33);
  StepBy(hop, 500);
  EXPECT_FLOAT_EQ(sprite.position[1], 200 - 33 * 0.75f);
  EXPECT_EQ(StepBy(hop, 300), 1);
  EXPECT_EQ(sprite.position[1], 200);
}

TEST_F(MotionActionsTest, StarFlightsStartEveryLegFromTheOriginAndKeepTheCountInRange) {
  Character figure;
  figure.position.x = 300, figure.position.y = 200;
  figure.SetInt("星の数", 9);
  WaypointSpriteAction up;
  up.Setup(3, nullptr, &figure, "", {10, 10, 4}, {300, 168, 4});
  up.startTime = Now();          // pushed straight into a running queue, keeping its progress of 1
  EXPECT_EQ(StepBy(up, 10), 0);  // the first leg ends at once
  // A leg's end moves the count by one star. 9 + 3 would be 12, but it stops at 10 and stays there
  // through the two later legs.
  EXPECT_EQ(figure.PeekInt("星の数"), 10);
  StepBy(up, 125);
  EXPECT_FLOAT_EQ(up.flying[0], 10 + 0.5f * 290);  // from the origin again
  EXPECT_EQ(up.walk.from[0], 10);
  StepBy(up, 125);
  EXPECT_EQ(StepBy(up, 250), 1);
  EXPECT_EQ(figure.PeekInt("星の数"), 10);

  figure.SetInt("星の数", 1);
  WaypointSprite2Action down;
  // The start lies 32 above the figure, 200 - 32 = 168. Taking three stars from a count of 1 must
  // stop at 0.
  down.SetupAbove("", -3, nullptr, &figure, {20, 20, 4});
  EXPECT_FLOAT_EQ(down.walk.from[1], 168);
  Start(down);
  // The limit of 20 steps keeps a flight that does not finish from hanging the test.
  int steps = 0;
  while (!StepBy(down, 100) && steps < 20) ++steps;
  EXPECT_EQ(figure.PeekInt("星の数"), 0);
  EXPECT_EQ(down.walk.from[0], 300);
}

TEST_F(MotionActionsTest, TrailsKeepTheirHistories) {
  const float start[3] = {0, 0, 0.1f}, velocity[3] = {2, 0, 0};
  ParticleTrailAction particle;
  particle.Setup("", "spark.png", start, velocity, 0, 0, 5, 0xFF0000);
  Start(particle);
  for (int i = 0; i < 8; ++i) StepBy(particle, 10);
  EXPECT_EQ(particle.history.size(), 5u);
  // The newest point is in front: eight updates at 2 each reach x = 16. Only five points are kept,
  // so the older ones have dropped out.
  EXPECT_EQ(particle.history.front().first, 16);
  EXPECT_EQ(Drawn(particle).size(), 5u);

  DamageNumberAction number;
  number.Setup("", "num.png", {{0, 0, 1}, {0, -100, 20}});
  Start(number);
  for (int i = 0; i < 12; ++i) StepBy(number, 1);
  const auto quads = Drawn(number);
  ASSERT_EQ(quads.size(), 10u);
  EXPECT_EQ(actiontest::AlphaOf(quads[0]), 255);
  // Copies fade by a tenth, and the cast cuts the fraction off: 0.9 * 255 = 229.5 becomes 229.
  EXPECT_EQ(actiontest::AlphaOf(quads[1]), static_cast<std::uint8_t>(0.9f * 255));
}

// Counts its deletion in an int outside itself, since the object is gone by the time the test
// looks, and notes the x of each draw in order.
struct CountingObject : DrawableObject {
  int* deleted;
  std::vector<float> drawnX;
  explicit CountingObject(int* d) : deleted(d) {}
  ~CountingObject() override { ++*deleted; }
  void DrawAt(const float p[2], int, int) override { drawnX.push_back(p[0]); }
};

TEST_F(MotionActionsTest, AfterimageOwnsItsObjectAndDrawsOldestFirst) {
  int deleted = 0;
  {
    auto object = std::make_unique<CountingObject>(&deleted);
    // Ownership moves into the action below; this plain pointer stays valid only as long as the
    // action lives.
    CountingObject* seen = object.get();
    const float p[2] = {0, 0};
    AfterimageAction after;
    after.Setup(std::move(object), p, 0);
    for (int i = 1; i <= 5; ++i) {
      seen->point[0] = static_cast<float>(i);
      after.Update();
    }
    after.Draw(0.5f, nullptr);
    // Five positions were recorded but four are drawn: x = 1 has dropped out. Drawing the oldest
    // first leaves the newest on top.
    EXPECT_EQ(seen->drawnX, (std::vector<float>{2, 3, 4, 5}));
  }
  // Exactly one deletion once the action has left its scope: the object is neither leaked nor
  // deleted twice.
  EXPECT_EQ(deleted, 1);
}

}  // namespace

namespace {

TEST_F(MotionActionsTest, ClearedWalkFlagSlidesAndPathEndsSetHpOrHome) {
  Character figure;
  WaypointPath path{{10, 0, 4}};
  CharacterMove2Action slide;
  slide.Setup(&figure, &path, 1.0f);
  // Cleared after Setup, because a move walks unless told otherwise, as the relative-start test
  // shows with its walking time of 1.
  slide.walking = 0;
  Start(slide);
  EXPECT_EQ(StepBy(slide, 250), 1);
  EXPECT_EQ(figure.position.x, 10);
  EXPECT_EQ(figure.position.time, 0) << "slid: no walking frames";

  figure.SetInt("HP", 30);
  const Waypoint start{0, 0, 1}, end{50, 60, 4};
  MoveAndSetHpAction fall;
  fall.SetupFrom(&figure, nullptr, &start, &end);
  Start(fall);
  EXPECT_EQ(StepBy(fall, 125), 0);
  EXPECT_EQ(figure.PeekInt("HP"), 30);
  EXPECT_EQ(StepBy(fall, 125), 1);
  // HP is written by the update that ends the fall and not before: at 125 of 250 ms it still was
  // 30.
  EXPECT_EQ(figure.PeekInt("HP"), -1);

  CharacterPath2Action home;
  home.SetupFrom(&figure, nullptr, &start, &end);
  Start(home);
  StepBy(home, 125);
  // Half of (50, 60). The home place follows the figure during the move instead of being set at
  // its end.
  EXPECT_EQ(figure.home.x, 25);
  EXPECT_EQ(figure.home.y, 30);

  RotateCharacterAction turn;
  turn.target = &figure;
  turn.params[1] = 0;
  turn.params[2] = -90;
  // Two turns per second make this one last 500 ms, from 0 to -90 degrees, so 250 ms gives -45.
  turn.rate = 2;
  Start(turn);
  StepBy(turn, 250);
  EXPECT_FLOAT_EQ(figure.rotation, -45);
  turn.params[0] = 1;  // held
  StepBy(turn, 100);
  EXPECT_FLOAT_EQ(figure.rotation, -45);
  // Holding freezes the angle but not the clock: 250 + 100 + 200 = 550 ms is past the 500 ms, so
  // the action ends while held.
  EXPECT_EQ(StepBy(turn, 200), 1);
}

TEST_F(MotionActionsTest, AuraPictureFollowsTheMashCountAndSequencesRevealInSteps) {
  // The counts sit on both sides of the steps: 8 and 9, 16 and 17, 48 and 49. 500 shows that the
  // last picture has no upper limit.
  const struct {
    int count;
    const char* picture;
  } cases[] = {{0, nullptr},           {1, nullptr},           {8, nullptr},           {9, "青小オーラ.png"},
               {16, "青小オーラ.png"}, {17, "青大オーラ.png"}, {33, "黄大オーラ.png"}, {48, "赤小オーラ.png"},
               {49, "赤大オーラ.png"}, {500, "赤大オーラ.png"}};
  for (const auto& c : cases) {
    if (c.picture)
      EXPECT_STREQ(AuraAction::PictureOf(c.count), c.picture) << c.count;
    else
      EXPECT_EQ(AuraAction::PictureOf(c.count), nullptr) << c.count << ": no aura before the ninth press";
  }

  TimedSpriteSequenceAction reveal;
  // The third number of an entry is its time in seconds from the start, not from the entry before:
  // the second one shows at 351 ms, past 0.3 s, though 0.1 + 0.3 s has not gone by.
  reveal.Setup("g", "p.png", 100, 100, 0, nullptr, {{0.5f, 1, 0.1f}, {1, 1, 0.3f}});
  EXPECT_EQ(reveal.blocking, 0);
  Start(reveal);
  StepBy(reveal, 100);
  EXPECT_EQ(reveal.subRect[2], 0) << "nothing shows before the first entry's time";
  StepBy(reveal, 1);
  EXPECT_EQ(reveal.subRect[2], 0.5f);
  StepBy(reveal, 250);
  EXPECT_EQ(reveal.subRect[2], 1);
  EXPECT_TRUE(reveal.entries.empty());
  // Having no entries left does not end the action; it keeps the whole picture up. As it is not
  // blocking, later steps need not wait for it.
  EXPECT_EQ(StepBy(reveal, 1000), 0);
}

// Each tile is walked to its end before the next is queued; the walk ends as soon as its last
// tile is queued, and with no directions left it ends without taking a step.
TEST_F(MotionActionsTest, ThePartyWalkEndsOnceItsLastTileIsQueued) {
  PartyManager party;
  // The walk finds its party through the game system, so a local one is put in place and the old
  // pointer restored at the end. Otherwise later tests would follow a pointer to a dead object.
  PartyManager* saved = GameSystem::Instance()->party;
  GameSystem::Instance()->party = &party;
  party.PlaceAtTile(10, 5, 3);
  PartyWalkAction walk;
  walk.directions = {4, 4, 1};
  int updates = 0;
  while (!walk.Update() && updates < 100) ++updates;
  // The loop stops without counting the update that returned 1, so it is added here: 1 + 4 + 4 =
  // 9.
  ++updates;
  EXPECT_EQ(updates, 9) << "the first update queues, then four steps a tile";
  // Tiles are 32 wide: from column 10, two tiles left is column 8, x = 256, on the unchanged row
  // 5, y = 160.
  EXPECT_EQ(party.trail.front(), (TrailPoint{8 * 32, 5 * 32, 4})) << "two tiles left walked to their ends";
  EXPECT_EQ(party.walkQueue.size(), 4u) << "the tile up is queued, not yet walked";
  EXPECT_EQ(walk.Update(), 1);
  EXPECT_EQ(party.walkQueue.size(), 4u) << "an empty list takes no step";
  GameSystem::Instance()->party = nullptr;
  PartyWalkAction none;
  none.directions = {4};
  EXPECT_EQ(none.Update(), 1) << "no party: done at once";
  GameSystem::Instance()->party = saved;
}

}  // namespace
