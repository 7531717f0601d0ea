// The demon-king battle with scripted raw values: the odds and the grade, the lotteries by
// grade and by "RE", the feints, which outcome the grade leads to, each outcome's steps, the
// shatter's quarters as they are drawn, and a battle without the demon king's monster record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/actions/ActionServices.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "tests/actions/ActionTestSupport.h"
#include "tests/staging/DemonKingFixture.h"
#include "ui/WindowActions.h"

namespace {

using demonkingtest::DemonKingTest;

// Neighbouring cases sit on both sides of a band edge, such as 100 and 99, or 0 and 1. The bands
// are not symmetric about zero: 0 to -5 share one band, while 1 to 9 have their own.
TEST(DemonKingOddsTest, EdgesOfEveryBandAndTheGradeThresholds) {
  struct Case {
    int difference, first, second;
  } cases[] = {
      {1000, 85, 10}, {100, 85, 10}, {99, 75, 15}, {50, 75, 15}, {49, 65, 20}, {30, 65, 20}, {29, 55, 25}, {20, 55, 25},
      {19, 40, 30},   {10, 40, 30},  {9, 33, 32},  {1, 33, 32},  {0, 30, 25},  {-5, 30, 25}, {-6, 20, 30}, {-9, 20, 30},
      {-10, 12, 25},  {-20, 12, 25}, {-21, 8, 22}, {-30, 8, 22}, {-31, 4, 16}, {-40, 4, 16}, {-41, 2, 5},  {-70, 2, 5},
  };
  for (const Case& c : cases) {
    // Both outputs start at -1, which no band yields, so an output that MentalOdds leaves
    // untouched fails the comparison.
    int first = -1, second = -1;
    BossIntroScene::MentalOdds(c.difference, &first, &second);
    EXPECT_EQ(first, c.first) << c.difference;
    EXPECT_EQ(second, c.second) << c.difference;
  }
  // The first value is the win percentage, the second the draw percentage after it.
  struct Grade {
    // The second value is a width, not a limit, so a draw reaches up to first + second. With 85
    // and 10, r 84 wins, 85 to 94 draw and 95 loses; with 2 and 5 the changes come at 2 and at 7.
    int r, first, second, grade;
  } grades[] = {
      {84, 85, 10, 1}, {85, 85, 10, 2}, {94, 85, 10, 2}, {95, 85, 10, 3}, {99, 85, 10, 3},
      {0, 2, 5, 1},    {1, 2, 5, 1},    {2, 2, 5, 2},    {6, 2, 5, 2},    {7, 2, 5, 3},
  };
  for (const Grade& g : grades) EXPECT_EQ(BossIntroScene::GradeOf(g.r, g.first, g.second), g.grade) << g.r;
}

// Counted over every draw, as the odds are meant; and the edges between the pictures.
TEST(DemonKingLotteryTest, PicturesAndClassesByGrade) {
  // Runs a chooser over its ten draws and counts how often it gives the picture, so the result is
  // a chance in tenths. The std::string parameter makes the comparison go by content and not by
  // pointer.
  auto count = [](const char* (*pick)(int, int), int grade, const std::string& picture) {
    int n = 0;
    for (int d = 0; d < 10; ++d) n += picture == pick(grade, d);
    return n;
  };
  EXPECT_EQ(count(BossIntroScene::VersusPicture, 1, "ＶＳーＡ.png"), 4);
  EXPECT_EQ(count(BossIntroScene::VersusPicture, 2, "ＶＳーＡ.png"), 2);
  EXPECT_EQ(count(BossIntroScene::VersusPicture, 3, "ＶＳーＡ.png"), 1);
  EXPECT_EQ(count(BossIntroScene::VersusPicture, 7, "ＶＳーＡ.png"), 1) << "any other grade as a defeat";
  // One draw d feeds both choosers here, but their edges differ. For grade 1 the versus picture
  // changes at 4 and 7, while the background changes at 2 and is already C at 6; a case therefore
  // often moves only one of the two.
  struct Edge {
    int grade, d;
    const char *versus, *background;
  } edges[] = {
      {1, 3, "ＶＳーＡ.png", "魔王背景ーＢ.png"}, {1, 4, "ＶＳーＢ.png", "魔王背景ーＢ.png"},
      {1, 1, "ＶＳーＡ.png", "魔王背景ーＡ.png"}, {1, 2, "ＶＳーＡ.png", "魔王背景ーＢ.png"},
      {1, 6, "ＶＳーＢ.png", "魔王背景ーＣ.png"}, {1, 7, "ＶＳーＣ.png", "魔王背景ーＣ.png"},
      {2, 0, "ＶＳーＡ.png", "魔王背景ーＡ.png"}, {2, 1, "ＶＳーＡ.png", "魔王背景ーＢ.png"},
      {2, 2, "ＶＳーＢ.png", "魔王背景ーＢ.png"}, {2, 5, "ＶＳーＢ.png", "魔王背景ーＢ.png"},
      {2, 6, "ＶＳーＣ.png", "魔王背景ーＣ.png"}, {3, 0, "ＶＳーＡ.png", "魔王背景ーＢ.png"},
      {3, 1, "ＶＳーＢ.png", "魔王背景ーＢ.png"}, {3, 2, "ＶＳーＢ.png", "魔王背景ーＢ.png"},
      {3, 3, "ＶＳーＢ.png", "魔王背景ーＣ.png"}, {3, 4, "ＶＳーＣ.png", "魔王背景ーＣ.png"},
      {3, 9, "ＶＳーＣ.png", "魔王背景ーＣ.png"},
  };
  for (const Edge& e : edges) {
    EXPECT_STREQ(BossIntroScene::VersusPicture(e.grade, e.d), e.versus) << e.grade << " " << e.d;
    EXPECT_STREQ(BossIntroScene::BackgroundPicture(e.grade, e.d), e.background) << e.grade << " " << e.d;
  }
  EXPECT_EQ(count(BossIntroScene::BackgroundPicture, 3, "魔王背景ーＡ.png"), 0) << "a defeat never shows A";

  // Speech classes with d in 1..10 (0 rainbow, 1 gold, 2 red, 3 white).
  const int speech[3][10] = {
      {0, 1, 1, 1, 2, 2, 2, 3, 3, 3},
      {1, 1, 2, 2, 2, 2, 3, 3, 3, 3},
      {1, 2, 2, 2, 3, 3, 3, 3, 3, 3},
  };
  // Draws here count from 1, unlike the picture choosers' 0 to 9, so both indexes are shifted by
  // one. Grade 1 with d 4 reads speech[0][3], which is gold.
  for (int g = 1; g <= 3; ++g)
    for (int d = 1; d <= 10; ++d) EXPECT_EQ(BossIntroScene::SpeechClass(g, d), speech[g - 1][d - 1]) << g << " " << d;
  // A grade outside 1 to 3 must not reach the rainbow class that a win gets for the same draw.
  EXPECT_EQ(BossIntroScene::SpeechClass(0, 1), 1);
}

TEST(DemonKingLotteryTest, TheAuraFollowsReAndAppendsFourPictures) {
  const int aura[3][10] = {
      {0, 0, 1, 1, 2, 2, 3, 3, 3, 3},
      {0, 1, 1, 2, 2, 2, 3, 3, 3, 3},
      {1, 2, 2, 2, 3, 3, 3, 3, 3, 3},
  };
  // The rows go by "RE" and not by grade. Moving from 1 to 3 lowers the odds of the early colours:
  // colour 0 has two draws, then one, then none.
  for (int re = 1; re <= 3; ++re)
    for (int d = 1; d <= 10; ++d) EXPECT_EQ(BossIntroScene::AuraColour(re, d), aura[re - 1][d - 1]) << re << " " << d;
  // Values outside 1 to 3 act like "RE" 3 for this draw: colour 1, where 1 and 2 would give colour
  // 0.
  for (int re : {0, 4, -1}) EXPECT_EQ(BossIntroScene::AuraColour(re, 1), 1) << re;
  // The list starts with one entry to show that the pictures are added after what is there and do
  // not replace it. The middle size comes twice, before and after the large one.
  std::deque<std::string> names{"先"};
  BossIntroScene::AuraPictures(2, &names);
  EXPECT_EQ(names,
            (std::deque<std::string>{"先", "黄小オーラ.png", "黄中オーラ.png", "黄大オーラ.png", "黄中オーラ.png"}));
  // Just outside the valid colours 0 to 3 on either side, the list is left as it was.
  for (int colour : {-1, 4}) {
    std::deque<std::string> none;
    BossIntroScene::AuraPictures(colour, &none);
    EXPECT_TRUE(none.empty()) << colour;
  }
}

TEST_F(DemonKingTest, TheVersusScreenDrawsTheGradeThenItsPicture) {
  // Mental level 101 against level 1: the top band, win below 85, draw below 95.
  member->SetInt(attr::kSpiritLevel, 101);
  struct Case {
    int r, d, grade;
    const char* picture;
  } cases[] = {{84, 3, 1, "ＶＳーＡ.png"},
               {85, 1, 2, "ＶＳーＡ.png"},
               {94, 2, 2, "ＶＳーＢ.png"},
               {95, 0, 3, "ＶＳーＡ.png"},
               {99, 9, 3, "ＶＳーＣ.png"}};
  for (const Case& c : cases) {
    // Emptied for each case, since an earlier case's picture would otherwise still be found.
    M()->Clear();
    // The order matters: the first value decides the grade, and the second picks the picture by
    // that grade. So 85 then 1 is a draw with picture A, where the same 1 after 95 would give B.
    Random().QueueRawValues({c.r, c.d});
    scene->ShowVersus();
    EXPECT_EQ(Random().QueuedRawCount(), 0u);
    EXPECT_EQ(party->GetCounter("MR"), c.grade) << c.r;
    EXPECT_EQ(StepOf<SpriteAction>(c.picture), 3) << c.r;
    EXPECT_EQ(StepOf<SpriteAction>("モスマン.png"), 3);
  }
  // A member of mental level 0 against the level-70 アークビー: win 2, draw 5.
  Choose(0);
  // 0 - 70 = -70 falls in the lowest band, so the draw 6 is past the win limit 2 but below 2 + 5 =
  // 7, which makes grade 2.
  member->SetInt(attr::kSpiritLevel, 0);
  M()->Clear();
  Random().QueueRawValues({6, 0});
  scene->ShowVersus();
  EXPECT_EQ(party->GetCounter("MR"), 2);
}

TEST_F(DemonKingTest, TheChoosersReadTheGradeAndRe) {
  // The two counters differ on purpose. Were the aura read from "MR", the draw below would give
  // colour 0 and not red.
  party->SetCounter("MR", 1);
  party->SetCounter("RE", 3);
  std::deque<std::string> aura;
  Random().QueueRawValues({0});  // d = 1: red with "RE" 3, whatever the grade
  scene->ChooseAuraPictures(&aura);
  ASSERT_EQ(aura.size(), 4u);
  EXPECT_EQ(aura[0], "赤小オーラ.png");
  std::string speech, rainbow;
  Random().QueueRawValues({0, 0});  // d = 1: class 0 for a win, then its first picture
  scene->ChooseSpeechPicture(&speech);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  // The same raw value is queued again so that the direct call picks the same picture as the
  // chooser did, without naming the picture here.
  Random().QueueRawValues({0});
  FightScene::GetEnemySpeechPicture(0, rainbow);
  EXPECT_EQ(speech, rainbow);
}

TEST_F(DemonKingTest, FeintsLungeByTheParityOfTheirDraw) {
  scene->StageBattle();  // makes the demon king; its chip stays 48 wide without a picture
  ASSERT_NE(scene->demonKing, nullptr);
  M()->Clear();
  // One value for each feint. Each takes three steps, so two feints from 34 fill 34 to 39 and the
  // returned 40 is the next free step.
  Random().QueueRawValues({4, 7});
  EXPECT_EQ(scene->QueueFeints(34, 2), 40);
  const std::vector<CharacterPathAction*> lunge = At<CharacterPathAction>(35);
  ASSERT_EQ(lunge.size(), 1u);
  EXPECT_EQ(lunge[0]->target, scene->demonKing) << "even: the demon king";
  // A lunge goes one chip width towards the opponent: the king from 192 to 192 + 48 = 240, the
  // member from 480 to 480 - 48 = 432.
  EXPECT_FLOAT_EQ(lunge[0]->walk.list.back().x, 192 + scene->demonKing->chipWidth);
  EXPECT_FLOAT_EQ(lunge[0]->walk.list.back().speed, 10);
  EXPECT_EQ(At<CharacterPathAction>(36).size(), 1u);
  EXPECT_EQ(At<WaitAction>(36).size(), 1u);
  const std::vector<CharacterPathAction*> back = At<CharacterPathAction>(38);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->target, member) << "odd: the member";
  EXPECT_FLOAT_EQ(back[0]->walk.list.back().x, 432);
  EXPECT_EQ(At<WaitAction>(39).size(), 1u);
  M()->Clear();
  // With no feints the start step comes back unchanged, so the outcome follows directly.
  EXPECT_EQ(scene->QueueFeints(34, 0), 34);
  EXPECT_TRUE(M()->ordered.empty());
}

