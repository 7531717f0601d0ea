// The reach presentations on the action manager with scripted raw values, presses and the
// hand-set clock: each draw table at its bounds, the VS runs by fixed value, both endings of
// every presentation, the prompts that hold the timeline, the button-mash lottery and the
// dispatch from the reel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/ReachDraws.h"
#include "battle/ReachResultAction.h"
#include "media/InputState.h"
#include "tests/battle/BattleFixture.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

using battletest::BattleTest;

// Schedules one reach presentation at a time on the fight's action manager and checks both what
// was queued and what is left after running it. The counter "RE" carries the result: 1 ends in the
// hit, 5 in the miss, and other values take a branch of their own. Pictures, sticky digits and
// many counters are already set when the Play call returns, while positions and visibility change
// only as the clock is stepped. Raw values must be queued in the order the presentation draws
// them, and a draw from 1 to n is the raw value modulo n, plus one.
bool BeginsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The helpers fall into three groups: Reach builds a fresh situation, the queue readers inspect
// what was scheduled, and the Run family moves the clock. Tests call Reach at the start of a case,
// since leftovers of an earlier presentation would satisfy later checks.
class ReachPresentationsTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    Prepare();
    fight->partyPanel = std::make_unique<BattlePartyStatusWindow>();
    fight->partyPanel->Open("パーティ状態ウインドウ", 0);
  }
  void TearDown() override {
    // Members are held by raw pointer in the party list. They are deleted and the list emptied
    // before the base class tears down, so that nothing there meets a dangling pointer.
    for (Character* c : party->party) delete c;
    party->party.clear();
    BattleTest::TearDown();
  }
  // A member at (480, 240) who acts and the reach enemy in the middle, framed by two digits.
  void Reach(int digit, float height = 64) {
    // Actions can point at units, as the mash does with its member, so the queues are emptied
    // before the old members are deleted. Pointers a test kept from an earlier call are dead after
    // this.
    fight->actions->Clear();
    fight->stickySprites.clear();
    fight->liveEnemies.clear();
    for (Character* c : party->party) delete c;
    party->party.clear();
    member = AddMember("一");
    // The home lies 56 to the right of x 480, where the member stands while acting. Tests tell the
    // two apart to see whether the member has walked back.
    member->home = FigurePoint{536, 240, 0, 0};
    fight->actingUnit = member;
    enemy = AddEnemy("敵");
    enemy->kind = 1;
    enemy->home = FigurePoint{192, 240, 0, 0};
    enemy->position = enemy->home;
    // The height matters to aiming and layout: a thrown object flies at half of it above the
    // enemy's y, and the VS card spaces its texts by it.
    enemy->chipHeight = height;
    fight->targetUnit = enemy;
    // Both digits are equal, as in a reach. A hit leaves this digit on the screen and a miss the
    // following one, so with 4 the pictures are ４.png and ５.png.
    fight->reelDigits = {digit, digit};
    // Starting from zero shows that a later 3 in "RT" or 1 in "SR" was written by the presentation
    // under test.
    party->SetCounter("RT", 0);
    party->SetCounter("SR", 0);
  }
  // The names keep the order of the queue; the throw test relies on this when it reads the thrown
  // object from the first entry.
  std::vector<std::string> Pictures() const {
    std::vector<std::string> names;
    for (SpriteAction* s : Queued<SpriteAction>()) names.push_back(s->name);
    return names;
  }
  bool Shows(const std::string& picture) const {
    const auto names = Pictures();
    return std::find(names.begin(), names.end(), picture) != names.end();
  }
  std::vector<std::pair<std::string, float>> Stickies() const {
    std::vector<std::pair<std::string, float>> out;
    for (Action* a : fight->stickySprites) out.push_back({a->name, a->position[0]});
    return out;
  }
  // Steps the manager, 25 ms a step; with press the decide button is down in every step.
  // Returns the steps taken until the manager finished (or the limit).
  int Run(int steps, bool press = false) {
    // Done is asked before each step, so a timeline that has already run out returns 0 without
    // moving the clock. The input frame is rebuilt every step and cleared at the end, which keeps
    // a press from leaking into a later update.
    int i = 0;
    for (; i < steps && !Done(); ++i) {
      FrameClock::Instance()->gameTime += 25;
      gs->input.frame = InputFrame{};
      gs->input.frame.buttons[0] = press ? 1 : 0;
      fight->actions->Update();
    }
    gs->input.frame = InputFrame{};
    return i;
  }
  // The timeline has run out (the still pictures and digits stay in the parallel queue).
  bool Done() const {
    // The parallel queue is left out on purpose: still pictures can remain there for good, and
    // counting them would keep many timelines from ever looking finished.
    const ActionManager& m = *fight->actions;
    return m.main.empty() && m.ordered.empty() && m.ordered2.empty() && m.timed.empty() && m.timed2.empty();
  }
  // The prompt waiting in the main queue, or null.
  PromptSpriteAction* WaitingPrompt() const {
    // A scheduled prompt lies in another queue until its step comes, so finding one in the main
    // queue means that it is on the screen now.
    for (Action* a : fight->actions->main)
      if (auto* p = dynamic_cast<PromptSpriteAction*>(a)) return p;
    return nullptr;
  }
  // Runs until a prompt holds the timeline; false when none did within the steps.
  bool RunToPrompt(int steps = 4000) {
    for (int i = 0; i < steps; ++i) {
      if (WaitingPrompt()) return true;
      if (Done()) return false;
      Run(1);
    }
    // The last step of the loop may have brought the prompt up, so it is looked for once more.
    return WaitingPrompt() != nullptr;
  }
  // Presses through the prompts until the timeline ends. A press lands on the step after the
  // prompt's sound has finished (a finishing action takes the step's press with it).
  void RunThroughPrompts(int prompts) {
    // Up to ten steps with the button down are spent on a prompt, since early presses can be
    // swallowed. If the timeline ends without a prompt, the loop stops and the final run returns
    // at once.
    for (int i = 0; i < prompts && RunToPrompt(); ++i)
      for (int k = 0; k < 10 && WaitingPrompt(); ++k) {
        gs->input.frame = InputFrame{};
        gs->input.frame.buttons[0] = 1;
        FrameClock::Instance()->gameTime += 25;
        fight->actions->Update();
      }
    Run(8000);
  }
  // Both point at the units of the latest Reach call and own nothing.
  Character* member = nullptr;
  Enemy* enemy = nullptr;
};

