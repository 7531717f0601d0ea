// The star battles with scripted raw values: FIGHTSTAR's enemy by "STAR" and its one-member
// panel, FIGHTSTAR2's Enter by "SR" and stars (the continue or the defeat with its payout and
// next mode), "LIM" at its floor, the fallbacks of missing enemies and an empty party.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/actions/SpriteActions.h"
#include "data/LevelUpTable.h"
#include "data/MonsterTable.h"
#include "staging/FightStar2Scene.h"
#include "staging/FightStarScene.h"
#include "tests/battle/AnimationTestSupport.h"
#include "tests/battle/BattleFixture.h"
#include "ui/WindowActions.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

using battletest::BattleTest;

// Star enemies 901..904; 900 is absent, so "SS" 0 falls back to 901.
const char* kStarMonsters =
    "<ROOT>"
    "<M ID=\"901\" 名前=\"星一\" HP=\"30\"/><M ID=\"902\" 名前=\"星二\" HP=\"30\"/>"
    "<M ID=\"903\" 名前=\"星三\" HP=\"30\"/><M ID=\"904\" 名前=\"星四\" HP=\"30\"/>"
    "</ROOT>";

// The two entries differ only in name and share one position. SetUp asserts that the text is
// accepted, so a broken layout stops a case before its scene is entered.
const char* kStarLayouts =
    "<ROOT>"
    "<パーティ状態ウインドウ x=\"16\" y=\"336\" 基点=\"左\"/>"
    "<パーティ状態ウインドウシングル x=\"16\" y=\"336\" 基点=\"左\"/>"
    "</ROOT>";

// A case fills the party and its counters first, then enters the scene, because Enter already
// reads them and settles the result. What Enter decided is checked at once, and RunToEnd then
// plays the queued actions to show that the scene finishes.
class StarBattleScenesTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    gs->monsters->LoadText(kStarMonsters, "monsters.xml");
    ASSERT_TRUE(windowlayouts::UseText(kStarLayouts));
    // Starts far above the floor of 30, so a full deduction shows: 500 less 65 gives 435.
    party->SetCounter("LIM", 500);
  }
  // The party owns its members: a case that starts afresh deletes them.
  void ClearParty() {
    // Deleting comes before clear(), which drops only the pointers. Looping tests call this at the
    // end of each case, so the next one's "first member" really is the first.
    for (Character* member : party->party) delete member;
    party->party.clear();
  }
  // Runs the scene with a key held (the button prompt ends on any key) until Update says it
  // is over; false when it did not end within the steps.
  bool RunToEnd(int steps = 4000) {
    // Each step adds 25 to the game time, so the default 4000 steps allow 100000 before the scene
    // counts as stuck. The clock has to be moved by hand here, or actions waiting for a start time
    // would never begin.
    for (int i = 0; i < steps; ++i) {
      FrameClock::Instance()->gameTime += 25;
      // The frame is built afresh on every step, so only the held direction reaches the scene.
      gs->input.frame = InputFrame{};
      gs->input.frame.moveX = 1;
      if (fight->Update(nullptr)) {
        // The held key is released on both ways out, so it does not leak into the next scene a
        // looping test enters.
        gs->input.frame = InputFrame{};
        return true;
      }
    }
    gs->input.frame = InputFrame{};
    return false;
  }
  // Looks through the three action queues for an exact name. A hit means that the picture is
  // scheduled, not that it has been drawn, so it is asked right after Enter, before RunToEnd plays
  // the queues.
  bool Shows(const char* picture) const {
    for (const ActionManager::Queue* q : {&fight->actions->ordered, &fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q)
        if (a->name == picture) return true;
    return false;
  }
  // Queues FIGHTSTAR2's draws before its finale: background, actor, speech class and picture,
  // aura; then the given ones.
  void QueueStar2(std::initializer_list<std::int32_t> finale) {
    // Raw values are taken in the order they were queued, so these five must match the order of
    // the draws in Enter. One draw more or less there shifts every later value, and the finale
    // would get a number meant for something else. The actor's 0 picks the first member.
    Random().QueueRawValues({0, 0, 0, 0, 0});
    Random().QueueRawValues(finale);
  }
};

// ---- FIGHTSTAR ----

