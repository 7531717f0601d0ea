// The battle's presentations with fixed random values: the steps the shared snippets return,
// the picture choosers' tables, the reel digits by "RE", "RA" and "TF", the reach and its
// two endings, and the star changes after a won battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/ReachResultAction.h"
#include "data/RecordTable.h"
#include "data/SkillTable.h"
#include "tests/battle/BattleFixture.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

using battletest::BattleTest;

// Fixture for tests that queue fixed raw random values, call a scheduling method of the fight
// scene and read back the actions it queued. The queue, the party's counters, the reel digits and
// the list of live enemies outlast a call, so the loops over cases reset what the next case would
// otherwise inherit. Draining the queue is needed where an effect comes when an action runs, such
// as a star being counted or HP being refilled.
class ReelStagingTest : public BattleTest {
 protected:
  // The base set-up and Prepare come before the panel, because the panel is stored in the fight
  // scene, which must exist by then.
  void SetUp() override {
    BattleTest::SetUp();
    Prepare();
    fight->partyPanel = std::make_unique<BattlePartyStatusWindow>();
    fight->partyPanel->Open("パーティ状態ウインドウ", 0);
  }
  // Adds up both ordered queues, so 0 proves that a call scheduled nothing in either. Looking at
  // one queue alone would miss actions put in the other.
  std::size_t QueuedCount() const { return fight->actions->ordered.size() + fight->actions->ordered2.size(); }
  // The pictures of the sprites queued, in their order.
  std::vector<std::string> Pictures() const {
    std::vector<std::string> names;
    for (SpriteAction* s : Queued<SpriteAction>()) names.push_back(s->name);
    return names;
  }
  // Three enemies in their places, chained left, right, middle as the encounter does.
  std::vector<Enemy*> ThreeEnemies() {
    std::vector<Enemy*> e;
    // Index, slot and place run from left to right: slots 0, 1 and 2 stand at x 96, 192 and 288.
    // The tests on the survivor's place and the moving digit rely on these numbers.
    for (int i = 0; i < 3; ++i) {
      e.push_back(AddEnemy("敵"));
      e[i]->slotIndex = i;
      e[i]->home = FigurePoint{96.0f + 96.0f * i, 240, 0, 0};
      e[i]->position = e[i]->home;
    }
    // The links do not follow the slots: 0 leads to 2 and 2 leads to 1. When left and then right
    // fall, the right enemy's next is the middle one, which is how the middle becomes the
    // survivor.
    e[0]->next = e[2];
    e[2]->previous = e[0];
    e[2]->next = e[1];
    e[1]->previous = e[2];
    return e;
  }
  // An enemy's fall as the battle's slot 21 takes it: the reel spins, the chain closes.
  void Fall(Enemy* enemy) {
    // HP goes to 0 before the removal is reported, so the scene sees a fallen enemy. The removal
    // is called directly, so no attack has to be played first.
    enemy->SetInt(attr::kHp, 0);
    fight->OnEnemyRemoved(1, enemy);
  }
};

// ---- snippets ----