// ---- the draw tables ----

TEST_F(ReachPresentationsTest, TheDrawTablesAtTheirBounds) {
  EXPECT_EQ(VsDrawRange(1), 320);
  EXPECT_EQ(VsDrawRange(5), 480);
  EXPECT_EQ(VsDrawRange(4), 0) << "no draw for another result";
  // The rows sit on both sides of each limit. For result 1 the fake miss ends at 120 of 320, the
  // cards change after 40 and 120 and the backgrounds after 50 and 150. For result 5 the limits
  // are 200 of 480, then 20 and 120, then 30 and 160. Other results get the plain card and a null
  // background, which callers have to expect.
  struct Vs {
    int re, r;
    bool fake;
    const char* card;
    const char* background;
  } vs[] = {
      {1, 1, true, "ＶＳーＡ.png", "背景ーＡ.png"},    {1, 40, true, "ＶＳーＡ.png", "背景ーＡ.png"},
      {1, 41, true, "ＶＳーＢ.png", "背景ーＡ.png"},   {1, 50, true, "ＶＳーＢ.png", "背景ーＡ.png"},
      {1, 51, true, "ＶＳーＢ.png", "背景ーＢ.png"},   {1, 120, true, "ＶＳーＢ.png", "背景ーＢ.png"},
      {1, 121, false, "ＶＳーＣ.png", "背景ーＢ.png"}, {1, 150, false, "ＶＳーＣ.png", "背景ーＢ.png"},
      {1, 151, false, "ＶＳーＣ.png", "背景ーＣ.png"}, {5, 20, true, "ＶＳーＡ.png", "背景ーＡ.png"},
      {5, 21, true, "ＶＳーＢ.png", "背景ーＡ.png"},   {5, 30, true, "ＶＳーＢ.png", "背景ーＡ.png"},
      {5, 31, true, "ＶＳーＢ.png", "背景ーＢ.png"},   {5, 120, true, "ＶＳーＢ.png", "背景ーＢ.png"},
      {5, 121, true, "ＶＳーＣ.png", "背景ーＢ.png"},  {5, 160, true, "ＶＳーＣ.png", "背景ーＢ.png"},
      {5, 161, true, "ＶＳーＣ.png", "背景ーＣ.png"},  {5, 200, true, "ＶＳーＣ.png", "背景ーＣ.png"},
      {5, 201, false, "ＶＳーＣ.png", "背景ーＣ.png"}, {4, 1, false, "ＶＳーＣ.png", nullptr},
  };
  for (const Vs& c : vs) {
    EXPECT_EQ(VsFakeMissOf(c.re, c.r), c.fake) << c.re << " " << c.r;
    EXPECT_STREQ(VsCardOf(c.re, c.r), c.card) << c.re << " " << c.r;
    if (c.background)
      EXPECT_STREQ(VsBackgroundOf(c.re, c.r), c.background) << c.re << " " << c.r;
    else
      EXPECT_EQ(VsBackgroundOf(c.re, c.r), nullptr);
  }

  EXPECT_EQ(ChaseDrawRange(1), 240);
  EXPECT_EQ(ChaseDrawRange(5), 720);
  EXPECT_EQ(ChaseDrawRange(2), 0);
  // Balloon and background have separate limits: 120 and 150 for result 1, 280 and 220 for result
  // 5. A red balloon can therefore come with a blue background under result 5, as at 221, while
  // result 1 allows the opposite, as at 121.
  struct Chase {
    int re, r;
    bool balloon, background;
  } chase[] = {{1, 120, true, true},   {1, 121, false, true},  {1, 150, false, true},
               {1, 151, false, false}, {5, 220, true, true},   {5, 221, true, false},
               {5, 280, true, false},  {5, 281, false, false}, {2, 1, false, false}};
  for (const Chase& c : chase) {
    EXPECT_EQ(ChaseRedBalloonOf(c.re, c.r), c.balloon) << c.re << " " << c.r;
    EXPECT_EQ(ChaseRedBackgroundOf(c.re, c.r), c.background) << c.re << " " << c.r;
  }

  EXPECT_EQ(BombDrawRange(1), 180);
  EXPECT_EQ(BombDrawRange(5), 1020);
  EXPECT_EQ(BombDrawRange(3), 0);
  // The spin covers draws up to 60 of 180 on a hit and up to 120 of 1020 on a miss.
  EXPECT_TRUE(BombSpinsOf(1, 60));
  EXPECT_FALSE(BombSpinsOf(1, 61));
  EXPECT_TRUE(BombSpinsOf(5, 120));
  EXPECT_FALSE(BombSpinsOf(5, 121));

  EXPECT_EQ(ThrowDrawRange(1), 100);
  EXPECT_EQ(ThrowDrawRange(5), 1900);
  EXPECT_EQ(ThrowDrawRange(0), 1900);
  // On a hit the limits are 20 and 65 of 100. Other results use the range of 1900 with limits 1
  // and 50, which makes the two rarer objects far less common there.
  struct Throw {
    int re, r;
    const char* object;
  } thrown[] = {{1, 100, "ボール.png"}, {1, 66, "ボール.png"}, {1, 65, "手裏剣.png"},  {1, 21, "手裏剣.png"},
                {1, 20, "うんこ.png"},  {1, 1, "うんこ.png"},  {5, 51, "ボール.png"},  {5, 50, "手裏剣.png"},
                {5, 2, "手裏剣.png"},   {5, 1, "うんこ.png"},  {3, 1900, "ボール.png"}};
  for (const Throw& c : thrown) EXPECT_STREQ(ThrowObjectOf(c.re, c.r), c.object) << c.re << " " << c.r;
}