TEST_F(StarBattleScenesTest, FightStarFightsTheStarEnemyAloneWithItsPanel) {
  // The enemy's id is 901 plus "STAR": 3 gives 904, 0 gives 901, and 6 gives 907, which the table
  // lacks, so 901 steps in.
  struct Case {
    int star;
    const char* enemy;
  } cases[] = {{3, "星四"}, {0, "星一"}, {6, "星一"}};  // 907 is missing: 901
  for (const Case& c : cases) {
    Character* one = AddMember("一");
    Character* two = AddMember("二");
    // "RE" 1 makes the attack a hit; the miss test uses 2. Both counters must stand before Enter.
    party->SetCounter("STAR", c.star);
    party->SetCounter("RE", 1);
    FightStarScene* scene = Make<FightStarScene>("FIGHTSTAR");
    Random().QueueRawValues({1});  // the actor: the second member
    scene->Enter("DUNGEON", 0);
    ASSERT_NE(scene->targetUnit, nullptr);
    EXPECT_EQ(scene->targetUnit->GetString(attr::kName), c.enemy) << c.star;
    EXPECT_EQ(scene->targetUnit->home.x, 192);
    EXPECT_EQ(scene->actingUnit, two);
    EXPECT_EQ(two->home.x, 480);
    EXPECT_EQ(two->home.facing, kBattleFacing) << "side on to the enemy, as in a plain battle";
    EXPECT_EQ(two->position.facing, kBattleFacing);
    EXPECT_EQ(one->home.x, -256) << "the others stay off the screen";
    ASSERT_NE(scene->singlePanel, nullptr);
    EXPECT_EQ(scene->singlePanel->Member(), two);
    EXPECT_EQ(scene->partyPanel, nullptr) << "no party panel: its drawing is skipped";
    // Draws with partyPanel null: the call has to come through without touching the panel that
    // this scene does not make.
    scene->DrawWindows(0.5f, nullptr);
    EXPECT_EQ(scene->reelShown, 0);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(party->GetCounter("RT"), 3) << "the hit sets the rush up";
    // Leave must null the panel and text pointers. The party is deleted only afterwards, as the
    // panel refers to one of its members.
    scene->Leave("DUNGEON");
    EXPECT_EQ(scene->singlePanel, nullptr);
    EXPECT_EQ(scene->battleText, nullptr);
    ClearParty();
  }
}

// With "RE" 2 the mode in "MO" is carried over to "GMO" during Enter, and mode 4 brings "MC" 50
// with it. The end is awaited as well, since a miss follows another chain of actions than a hit.
TEST_F(StarBattleScenesTest, FightStarMissSwitchesTheModeAndEnds) {
  AddMember("一");
  party->SetCounter("RE", 2);
  party->SetCounter("MO", 4);
  FightStarScene* scene = Make<FightStarScene>("FIGHTSTAR");
  scene->Enter("DUNGEON", 0);
  EXPECT_EQ(party->GetCounter("GMO"), 4);
  EXPECT_EQ(party->GetCounter("MC"), 50);
  EXPECT_EQ(scene->stickySprites.size(), 3u) << "the scrambled reel";
  EXPECT_TRUE(RunToEnd());
}

// An empty table defeats even the fallback to 901, and no member is added, so both units are null.
// The scene must still queue a sequence that ends, and the hit's counter change must not depend on
// either unit.
TEST_F(StarBattleScenesTest, FightStarWithoutEnemiesOrPartyStillEnds) {
  gs->monsters = std::make_unique<MonsterTable>();
  party->SetCounter("RE", 1);
  FightStarScene* scene = Make<FightStarScene>("FIGHTSTAR");
  const std::string printed = testsupport::PrintedDiagnostics([&] { scene->Enter("DUNGEON", 0); });
  EXPECT_EQ(scene->targetUnit, nullptr);
  EXPECT_EQ(scene->actingUnit, nullptr);
  EXPECT_NE(printed.find("901"), std::string::npos) << "the diagnostic names the id: " << printed;
  EXPECT_TRUE(RunToEnd());
  EXPECT_EQ(party->GetCounter("RT"), 3) << "the counter changes stay";
}

// ---- FIGHTSTAR2 ----

