// The presentations of the star battles with scripted raw values: the colour lotteries at
// their bounds, the rush's stock, pattern and mode-length tables, the sword finishers and
// the triple-seven strike on the action manager, and the notice reach's two endings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/StarRush.h"
#include "tests/battle/BattleFixture.h"

namespace {

using battletest::BattleTest;

// Fixture for the star battles' presentations, which draw random values in a fixed order and put
// their results into party counters, sticky sprites and queued actions. Tests queue one raw value
// for each expected draw, so the order of draws is part of what they check. Duel supplies the two
// units a finisher needs, and FreshDuel repeats that between table rows. Counters aren't reset by
// FreshDuel, so each case sets the ones it reads.
class StarPresentationsTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    Prepare();
  }
  // The sticky sprites' pictures and x, in their order.
  std::vector<std::pair<std::string, float>> Stickies() const {
    std::vector<std::pair<std::string, float>> out;
    for (Action* a : fight->stickySprites) out.push_back({a->name, a->position[0]});
    return out;
  }
  // The party owns its members: a case that starts afresh deletes them.
  void ClearParty() {
    // The scene can still hold a pointer to a member deleted here, so a caller must set a new
    // acting unit before going on, as FreshDuel does through Duel.
    for (Character* member : party->party) delete member;
    party->party.clear();
  }
  // An actor at (480, 240) and a target in the middle.
  void Duel() {
    fight->actingUnit = AddMember("一");
    fight->actingUnit->home = FigurePoint{480, 240, 0, 0};
    Enemy* enemy = AddEnemy("敵");
    enemy->kind = 1;
    enemy->home = FigurePoint{192, 240, 0, 0};
    fight->targetUnit = enemy;
  }
  // A new duel on an empty timeline, for each case of a table.
  void FreshDuel() {
    // Queued actions and sticky sprites may refer to units of the last duel, so they go before the
    // party is deleted.
    fight->actions->Clear();
    fight->stickySprites.clear();
    fight->liveEnemies.clear();
    ClearParty();
    Duel();
  }
};

// rfind with position 0 can match only at the start, which makes it a prefix test.
bool BeginsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// ---- colour lotteries ----

TEST_F(StarPresentationsTest, TheColourLotteriesAtTheirBounds) {
  static const char* const kSpeechHeads[4] = {"（レ）", "（金）", "（赤）", "（白）"};
  static const char* const kAuraHeads[4] = {"レインボー", "赤", "黄", "青"};
  enum Kind { kSpeech, kVsSpeech, kAura, kNoticeAura };
  // Rows sit on both sides of a bound. For kSpeech with RE 1, r 20 is the last of colour 0 and r
  // 21 the first of colour 1; with RE 0, r 1 is already colour 1. The colour indexes the two head
  // tables above.
  struct Case {
    Kind kind;
    int re;
    int r;  // 1..N
    int colour;
  } cases[] = {
      {kSpeech, 1, 20, 0},      {kSpeech, 1, 21, 1},      {kSpeech, 1, 160, 2},    {kSpeech, 1, 161, 3},
      {kSpeech, 1, 320, 3},     {kSpeech, 0, 1, 1},       {kSpeech, 0, 15, 1},     {kSpeech, 0, 16, 2},
      {kSpeech, 2, 251, 3},     {kSpeech, 5, 670, 3},     {kVsSpeech, 1, 20, 0},   {kVsSpeech, 0, 1, 1},
      {kVsSpeech, 0, 10, 1},    {kVsSpeech, 0, 11, 2},    {kVsSpeech, 0, 181, 3},  {kVsSpeech, 0, 480, 3},
      {kAura, 1, 40, 0},        {kAura, 1, 41, 1},        {kAura, 1, 220, 2},      {kAura, 1, 221, 3},
      {kAura, 0, 5, 0},         {kAura, 0, 6, 1},         {kAura, 0, 170, 2},      {kAura, 0, 171, 3},
      {kNoticeAura, 1, 40, 0},  {kNoticeAura, 0, 10, 0},  {kNoticeAura, 0, 11, 1}, {kNoticeAura, 0, 200, 2},
      {kNoticeAura, 0, 201, 3}, {kNoticeAura, 0, 670, 3},
  };
  for (const Case& c : cases) {
    // Set before the roll, because RE selects both the bounds and the range N.
    party->SetCounter("RE", c.re);
    Random().QueueRawValues({c.r - 1, 0});  // the class, then the picture within it
    if (c.kind == kSpeech || c.kind == kVsSpeech) {
      std::string name;
      if (c.kind == kSpeech)
        fight->RollSpeechPicture(name);
      else
        fight->RollVsSpeechPicture(name);
      EXPECT_TRUE(BeginsWith(name, kSpeechHeads[c.colour])) << c.kind << " RE " << c.re << " r " << c.r;
    } else {
      std::vector<std::string> frames;
      if (c.kind == kAura)
        fight->RollAuraFrames(frames);
      else
        fight->RollNoticeAuraFrames(frames);
      ASSERT_EQ(frames.size(), 4u) << "always four frames";
      for (const std::string& f : frames)
        EXPECT_TRUE(BeginsWith(f, kAuraHeads[c.colour])) << c.kind << " RE " << c.re << " r " << c.r;
    }
    // Drops any value the roll didn't take, so it can't shift the next case.
    Random().ClearQueuedRawValues();
  }
  // The N is the one of "RE": a raw value of N wraps to r = 1.
  party->SetCounter("RE", 0);
  // 670 % 670 = 0 gives r 1, the same result as the RE 0, r 1 row of the table.
  Random().QueueRawValues({670, 0});
  std::string name;
  fight->RollSpeechPicture(name);
  EXPECT_TRUE(BeginsWith(name, "（金）")) << name;
}