// ---- VS ----

TEST_F(ReachPresentationsTest, TheVsReachByFixedValue) {
  // One fixed value feeds all draws, and each reduces it to its own range, so a row describes one
  // whole run. Fixed value 150 is draw 151 of 320, the first with the third background.
  struct Case {
    int fixed;
    bool fake;
    const char* card;
    const char* background;
    int speechClass;
    const char* aura;
    int dashWaits;
    const char* finisher;
    int ss, sr, pattern;
  } cases[] = {
      {0, true, "ＶＳーＡ.png", "背景ーＡ.png", 0, "レインボー", 0, "plain", 1, 1, 10},
      {150, false, "ＶＳーＣ.png", "背景ーＣ.png", 2, "黄", 0, "aura", 5, 1, 5},
      {319, false, "ＶＳーＣ.png", "背景ーＣ.png", 3, "青", 1, "feign death", 2, 1, 2},
  };
  for (const Case& c : cases) {
    Reach(3);
    party->SetCounter("RE", 1);
    Random().fixedValue = c.fixed;
    std::string speech;
    // The expected speech picture is looked up under the same fixed value, so a random choice
    // inside the lookup agrees with the presentation's.
    FightScene::GetEnemySpeechPicture(c.speechClass, speech);
    fight->PlayVsReach(4);
    EXPECT_EQ(Queued<PromptSpriteAction>().size(), c.fake ? 1u : 0u) << c.fixed << ": the fake miss's sword attack";
    EXPECT_TRUE(Shows(c.card)) << c.fixed;
    EXPECT_TRUE(Shows(c.background)) << c.fixed;
    EXPECT_TRUE(Shows(speech)) << c.fixed << " " << speech;
    const auto loops = Queued<SpriteLoopAction>();
    ASSERT_FALSE(loops.empty());
    // The aura is the first loop queued, and the start of its first picture's name gives the
    // colour.
    EXPECT_TRUE(BeginsWith(loops[0]->list[0], c.aura)) << c.fixed << " " << loops[0]->list[0];
    int dashWaits = 0;
    // A dash is recognised by its wait of 800 ms; other waits in the timeline have different
    // lengths.
    for (WaitAction* w : Queued<WaitAction>()) dashWaits += w->params[0] == 800 ? 1 : 0;
    EXPECT_EQ(dashWaits, c.dashWaits) << c.fixed;
    const std::string finisher = c.finisher;
    // The charge is told by draw flag 8, not by a picture name: fixed value 0 has a rainbow aura
    // but a plain finisher, and no loop with this flag.
    const bool rainbow = std::any_of(loops.begin(), loops.end(), [](SpriteLoopAction* l) { return l->drawFlags == 8; });
    EXPECT_EQ(rainbow, finisher != "plain") << c.fixed << ": the aura and feign-death finishers charge a rainbow";
    EXPECT_EQ(Queued<DoorAction>().size(), finisher == "feign death" ? 6u : 4u) << c.fixed;
    EXPECT_EQ(party->GetCounter("RT"), 3) << c.fixed;
    EXPECT_EQ(party->GetCounter("SS"), c.ss) << c.fixed;
    EXPECT_EQ(party->GetCounter("SR"), c.sr) << c.fixed;
    EXPECT_EQ(party->GetCounter("パターン"), c.pattern) << c.fixed;
    // A value of -1 switches the fixed draw off; left on, it would rule the draws that follow.
    Random().fixedValue = -1;
  }
}

TEST_F(ReachPresentationsTest, TheVsCardShowsTheNameBelowAndVsAboveTheEnemy) {
  Reach(2, 80);
  party->SetCounter("RE", 1);
  // Draw 151 is past the fake-miss limit of 120, so only the real card is queued and exactly one
  // text is expected.
  Random().fixedValue = 150;
  fight->PlayVsReach(0);
  Random().fixedValue = -1;
  auto texts = Queued<TextAction>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->name, "敵");
  EXPECT_FLOAT_EQ(texts[0]->point[0], 320);
  // With height 80 the name stands at 240 + 60 = 300 and the VS picture at 240 - 120 = 120, so a
  // taller enemy pushes them further apart.
  EXPECT_FLOAT_EQ(texts[0]->point[1], 240 + 0.75f * 80);
  EXPECT_FLOAT_EQ(texts[0]->scale[0], 0.4f);
  EXPECT_EQ(texts[0]->renderer, fight->battleText.get());
  bool vs = false, picture = false;
  for (SpriteAction* s : Queued<SpriteAction>()) {
    if (s->name == "ＶＳ.png") vs = s->position[1] == 240 - 1.5f * 80;
    if (s->name == "敵.png") picture = s->position[0] == 320 && s->position[1] == 240;
  }
  EXPECT_TRUE(vs);
  EXPECT_TRUE(picture);
}

