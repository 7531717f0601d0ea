// Mach mode and the STAR RUSH rounds with scripted raw values: the mach digits by "RE", the
// stroke's counters, bursts and digits, the reach left to "RA"; the round controller's pushes
// and pops; a round's background, delay, title, strikes and banking.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "app/actions/ControlActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/RecordTable.h"
#include "staging/MachModeScene.h"
#include "staging/StarRushScene.h"
#include "staging/StarRushUnitScene.h"
#include "tests/battle/BattleFixture.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

using battletest::BattleTest;

// World 1's first storey draws keys 1..3; the second enemy gives no experience.
const char* kRushMonsters =
    "<ROOT>"
    "<M ID=\"1\" 名前=\"いち\" HP=\"30\" EXP=\"8\"/>"
    "<M ID=\"2\" 名前=\"に\" HP=\"40\" EXP=\"0\"/>"
    "<M ID=\"3\" 名前=\"さん\" HP=\"50\" EXP=\"12\"/>"
    "</ROOT>";

// Scripts the random draws of mach mode, the round controller and a STAR RUSH round, then checks
// the counters and queued actions that entering a scene leaves. Raw values must be queued in the
// order the scene takes them: the encounter, then the digits in mach mode, then the acting member.
// Entering already pays the member's counters and lays out the whole show, so most checks read the
// queue before the clock moves. RunToEnd then plays it out, and a scene is left before its party
// is deleted.
class RushScenesTest : public BattleTest {
 protected:
  void SetUp() override {
    // The base goes first, since the lines below already use gs and party.
    BattleTest::SetUp();
    UseMonsters(kRushMonsters);
    party->SetCounter("面", 1);
    party->SetCounter("階", 1);
  }
  // Replaces the whole table, so a test can change the monsters between two scenes; the old table
  // is destroyed with the assignment.
  void UseMonsters(const char* text) {
    gs->monsters = std::make_unique<MonsterTable>();
    gs->monsters->LoadText(text, "monsters.xml");
  }
  // The encounter draws keys 1, 2, 3 (list positions 0, 1, 2 at x 96, 192, 288).
  void QueueEncounter() { Random().QueueRawValues({0, 1, 2}); }
  // The step counts from the current game time and is unsigned: read it before the clock advances,
  // as an action already past its start would wrap to a huge number.
  std::uint32_t StepOf(const Action* a) const { return a->startTime - FrameClock::Instance()->gameTime; }
  // The enemies hidden by bursts, in the order they were queued, with their steps.
  std::vector<std::pair<Character*, std::uint32_t>> Bursts() const {
    // The order of the queue is kept, because the tests check which enemy bursts first as well as
    // when.
    std::vector<std::pair<Character*, std::uint32_t>> found;
    for (HideCharacterAction* h : Queued<HideCharacterAction>())
      found.push_back({static_cast<Character*>(h->target), StepOf(h)});
    return found;
  }
  // Looks at queued sprites by exact file name, so it tells what will be shown, not what is on the
  // screen now.
  bool Shows(const std::string& picture) const {
    for (SpriteAction* s : Queued<SpriteAction>())
      if (s->name == picture) return true;
    return false;
  }
  int Sounds(const std::string& name) const {
    int n = 0;
    for (PlaySoundAction* s : Queued<PlaySoundAction>()) n += s->name == name ? 1 : 0;
    return n;
  }
  // The clock moves 25 before each update, up to 100000 in all by default. False means the actions
  // never finished, which keeps a stuck scene from hanging the test.
  bool RunToEnd(int steps = 4000) {
    for (int i = 0; i < steps; ++i) {
      FrameClock::Instance()->gameTime += 25;
      if (fight->Update(nullptr)) return true;
    }
    return false;
  }
  // The party holds plain pointers, so the members are deleted before the list is emptied. Member
  // pointers kept by a test or a scene are invalid afterwards.
  void ClearParty() {
    for (Character* member : party->party) delete member;
    party->party.clear();
  }
};

// ---- the mach digits ----