// ---- the rush set-up ----

TEST_F(StarPresentationsTest, TheStockTableAtItsEdges) {
  // SS climbs from 1 to 7 over r 1 to 75 with SR 1, then starts again at 1 from r 76 with SR 0.
  struct Case {
    int r;  // 1..100
    int ss, sr;
  } cases[] = {{1, 1, 1},  {10, 1, 1}, {11, 2, 1}, {25, 2, 1}, {26, 3, 1}, {75, 7, 1}, {76, 1, 0},
               {77, 2, 0}, {80, 3, 0}, {83, 4, 0}, {86, 5, 0}, {90, 6, 0}, {91, 7, 0}, {100, 7, 0}};
  for (const Case& c : cases) {
    // For r 11 the raw value is 310; 310 % 100 + 1 = 11, which gives SS 2.
    Random().QueueRawValues({c.r - 1 + 300});  // only raw % 100 counts
    DrawStarRushStock();
    EXPECT_EQ(party->GetCounter("SS"), c.ss) << c.r;
    EXPECT_EQ(party->GetCounter("SR"), c.sr) << c.r;
  }
}

TEST_F(StarPresentationsTest, ThePatternTableByFinale) {
  // Here r counts from 0, unlike the stock table. Pattern 10 sits at both ends of each range, so
  // for finale 0 both r 52 and r 99 give it, with 2 to 9 in between. Finales outside 0 to 2 give
  // 10 as well.
  struct Case {
    int sr, r, pattern;
  } cases[] = {{0, 0, 10},  {0, 52, 10}, {0, 53, 2}, {0, 76, 3},  {0, 77, 4},  {0, 94, 7},  {0, 98, 9},  {0, 99, 10},
               {1, 16, 10}, {1, 17, 2},  {1, 48, 4}, {1, 49, 5},  {1, 92, 9},  {1, 93, 10}, {2, 34, 10}, {2, 35, 2},
               {2, 63, 4},  {2, 64, 5},  {2, 95, 9}, {2, 96, 10}, {3, 50, 10}, {-1, 50, 10}};
  for (const Case& c : cases) EXPECT_EQ(StarRushPatternOf(c.sr, c.r), c.pattern) << c.sr << " " << c.r;
}

TEST_F(StarPresentationsTest, TheSetUpWithFixedValues) {
  // One fixed value answers every draw. With 17 the stock sees r 18, so SS is 2 and SR 1, and the
  // pattern then looks up finale 1 at r 17 and finds 2.
  struct Case {
    int fixed, ss, sr, pattern;
  } cases[] = {{17, 2, 1, 2}, {75, 1, 0, 3}, {99, 7, 0, 10}};
  for (const Case& c : cases) {
    party->SetCounter("SR", 1);
    party->SetCounter("ROUND", 5);
    Random().fixedValue = c.fixed;
    // The set-up must come first: it writes the SR that the pattern draw reads. Reversed, the
    // pattern would use the old SR of 1.
    SetUpStarRush();
    DrawStarRushPattern();
    EXPECT_EQ(party->GetCounter("RT"), 3) << c.fixed;
    EXPECT_EQ(party->GetCounter("ROUND"), 0);
    EXPECT_EQ(party->GetCounter("SS"), c.ss) << c.fixed;
    EXPECT_EQ(party->GetCounter("SR"), c.sr) << c.fixed;
    EXPECT_EQ(party->GetCounter("パターン"), c.pattern) << c.fixed;
  }
  Random().fixedValue = -1;
  // "SR" 2 before the set-up: a shorter rush of 2 or 3.
  for (int raw : {0, 1}) {
    party->SetCounter("SR", 2);
    // With SR 2 the set-up makes an extra draw for the length before the stock's, so the first
    // value decides RT and the second feeds the stock.
    Random().QueueRawValues({raw, 0});
    SetUpStarRush();
    EXPECT_EQ(party->GetCounter("RT"), 2 + raw);
  }
}