TEST_F(ReachPresentationsTest, TheVsEndingsByResult) {
  // "RE" 5 with r 201 for all three draws: no fake miss; the member is knocked down and the
  // enemy leaves the next digit.
  Reach(4);
  party->SetCounter("RE", 5);
  Random().fixedValue = 200;
  fight->PlayVsReach(0);
  Random().fixedValue = -1;
  EXPECT_TRUE(Queued<PromptSpriteAction>().empty());
  EXPECT_TRUE(Shows("背景ーＣ.png")) << "\"RE\" 5 always shows a background";
  // The sticky digit is registered while scheduling, before any step has run, so it can be checked
  // here. It stands at x 192, the enemy's home.
  EXPECT_EQ(Stickies(), (std::vector<std::pair<std::string, float>>{{"５.png", 192}}));
  EXPECT_EQ(party->GetCounter("RT"), 0);
  Run(8000);
  EXPECT_EQ(member->fallen, 0) << "up again";
  EXPECT_EQ(enemy->mirrored, 1) << "it ran";
  EXPECT_EQ(member->position.x, 480);
  EXPECT_GT(member->visible, 0);

  // Another result: the plain card, no background, no table draws, and the hit ending.
  Reach(6);
  party->SetCounter("RE", 4);
  // Result 4 skips the three table draws, so the member's draw comes first. The last two raws are
  // taken by the rush that follows a hit.
  Random().QueueRawValues({7 /*member*/, 0 /*speech*/, 0 /*aura*/, 0 /*dashes*/, 0 /*finisher*/, 0, 0});
  fight->PlayVsReach(0);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  EXPECT_TRUE(Shows("ＶＳーＣ.png"));
  EXPECT_FALSE(Shows("背景ーＡ.png") || Shows("背景ーＢ.png") || Shows("背景ーＣ.png"));
  EXPECT_EQ(party->GetCounter("RT"), 3);
  EXPECT_EQ(Stickies(), (std::vector<std::pair<std::string, float>>{{"６.png", 192}}));
}

TEST_F(ReachPresentationsTest, TheFakeMissStillEndsInTheHitAndTakesItsWrongDigitAway) {
  Reach(7);
  // A second member is needed to see what happens to those who do not act. The draw may choose
  // either of them, so the one kept aside is worked out after the run.
  Character* other = AddMember("二");
  other->home = FigurePoint{536, 300, 0, 0};
  party->SetCounter("RE", 1);
  Random().fixedValue = 119;  // r 120: the fake miss
  fight->PlayVsReach(0);
  Random().fixedValue = -1;
  // The fake miss adds its digit and removes it again within the same scheduling call, which is
  // why the list is already correct before the clock moves.
  EXPECT_EQ(Stickies(), (std::vector<std::pair<std::string, float>>{{"７.png", 192}}))
      << "the wrong digit left the list; the hit's digit is the only one";
  RunThroughPrompts(1);
  EXPECT_TRUE(Done());
  EXPECT_EQ(enemy->visible, 0) << "the finisher's burst";
  EXPECT_EQ(party->GetCounter("RT"), 3);
  Character* away = fight->actingUnit == member ? other : member;
  EXPECT_EQ(away->position.x, away->home.x + 256) << "the others stay out of view";
}

// ---- chase ----

TEST_F(ReachPresentationsTest, TheChaseByResult) {
  struct Case {
    int re;
    // The raws lie one below the draws, so 119 is draw 120, the last red balloon for result 1, and
    // 120 is the first white one. A hit needs two more for the rush. Result 2 has a range of 0 and
    // makes no table draw, so only the two member draws remain.
    std::vector<int> raws;  // balloon, background, member, member
    const char* balloon;
    const char* background;
    bool hit;
  } cases[] = {
      {1, {119, 149, 0, 0, 0, 0}, "赤吹き出し.png", "赤背景.png", true},
      {1, {120, 150, 0, 0, 0, 0}, "白吹き出し.png", "青背景.png", true},
      {5, {279, 219, 0, 0}, "赤吹き出し.png", "赤背景.png", false},
      {5, {280, 220, 0, 0}, "白吹き出し.png", "青背景.png", false},
      {2, {0, 0}, "白吹き出し.png", "青背景.png", false},
  };
  for (const Case& c : cases) {
    Reach(3);
    party->SetCounter("RE", c.re);
    Random().QueueRawValues(c.raws);
    fight->PlayChaseReach(0);
    // An empty queue confirms the number and order of draws; one draw more or less would shift the
    // pictures of later cases.
    EXPECT_EQ(Random().QueuedRawCount(), 0u) << c.re;
    EXPECT_TRUE(Shows(c.balloon)) << c.re << " " << c.balloon;
    auto scrolls = Queued<ScrollSpriteAction>();
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0]->name, c.background) << c.re;
    // The false ending's digit first + 1 is shown whatever the result.
    std::vector<std::string> digits;
    // Digits are told from other sprites by a keep count of 1.
    for (SpriteAction* s : Queued<SpriteAction>())
      if (s->keepCount == 1) digits.push_back(s->name);
    EXPECT_NE(std::find(digits.begin(), digits.end(), "４.png"), digits.end()) << c.re;
    RunThroughPrompts(1);
    EXPECT_TRUE(Done()) << c.re;
    EXPECT_EQ(party->GetCounter("RT"), c.hit ? 3 : 0) << c.re;
    EXPECT_EQ(enemy->visible, c.hit ? 0 : 1) << c.re;
    EXPECT_EQ(member->markBits, c.hit ? 0 : 2) << c.re << ": only the hit clears the dragon-sword mark";
    if (c.hit) {
      // On a hit the false digit comes first and the true one is added after it, so the last entry
      // is the one that counts.
      EXPECT_EQ(Stickies().back(), (std::pair<std::string, float>{"３.png", 192}));
    } else {
      EXPECT_EQ(Stickies().back().first, "４.png");
    }
  }
}