// The set-up's draws: background, the door's four (its cut-in pattern), speech class, speech
// picture, aura, feint count; a win draws its kind last. With no feint each outcome starts at
// step 34.
TEST_F(DemonKingTest, TheGradeAndTheLastDrawPickTheOutcome) {
  // stateStep is the outcome's start, 34, plus its own length. The plain win sets the state at 34
  // + 14 = 48; the counter adds 4 steps before that win, giving 52, and playing dead adds 13,
  // giving 61. The draw is 34 + 15 = 49 and the defeat 34 + 8 = 42. A d of -1 means that no kind
  // is drawn.
  struct Case {
    int grade, d;
    const char* mark;  // what only this outcome queues
    int stateStep, state;
  } cases[] = {
      {1, 5, "ボス魔王スター四散", 48, BossIntroScene::kWon}, {1, 6, "痛そうな音", 52, BossIntroScene::kWon},
      {1, 7, "痛そうな音", 52, BossIntroScene::kWon},         {1, 8, "死んだふりリーチ", 61, BossIntroScene::kWon},
      {1, 9, "死んだふりリーチ", 61, BossIntroScene::kWon},   {2, -1, "引き分け.png", 49, BossIntroScene::kLost},
      {3, -1, "敗北….png", 42, BossIntroScene::kLost},
  };
  for (const Case& c : cases) {
    M()->Clear();
    party->SetCounter("MR", c.grade);
    if (c.d >= 0)
      Random().QueueRawValues({0, 0, 0, 0, 0, 0, 0, 0, 0, c.d});
    else
      Random().QueueRawValues({0, 0, 0, 0, 0, 0, 0, 0, 0});
    scene->StageBattle();
    // An empty queue shows that the set-up took the scripted draws; one left over would shift the
    // values of the next case.
    EXPECT_EQ(Random().QueuedRawCount(), 0u) << c.grade << " " << c.d;
    bool marked = false;
    // Only actions from step 34 on count, so a cue of the same name in the set-up cannot pass for
    // the outcome's mark.
    for (Action* a : M()->ordered) marked |= a->name == c.mark && a->startTime >= Now() + 34;
    EXPECT_TRUE(marked) << c.grade << " " << c.d;
    EXPECT_EQ(StateSet(), std::make_pair(c.stateStep, c.state)) << c.grade << " " << c.d;
  }
  // The set-up itself: the background at 2, the balloon at 5, the aura loop at 13, the rounds.
  EXPECT_EQ(StepOf<SpriteAction>("魔王背景ーＢ.png"), 2) << "a defeat's d 0";
  EXPECT_EQ(StepOf<SpriteAction>("吹き出し.png"), 5);
  EXPECT_EQ(StepOf<SpriteLoopAction>(), 13);
  EXPECT_EQ(At<PlaySoundAction>(15).size(), 1u) << "the first crossing";
  EXPECT_EQ(At<PlaySoundAction>(30).size(), 1u) << "the last crossing";
  EXPECT_EQ(At<WaitAction>(33).size(), 1u);
  EXPECT_FLOAT_EQ(member->home.x, 480);
  EXPECT_FLOAT_EQ(member->home.facing, kBattleFacing) << "side on to the king, as in a plain battle";
  EXPECT_FLOAT_EQ(member->position.facing, kBattleFacing);
  EXPECT_FLOAT_EQ(scene->demonKing->home.x, 192);
}