TEST_F(StarPresentationsTest, TheModeLengthTable) {
  // Modes 1 and 2 have fixed lengths of 3 and 10. Modes 3, 6 and 7 give 11 + raw, up to 30, and
  // modes 4 and 5 give 21 + raw, up to 50. Other modes give 0.
  struct Case {
    int mode, raw, length;
  } cases[] = {{0, 5, 0},   {1, 5, 3},  {2, 5, 10},  {3, 0, 11}, {3, 19, 30}, {6, 0, 11},
               {7, 19, 30}, {4, 0, 21}, {5, 29, 50}, {8, 5, 0},  {-1, 5, 0}};
  for (const Case& c : cases) {
    party->SetCounter("MO", c.mode);
    Random().QueueRawValues({c.raw});
    SetMnkFromMode();
    EXPECT_EQ(party->GetCounter("MNK"), c.length) << c.mode;
    // A mode that needs no draw would leave its value for the next row.
    Random().ClearQueuedRawValues();
  }
}

// ---- finishers ----

TEST_F(StarPresentationsTest, TheTripleSevenStrikeShowsSevensAndSetsTheRushUp) {
  Duel();
  fight->reelDigits = {3, 3};
  party->SetCounter("SR", 0);
  // 17 is r 18 for the stock, giving SS 2 and SR 1. No value is queued for the length, as the
  // strike has already set SR to 1.
  Random().QueueRawValues({17, 17});  // stock, pattern
  const int next = fight->PlaySwordStrike(2);
  EXPECT_EQ(next, 2 + 7 + 9) << "the strike's seven steps, then the entry's nine";
  EXPECT_EQ(Stickies(), (std::vector<std::pair<std::string, float>>{{"７.png", 96}, {"７.png", 192}, {"７.png", 288}}))
      << "three sevens whatever the reel held";
  EXPECT_EQ(party->GetCounter("SS"), 2);
  EXPECT_EQ(party->GetCounter("SR"), 1) << "the stock's own finale, drawn after the strike's";
  EXPECT_EQ(party->GetCounter("RT"), 3);
  auto marks = Queued<SetMarkWordAction>();
  // One action puts the mark on and the other takes it off, which is why markBits is back to 0
  // after Drain.
  ASSERT_EQ(marks.size(), 2u);
  Drain();
  EXPECT_EQ(fight->actingUnit->markBits, 0) << "the sword mark is taken off after the cut";
  EXPECT_EQ(fight->targetUnit->visible, 0) << "the burst";
}

TEST_F(StarPresentationsTest, TheStrikeWritesSrBeforeTheStockOverwritesIt) {
  Duel();
  party->SetCounter("SR", 2);
  // Were SR still 2 at the set-up, the length draw would take the 80 and the stock would get the
  // 0. As it is, r 81 goes to the stock.
  Random().QueueRawValues({80, 0});  // r 81: "SR" 0; RT stays 3 as "SR" was 1 at the set-up
  fight->PlaySwordStrike(0);
  EXPECT_EQ(party->GetCounter("RT"), 3) << "the strike's \"SR\" 1 is what the set-up sees";
  EXPECT_EQ(party->GetCounter("SR"), 0);
}

TEST_F(StarPresentationsTest, TheVsFinishersLeaveTheFirstDigitAndNeverTouchSr) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop run all three finishers. They share the same seven closing
    // steps and differ in the lead-in of 0, 4 or 9.
    int (FightScene::*finish)(int);
    int steps;
  } cases[] = {{"plain", &FightScene::PlaySwordFinish, 7},
               {"aura", &FightScene::PlayAuraSwordFinish, 4 + 7},
               {"feign death", &FightScene::PlayFeignDeathSwordFinish, 9 + 7}};
  for (const Case& c : cases) {
    FreshDuel();
    fight->reelDigits = {6, 6};
    // The stock table only writes 0 or 1, so a 7 that survives shows that neither the finisher nor
    // a set-up wrote SR.
    party->SetCounter("SR", 7);
    // The outer parentheses are required, since a call binds tighter than ->*.
    EXPECT_EQ((fight.get()->*c.finish)(1), 1 + c.steps) << c.name;
    EXPECT_EQ(Stickies(), (std::vector<std::pair<std::string, float>>{{"６.png", 192}})) << c.name;
    EXPECT_EQ(party->GetCounter("SR"), 7) << c.name;
    EXPECT_EQ(party->GetCounter("RT"), 0) << c.name << ": no entry";
    Drain();
    EXPECT_EQ(fight->targetUnit->visible, 0) << c.name;
    EXPECT_EQ(fight->actingUnit->markBits, 0) << c.name;
    EXPECT_EQ(fight->actingUnit->fallen, 0) << c.name << ": up again";
  }
}