// ---- bomb and throw ----

TEST_F(ReachPresentationsTest, TheBombExchangesAndEndings) {
  struct Case {
    int re;
    // The number of exchanges is the raw modulo 16, plus one: 15 gives 16 and so does 31. Result 3
    // has no spin draw, so its second raw already goes to the exchanges.
    std::vector<int> raws;  // member, spin (RE 1 and 5), exchanges
    bool spin;
    int exchanges;
  } cases[] = {
      {1, {0, 59, 0}, true, 1},   {1, {0, 60, 15}, false, 16}, {5, {0, 119, 15}, true, 16},
      {5, {0, 120, 0}, false, 1}, {3, {0, 31}, false, 16},
  };
  for (const Case& c : cases) {
    Reach(5);
    party->SetCounter("RE", c.re);
    Random().QueueRawValues(c.raws);
    // Only a hit uses these two raws, so the rest is cleared below before the clock runs.
    Random().QueueRawValues({0, 0});  // the rush's stock and pattern on a hit
    fight->PlayBombReach(0);
    // An exchange is two passes of the bomb, there and back. A hit adds one more so that it ends
    // on the enemy's side: one exchange gives 3 passes on a hit and 2 on a miss.
    const int passes = 2 * c.exchanges + (c.re == 1 ? 1 : 0);
    const std::size_t spins = Queued<SpriteSpinMoveAction>().size();
    const std::size_t arcs = Queued<PathMoveAction>().size();
    EXPECT_EQ(spins, c.spin ? static_cast<std::size_t>(passes) : 0u) << c.re;
    // Without the spin every pass is an arc, and the bob adds one further path move; with the spin
    // neither is queued. Sixteen exchanges under result 3 make 33.
    EXPECT_EQ(arcs, c.spin ? 0u : static_cast<std::size_t>(passes) + 1) << c.re << ": the bob and the arcs";
    Random().ClearQueuedRawValues();
    Run(20000);
    EXPECT_TRUE(Done() || c.re == 3) << c.re;
    EXPECT_EQ(member->position.x, member->home.x) << c.re << ": the member always walks home";
    if (c.re == 1) {
      EXPECT_EQ(enemy->visible, 0);
      EXPECT_EQ(Stickies().back(), (std::pair<std::string, float>{"５.png", 192}));
      EXPECT_EQ(party->GetCounter("RT"), 3);
    } else if (c.re == 5) {
      EXPECT_EQ(enemy->visible, 1);
      EXPECT_EQ(Stickies().back().first, "６.png") << "never the hit digit";
      EXPECT_EQ(member->fallen, 0) << "up again";
      EXPECT_EQ(party->GetCounter("RT"), 0);
    } else {
      EXPECT_TRUE(Stickies().empty()) << "no ending";
      EXPECT_EQ(Queued<SpriteAction>().size(), 1u) << "the bomb stays";
    }
  }
}

TEST_F(ReachPresentationsTest, TheExplosionSidesByResult) {
  for (int re : {1, 5}) {
    Reach(2);
    party->SetCounter("RE", re);
    // The second raw is draw 101, past the limit of 60 for result 1 but within the 120 of result
    // 5, so the two runs also cover both ways of passing the bomb.
    Random().QueueRawValues({0, 100, 0, 0, 0});
    fight->PlayBombReach(0);
    float x = 0;
    // The blast is found by the first picture of its loop. If none is queued, x stays 0 and
    // matches neither side.
    for (SpriteLoopAction* blast : Queued<SpriteLoopAction>())
      if (blast->list.front() == "爆風小.png") x = blast->position[0];
    EXPECT_EQ(x, re == 1 ? 192 : 480) << re;
    Random().ClearQueuedRawValues();
  }
}

TEST_F(ReachPresentationsTest, TheThrowWaitsForThePressAndHitsOrMisses) {
  struct Case {
    int re;
    // A miss draws one of four edges and a place in steps of 10 along it, with the flight ending
    // 32 beyond a 640 by 480 area. Edge 0, place 5 is (50, -32) above; edge 1, place 63 is (630,
    // 512) below; edges 2 and 3 are left and right. On a hit the target is the enemy, at 240 - 32
    // with height 64.
    std::vector<int> raws;  // member, object, then the miss edge and its place
    const char* object;
    float x, y;  // where the flight ends
  } cases[] = {
      {1, {0, 99, 0, 0}, "ボール.png", 192, 240 - 32}, {1, {0, 19, 0, 0}, "うんこ.png", 192, 240 - 32},
      {5, {0, 0, 0, 5}, "うんこ.png", 50, -32},        {5, {0, 49, 1, 63}, "手裏剣.png", 630, 512},
      {5, {0, 50, 2, 47}, "ボール.png", -32, 470},     {4, {0, 1899, 3, 0}, "ボール.png", 672, 0},
  };
  for (const Case& c : cases) {
    Reach(6);
    party->SetCounter("RE", c.re);
    Random().QueueRawValues(c.raws);
    fight->PlayThrowReach(0);
    EXPECT_EQ(Random().QueuedRawCount(), 0u) << c.re << " " << c.object;
    EXPECT_EQ(Pictures()[0], c.object);
    const auto flights = Queued<SpritePathAction>();
    ASSERT_FALSE(flights.empty());
    // The last waypoint is where the flight ends; its target is settled when the throw is
    // scheduled, before the press.
    const Waypoint end = flights[0]->walk.list.back();
    EXPECT_FLOAT_EQ(end.x, c.x) << c.object;
    EXPECT_FLOAT_EQ(end.y, c.y) << c.object;
    Random().QueueRawValues({0, 0});
    ASSERT_TRUE(RunToPrompt()) << c.re;
    EXPECT_EQ(WaitingPrompt()->name, "ボタンで投げろ！.png");
    // These 400 steps are 10 seconds without a press, so a prompt that ran out by itself would be
    // noticed.
    Run(400);
    ASSERT_NE(WaitingPrompt(), nullptr) << "the prompt holds the timeline however long";
    RunThroughPrompts(1);
    EXPECT_TRUE(Done());
    EXPECT_EQ(enemy->visible, c.re == 1 ? 0 : 1);
    EXPECT_EQ(Stickies().back().first, c.re == 1 ? "６.png" : "７.png");
    EXPECT_EQ(member->position.x, member->home.x);
    Random().ClearQueuedRawValues();
  }
  // Started without digits (another mode's reel), the miss still shows "１.png".
  Reach(6);
  fight->reelDigits.clear();
  party->SetCounter("RE", 5);
  Random().QueueRawValues({0, 1000, 0, 0});
  fight->PlayThrowReach(0);
  EXPECT_EQ(Stickies(), (std::vector<std::pair<std::string, float>>{{"１.png", 192}}));
  // An empty list is filled with 7 before the ending is chosen, and the digit after 7 wraps round
  // to 1.
  EXPECT_EQ(fight->reelDigits.front(), 7);
}