TEST_F(RushScenesTest, MachDigitsFollowTheResult) {
  // The first digit is the raw value modulo 7 plus 1 (7 gives 1), but at RE 1 every value from 6
  // up gives 7. For the second digit RE 1, 4 and 5 repeat the first; RE 2 counts through the six
  // others, so after a 3 raw value 2 means 4. The third digit is again one of all seven. 0 means
  // nothing more to draw: after an equal pair, or after three digits.
  struct Case {
    int re;
    std::deque<int> shown;
    std::int32_t raw;
    int digit;
  } cases[] = {
      {1, {}, 5, 6},  {1, {}, 6, 7},     {1, {}, 9, 7},     {1, {}, 0, 1},     {2, {}, 6, 7},
      {3, {}, 7, 1},  {1, {4}, 3, 4},    {4, {2}, 3, 2},    {5, {7}, 3, 7},    {2, {3}, 2, 4},
      {2, {3}, 5, 7}, {2, {3, 5}, 0, 1}, {2, {3, 5}, 6, 7}, {4, {3, 3}, 6, 0}, {2, {1, 2, 3}, 0, 0},
  };
  for (const Case& c : cases) {
    Random().QueueRawValues({c.raw});
    EXPECT_EQ(FightScene::DrawReelDigit(c.shown, c.re), c.digit) << "RE " << c.re << " raw " << c.raw;
    // A repeated digit or a finished row takes no raw value, so the unused one must not reach the
    // next case.
    Random().ClearQueuedRawValues();
  }
  // Six raw values cover the six digits left once the first is taken out, so these loops run
  // through each possible second digit.
  for (int re : {2, 3, 6, 7})
    for (int first = 1; first <= 7; ++first)
      for (std::int32_t raw = 0; raw < 6; ++raw) {
        Random().QueueRawValues({raw});
        EXPECT_NE(FightScene::DrawReelDigit({first}, re), first) << "RE " << re << ": no equal pair";
      }
}

// ---- the mach battle ----

TEST_F(RushScenesTest, MachStrokeWithoutReachBurstsAllThree) {
  Character* one = AddMember("一");
  Character* two = AddMember("二");
  Character* down = AddMember("三");
  // Both the status and the HP mark this member as unable to act. The draw below therefore picks
  // from two: raw value 1 is the second of them.
  down->SetString(attr::kStatus, status_text::kDead);
  down->SetInt(attr::kHp, 0);
  Equip(two, "デンジャーソード");
  // RE 2 rules out an equal pair, so RA 6 has nothing to present and no reach picture may appear.
  party->SetCounter("RE", 2);
  party->SetCounter("RA", 6);
  MachModeScene* scene = Make<MachModeScene>("MACHMODE");
  QueueEncounter();
  Random().QueueRawValues({2, 0, 5, 1});  // digits 3, 1, 6; the second member who can act
  scene->Enter("DUNGEON", 0);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  EXPECT_EQ(scene->reelDigits, (std::deque<int>{3, 1, 6}));
  EXPECT_EQ(scene->actingUnit, two);
  EXPECT_EQ(scene->turnUnit, two);
  EXPECT_EQ(one->GetInt(attr::kBattleCount), 1);
  EXPECT_EQ(two->GetInt(attr::kBattleCount), 1);
  EXPECT_EQ(down->GetInt(attr::kBattleCount), 0) << "only members who can act";
  // The actor alone is credited, and already on entering, before any burst has played.
  EXPECT_EQ(two->GetInt(attr::kEnemiesDefeated), 3);
  EXPECT_EQ(two->GetInt(attr::kBonusExp), 4 * (8 + 0 + 12)) << "the danger sword quadruples";
  EXPECT_EQ(one->GetInt(attr::kBonusExp), 0);
  ASSERT_EQ(scene->liveEnemies.size(), 3u);
  // All three at F = 5, the last first, each with its digit.
  const auto bursts = Bursts();
  ASSERT_EQ(bursts.size(), 3u);
  // The digits follow the bursts, so the first one drawn, 3, sits on the last enemy and the third,
  // 6, on the first.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bursts[i].first, scene->liveEnemies[2 - i]);
    EXPECT_EQ(bursts[i].second, 5u);
  }
  ASSERT_EQ(scene->stickySprites.size(), 3u);
  const char* digits[3] = {"３.png", "１.png", "６.png"};
  for (int i = 0; i < 3; ++i) {
    auto* s = static_cast<SpriteAction*>(scene->stickySprites[i]);
    EXPECT_EQ(s->name, digits[i]);
    EXPECT_EQ(s->position[0], scene->liveEnemies[2 - i]->home.x);
  }
  // Bursting only hides these enemies. Their HP stays, unlike at a reach, where the two outer ones
  // are set to -1.
  for (Character* e : scene->liveEnemies) EXPECT_GT(e->GetInt(attr::kHp), 0);
  EXPECT_FALSE(Shows("リーチ.png"));
  EXPECT_TRUE(RunToEnd());
  scene->Leave("DUNGEON");
  EXPECT_EQ(scene->actions, nullptr);
}