// ---- the notice reach ----

TEST_F(StarPresentationsTest, TheNoticeReachMissScramblesTheReelAndSwitchesTheMode) {
  struct Case {
    int mode;
    bool mach;
  } cases[] = {{0, false}, {4, true}, {5, true}, {3, false}};
  for (const Case& c : cases) {
    FreshDuel();
    fight->reelDigits.clear();  // an empty reel: the enemy still escapes
    party->SetCounter("RE", 2);
    party->SetCounter("MO", c.mode);
    // A marker value: modes 4 and 5 replace it with 50, and the others must leave the 7 alone.
    party->SetCounter("MC", 7);
    Random().fixedValue = 3;
    // The reel is scrambled with the C runtime's generator, not the game's, so it needs a seed of
    // its own to be repeatable.
    SeedRuntimeRandom(42);
    fight->PlayNoticeReach(12);
    Random().fixedValue = -1;
    EXPECT_EQ(party->GetCounter("GMO"), c.mode);
    EXPECT_EQ(party->GetCounter("MC"), c.mach ? 50 : 7) << c.mode;
    const std::int32_t mnk = party->GetCounter("MNK");
    if (c.mach) {
      EXPECT_TRUE(mnk >= 21 && mnk <= 50) << mnk;
    }
    const auto sticky = Stickies();
    ASSERT_EQ(sticky.size(), 3u);
    std::set<std::string> digits;
    for (const auto& s : sticky) digits.insert(s.first);
    // The set drops duplicates, so three entries mean that no digit repeats.
    EXPECT_EQ(digits.size(), 3u) << "three different digits";
    // The middle digit is placed first, then left and right, so sticky[0] is the one compared with
    // again[0] below.
    EXPECT_EQ(sticky[0].second, 192);
    EXPECT_EQ(sticky[1].second, 96);
    EXPECT_EQ(sticky[2].second, 288);
    // The same C runtime seed gives the same reel, and the game's generator saw no draw for it.
    fight->stickySprites.clear();
    // Reseeding with the same number replays the sequence, so ScrambledReel has to return the reel
    // the miss displayed.
    SeedRuntimeRandom(42);
    const std::vector<int> again = ScrambledReel();
    EXPECT_EQ(sticky[0].first, FightScene::GetDigitPictureName(again[0]));
    const int raws = static_cast<int>(Random().QueuedRawCount());
    EXPECT_EQ(raws, 0);
    EXPECT_EQ(party->GetCounter("RT"), 0) << "no rush on a miss";
    Drain();
    EXPECT_EQ(fight->State(), FightScene::kVictory) << "the battle ends as a victory";
    EXPECT_EQ(fight->targetUnit->mirrored, 1) << "the enemy turned and ran";
  }
}

TEST_F(StarPresentationsTest, TheNoticeReachHitPicksItsNoticeAndEndsInTheStrike) {
  // The 320 values split into 150 for the strike, 120 for the aura and 50 for playing dead; the
  // rows take the first and last value of each range.
  struct Case {
    int r;  // raw % 320
    const char* notice;
  } cases[] = {{0, "strike"}, {149, "strike"}, {150, "aura"}, {269, "aura"}, {270, "play-dead"}, {319, "play-dead"}};
  for (const Case& c : cases) {
    FreshDuel();
    party->SetCounter("RE", 1);
    // Cleared because the previous case left 3 here, which would satisfy the check below without a
    // new rush.
    party->SetCounter("RT", 0);
    // speech class and picture, aura class, dash count 0, the notice, stock, pattern
    Random().QueueRawValues({0, 0, 0, 0, c.r, 0, 0});
    fight->PlayNoticeReach(12);
    // An empty queue shows that the draws were all made. One draw more or fewer before the notice
    // would hand c.r to the wrong roll.
    EXPECT_EQ(Random().QueuedRawCount(), 0u) << c.notice;
    EXPECT_EQ(std::count_if(fight->stickySprites.begin(), fight->stickySprites.end(),
                            [](Action* a) { return a->name == "７.png"; }),
              3)
        << c.notice;
    EXPECT_EQ(party->GetCounter("RT"), 3) << c.notice;
    // Read before any Drain, while the door action is still in the queue.
    const bool door = !Queued<DoorAction>().empty();
    EXPECT_EQ(door, std::string(c.notice) == "play-dead") << c.notice << ": only the play-dead notice shuts the door";
  }
}

}  // namespace