TEST_F(StarBattleScenesTest, FightStar2ByFinaleAndStars) {
  // With "SR" 0 the raw value is compared with the stars: 2 is below 3 and wins, 3 is not and
  // loses. "SR" 1 and 2 win even with 0 stars. A win ends with two more draws, the next enemy and
  // its pattern, hence the closing 17, 17. After "SR" 2 the first value also sets the length: 0
  // gives "RT" 2 and 1 gives 3. The deduction from "LIM" is 65, but 35 after "SR" 2.
  struct Case {
    const char* name;
    int sr, stars;
    std::vector<std::int32_t> draws;  // from the finale on
    bool won;
    int lim;
    int rt = 3;
  } cases[] = {
      {"SR 0, 3 stars, draw 2", 0, 3, {2, 17, 17}, true, 435},
      {"SR 0, 3 stars, draw 3", 0, 3, {3, 0}, false, 500},
      {"SR 0, 10 stars, draw 9", 0, 10, {9, 17, 17}, true, 435},
      {"SR 0, 0 stars: no draw", 0, 0, {0}, false, 500},
      {"SR 5, 3 stars, draw 12", 5, 3, {12, 17, 17}, true, 435},
      {"SR 1, 0 stars", 1, 0, {0, 17, 17}, true, 435},
      // The play-dead notice shuts and opens the door: each door draws its four cut-ins.
      {"SR 1, the play-dead notice", 1, 10, {17, 0, 0, 0, 0, 0, 0, 0, 0, 17, 17}, true, 435},
      // "SR" 2 before the set-up: the rush's length is drawn too.
      {"SR 2, 0 stars", 2, 0, {0, 17, 17}, true, 465, 2},
      {"SR 2, a rush of 3", 2, 0, {1, 17, 17}, true, 465, 3},
  };
  for (const Case& c : cases) {
    Character* one = AddMember("一");
    AddMember("二");
    one->SetInt(attr::kStars, c.stars);
    // The counters start at values unlike the expected ones, so a scene that leaves them alone
    // fails: "ROUND" 5 must become 0, and "SS" 3 must become 2 or 0. "EXP" 0 leaves nothing to pay
    // out on a defeat.
    party->SetCounter("SR", c.sr);
    party->SetCounter("SS", 3);
    party->SetCounter("RT", 1);
    party->SetCounter("ROUND", 5);
    party->SetCounter("LIM", 500);
    party->SetCounter("EXP", 0);
    FightStar2Scene* scene = Make<FightStar2Scene>("FIGHTSTAR2");
    QueueStar2({});
    // The finale's values sit in a vector, which cannot become an initializer_list, so they are
    // queued one by one behind the five opening draws.
    for (std::int32_t d : c.draws) Random().QueueRawValues({d});
    scene->Enter("DUNGEON", 0);
    // An empty queue right after Enter proves that the whole outcome is drawn there and not during
    // Update. It also catches a draw that was dropped, which the counters alone might not show.
    EXPECT_EQ(Random().QueuedRawCount(), 0u) << c.name << ": every scripted draw taken";
    ASSERT_NE(scene->targetUnit, nullptr);
    EXPECT_EQ(scene->targetUnit->GetString(attr::kName), "星三") << "900 + \"SS\" 3";
    EXPECT_EQ(scene->actingUnit, one);
    // The rows for "SR" 1 and 2 win without needing stars, so what is left of them is not checked
    // there.
    if (c.sr != 1 && c.sr != 2) {
      EXPECT_EQ(one->GetInt(attr::kStars), 0) << c.name << ": every star spent";
    }
    EXPECT_EQ(party->GetCounter("LIM"), c.lim) << c.name;
    if (c.won) {
      // "RT" is the new rush's length, not the 1 set above. "SS" 2 and the pattern 2 both come
      // from the closing raw values of 17.
      EXPECT_EQ(party->GetCounter("RT"), c.rt) << c.name;
      EXPECT_EQ(party->GetCounter("ROUND"), 0) << c.name;
      EXPECT_EQ(party->GetCounter("SS"), 2) << c.name;
      EXPECT_EQ(party->GetCounter("パターン"), 2) << c.name;
      EXPECT_TRUE(Shows("ＳＴＡＲ　ＲＵＳＨ継続.png")) << c.name;
      EXPECT_TRUE(Shows("勝利！.png")) << c.name;
    } else {
      EXPECT_EQ(party->GetCounter("RT"), 0) << c.name;
      EXPECT_EQ(party->GetCounter("SS"), 0) << c.name;
      EXPECT_EQ(party->GetCounter("SR"), 1) << c.name;
      // Only the range is checked here; FightStar2LossDrawsTheNextMode pins which raw value gives
      // which mode.
      const std::int32_t mode = party->GetCounter("GMO");
      EXPECT_TRUE(mode >= 1 && mode <= 7) << mode;
      EXPECT_TRUE(Shows("敗北….png")) << c.name;
      EXPECT_TRUE(Shows("ＳＴＡＲ　ＲＵＳＨ終了.png")) << c.name;
    }
    EXPECT_TRUE(RunToEnd()) << c.name;
    scene->Leave("DUNGEON");
    ClearParty();
  }
}