TEST_F(DemonKingTest, EachOutcomeKeepsItsStepsAndDoorsActOneStepLate) {
  // Staging comes first because it creates the demon king that the outcomes act on. Its actions
  // are then cleared, so the checks see just the outcome called directly.
  scene->StageBattle();
  M()->Clear();
  const int s = 10;
  scene->Win(s);
  EXPECT_EQ(StateSet(), std::make_pair(s + 14, int{BossIntroScene::kWon}));
  EXPECT_EQ(Doors(), (std::vector<std::pair<int, int>>{{s + 13, 0}, {s + 16, 1}}));
  EXPECT_EQ(At<BoxFadeAction>(s + 8).size(), 4u);
  EXPECT_EQ(At<HideCharacterAction>(s + 8).size(), 1u);
  EXPECT_EQ(StepOf<SpriteAction>("勝利！.png"), s + 9);
  EXPECT_EQ(StepOf<RunWindowAction>(), s + 10);
  EXPECT_EQ(At<FrameSequenceAction>(s + 7).size(), 1u);
  EXPECT_EQ(At<JitterAction>(s + 3).size(), 1u);

  M()->Clear();
  scene->DemonKingEscapes(s);
  EXPECT_EQ(StateSet(), std::make_pair(s + 15, int{BossIntroScene::kLost}));
  EXPECT_EQ(StepOf<RunWindowAction>(), s + 14);
  EXPECT_EQ(StepOf<SpriteAction>("引き分け.png"), s + 11);
  EXPECT_EQ(At<SetMirrorFlagAction>(s + 9).size(), 1u) << "the demon king turns to run";
  EXPECT_TRUE(All<BoxFadeAction>().empty()) << "it escapes whole";

  M()->Clear();
  scene->Defeat(s);
  EXPECT_EQ(StateSet(), std::make_pair(s + 8, int{BossIntroScene::kLost}));
  EXPECT_EQ(StepOf<RunWindowAction>(), s + 7);
  EXPECT_EQ(StepOf<SpriteAction>("敗北….png"), s + 4);
  EXPECT_EQ(At<SetFallenFlagAction>(s + 2).size(), 1u);
  EXPECT_EQ(At<JitterAction>(s).size(), 1u);
  EXPECT_EQ(At<JitterAction>(s + 1).size(), 1u);

  M()->Clear();
  scene->WinAfterPlayDead(s);
  // After 13 steps of its own this outcome runs the plain win, hence 13 + 14. The last two door
  // entries below are likewise the win's s + 13 and s + 16 moved on by 13.
  EXPECT_EQ(StateSet(), std::make_pair(s + 13 + 14, int{BossIntroScene::kWon}));
  EXPECT_EQ(Doors(), (std::vector<std::pair<int, int>>{{s + 6, 0}, {s + 12, 1}, {s + 26, 0}, {s + 29, 1}}));
  EXPECT_EQ(At<SetFallenFlagAction>(s + 3).size(), 1u);
  EXPECT_EQ(At<SetFallenFlagAction>(s + 9).size(), 1u);
  EXPECT_EQ(StepOf<SpriteLoopAction>(), s + 12);

  M()->Clear();
  scene->WinAfterCounter(s);
  // The counter takes four steps and then hands over to the plain win, which sets the state 14
  // steps later.
  EXPECT_EQ(StateSet(), std::make_pair(s + 4 + 14, int{BossIntroScene::kWon}));
  const std::vector<SpriteLoopAction*> aura = All<SpriteLoopAction>();
  ASSERT_EQ(aura.size(), 1u);
  EXPECT_EQ(aura[0]->list.front(), "レインボー小オーラ.png");
  EXPECT_EQ(aura[0]->drawFlags, 8) << "anchored at its bottom edge";
  EXPECT_EQ(At<WaitAction>(s + 3).size(), 1u);
}