TEST_F(ReelStagingTest, TheSnippetsReturnTheStepAfterTheirLastOne) {
  fight->actingUnit = AddMember("一");
  Enemy* enemy = AddEnemy("敵");
  enemy->kind = 1;
  fight->targetUnit = enemy;
  // The queue is not cleared between the two sword calls. The prompt count of 0 after the first
  // and 1 after the second therefore shows that the second call added it.
  EXPECT_EQ(fight->ScheduleSwordAttack(4, false), 4 + 2 + 3);
  EXPECT_EQ(Queued<PromptSpriteAction>().size(), 0u);
  EXPECT_EQ(fight->ScheduleSwordAttack(4, true), 4 + 3 + 3) << "the prompt waits one step more";
  ASSERT_EQ(Queued<PromptSpriteAction>().size(), 1u);
  EXPECT_EQ(Queued<PromptSpriteAction>()[0]->name, "ボタンを押せ！.png");

  // No rounds hand the step back unchanged. The call comes before the queue is cleared, since just
  // its return value matters.
  EXPECT_EQ(fight->ScheduleDashRounds(7, 0), 7);
  fight->actions->Clear();
  // Three rounds take three steps each, so step 7 becomes 16, with one wait a round. The values 2
  // and 4 choose the target and 3 the actor, and the two target rounds account for the four paths
  // counted below.
  Random().QueueRawValues({2, 3, 4});  // target, actor, target
  EXPECT_EQ(fight->ScheduleDashRounds(7, 3), 7 + 9);
  EXPECT_EQ(Queued<WaitAction>().size(), 3u);
  int targetMoves = 0;
  for (CharacterPathAction* a : Queued<CharacterPathAction>()) targetMoves += a->target == enemy;
  EXPECT_EQ(targetMoves, 4);

  fight->actions->Clear();
  gs->skills->LoadText("<ROOT><特技 名前=\"ファイア\" 消費MP=\"1\" 対象=\"敵単体\"/></ROOT>", "skill.xml");
  fight->chosenSkill = gs->skills->Find("ファイア");
  EXPECT_EQ(fight->ScheduleSkillBalloon(2, 2, false), 2 + 3);
  auto balloons = Queued<TimedCaptionSpriteAction>();
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(balloons[0]->name, "吹き出し（強）.png");
  EXPECT_EQ(balloons[0]->caption, "ファイア！");
  EXPECT_EQ(balloons[0]->captionColour, 0xFFFFFF00u);
  fight->actions->Clear();
  // With an enemy acting, the step comes back as it went in. The second argument is 1 here, so the
  // returned 2 can be told apart as the step.
  fight->actingUnit = enemy;
  EXPECT_EQ(fight->ScheduleSkillBalloon(2, 1, false), 2) << "an enemy shows no balloon";
  EXPECT_EQ(QueuedCount(), 0u);
}

TEST_F(ReelStagingTest, TheFleeingEnemyLeavesTheDigitItWasGiven) {
  Enemy* enemy = AddEnemy("敵");
  enemy->home = FigurePoint{288, 240, 0, 0};
  // Digits 1 to 7 name their own picture, while 0 and 8 lie outside the reel and fall back to the
  // picture of 1. The general chooser tested further down falls back to 7 instead, so the two must
  // not be merged.
  struct Case {
    int digit;
    const char* picture;
  } cases[] = {{7, "７.png"}, {2, "２.png"}, {1, "１.png"}, {0, "１.png"}, {8, "１.png"}};
  for (const Case& c : cases) {
    // Without this the pictures of earlier cases would stay queued and the count of one would fail
    // from the second case on.
    fight->actions->Clear();
    fight->ScheduleEnemyFleeWithDigit(3, enemy, nullptr, nullptr, false, true, c.digit);
    ASSERT_EQ(Pictures().size(), 1u);
    EXPECT_EQ(Pictures()[0], c.picture) << c.digit;
    EXPECT_EQ(Queued<SpriteAction>()[0]->position[0], 288);
  }
  fight->actions->Clear();
  Character* member = AddMember("一");
  fight->ScheduleEnemyFleeWithDigit(3, member, nullptr, nullptr, false, true, 3);
  EXPECT_EQ(QueuedCount(), 0u) << "only an enemy runs off";
  fight->ScheduleEnemyBurst(3, member, nullptr);
  EXPECT_EQ(QueuedCount(), 0u) << "only an enemy bursts";
}

// ---- picture choosers ----