// ---- play dead ----

TEST_F(ReachPresentationsTest, PlayingDeadWaitsForThePressAndBothEndingsFlyTheDigitToTheMiddle) {
  for (int re : {1, 5}) {
    Reach(4);
    party->SetCounter("RE", re);
    Random().QueueRawValues({0, 0, 0});  // member; the rush on a hit
    fight->PlayFeignDeathReach(0);
    // Nothing but the ending differs in draws: the hit takes the two rush values and the miss
    // leaves them in the queue.
    EXPECT_EQ(Random().QueuedRawCount(), re == 1 ? 0u : 2u) << "only the member (and the rush) draw";
    Random().ClearQueuedRawValues();
    ASSERT_TRUE(RunToPrompt());
    EXPECT_EQ(WaitingPrompt()->name, "ボタンを押せ！.png");
    EXPECT_EQ(member->fallen, 1) << "playing dead";
    // The enemy has come from its home at 192 to 96 short of the member at 480.
    EXPECT_FLOAT_EQ(enemy->position.x, 384) << "crept up";
    EXPECT_TRUE(Shows("？？.png"));
    Run(2000);
    ASSERT_NE(WaitingPrompt(), nullptr) << "still waiting";
    RunThroughPrompts(1);
    EXPECT_TRUE(Done());
    EXPECT_FALSE(Shows("？？.png"));
    ASSERT_FALSE(fight->stickySprites.empty());
    Action* digit = fight->stickySprites.back();
    EXPECT_EQ(digit->name, re == 1 ? "４.png" : "５.png");
    // The digit lands at the enemy's home, not at 384 where the enemy stood when the button was
    // pressed.
    EXPECT_FLOAT_EQ(digit->position[0], 192);
    EXPECT_FLOAT_EQ(digit->position[1], 240);
    EXPECT_EQ(enemy->visible, re == 1 ? 0 : 1);
    EXPECT_EQ(party->GetCounter("RT"), re == 1 ? 3 : 0);
  }
}

// ---- button mash ----

class ButtonMashTest : public ReachPresentationsTest {
 protected:
  // Schedules the mash and runs up to the first step of the mash itself.
  MashLotteryAction* StartMash(int ra) {
    Reach(5);
    // The counters start at values the scheduling must overwrite: 4 has to become 5, and 9 has to
    // become 0. Without them the two checks below could pass by chance.
    party->SetCounter("RE", 4);
    party->SetCounter("RA", ra);
    party->SetCounter("PO", 9);
    Random().QueueRawValues({0});  // the member
    fight->PlayButtonMashReach(0);
    EXPECT_EQ(party->GetCounter("RE"), 5) << "the miss, at scheduling";
    EXPECT_EQ(party->GetCounter("PO"), 0) << "zeroed at scheduling";
    // The search comes before each step, so the mash is returned as soon as it reaches the main
    // queue and a test can press from its beginning. Null means that it never came up.
    for (int i = 0; i < 4000; ++i) {
      for (Action* a : fight->actions->main)
        if (auto* m = dynamic_cast<MashLotteryAction*>(a)) return m;
      Run(1);
    }
    return nullptr;
  }
  // One step of the mash with or without a press.
  void Step(bool press) {
    // The clock moves before the update, so the press carries the new time. Clearing the frame
    // afterwards makes the next press a separate one.
    FrameClock::Instance()->gameTime += 25;
    gs->input.frame = InputFrame{};
    gs->input.frame.buttons[0] = press ? 1 : 0;
    fight->actions->Update();
    gs->input.frame = InputFrame{};
  }
  AuraAction* Aura() const {
    auto auras = Queued<AuraAction>();
    return auras.empty() ? nullptr : auras[0];
  }
  // Door blinks started or due (the flash is due at the press's own time).
  int Flashes() const {
    // A flash may be running already or still be waiting in the timed queue, depending on whether
    // its time has been reached, so both places are counted.
    int n = static_cast<int>(Queued<DoorBlinkAction>().size());
    for (Action* a : fight->actions->timed) n += dynamic_cast<DoorBlinkAction*>(a) ? 1 : 0;
    return n;
  }
};