// Continuing, the rush keeps its music: the fanfare follows the title's hop at once and the
// captions slide in one after the other.
TEST_F(StarBattleScenesTest, FightStar2ContinueKeepsTheMusicAndSlidesTheCaptionsInTurn) {
  FightStar2Scene* scene = Make<FightStar2Scene>("FIGHTSTAR2");
  // The scene is set up but not entered, so the queue holds only what PlayRushContinue adds and
  // the two raw values go to the new rush alone.
  scene->SetUp();
  party->SetCounter("SR", 0);
  Random().QueueRawValues({0, 0});  // the new rush's star enemy, then its pattern
  // An offset other than 0 shows that the steps are counted from the time passed in and not from
  // the present moment.
  const int a = 10;
  const int next = scene->PlayRushContinue(a);
  std::vector<std::string> steps;
  const std::uint32_t at = FrameClock::Instance()->gameTime + static_cast<std::uint32_t>(a);
  for (const Action* x : scene->actions->ordered)
    steps.push_back("a+" + std::to_string(x->startTime - at) + " " + battletest::ClassName(x) + " " + x->name);
  // The whole list is compared, so order, timing and names are fixed together. Each step starts
  // one after the step before it, which puts the fanfare at a+3, right behind the hop at a+2, with
  // no wait for the music between them.
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "a+0 SpriteAction ＳＴＡＲ　ＲＵＳＨ継続.png",
                       "a+1 SpritePathAction ",
                       "a+2 HopAction ",
                       "a+3 PlaySoundAction ファンファーレ",
                       "a+4 SpriteAction 経験値獲得のチャンスだ.png",
                       "a+5 SpritePath2Action 経験値獲得のチャンスだ",
                       "a+6 SpriteAction 敵を倒しまくれ.png",
                       "a+7 SpritePath2Action 敵を倒しまくれ",
                       "a+8 WaitAction ",
                       "a+9 RemoveActionAction ",
                   }))
      << battletest::Joined(steps);
  // The returned time is the first free one: the last step starts at a+9, so whatever follows may
  // start at a+10.
  EXPECT_EQ(next, a + 10);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  EXPECT_EQ(party->GetCounter("RT"), 3) << "the new rush is set when it is scheduled";
  // Raw 0 gives pattern 10, where the 17 of the earlier cases gave 2.
  EXPECT_EQ(party->GetCounter("パターン"), 10);
}

// The mode is the raw value plus 1, so raw 3 gives mode 4. "MC" starts at 9 to tell the two
// outcomes apart: modes 4 and 5 set it to 50, and the other modes tried leave the 9.
TEST_F(StarBattleScenesTest, FightStar2LossDrawsTheNextMode) {
  struct Case {
    int raw, mode, mc;
  } cases[] = {{0, 1, 9}, {1, 2, 9}, {3, 4, 50}, {4, 5, 50}, {6, 7, 9}};
  for (const Case& c : cases) {
    AddMember("一");
    party->SetCounter("SR", 0);
    party->SetCounter("MC", 9);
    FightStar2Scene* scene = Make<FightStar2Scene>("FIGHTSTAR2");
    QueueStar2({c.raw, 0});  // 0 stars: no star draw; the mode, then its length
    scene->Enter("DUNGEON", 0);
    EXPECT_EQ(party->GetCounter("GMO"), c.mode);
    EXPECT_EQ(party->GetCounter("MC"), c.mc) << c.mode;
    // Indexed by the mode itself. Modes start at 1, so entry 0 is only a filler. The numbers hold
    // for a length draw of 0; mode 4, for example, expects 21.
    const std::int32_t expect[8] = {0, 3, 10, 11, 21, 21, 11, 11};
    EXPECT_EQ(party->GetCounter("MNK"), expect[c.mode]) << c.mode;
    ClearParty();
  }
}