TEST_F(ReelStagingTest, ThePictureChoosersKeepTheirTables) {
  // Values below 1 or above 7 give the picture of 7, and -1 shows that a negative digit is caught
  // as well.
  struct Digit {
    int digit;
    const char* picture;
  } digits[] = {{1, "１.png"}, {4, "４.png"}, {7, "７.png"}, {0, "７.png"}, {8, "７.png"}, {-1, "７.png"}};
  for (const Digit& d : digits) EXPECT_EQ(FightScene::GetDigitPictureName(d.digit), d.picture) << d.digit;

  // Each class draws among its own pictures; 320 draws cover each list.
  struct Speech {
    int speechClass;
    std::size_t count;
    const char* prefix;
  } speech[] = {{0, 3, "（レ）"}, {1, 10, "（金）"}, {2, 11, "（赤）"}, {3, 17, "（白）"}};
  for (const Speech& s : speech) {
    std::set<std::string> seen;
    // The raw values 0 to 33 go twice round the longest list, which has 17 pictures, so each list
    // is walked to its end. The set drops repeats, and its size is then the number of different
    // pictures in the class.
    for (int r = 0; r < 34; ++r) {
      Random().QueueRawValues({r});
      std::string name;
      FightScene::GetEnemySpeechPicture(s.speechClass, name);
      EXPECT_EQ(name.rfind(s.prefix, 0), 0u) << s.speechClass;
      seen.insert(name);
    }
    EXPECT_EQ(seen.size(), s.count) << s.speechClass;
  }
  // A class outside 0 to 3 must leave the caller's string alone, so the name is filled beforehand
  // to make a change visible.
  std::string kept = "そのまま";
  FightScene::GetEnemySpeechPicture(4, kept);
  EXPECT_EQ(kept, "そのまま");

  const char* const colours[4] = {"レインボー", "赤", "黄", "青"};
  for (int c = 0; c < 4; ++c) {
    // The list starts with one entry to show that frames are appended and not replaced. The order
    // small, middle, large, middle lets the aura swell and shrink when the frames repeat.
    std::vector<std::string> frames{"前"};
    FightScene::AddAuraFrames(c, frames);
    const std::string k = colours[c];
    EXPECT_EQ(frames, (std::vector<std::string>{"前", k + "小オーラ.png", k + "中オーラ.png", k + "大オーラ.png",
                                                k + "中オーラ.png"}));
  }
  std::vector<std::string> none;
  FightScene::AddAuraFrames(4, none);
  EXPECT_TRUE(none.empty());

  // The values reach the first entry, entry 27 and a wrap: 54 modulo 28 is 26, the entry just
  // before ライジン.
  Random().QueueRawValues({0, 27, 28 + 26});
  EXPECT_EQ(FightScene::GetRandomMonsterPicture(), "アークビー.png");
  EXPECT_EQ(FightScene::GetRandomMonsterPicture(), "ライジン.png");
  EXPECT_EQ(FightScene::GetRandomMonsterPicture(), "ヤミト.png");
}

// ---- the reel ----

TEST_F(ReelStagingTest, TheFirstTwoDigitsFollowTheResultClass) {
  // For "RE" 1, 4 and 5 the second digit copies the first. For the others it is drawn from the six
  // digits left over: after a first digit of 7, raw value 5 takes entry 5 of 1 2 3 4 5 6, which is
  // 6.
  struct Case {
    int re;
    std::int32_t raws[2];
    int first, second;
  } cases[] = {
      {1, {6, 99}, 7, 7},                     // Roll(10) = 7 gives 7; the second equals it
      {1, {3, 99}, 4, 4},                     // Roll(10) = 4
      {5, {3, 99}, 4, 4},                     // Roll(7): the first of a reach that misses
      {4, {6, 99}, 7, 7}, {2, {3, 3}, 4, 5},  // the others of 4 ascending: 1 2 3 5 6 7, entry 3
      {2, {3, 0}, 4, 1},  {7, {6, 5}, 7, 6}, {3, {0, 0}, 1, 2},
  };
  for (const Case& c : cases) {
    fight->reelDigits.clear();
    fight->actions->Clear();
    party->SetCounter("RE", c.re);
    party->SetCounter("RA", 0);
    auto e = ThreeEnemies();
    Random().QueueRawValues({c.raws[0]});
    Fall(e[0]);
    // A copied digit uses no random value, so the second one is not queued for these classes. The
    // 99 in their rows is a filler that is not read.
    if (c.re == 1 || c.re == 4 || c.re == 5) {
      Fall(e[2]);
    } else {
      Random().QueueRawValues({c.raws[1]});
      Fall(e[2]);
    }
    ASSERT_EQ(fight->reelDigits.size(), 2u) << c.re;
    EXPECT_EQ(fight->reelDigits[0], c.first) << c.re;
    EXPECT_EQ(fight->reelDigits[1], c.second) << c.re;
    // The next case adds three enemies of its own, and those of this case must not count as still
    // alive.
    fight->liveEnemies.clear();
  }
}

