// Animation kind 20, the rush attacks: per branch the return and the flag, the full timeline
// of the shorter ones, the thirty slaps with their own sounds, the ki ball's start, the
// target back at home, and the speed guard on targets that make a leg's speed zero.
#include <gtest/gtest.h>

#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/animations/AnimationSupport.h"
#include "data/GameSystem.h"
#include "media/TextureAtlas.h"
#include "tests/battle/AnimationTestSupport.h"

namespace {

using battletest::AnimationTest;
using battletest::Balloon;
using battletest::Joined;
using battletest::QueuedOf;
using battletest::Timeline;
using battletest::operator+;
using Lines = std::vector<std::string>;

// The position in this array is the branch number that the tests use, as in the table of returns
// and the cases at the end, so the order must not change.
const char* const kRush[] = {"ＭＰギャンブル", "大暴走",           "ＴＥＮ烈張り手", "カウンター", "不意打ち",
                             "ジャンプ",       "スルー＆アタック", "スルー＆気合弾", "出戻り斬り"};

// The ki ball's picture, 40 x 30, as a plain texture.
class KiBallSprites : public SpriteTextureService {
 public:
  // The test needs just a size for the picture, so nothing is loaded or drawn.
  void CreateFromMemory(const std::string&, ByteBuffer) override {}
  // Reports the same size for picture and texture, so the picture fills its texture. For other
  // names it returns false and leaves the four outputs untouched.
  bool BindPlain(const std::string& name, float* w, float* h, float* tw, float* th) override {
    if (name != "気合弾.png") return false;
    *w = *tw = 40;
    *h = *th = 30;
    return true;
  }
  void QueueQuad(const SpriteQuad&) override {}
};

class RushAnimationsTest : public AnimationTest {
 protected:
  // Lets one test play several branches. It empties the queue and puts both units back at home,
  // but keeps the settings records, so a record loaded earlier in a test still applies.
  void Reset() {
    M()->Clear();
    member->position = member->home;
    member->mirrored = 0;
    enemy->position = enemy->home;
  }
  // The destinations of the unit's moves in queue order, with their speeds.
  std::vector<std::vector<float>> MovesOf(Character* unit) {
    // Reads the first waypoint of each move and skips moves without one, since front() on an empty
    // list is undefined. The balloon's step forward is included, so a branch's own moves start at
    // index 1.
    std::vector<std::vector<float>> moves;
    for (CharacterMoveAction* m : QueuedOf<CharacterMoveAction>(M()))
      if (m->target == unit && !m->walk.list.empty())
        moves.push_back({m->walk.list.front().x, m->walk.list.front().y, m->walk.list.front().speed});
    return moves;
  }
};

TEST_F(RushAnimationsTest, EveryBranchReturnsItsStepAndEndsAtHome) {
  // These are counted from step 5, because the balloon takes three steps from the given 2. The
  // slaps, for example, return 5 + 63 = 68.
  const int returns[9] = {9, 26, 63, 13, 14, 12, 13, 14, 14};
  for (int i = 0; i < 9; ++i) {
    Reset();
    const auto played = Play(kRush[i], 2);
    EXPECT_EQ(played.next, 5 + returns[i]) << kRush[i];
    EXPECT_EQ(played.flag, 0) << kRush[i];
    // The limit keeps a timeline that does not end from hanging the test; the check after it then
    // reports the branch.
    Drain(6000);
    EXPECT_TRUE(M()->IsFinished()) << kRush[i];
    EXPECT_EQ(member->position.x, member->home.x) << kRush[i];
    EXPECT_EQ(member->position.y, member->home.y) << kRush[i];
    // The counter, the two knock-ups: the target is back where it stands.
    EXPECT_EQ(enemy->position.x, enemy->home.x) << kRush[i];
    // The height is compared with a tolerance because a knock-up moves the target in
    // floating-point steps, which need not add up to exactly the starting value.
    EXPECT_NEAR(enemy->position.y, enemy->home.y, 0.001) << kRush[i];
  }
}

TEST_F(RushAnimationsTest, DashCounterAndDoubleSlashTimelines) {
  Settings("<ＭＰギャンブル 移動速度=\"200\" 効果音=\"風\"/>");
  // The target stands at x 96, 48 wide: x1 = 0, x2 = 192; r = 2.
  Play(kRush[0], 2);
  EXPECT_EQ(Joined(Timeline(M())),
            Joined(Balloon(2) + Lines{"PlaySoundAction@5", "CharacterMoveAction@6", "SetMirrorFlagAction@7",
                                      "CharacterMoveAction@8", "SetMirrorFlagAction@9", "CharacterMoveAction@10",
                                      "SetMirrorFlagAction@11", "SetPositionAction@12", "SetMarkWordAction@13",
                                      "CharacterMoveAction@14"}));
  // A leg's speed is its length times 0.025 times r, which is 2 here: 480 to 0 gives 24, 0 to 192
  // gives 9.6, and 192 to -128 gives 16. Longer legs are faster, so they take equally long.
  const std::vector<std::vector<float>> dash = {
      {480, 240, 4}, {0, 240, 24}, {192, 240, 9.6f}, {-128, 240, 16}, {528, 240, 2}};
  EXPECT_EQ(MovesOf(member), dash);

  Reset();
  Play(kRush[3], 2);  // no record: r 1.0, no sound of its own
  EXPECT_EQ(Joined(Timeline(M())),
            Joined(Balloon(2) + Lines{"CharacterMoveAction@6", "PlaySoundAction@6", "SetMarkWordAction@6",
                                      "CharacterMoveAction@7", "CharacterMoveAction@10", "CharacterMoveAction@12",
                                      "CharacterMoveAction@14", "SetPositionAction@15", "SetMarkWordAction@16",
                                      "SetMarkWordAction@17", "CharacterMoveAction@18"}));
  // Without a record r is 1, so the way back runs at 384 times 0.025, which is 9.6.
  const std::vector<std::vector<float>> lunge = {{432, 240, 8}, {96, 240, (96 + 288) * 0.025f}};
  EXPECT_EQ(MovesOf(enemy), lunge);

  Reset();
  Play(kRush[8], 2);
  EXPECT_EQ(Joined(Timeline(M())),
            Joined(Balloon(2) + Lines{"PlaySoundAction@5", "SetMarkWordAction@6", "CharacterMoveAction@7",
                                      "PlaySoundAction@8", "CharacterMove2Action@9", "SetMirrorFlagAction@10",
                                      "CharacterMove2Action@11", "PlaySoundAction@12", "CharacterMoveAction@13",
                                      "SetMarkWordAction@14", "CharacterMoveAction@15", "SetMirrorFlagAction@15"}));
  // The first dash goes from 480 to the target at 96, and its speed is 128 divided by that
  // distance, times 4, about 1.33. A target at 480 would make the divisor zero, which the last
  // test covers.
  const float v = static_cast<float>(128.0 / (480.0 - 96.0) * 4.0);
  EXPECT_EQ(MovesOf(member)[1][2], v);
  EXPECT_EQ(MovesOf(member)[1][0], 96.0f);
}

TEST_F(RushAnimationsTest, ThirtySlapsEachWithItsOwnSound) {
  std::vector<std::int32_t> raws;
  // Multiples of 3 make neighbouring slaps differ in sound: 0, 3 and 6 modulo 5, plus 1, give 乱舞1,
  // 乱舞4 and 乱舞2.
  for (int i = 0; i < 30; ++i) raws.push_back(i * 3);
  Random().QueueRawValues(raws);
  Play(kRush[2], 2);
  const auto slaps = QueuedOf<RateSpriteAction>(M());
  ASSERT_EQ(slaps.size(), 30u);
  const char* pictures[3] = {"張り手１.png", "張り手２.png", "張り手３.png"};
  // The two tables together make x alternate from slap to slap, 148 for even n and 140 for odd n,
  // while the pictures repeat in threes.
  const float even[3] = {148, 140, 148}, odd[3] = {140, 148, 140};
  std::vector<std::string> sounds;
  for (PlaySoundAction* s : QueuedOf<PlaySoundAction>(M()))
    if (s->name.rfind("乱舞", 0) == 0) sounds.push_back(s->name);
  ASSERT_EQ(sounds.size(), 30u);
  for (int n = 0; n < 30; ++n) {
    const int round = n / 3, p = n % 3;
    EXPECT_EQ(slaps[n]->name, pictures[p]) << n;
    EXPECT_EQ(slaps[n]->position[0], round % 2 == 0 ? even[p] : odd[p]) << n;
    EXPECT_EQ(slaps[n]->position[1], 260.0f);
    EXPECT_EQ(slaps[n]->rate, 25.0f);
    EXPECT_EQ(slaps[n]->drawFlags, 10);
    // Slaps start two steps apart from step 9, so the last is at 67, one before the returned 68.
    EXPECT_EQ(slaps[n]->startTime - FrameClock::Instance()->gameTime, static_cast<std::uint32_t>(9 + 2 * n));
    EXPECT_EQ(sounds[n], "乱舞" + std::to_string(n * 3 % 5 + 1)) << n;
  }
  EXPECT_EQ(Random().QueuedRawCount(), 0u) << "one draw per slap";
}

TEST_F(RushAnimationsTest, TheKiBallStartsAtHomeLessTheWholePicture) {
  testsupport::ScratchFolder folder(true);
  KiBallSprites sprites;
  GameSystem* game = GameSystem::Instance();
  // The game's own atlas is set aside and put back right after the play, before the first
  // assertion, because a failing ASSERT leaves the test at once and would skip a later restore.
  std::unique_ptr<TextureAtlas> saved = std::move(game->atlases);
  game->atlases = std::make_unique<TextureAtlas>(&sprites);
  Play(kRush[7], 2);
  game->atlases = std::move(saved);
  std::vector<SpriteAction*> balls;
  for (SpriteAction* sprite : QueuedOf<SpriteAction>(M()))
    if (sprite->name == "気合弾.png") balls.push_back(sprite);
  ASSERT_EQ(balls.size(), 1u);
  // The whole width and height are subtracted, not half of them, so the ball starts at 488, 210.
  EXPECT_EQ(balls[0]->position[0], 528.0f - 40);
  EXPECT_EQ(balls[0]->position[1], 240.0f - 30);
  EXPECT_LT(balls[0]->layer, 3) << "in front of the units";
  // The ball does not hold up the timeline, so the steps after it go on while it is shown.
  EXPECT_EQ(balls[0]->blocking, 0);
  const auto trails = QueuedOf<DamageNumberAction>(M());
  ASSERT_EQ(trails.size(), 1u);
  EXPECT_EQ(trails[0]->point[0], 488.0f);
  ASSERT_EQ(trails[0]->walk.list.size(), 1u);
  EXPECT_EQ(trails[0]->walk.list.front().x, 96.0f);
  EXPECT_EQ(trails[0]->walk.list.front().y, 240.0f - 360);
}

// The leap's pause at its top: a second without a record, else the record's ウエイト, which a
// record without the key reads as 0.
TEST_F(RushAnimationsTest, TheLeapPausesByItsRecord) {
  const struct {
    const char* records;
    int ms;
  } cases[] = {{"", 1000}, {"<ジャンプ 効果音=\"風\"/>", 0}, {"<ジャンプ ウエイト=\"250\"/>", 250}};
  for (const auto& c : cases) {
    Reset();
    // Records outlast Reset, so without this the first case's lack of a record could not be told
    // from one left by an earlier case.
    gs->settings->records.clear();
    Settings(c.records);
    Play(kRush[5], 2);
    const auto waits = QueuedOf<WaitAction>(M());
    ASSERT_EQ(waits.size(), 1u) << c.records;
    // The step is relative to the game clock: 5 after the balloon, then three more to the top of
    // the leap.
    EXPECT_EQ(waits[0]->startTime - FrameClock::Instance()->gameTime, 5u + 3) << c.records;
    EXPECT_EQ(waits[0]->params[0], c.ms) << c.records;
  }
}

TEST_F(RushAnimationsTest, LegsThatComeOutZeroStillEnd) {
  struct Case {
    int branch;
    float targetX;
  };
  // Branch 0 beyond the stage point; branch 4 with T home x - T width = 256; branch 8 at
  // x 480 (an endless speed) and right of it (a negative one).
  const Case cases[] = {{0, 600}, {4, 304}, {8, 480}, {8, 560}};
  for (const Case& c : cases) {
    Reset();
    // Home and position are set together and after Reset, which would otherwise move the enemy
    // back to its old place.
    enemy->home.x = enemy->position.x = c.targetX;
    Play(kRush[c.branch], 2);
    for (const auto& move : MovesOf(member)) {
      // At 480 the division by zero gives infinity, and at 560 the speed would be 128 / -80 * 4 =
      // -6.4. Both must be brought into the range, because a move with no forward speed would not
      // arrive and the queue would not finish.
      EXPECT_GE(move[2], animsupport::kSlowestSpeed) << c.branch << " " << c.targetX;
      EXPECT_LE(move[2], animsupport::kFastestSpeed) << c.branch << " " << c.targetX;
    }
    Drain(6000);
    EXPECT_TRUE(M()->IsFinished()) << c.branch << " " << c.targetX;
  }
}

}  // namespace