// An equal pair takes the outer enemies and makes the middle one the target. RA then decides what
// follows: 0 shows nothing, 13 the reach picture and its music only, 6 and 12 a presentation too.
TEST_F(RushScenesTest, MachReachLeavesTheMiddleEnemyToTheReach) {
  struct Case {
    int re, ra;
    std::int32_t firstRaw;
    bool reachPicture, presentation;
  } cases[] = {{1, 6, 6, true, true}, {5, 0, 3, false, false}, {4, 13, 3, true, false}, {1, 12, 6, true, true}};
  for (const Case& c : cases) {
    AddMember("一");
    party->SetCounter("RE", c.re);
    party->SetCounter("RA", c.ra);
    party->SetCounter("SG", 0);
    MachModeScene* scene = Make<MachModeScene>("MACHMODE");
    QueueEncounter();
    Random().QueueRawValues({c.firstRaw, 0});  // the first digit, the actor
    // The queued values still come first: with 0 for the first digit it would be 1, not 7 or 4.
    Random().fixedValue = 0;                   // whatever the presentation draws
    scene->Enter("DUNGEON", 0);
    // Switched off again before the next case, whose draws are scripted.
    Random().fixedValue = -1;
    // Raw value 6 gives 7 at RE 1 and raw value 3 gives 4 at the others. The second digit repeats
    // it without a draw, which is why the actor's value follows directly.
    const int first = c.re == 1 ? 7 : 4;
    EXPECT_EQ(scene->reelDigits, (std::deque<int>{first, first})) << c.re;
    ASSERT_EQ(scene->liveEnemies.size(), 3u);
    Character* left = scene->liveEnemies[0];
    Character* middle = scene->liveEnemies[1];
    Character* right = scene->liveEnemies[2];
    EXPECT_EQ(left->GetInt(attr::kHp), -1);
    EXPECT_EQ(right->GetInt(attr::kHp), -1);
    EXPECT_EQ(middle->GetInt(attr::kHp), 40);
    EXPECT_EQ(scene->targetUnit, middle);
    const auto bursts = Bursts();
    // At least two, since a presentation may queue bursts of its own behind them.
    ASSERT_GE(bursts.size(), 2u);
    EXPECT_EQ(bursts[0], (std::pair<Character*, std::uint32_t>{right, 5u})) << "position 2 first";
    EXPECT_EQ(bursts[1], (std::pair<Character*, std::uint32_t>{left, 5u}));
    ASSERT_GE(scene->stickySprites.size(), 2u);
    const std::string digit = FightScene::GetDigitPictureName(first);
    EXPECT_EQ(static_cast<SpriteAction*>(scene->stickySprites[0])->name, digit);
    EXPECT_EQ(static_cast<SpriteAction*>(scene->stickySprites[1])->name, digit);
    EXPECT_EQ(Shows("リーチ.png"), c.reachPicture) << "RA " << c.ra;
    EXPECT_EQ(Queued<MusicChangeAction>().size(), c.reachPicture ? 1u : 0u) << "RA " << c.ra;
    // "RA" 6 opens with the move to the enemy, 12 with the button mash's call.
    EXPECT_EQ(Sounds("キャラが敵の前まで移動") + Sounds("ボタン連打で敵を倒せ") > 0, c.presentation) << "RA " << c.ra;
    // Only the cases without a presentation are played to the end here.
    if (!c.presentation) {
      EXPECT_TRUE(RunToEnd()) << "RA " << c.ra;
      EXPECT_EQ(bursts.size(), 2u) << "the middle enemy stays standing";
    }
    // The scene still points at the acting member, so it is left before the party goes.
    scene->Leave("DUNGEON");
    ClearParty();
  }
}