TEST_F(ReelStagingTest, WithoutAReachTheThirdDigitIsDrawnAndAlwaysShown) {
  party->SetCounter("RE", 2);
  auto e = ThreeEnemies();
  // Raw 0 gives 1, the second 0 takes the first of the digits left over, which is 2, and 6 gives
  // 7. The third enemy can fall here because two unequal digits start no reach.
  Random().QueueRawValues({0, 0, 6});
  Fall(e[0]);
  Fall(e[2]);
  Fall(e[1]);
  EXPECT_EQ(fight->reelDigits, (std::deque<int>{1, 2, 7}));
  EXPECT_EQ(Pictures(), (std::vector<std::string>{"１.png", "２.png", "７.png"}));
  EXPECT_NE(fight->middleDigit, nullptr) << "the middle enemy's digit is remembered";
  EXPECT_EQ(fight->targetUnit, nullptr) << "no reach, no survivor";
  // The reel is off in battles that clear its flag.
  fight->actions->Clear();
  fight->reelDigits.clear();
  fight->reelShown = 0;
  fight->OnEnemyRemoved(1, e[0]);
  EXPECT_TRUE(Pictures().empty());
  EXPECT_TRUE(fight->reelDigits.empty());
}

TEST_F(ReelStagingTest, TheDoorFlashesWithTheDigitTfNames) {
  struct Case {
    int tf;
    // The blinks are running totals, since the queue is not cleared between the two falls. With
    // "TF" 3 the door flashes at the first digit and the total stays 1; with 4 the flash comes at
    // the second.
    std::size_t afterFirst, afterSecond;
  } cases[] = {{3, 1, 1}, {4, 0, 1}, {2, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    fight->actions->Clear();
    fight->reelDigits.clear();
    party->SetCounter("RE", 2);
    party->SetCounter("TF", c.tf);
    auto e = ThreeEnemies();
    Random().QueueRawValues({0});
    Fall(e[0]);
    EXPECT_EQ(Queued<DoorBlinkAction>().size(), c.afterFirst) << c.tf;
    Random().QueueRawValues({0});
    Fall(e[2]);
    EXPECT_EQ(Queued<DoorBlinkAction>().size(), c.afterSecond) << c.tf;
    fight->liveEnemies.clear();
  }
}

TEST_F(ReelStagingTest, APairKeepsTheLastEnemyAliveAndStagesTheReachRaAsks) {
  Character* member = AddMember("一");
  // "RA" 0 keeps the survivor but stages nothing, and 13 shows the reach picture and changes the
  // music without a prompt. "SG" adds the flying pictures, as many as 表示 in the settings text
  // below asks for, here 4.
  struct Case {
    int ra, sg;
    bool reachPicture, presentation, starGroup;
  } cases[] = {
      {0, 0, false, false, false}, {6, 0, true, true, false},
      {6, 1, true, true, true},    {4, 0, true, true, false},  // the throw reach, whose prompt holds the timeline
      {13, 0, true, false, false},
  };
  gs->settings->LoadText("<ROOT><スター群予告 表示=\"4\" 距離=\"100\" 速度=\"1\"/></ROOT>", "setting.xml");
  for (const Case& c : cases) {
    fight->actions->Clear();
    fight->reelDigits.clear();
    fight->middleDigit = nullptr;
    // The survivor of the case before would otherwise still be set, and the check on the target
    // could pass without this case having chosen one.
    fight->targetUnit = nullptr;
    party->SetCounter("RE", 5);
    party->SetCounter("RA", c.ra);
    party->SetCounter("SG", c.sg);
    auto e = ThreeEnemies();
    // A survivor at 0 HP has to be lifted to 1, or the reach would be played on an enemy that
    // counts as fallen.
    e[1]->SetInt(attr::kHp, 0);  // the survivor has fallen already, as a last blow may do
    Random().QueueRawValues({2});
    Fall(e[0]);
    Fall(e[2]);
    EXPECT_EQ(fight->targetUnit, e[1]) << "the hit unit's next neighbour survives";
    EXPECT_EQ(e[1]->GetInt(attr::kHp), 1);
    const auto pictures = Pictures();
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), "リーチ.png"), c.reachPicture ? 1 : 0) << c.ra;
    EXPECT_EQ(Queued<MusicChangeAction>().size(), c.reachPicture ? 1u : 0u) << c.ra;
    if (c.reachPicture) {
      EXPECT_EQ(Queued<MusicChangeAction>()[0]->name, "リーチ");
    }
    EXPECT_EQ(Queued<PromptSpriteAction>().size(), c.presentation ? 1u : 0u) << c.ra;
    EXPECT_EQ(Queued<WaypointImageAction>().size(), c.starGroup ? 4u : 0u) << c.ra;
    for (WaypointImageAction* flyer : Queued<WaypointImageAction>())
      EXPECT_TRUE(flyer->name == "オレオレ君.png" || flyer->name == "スバタ君.png");
    if (c.presentation) {
      EXPECT_EQ(fight->actingUnit, member);
    }
    fight->liveEnemies.clear();
  }
}