// The banked amount is divided among the living in whole numbers: 7 over two gives 3 each and
// leaves 1 in "EXP". The dead neither receive a share nor count in the division, so 7 over three
// with one dead also gives 3. With nobody living the 7 stays whole and nothing is divided by zero.
TEST_F(StarBattleScenesTest, FightStar2PaysTheBankedExpOut) {
  struct Case {
    const char* name;
    int members, dead, exp;
    int each, left;
  } cases[] = {
      {"7 over two", 2, 0, 7, 3, 1},
      {"7 over two living of three", 3, 1, 7, 3, 1},
      {"9 over three", 3, 0, 9, 3, 0},
      {"nobody living", 2, 2, 7, 0, 7},
  };
  for (const Case& c : cases) {
    std::vector<Character*> members;
    for (int i = 0; i < c.members; ++i) {
      members.push_back(AddMember(std::string(1, static_cast<char>('a' + i))));
      members.back()->SetInt(attr::kExp, 100);
    }
    // The dead are the first in the party, so the payout has to look at each status and cannot
    // simply stop at a count of the living.
    for (int i = 0; i < c.dead; ++i) members[static_cast<std::size_t>(i)]->SetString(attr::kStatus, status_text::kDead);
    party->SetCounter("SR", 0);
    party->SetCounter("EXP", c.exp);
    FightStar2Scene* scene = Make<FightStar2Scene>("FIGHTSTAR2");
    QueueStar2({});
    scene->Enter("DUNGEON", 0);
    for (int i = 0; i < c.members; ++i) {
      const bool dead = i < c.dead;
      // Members have their share as soon as Enter returns, while the counter still shows the full
      // amount and falls only as the actions play. Code that reads "EXP" in between sees points
      // that are already paid.
      EXPECT_EQ(members[static_cast<std::size_t>(i)]->GetInt(attr::kExp), 100 + (dead ? 0 : c.each))
          << c.name << " member " << i;
    }
    EXPECT_EQ(party->GetCounter("EXP"), c.exp) << c.name << ": the counter counts down as it plays";
    EXPECT_TRUE(RunToEnd()) << c.name;
    EXPECT_EQ(party->GetCounter("EXP"), c.left) << c.name;
    scene->Leave("DUNGEON");
    ClearParty();
  }
}

// "SR" 1 takes 65 from "LIM", which would turn 50 into -15; the result is held at 30 instead.
TEST_F(StarBattleScenesTest, FightStar2LimitStopsAtItsFloor) {
  AddMember("一");
  party->SetCounter("SR", 1);
  party->SetCounter("LIM", 50);
  FightStar2Scene* scene = Make<FightStar2Scene>("FIGHTSTAR2");
  QueueStar2({0});
  scene->Enter("DUNGEON", 0);
  EXPECT_EQ(party->GetCounter("LIM"), 30);
}

// The lotteries are called directly, without Enter. The tables give rolls counted from 1, so the
// raw value queued is one less. Neighbouring rolls mark where a colour changes: for "SR" 0 the
// aura is 赤 at 3 and 黄 from 4, and for "SR" 2 it is 黄 at 16 and 青 at 17.
TEST_F(StarBattleScenesTest, FightStar2ColourLotteriesBySr) {
  FightStar2Scene* scene = Make<FightStar2Scene>("FIGHTSTAR2");
  struct Aura {
    int sr, r;
    const char* head;
  } auras[] = {{0, 3, "赤"},         {0, 4, "黄"},  {0, 10, "青"}, {1, 2, "レインボー"},  {1, 14, "青"},
               {2, 1, "レインボー"}, {2, 16, "黄"}, {2, 17, "青"}, {3, 18, "レインボー"}, {-1, 1, "レインボー"}};
  for (const Aura& a : auras) {
    party->SetCounter("SR", a.sr);
    Random().QueueRawValues({a.r - 1});
    std::vector<std::string> frames;
    scene->RollAuraFrames(frames);
    ASSERT_EQ(frames.size(), 4u);
    // rfind with position 0 can match only at the start, so this asks whether the frame's name
    // begins with the colour.
    EXPECT_EQ(frames[0].rfind(a.head, 0), 0u) << a.sr << " " << a.r << " " << frames[0];
  }
  struct Speech {
    int sr, r;
    const char* head;
  } speeches[] = {{1, 1, "（レ）"}, {1, 2, "（金）"}, {1, 6, "（赤）"}, {2, 2, "（金）"},
                  {2, 9, "（白）"}, {0, 1, "（金）"}, {0, 8, "（赤）"}, {0, 28, "（白）"}};
  for (const Speech& s : speeches) {
    party->SetCounter("SR", s.sr);
    // The first value picks the speech class and the second the picture within it. Only the class
    // is under test, so the second stays 0.
    Random().QueueRawValues({s.r - 1, 0});
    std::string name;
    scene->RollSpeechPicture(name);
    EXPECT_EQ(name.rfind(s.head, 0), 0u) << s.sr << " " << s.r << " " << name;
  }
  // The second argument is a roll counted from 1. The pairs lie on the borders: for "SR" 1 the
  // picture changes between 4 and 5, for "SR" 0 between 10 and 11.
  EXPECT_STREQ(FightStar2Scene::BackgroundOf(1, 4), "背景ーＡ.png");
  EXPECT_STREQ(FightStar2Scene::BackgroundOf(1, 5), "背景ーＢ.png");
  EXPECT_STREQ(FightStar2Scene::BackgroundOf(1, 12), "背景ーＣ.png");
  EXPECT_STREQ(FightStar2Scene::BackgroundOf(2, 2), "背景ーＡ.png");
  EXPECT_STREQ(FightStar2Scene::BackgroundOf(2, 13), "背景ーＣ.png");
  EXPECT_STREQ(FightStar2Scene::BackgroundOf(0, 1), "背景ーＡ.png");
  EXPECT_STREQ(FightStar2Scene::BackgroundOf(0, 10), "背景ーＢ.png");
  EXPECT_STREQ(FightStar2Scene::BackgroundOf(0, 11), "背景ーＣ.png");
}