TEST_F(ButtonMashTest, WithoutAPressTheLaughingMiss) {
  MashLotteryAction* mash = StartMash(9);
  ASSERT_NE(mash, nullptr);
  EXPECT_EQ(mash->unit, member);
  EXPECT_EQ(mash->durationMs, 5000);
  // Raw 6 would be the winning roll 7 in every draw. The result staying at 5 shows that the
  // lottery does not roll without a press.
  Random().fixedValue = 6;
  RunThroughPrompts(1);
  Random().fixedValue = -1;
  EXPECT_EQ(party->GetCounter("PO"), 0);
  EXPECT_EQ(party->GetCounter("RE"), 5);
  EXPECT_EQ(enemy->mirrored, 1) << "it ran";
  EXPECT_EQ(Stickies().back().first, "６.png");
  EXPECT_EQ(party->GetCounter("RT"), 0);
}

TEST_F(ButtonMashTest, TheOddsByRaAndOneFlashForSeveralHits) {
  struct Case {
    // The values 9, 10 and 11 have odds of their own; anything else, including 0, falls back to 1
    // in 320.
    int ra, n;
  } cases[] = {{9, 20}, {10, 40}, {11, 80}, {12, 320}, {13, 320}, {0, 320}};
  for (const Case& c : cases) EXPECT_EQ(MashLotteryAction::OddsOf(c.ra), c.n) << c.ra;

  MashLotteryAction* mash = StartMash(12);
  ASSERT_NE(mash, nullptr);
  // The winning roll is 7. These two raws give 6, just beside it, and 1279 % 320 + 1 = 320, the
  // top of the range.
  Random().QueueRawValues({5, 319 + 320 * 3});  // a miss (roll 6), a miss (roll 320)
  Step(true);
  Step(true);
  EXPECT_EQ(party->GetCounter("PO"), 2);
  EXPECT_EQ(party->GetCounter("RE"), 5);
  EXPECT_EQ(Flashes(), 0);
  Random().QueueRawValues({6});  // roll 7 of 320
  Step(true);
  EXPECT_EQ(party->GetCounter("RE"), 1);
  EXPECT_EQ(Flashes(), 1) << "the door flashes at once";
  EXPECT_EQ(member->drawOffsetX, -1) << "a twitch a press";
  Random().QueueRawValues({6});
  Step(true);
  // Once the result is 1, further presses still add to "PO", but neither a win nor a loss touches
  // the result or the door again.
  EXPECT_EQ(party->GetCounter("RE"), 1);
  EXPECT_EQ(Flashes(), 1) << "a second hit changes nothing more";
  EXPECT_EQ(party->GetCounter("PO"), 4);

  // With "RA" 9 the odds are 1 in 20: raw 26 rolls 7 there (it would roll 27 of 320).
  fight->actions->Clear();
  MashLotteryAction* nine = StartMash(9);
  ASSERT_NE(nine, nullptr);
  Random().QueueRawValues({26});
  Step(true);
  EXPECT_EQ(party->GetCounter("RE"), 1) << "26 % 20 + 1 = 7";
}

TEST_F(ButtonMashTest, APressInTheLastFrameCountsAndAHeldButtonCountsEvery500Ms) {
  MashLotteryAction* mash = StartMash(9);
  ASSERT_NE(mash, nullptr);
  // The loop stops when the next step of 25 ms would land 5000 ms after this time, so the press
  // that follows falls on the very edge.
  const std::uint32_t start = mash->startTime;
  while (FrameClock::Instance()->gameTime + 25 - start < 5000) Step(false);
  EXPECT_EQ(party->GetCounter("PO"), 0);
  Random().QueueRawValues({6});
  Step(true);  // 5000 ms after the start: still within the mash
  EXPECT_EQ(party->GetCounter("PO"), 1);
  EXPECT_EQ(party->GetCounter("RE"), 1) << "the last frame's lucky press turns it into the hit";
  Step(false);
  for (Action* a : fight->actions->main) EXPECT_EQ(dynamic_cast<MashLotteryAction*>(a), nullptr) << "over";

  // Held: the input turns the held button into a press every 500 ms, and each one counts.
  fight->actions->Clear();
  ASSERT_NE(StartMash(9), nullptr);
  // Raw 0 is roll 1, which loses, so the held button changes only the press count.
  Random().fixedValue = 0;
  // A real input state is fed with key bytes here, where a set high bit means the key is down,
  // because the repeat of a held key is made there and not in the mash.
  InputState input;
  std::uint8_t keys[256] = {};
  keys[InputState::kKeyZ] = 0x80;
  int presses = 0;
  // The 190 steps last 4750 ms and stay inside the 5000 ms of the mash. The first press plus one
  // per 500 ms gives about ten, and the bounds allow one either way.
  for (int i = 0; i < 190; ++i) {
    FrameClock::Instance()->gameTime += 25;
    input.UpdateFrom(keys, {}, FrameClock::Instance()->gameTime);
    presses += input.frame.buttons[0] ? 1 : 0;
    gs->input.frame = input.frame;
    fight->actions->Update();
  }
  Random().fixedValue = -1;
  EXPECT_GE(presses, 9) << "a press each 500 ms";
  EXPECT_LE(presses, 11);
  // Equality rules out both a lost press and one counted twice.
  EXPECT_EQ(party->GetCounter("PO"), presses);
}