TEST_F(RushScenesTest, MachOpenCasesPlayAsNonReach) {
  // Two enemies at a reach: both burst with the two digits, nobody is spared.
  UseMonsters("<ROOT><M ID=\"1\" 名前=\"いち\" HP=\"30\" EXP=\"8\"/></ROOT>");
  Character* one = AddMember("一");
  party->SetCounter("RE", 4);
  party->SetCounter("RA", 6);
  MachModeScene* scene = Make<MachModeScene>("MACHMODE");
  Random().QueueRawValues({0, 1, 0});  // keys 1, 2 (missing), 1
  Random().QueueRawValues({2, 0});     // the digits 3, 3; the actor
  scene->Enter("DUNGEON", 0);
  ASSERT_EQ(scene->liveEnemies.size(), 2u);
  EXPECT_EQ(one->GetInt(attr::kEnemiesDefeated), 3) << "three whatever the count";
  // Experience counts the enemies really there, 8 + 8, while the defeat counter above is a flat
  // three.
  EXPECT_EQ(one->GetInt(attr::kBonusExp), 16);
  EXPECT_EQ(Bursts().size(), 2u);
  for (Character* e : scene->liveEnemies) EXPECT_EQ(e->GetInt(attr::kHp), 30);
  EXPECT_EQ(scene->stickySprites.size(), 2u);
  EXPECT_FALSE(Shows("リーチ.png"));
  EXPECT_TRUE(RunToEnd());
  scene->Leave("DUNGEON");
  ClearParty();

  // Nobody who can act: the enemies burst, nothing moves a member, no counters.
  Character* down = AddMember("一");
  down->SetString(attr::kStatus, status_text::kDead);
  down->SetInt(attr::kHp, 0);
  UseMonsters(kRushMonsters);
  // RE 1 with raw value 6 makes the pair 7, 7. No value is queued for the actor, as there is
  // nobody to choose from.
  party->SetCounter("RE", 1);
  scene = Make<MachModeScene>("MACHMODE");
  QueueEncounter();
  Random().QueueRawValues({6});
  scene->Enter("DUNGEON", 0);
  EXPECT_EQ(scene->actingUnit, nullptr);
  EXPECT_EQ(Bursts().size(), 3u);
  EXPECT_EQ(scene->stickySprites.size(), 2u) << "two digits for three enemies";
  // No path, move or mark word may be queued, because each would need a member to act on.
  EXPECT_TRUE(Queued<CharacterPathAction>().empty());
  EXPECT_TRUE(Queued<CharacterMoveAction>().empty());
  EXPECT_TRUE(Queued<SetMarkWordAction>().empty());
  EXPECT_EQ(down->GetInt(attr::kEnemiesDefeated), 0);
  EXPECT_TRUE(RunToEnd());
}

// ---- the round controller ----