// "SS" is not set, so the id looked up is 900, and that is the number the diagnostic must name
// even though 901 is tried after it. With no actor the star count is 0, which loses, and the
// payout finds no member, so the 7 stays banked.
TEST_F(StarBattleScenesTest, FightStar2WithoutEnemiesOrPartyStillEnds) {
  gs->monsters = std::make_unique<MonsterTable>();
  party->SetCounter("SR", 0);
  party->SetCounter("EXP", 7);
  party->SetCounter("RT", 1);
  FightStar2Scene* scene = Make<FightStar2Scene>("FIGHTSTAR2");
  const std::string printed = testsupport::PrintedDiagnostics([&] { scene->Enter("DUNGEON", 0); });
  EXPECT_EQ(scene->targetUnit, nullptr);
  EXPECT_EQ(scene->actingUnit, nullptr);
  EXPECT_NE(printed.find("900"), std::string::npos) << printed;
  EXPECT_EQ(party->GetCounter("RT"), 0) << "a missing actor has no stars: the rush ends";
  EXPECT_TRUE(RunToEnd());
  EXPECT_EQ(party->GetCounter("EXP"), 7) << "nobody to pay";
}

}  // namespace

namespace {

TEST_F(StarBattleScenesTest, FightStar2PayoutLevelsAMemberUpWithAPage) {
  gs->levelUp->LoadText("<ROOT><無職 EXP=\"20,65,142\"/></ROOT>", "levelup.xml");
  // Checks the table before it is used, so a load that failed is not mistaken for a payout that
  // raises no level.
  ASSERT_EQ(gs->levelUp->GetRequiredExp("無職", 1), 20);
  Character* one = AddMember("一");
  one->SetString(attr::kCurrentJob, "無職");
  one->SetInt(attr::kLevel, 1);
  one->SetInt(attr::kExp, 18);  // a few short of the 20 that level 1 needs
  party->SetCounter("SR", 0);
  party->SetCounter("EXP", 7);
  FightStar2Scene* scene = Make<FightStar2Scene>("FIGHTSTAR2");
  QueueStar2({});
  scene->Enter("DUNGEON", 0);
  // A lone member gets the whole 7: 18 + 7 = 25, which reaches the 20 of level 1 but not the 65 of
  // level 2.
  EXPECT_EQ(one->GetInt(attr::kExp), 25);
  EXPECT_EQ(one->GetInt(attr::kLevel), 2) << "one level, and no second: 25 does not pass 65";
  // The level is already raised, but its page and sound are only queued. One of each must be
  // there, as a loop that ran once too often would queue a second pair.
  int pages = 0, sounds = 0;
  for (Action* a : scene->actions->ordered) {
    pages += dynamic_cast<RunWindowAction*>(a) != nullptr;
    sounds += a->name == "レベルアップ";
  }
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(sounds, 1);
  EXPECT_TRUE(RunToEnd());
  EXPECT_EQ(party->GetCounter("EXP"), 0);
}

}  // namespace