TEST_F(ReelStagingTest, AnOuterSurvivorSwapsWithTheMiddleDigit) {
  party->SetCounter("RE", 1);
  party->SetCounter("RA", 0);
  auto e = ThreeEnemies();
  Random().QueueRawValues({0});
  Fall(e[1]);  // the middle first: its digit is the one that moves
  Fall(e[2]);  // right falls; its next neighbour is gone, the previous (left) survives
  EXPECT_EQ(fight->targetUnit, e[0]);
  // The left survivor moves from x 96 to the middle at 192, and the digit left there takes the
  // place at 96, so the two do not overlap.
  EXPECT_EQ(e[0]->home.x, 192);
  ASSERT_EQ(Queued<SpritePathAction>().size(), 1u);
  EXPECT_EQ(Queued<SpritePathAction>()[0]->walk.list.front().x, 96) << "the digit flies to the survivor's place";

  fight->actions->Clear();
  fight->reelDigits.clear();
  // The remembered digit belongs to the first half, whose sprites have just been cleared, so it is
  // dropped before the new enemies fall.
  fight->middleDigit = nullptr;
  fight->liveEnemies.clear();
  auto f = ThreeEnemies();
  Random().QueueRawValues({0});
  Fall(f[0]);
  Fall(f[2]);
  EXPECT_EQ(fight->targetUnit, f[1]);
  EXPECT_TRUE(Queued<SpritePathAction>().empty()) << "the middle enemy stays where it is";
}