TEST_F(RushScenesTest, UnitPushesRoundsAndPopsAfterEveryFifth) {
  StarRushUnitScene unit;
  unit.SetName("STARRUSHUNIT");
  EXPECT_EQ(unit.noRender, 1);
  EXPECT_EQ(unit.Update(nullptr), 1);
  struct Case {
    std::intptr_t param;
    int round;
    bool push;
  } cases[] = {{1, 5, true},   {1, 15, true},  {0, 4, true},   {0, 0, true}, {0, 5, false},
               {0, 10, false}, {0, 15, false}, {0, 20, false}, {0, 16, true}};
  for (const Case& c : cases) {
    // Cleared for each case, so that an earlier push can't pass for the new answer.
    unit.request.Reset();
    // Set after the controller is built, since building it puts the counter back to 0.
    party->SetCounter("ROUND", c.round);
    if (c.param)
      unit.Enter("DUNGEON", c.param);
    else
      unit.Resume("STARRUSH", 0);
    EXPECT_EQ(unit.request.kind, c.push ? SceneRequest::kPush : SceneRequest::kPop) << c.param << " " << c.round;
    if (c.push) {
      EXPECT_EQ(unit.request.target, "STARRUSH");
    }
  }
}

// The reset belongs to construction, not to entering: making another controller during a rush
// would start the count again.
TEST_F(RushScenesTest, UnitStartsRoundZeroWhenMade) {
  party->SetCounter("ROUND", 7);
  StarRushUnitScene unit;
  EXPECT_EQ(party->GetCounter("ROUND"), 0);
}

// ---- a round ----

TEST_F(RushScenesTest, RoundBackgroundByPatternAndRoundsPlayed) {
  struct Case {
    int pattern, round;
    const char* picture;
  } cases[] = {
      {10, 0, "sr赤.png"}, {10, 14, "sr赤.png"}, {5, 4, "sr青.png"},  {5, 9, "sr青.png"}, {5, 10, "sr赤.png"},
      {1, 12, "sr青.png"}, {11, 12, "sr青.png"}, {2, 10, "sr黄.png"}, {3, 5, "sr黄.png"}, {4, 10, "sr赤.png"},
      {6, 5, "sr赤.png"},  {7, 0, "sr黄.png"},   {8, 10, "sr赤.png"}, {9, 5, "sr赤.png"}, {4, -1, "sr赤.png"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(StarRushScene::BackgroundOf(c.pattern, c.round), c.picture) << c.pattern << " " << c.round;
  EXPECT_EQ(StarRushScene::RoundPictureOf(1), "０１.png");
  EXPECT_EQ(StarRushScene::RoundPictureOf(12), "１２.png");
  // The number is capped at 15, the last picture, so later rounds keep showing it.
  EXPECT_EQ(StarRushScene::RoundPictureOf(16), "１５.png");
}

// Entering raises ROUND from 5 to 6 first, so the title shows 06 while the background is chosen by
// the five rounds played.
TEST_F(RushScenesTest, RoundStrikesBanksAndCounts) {
  Character* one = AddMember("一");
  Character* two = AddMember("二");
  Equip(one, "デンジャーソード");
  party->SetCounter("ROUND", 5);  // round 6 reads the second column
  party->SetCounter("パターン", 4);
  party->SetCounter("DEATHFEINT", 1);
  party->SetCounter("EXP", 100);
  StarRushScene* scene = Make<StarRushScene>("STARRUSH");
  Random().QueueRawValues({99});  // the discarded draw of round 6
  QueueEncounter();
  Random().QueueRawValues({0});  // the actor
  scene->Enter("STARRUSHUNIT", 0);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  EXPECT_EQ(party->GetCounter("ROUND"), 6);
  EXPECT_EQ(party->GetCounter("DEATHFEINT"), 0) << "cleared without the sprite";
  EXPECT_FALSE(Shows("背景ーＣ.png"));
  EXPECT_EQ(scene->backgroundName, "sr黄.png");
  EXPECT_TRUE(Shows("ＲＯＵＮＤ.png"));
  EXPECT_TRUE(Shows("０６.png"));
  EXPECT_EQ(one->GetInt(attr::kBattleCount), 1);
  EXPECT_EQ(two->GetInt(attr::kBattleCount), 1);
  EXPECT_EQ(scene->actingUnit, one);
  EXPECT_EQ(one->GetInt(attr::kEnemiesDefeated), 3);
  // The sword multiplies only what the member earns, 4 * 20 = 80. The party's EXP counter below
  // gets the plain 12, 0 and 8.
  EXPECT_EQ(one->GetInt(attr::kBonusExp), 4 * 20);
  ASSERT_EQ(scene->liveEnemies.size(), 3u);
  EXPECT_EQ(scene->liveEnemies[0]->home.x, 96 - 640) << "they walk in from the left";
  EXPECT_TRUE(scene->stickySprites.empty()) << "handed to the banking";
  // Bursts at s + 4..6 from the last enemy, at x 288, 192, 96.
  const auto bursts = Bursts();
  ASSERT_EQ(bursts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bursts[i].first, scene->liveEnemies[2 - i]);
    // One step apart here, where the mach battle bursts all three at step 5.
    EXPECT_EQ(bursts[i].second, 4u + i);
  }
  const auto numbers = Queued<StickyNumberAction>();
  ASSERT_EQ(numbers.size(), 3u);
  const int values[3] = {12, 0, 8};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(numbers[i]->value, values[i]);
    EXPECT_EQ(numbers[i]->base[0], 288.0f - 96.0f * i);
  }
  const auto adds = Queued<AddCounterAction>();
  ASSERT_EQ(adds.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(adds[i]->name, "EXP");
    EXPECT_EQ(adds[i]->params[0], values[i]) << "the last enemy first";
    // Each enemy is banked five steps after its own burst: 4, 5, 6 become 9, 10, 11.
    EXPECT_EQ(StepOf(adds[i]), 9u + i) << "from u + 3";
  }
  EXPECT_EQ(Sounds("EXP獲得"), 3) << "an enemy of no experience still banks";
  for (WaitAction* w : Queued<WaitAction>()) EXPECT_EQ(w->params[0], 100) << "the default pause";
  // The counter rises enemy by enemy while the round plays.
  std::vector<std::int32_t> seen;
  // Only changes are noted. The enemy worth 0 leaves no entry, so 100, 112, 120 are three values
  // for three bankings, the start included.
  for (int i = 0; i < 4000 && !fight->Update(nullptr); ++i) {
    FrameClock::Instance()->gameTime += 25;
    const std::int32_t exp = party->GetCounter("EXP");
    if (seen.empty() || seen.back() != exp) seen.push_back(exp);
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{100, 112, 120}));
  scene->Leave("STARRUSHUNIT");
}