// Drawn through a recording sprite service: each quarter's corner touching the centre stays
// on the centre while the quarters fly apart.
TEST_F(DemonKingTest, TheShatterQuartersLeaveTheCentreDiagonally) {
  actiontest::RecordingService service;
  TextureAtlas atlases(&service);
  // The draw calls below reach the atlases through this global pointer, so it must be set before
  // the first Draw.
  actionservices::SetAtlases(&atlases);
  Enemy king;
  king.SetString(attr::kName, "モスマン");
  king.home = FigurePoint{192, 240, 0, 0};
  king.chipHeight = 64;
  // A null start means the king's home is used: 192 across, and 240 - 64 / 2 = 208 down.
  BossIntroScene::QueueShatter(M(), 3, &king, nullptr);
  const std::vector<BoxFadeAction*> pieces = At<BoxFadeAction>(3);
  ASSERT_EQ(pieces.size(), 4u);
  // Each target lies 80 from the centre on both axes: 192 - 80 = 112 or 192 + 80 = 272, and 208 -
  // 80 = 128 or 208 + 80 = 288. The corner to watch is opposite to the direction of flight, so the
  // piece going up and left keeps its bottom-right corner on the centre.
  struct Want {
    int flags;
    float toX, toY;
    int corner;  // the corner (top-left, top-right, bottom-left, bottom-right) on the centre
  } want[4] = {{10, 112, 128, 3}, {9, 272, 128, 2}, {6, 112, 288, 1}, {5, 272, 288, 0}};
  for (int i = 0; i < 4; ++i) {
    BoxFadeAction* p = pieces[static_cast<std::size_t>(i)];
    EXPECT_EQ(p->name, "モスマン.png");
    EXPECT_EQ(p->flags, want[i].flags) << i;
    EXPECT_FLOAT_EQ(p->from[0], 192) << i;
    EXPECT_FLOAT_EQ(p->from[1], 208) << "raised by half the chip height";
    EXPECT_FLOAT_EQ(p->to[0], want[i].toX) << i;
    EXPECT_FLOAT_EQ(p->to[1], want[i].toY) << i;
    // The record is emptied before each draw, so quads[0] belongs to this piece.
    service.quads.clear();
    p->Draw(0.5f, nullptr);
    ASSERT_EQ(service.quads.size(), 1u) << i;
    const QuadCorner& c = service.quads[0].corners[static_cast<std::size_t>(want[i].corner)];
    EXPECT_FLOAT_EQ(c.x, 192) << i;
    EXPECT_FLOAT_EQ(c.y, 208) << i;
  }
  EXPECT_EQ(At<HideCharacterAction>(3).size(), 1u);
  // The atlases are local to this test, so the global pointer is taken back before they are
  // destroyed.
  actionservices::SetAtlases(nullptr);

  M()->Clear();
  // A given start replaces the home but is raised in the same way: 300 - 32 = 268.
  const float start[2] = {100, 300};
  BossIntroScene::QueueShatter(M(), 1, &king, start);
  ASSERT_EQ(All<BoxFadeAction>().size(), 4u);
  EXPECT_FLOAT_EQ(All<BoxFadeAction>()[0]->from[1], 268);
  M()->Clear();
  BossIntroScene::QueueShatter(M(), 1, member, nullptr);
  BossIntroScene::QueueShatter(M(), 1, nullptr, nullptr);
  EXPECT_TRUE(M()->ordered.empty()) << "only an enemy shatters";
}