TEST_F(ReelStagingTest, TheHitRecoversThePartyAndTheMissShowsTheNextDigit) {
  Character* one = AddMember("一");
  Character* two = AddMember("二");
  one->SetInt(attr::kHp, 10);
  two->SetInt(attr::kHp, 20);
  Enemy* e = AddEnemy("敵");
  fight->targetUnit = e;
  fight->actingUnit = one;
  // Two fives with "RE" 1 make the hit, and the third picture repeats the 5. The miss cases below
  // show the following digit instead.
  fight->reelDigits = {5, 5};
  party->SetCounter("RE", 1);
  party->SetCounter("ROUND", 4);
  Random().QueueRawValues({17, 17});  // the rush's stock and pattern
  const int next = fight->PlayReachResult(3);
  EXPECT_EQ(next, 3 + 2 + 1 + 9) << "a recovery a member, then the STAR RUSH entry's nine steps";
  EXPECT_EQ(e->home.x, 192);
  EXPECT_EQ(Pictures(), (std::vector<std::string>{"５.png", "ＳＴＡＲ　ＲＵＳＨ突入.png", "経験値獲得のチャンスだ.png",
                                                  "敵を倒しまくれ.png"}))
      << "the third equal digit, then the entry";
  // The counters are checked before the queue is drained, because they change while the entry is
  // being scheduled. The HP values and the burst are checked after it, since they depend on
  // actions that run.
  EXPECT_EQ(party->GetCounter("RT"), 3) << "the rush is set up when the entry is scheduled";
  EXPECT_EQ(party->GetCounter("ROUND"), 0);
  EXPECT_EQ(party->GetCounter("SS"), 2);
  EXPECT_EQ(party->GetCounter("SR"), 1);
  EXPECT_EQ(party->GetCounter("パターン"), 2);
  EXPECT_EQ(Queued<RecoverAllAction>().size(), 2u);
  EXPECT_EQ(one->GetInt(attr::kEnemiesDefeated), 1);
  Drain();
  EXPECT_EQ(one->GetInt(attr::kHp), 100);
  EXPECT_EQ(two->GetInt(attr::kHp), 100);
  EXPECT_EQ(e->visible, 0) << "the burst takes it off";

  // The miss shows the digit after the pair and wraps at the end of the reel: 3 leads to 4, 6 to
  // 7, and 7 back to 1. It takes a single step, from 3 to 4.
  struct Miss {
    int first;
    const char* picture;
  } misses[] = {{3, "４.png"}, {6, "７.png"}, {7, "１.png"}};
  party->SetCounter("RE", 5);
  for (const Miss& m : misses) {
    fight->actions->Clear();
    fight->reelDigits = {m.first, m.first};
    // The hit's burst made the enemy invisible, so it is shown again for the ending that follows.
    e->visible = 1;
    EXPECT_EQ(fight->PlayReachResult(3), 4);
    EXPECT_EQ(Pictures(), std::vector<std::string>{m.picture}) << m.first;
  }
  // A class that is neither a hit nor a reach that misses has no ending, so the step is unchanged
  // and the queue stays empty.
  party->SetCounter("RE", 2);
  fight->actions->Clear();
  EXPECT_EQ(fight->PlayReachResult(3), 3);
  EXPECT_EQ(QueuedCount(), 0u);

  // The action form runs the same ending on the scene it targets.
  party->SetCounter("RE", 5);
  // The digits 7 and 7 remain from the last miss and the queue is empty, so the one mirror change
  // found afterwards comes from this action.
  ReachResultAction action;
  action.target = fight.get();
  EXPECT_EQ(action.Update(), 1);
  EXPECT_EQ(Queued<SetMirrorFlagAction>().size(), 1u);
}

// ---- stars ----