TEST_F(ButtonMashTest, TheAuraGrowsWithThePressesAndTheHitEndsInStarRush) {
  MashLotteryAction* mash = StartMash(11);
  ASSERT_NE(mash, nullptr);
  // One step without a press brings the aura into the queue before its picture is looked at.
  Step(false);
  ASSERT_NE(Aura(), nullptr);
  EXPECT_EQ(Aura()->name, "") << "no picture at first";
  Random().fixedValue = 0;  // roll 1: never the hit
  for (int i = 0; i < 8; ++i) Step(true);
  EXPECT_EQ(Aura()->name, "") << "presses 1 to 8 show nothing";
  for (int i = 8; i < 48; ++i) Step(true);
  EXPECT_EQ(party->GetCounter("PO"), 48);
  // The picture follows on the next update, so a step without a press comes before the check.
  // Press 48 gives the small aura and press 49 the large one.
  Step(false);
  EXPECT_EQ(Aura()->name, "赤小オーラ.png");
  Step(true);
  Step(false);
  EXPECT_EQ(Aura()->name, "赤大オーラ.png");
  EXPECT_EQ(party->GetCounter("RE"), 5);
  // With "RA" 11 the odds are 1 in 80, and 6 % 80 + 1 = 7 wins.
  Random().fixedValue = 6;  // every press hits from here
  Step(true);
  Random().fixedValue = -1;
  EXPECT_EQ(party->GetCounter("RE"), 1);
  // The hit ending is chosen while the timeline runs, so the two rush values are queued only now.
  Random().QueueRawValues({0, 0});
  RunThroughPrompts(1);
  EXPECT_TRUE(Done());
  EXPECT_EQ(Aura(), nullptr) << "removed";
  EXPECT_EQ(party->GetCounter("PO"), 50) << "kept after the mash";
  EXPECT_EQ(party->GetCounter("RT"), 3) << "the result action read \"RE\" when it ran";
  EXPECT_EQ(enemy->visible, 0);
  EXPECT_EQ(Stickies().back(), (std::pair<std::string, float>{"５.png", 192}));
}

// ---- the notice's opening ----

TEST_F(ReachPresentationsTest, TheNoticeClearsTheDoorAndShowsItsBackgroundOneStepIn) {
  Reach(2);
  party->SetCounter("RE", 5);
  party->SetCounter("MO", 0);
  Random().fixedValue = 0;
  // Step numbers are added to the clock as milliseconds, so a notice scheduled at step 3 puts its
  // background and the clearing at the current time plus 4.
  fight->PlayNoticeReach(3);
  Random().fixedValue = -1;
  auto clears = Queued<ClearCutInAction>();
  ASSERT_EQ(clears.size(), 1u);
  std::uint32_t backgroundKey = 0;
  for (SpriteAction* s : Queued<SpriteAction>())
    if (s->name == "背景ーＢ.png") backgroundKey = s->startTime;
  EXPECT_EQ(clears[0]->startTime, backgroundKey) << "together";
  EXPECT_EQ(backgroundKey, FrameClock::Instance()->gameTime + 4) << "at step + 1";
  EXPECT_EQ(Queued<SpriteLoopAction>().size(), 1u) << "the aura";
}

// ---- the dispatch ----

TEST_F(ReachPresentationsTest, TheReelStartsThePresentationRaNames) {
  struct Case {
    // The null rows have no picture of their own and are checked by the absence of the others'
    // markers. Values 7 and 8 share a marker, as do 9 and 12, because they lead to the same
    // picture.
    int ra;
    const char* marker;  // a picture only that presentation shows
  } cases[] = {{1, "ＶＳ.png"},
               {2, "白吹き出し.png"},
               {3, "爆弾１.png"},
               {4, "ボール.png"},
               {5, "？？.png"},
               {6, nullptr},
               {7, "背景ーＢ.png"},
               {8, "背景ーＢ.png"},
               {9, "ボタン連打で敵を倒せ！.png"},
               {12, "ボタン連打で敵を倒せ！.png"},
               {13, nullptr}};
  for (const Case& c : cases) {
    Reach(1);
    fight->reelDigits.clear();
    party->SetCounter("RE", 2);
    party->SetCounter("RA", c.ra);
    party->SetCounter("SG", 0);
    Enemy* left = AddEnemy("左");
    left->kind = 1;
    left->slotIndex = 0;
    left->home = FigurePoint{96, 240, 0, 0};
    Enemy* right = AddEnemy("右");
    right->kind = 1;
    right->slotIndex = 2;
    right->home = FigurePoint{288, 240, 0, 0};
    enemy->slotIndex = 1;
    // The links follow the order the encounter builds: left, right, middle. The middle enemy is
    // thus the last one standing.
    left->next = right;
    right->previous = left;
    right->next = enemy;
    enemy->previous = right;
    // It also keeps the markers distinct: with 4 the VS shows none of its backgrounds, so 背景ーＢ.png
    // points to the notice alone, and the chase balloon is white.
    party->SetCounter("RE", 4);  // a reach that ends by neither hit nor miss
    // A fixed value gives both reel digits the same number, which is what makes a reach. For the
    // throw it is draw 3000 % 1900 + 1 = 1101, the ball expected in the table.
    Random().fixedValue = 3000;
    left->SetInt(attr::kHp, 0);
    // Each removed enemy stops one digit. The second removal completes the pair and starts the
    // presentation against the enemy that is left.
    fight->OnEnemyRemoved(1, left);
    right->SetInt(attr::kHp, 0);
    fight->OnEnemyRemoved(1, right);
    Random().fixedValue = -1;
    EXPECT_EQ(fight->targetUnit, enemy) << c.ra;
    EXPECT_TRUE(Shows("リーチ.png")) << c.ra;
    if (c.marker) {
      EXPECT_TRUE(Shows(c.marker)) << c.ra << " " << c.marker;
    }
    if (!c.marker) {
      for (const Case& other : cases)
        if (other.marker) {
          EXPECT_FALSE(Shows(other.marker)) << c.ra << " " << other.marker;
        }
      // The two rows without a marker are told apart here: 6 queues one prompt and 13 queues none.
      EXPECT_EQ(Queued<PromptSpriteAction>().size(), c.ra == 6 ? 1u : 0u) << c.ra << ": the move to the enemy";
    }
  }
}

}  // namespace