// Without the monster record the battle has no demon king: nothing is aimed at it, the rest of
// the staging, the results and the state stay, and a diagnostic names the record.
TEST_F(DemonKingTest, AMissingMonsterRecordLeavesTheDemonKingOut) {
  Choose(5);  // no record 1005
  member->SetInt(attr::kSpiritLevel, 10);
  for (int grade = 1; grade <= 3; ++grade) {
    M()->Clear();
    party->SetCounter("MR", grade);
    // A draw or a defeat takes no kind, so the final 8 would stay queued and come first in the
    // next round. In the win that 8 chooses playing dead.
    Random().ClearQueuedRawValues();
    Random().QueueRawValues({0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8});  // four feints, the demon king's
    const std::string printed = testsupport::PrintedDiagnostics([&] { scene->StageBattle(); });
    EXPECT_NE(printed.find("1005"), std::string::npos) << printed;
    EXPECT_EQ(scene->demonKing, nullptr);
    int aimed = 0;
    // Only actions that move or change a figure are checked, because sprites, sounds and waits
    // need no figure as target. Comparing with the member also rejects a null target.
    for (Action* a : M()->ordered) {
      const bool figure = dynamic_cast<CharacterPathAction*>(a) || dynamic_cast<CharacterMoveAction*>(a) ||
                          dynamic_cast<JitterAction*>(a) || dynamic_cast<SetValueAction*>(a) ||
                          dynamic_cast<FrameSequenceAction*>(a) || dynamic_cast<HideCharacterAction*>(a) ||
                          dynamic_cast<SetMarkBitsAction*>(a);
      if (!figure) continue;
      ++aimed;
      EXPECT_EQ(a->target, member) << "grade " << grade << ": " << typeid(*a).name();
    }
    // Guards the loop above, which would also pass if no figure action had been queued.
    EXPECT_GT(aimed, 10) << "the member's part stays";
    // Holds for the win too, since the shatter queues nothing when it is given no enemy.
    EXPECT_TRUE(All<BoxFadeAction>().empty());
    EXPECT_EQ(StateSet().second, grade == 1 ? int{BossIntroScene::kWon} : int{BossIntroScene::kLost});
    EXPECT_EQ(member->GetInt(attr::kDemonKingResult1), grade == 1 ? 100 : grade == 2 ? 90 : 80);
  }
}

}  // namespace