TEST_F(ReelStagingTest, StarsComeAndGoByTheirLotteryWithinZeroToTen) {
  Character* one = AddMember("一");
  one->SetInt(attr::kStars, 3);
  one->SetInt(attr::kMmp, 0);
  // With "GMO" 0, raw 28 changes nothing, 29 to 38 gain and 39 loses; with 6, the gain starts at
  // 1. During a rush, "RT" 1, no lottery is drawn.
  struct Case {
    int gmo, rt;
    std::int32_t raws[2];  // the lottery, then the member when it changes
    int change;            // +1 gain, -1 loss, 0 none
  } cases[] = {
      {0, 0, {28, 0}, 0}, {0, 0, {29, 0}, 1}, {0, 0, {38, 0}, 1}, {0, 0, {39, 0}, -1},
      {6, 0, {0, 0}, 0},  {6, 0, {1, 0}, 1},  {6, 0, {2, 0}, 1},  {0, 1, {29, 0}, 0},
  };
  for (const Case& c : cases) {
    fight->actions->Clear();
    party->SetCounter("GMO", c.gmo);
    party->SetCounter("RT", c.rt);
    // Values are queued just where a draw is expected. A value left over would fail the check
    // below and would also shift the next case's draws.
    if (c.rt == 0) Random().QueueRawValues({c.raws[0]});
    if (c.change != 0) Random().QueueRawValues({c.raws[1]});
    fight->RollStarChange();
    EXPECT_EQ(Random().QueuedRawCount(), 0u) << "every draw as the rules make it";
    // The loss action also turns up in the search for the gain type, so it is subtracted to leave
    // the gains.
    const std::size_t gains = Queued<WaypointSpriteAction>().size() - Queued<WaypointSprite2Action>().size();
    EXPECT_EQ(gains, c.change == 1 ? 1u : 0u) << c.gmo << " " << c.raws[0];
    EXPECT_EQ(Queued<WaypointSprite2Action>().size(), c.change == -1 ? 1u : 0u) << c.raws[0];
  }
  // Four of the cases gain, which makes 40. The star count stays at 3 throughout, because the
  // queue is cleared before a star arrives.
  EXPECT_EQ(one->GetInt(attr::kMmp), 40) << "each gain adds 10 at once";

  // No gain at ten, no loss at zero.
  fight->actions->Clear();
  one->SetInt(attr::kStars, 10);
  Random().QueueRawValues({0});
  fight->PlayRandomStarGain();
  EXPECT_EQ(QueuedCount(), 0u);
  EXPECT_EQ(one->GetInt(attr::kMmp), 40);
  one->SetInt(attr::kStars, 0);
  Random().QueueRawValues({0});
  fight->PlayRandomStarLoss();
  EXPECT_EQ(QueuedCount(), 0u);

  // A gain flies to the slot of the next star, and counts when it arrives.
  one->SetInt(attr::kStars, 6);
  Random().QueueRawValues({0});
  fight->PlayRandomStarGain();
  auto stars = Queued<WaypointSpriteAction>();
  ASSERT_EQ(stars.size(), 1u);
  // Stars fill rows of five, 11 apart: with 6 owned, the next has index 6, column 1, so x is 523.
  EXPECT_EQ(stars[0]->walk.list.front().x, 512 + 11);
  EXPECT_EQ(stars[0]->walk.list.front().y, 351);
  EXPECT_EQ(one->GetInt(attr::kStars), 6);
  Drain();
  EXPECT_EQ(one->GetInt(attr::kStars), 7);
}

TEST_F(ReelStagingTest, SeveralStarsForOneMemberStopAtTheTenthSlot) {
  // This member just takes the first place in the party, so the tested one is second and its stars
  // land at y 375 instead of 351.
  AddMember("一");
  Character* two = AddMember("二");
  two->SetInt(attr::kStars, 8);
  fight->ScheduleStarGain(1, two, 5);
  auto stars = Queued<WaypointSpriteAction>();
  ASSERT_EQ(stars.size(), 5u);
  // With 8 stars owned, the first new one goes to column 3 and the second to column 4, the tenth
  // slot. The other three fly to that same slot instead of leaving the row.
  const float expectX[5] = {512 + 33, 512 + 44, 512 + 44, 512 + 44, 512 + 44};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(stars[i]->walk.list.front().x, expectX[i]) << i;
    EXPECT_EQ(stars[i]->walk.list.front().y, 375) << i;
  }
  Drain();
  EXPECT_EQ(two->GetInt(attr::kStars), 10) << "the count stops at ten";
  fight->actions->Clear();
  // A count of zero and a missing member are both accepted and schedule nothing.
  fight->ScheduleStarGain(1, two, 0);
  fight->ScheduleStarGain(1, nullptr, 3);
  EXPECT_EQ(QueuedCount(), 0u);
}

}  // namespace