TEST_F(RushScenesTest, RoundDelayTitleAndPause) {
  AddMember("一");
  // Loaded before entering, because the pauses get their length when the round is laid out.
  gs->settings->LoadText("<ROOT><経験値加算速度 速度=\"250\"/></ROOT>", "settings.xml");
  party->SetCounter("ROUND", 16);
  party->SetCounter("パターン", 5);
  party->SetCounter("DEATHFEINT", 1);
  StarRushScene* scene = Make<StarRushScene>("STARRUSH");
  // Round 17 has no discarded draw, so the encounter's values come first, unlike in round 6.
  QueueEncounter();
  Random().QueueRawValues({0});
  scene->Enter("STARRUSHUNIT", 0);
  EXPECT_EQ(party->GetCounter("DEATHFEINT"), 1) << "only rounds 6 and 11 clear it";
  // With DEATHFEINT still set the extra background appears, and the bursts start at step 5 instead
  // of 4.
  EXPECT_TRUE(Shows("背景ーＣ.png"));
  EXPECT_TRUE(Shows("１５.png")) << "round 17 shows 15";
  EXPECT_EQ(scene->backgroundName, "sr赤.png");
  const auto bursts = Bursts();
  ASSERT_EQ(bursts.size(), 3u);
  EXPECT_EQ(bursts[0].second, 5u) << "one step later";
  for (WaitAction* w : Queued<WaitAction>()) EXPECT_EQ(w->params[0], 250);
  EXPECT_TRUE(RunToEnd());
}

}  // namespace
