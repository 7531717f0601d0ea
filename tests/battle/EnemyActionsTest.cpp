// Enemy actions: the name table, each code's handler with the damage it deals once the
// timeline has run, and the damage step with its two armours.
#include <gtest/gtest.h>

#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "tests/battle/SkillTestSupport.h"
#include "ui/WindowActions.h"

namespace {

using battletest::QueuedOf;
using battletest::QueuedPopups;
using battletest::SkillTest;

// The notice's text, read through the member pointer a derived class may take.
struct NoticeText : InfoWindowAction {
  using InfoWindowAction::InfoWindowAction;
  static std::string InfoWindowAction::*Member() { return &NoticeText::text_; }
};

// Each test gives the enemy an action code or schedules damage directly, reads the queue, and
// drains it where the damage has to land. The fixed draw of 0 is in place before a test starts; a
// test that changes it does so for the draws that follow.
class EnemyActionsTest : public SkillTest {
 protected:
  void SetUp() override {
    SkillTest::SetUp();
    Random().fixedValue = 0;  // every draw hits, picks the first and rolls lowest
    enemy->SetInt(attr::kAttack, 40);
    fight->turnUnit = enemy;
  }
  void Act(int code) {
    // All five attack slots get the same code, so the slot that is picked makes no difference.
    for (int i = 1; i <= 5; ++i) enemy->SetInt("攻撃方法" + std::to_string(i), code);
    fight->RunEnemyAction();
  }
  std::string Notice() {
    // The first notice in queue order wins, so the queue must be cleared between two calls of Act
    // whose notices are compared. An empty string can mean that none was queued.
    for (Action* a : M()->ordered)
      if (auto* info = dynamic_cast<InfoWindowAction*>(a)) return info->*NoticeText::Member();
    return "";
  }
};

TEST_F(EnemyActionsTest, TheNameTableAndItsEdges) {
  const std::pair<int, const char*> cases[] = {
      {0, nullptr},   {-1, nullptr},    {82, nullptr}, {1, "通常攻撃"}, {18, "大振り"}, {19, "大振り"}, {7, "キムド"},
      {22, "キムド"}, {73, "自己再生"}, {74, ""},      {75, "睡眠"},    {80, "即死"},   {81, "星"},
  };
  for (const auto& [code, name] : cases) {
    const char* got = FightScene::EnemyActionName(code);
    // Null is the answer for 0, -1 and 82, while 74 gives an empty name, which still counts as an
    // entry.
    if (!name) {
      EXPECT_EQ(got, nullptr) << code;
    } else {
      ASSERT_NE(got, nullptr) << code;
      EXPECT_STREQ(got, name) << code;
    }
  }
  // A monster without the chosen "攻撃方法" gives code 0: no notice, nothing after the pose.
  Act(0);
  EXPECT_EQ(Notice(), "");
  ASSERT_EQ(M()->ordered.size(), 1u);
  EXPECT_NE(dynamic_cast<FrameSequenceAction*>(M()->ordered[0]), nullptr);
}

TEST_F(EnemyActionsTest, EachCodeByItsHandler) {
  // Member: 100 HP, no defence, no evasion; the enemy's blow is 40.
  const struct {
    int code;
    const char* notice;
    std::int32_t hpAfter;
    // A double or triple attack shows one popup with the sum, 2 x 40 = 80 or 3 x 40 = 120, and the
    // 120 takes 100 HP to 0, not below. The stronger blows give 40 x 1.5 = 60.
    std::vector<int> popups;
  } cases[] = {
      {1, "通常攻撃", 60, {40}},
      {2, "ぼーっとする", 100, {}},
      {25, "狙う", 100, {}},
      {44, "祈りを捧げる", 100, {}},
      {32, "２回攻撃", 20, {80}},
      {63, "３回攻撃", 0, {120}},
      // The swing and the critical strike deal half as much again; the skills and status
      // attacks find no record in this empty skill table and do nothing after their name.
      {19, "大振り", 40, {60}},
      {24, "クリティカルヒット", 40, {60}},
      {9, "毒攻撃", 100, {}},
      {6, "炎ブレス", 100, {}},
      {3, "ナスラ", 100, {}},
  };
  for (const auto& c : cases) {
    // The triple attack leaves the member at 0 HP, so HP and status are both restored before the
    // next code.
    member->SetInt(attr::kHp, 100);
    member->SetString(attr::kStatus, status_text::kNormal);
    M()->Clear();
    Act(c.code);
    EXPECT_EQ(Notice(), c.notice) << c.code;
    std::vector<int> values;
    for (const auto& p : QueuedPopups(M())) values.push_back(p.value);
    EXPECT_EQ(values, c.popups) << c.code;
    EXPECT_EQ(member->GetInt(attr::kHp), 100) << c.code << ": the damage waits for its step";
    Drain();
    EXPECT_EQ(member->GetInt(attr::kHp), c.hpAfter) << c.code;
  }
}

TEST_F(EnemyActionsTest, ADefendingMemberTakesAQuarterAndADefendingEnemyHalvesItsGuard) {
  // The blow of 40 is halved to 20 and again to 10, leaving 100 - 10 = 90 HP.
  member->guardFactor = 0.5f;
  Act(1);
  ASSERT_EQ(QueuedPopups(M()).size(), 1u);
  EXPECT_EQ(QueuedPopups(M())[0].value, 10) << "guarded in PhysicalDamage and again in ScaleDamage";
  Drain();
  EXPECT_EQ(member->GetInt(attr::kHp), 90);
  Act(5);
  EXPECT_EQ(enemy->guardFactor, 0.5f);
}

TEST_F(EnemyActionsTest, AMissShowsTheDodgeAndLeavesHp) {
  member->SetInt(attr::kEvasion, 100);
  Act(1);
  const auto popups = QueuedPopups(M());
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].value, 0);
  EXPECT_EQ(popups[0].picture, "MISS.png");
  int dodges = 0;
  // Paths are counted only when they move the member, so a path of the attacker is not taken for a
  // dodge.
  for (auto* path : QueuedOf<CharacterPathAction>(M())) dodges += path->target == member ? 1 : 0;
  EXPECT_EQ(dodges, 1);
  Drain();
  EXPECT_EQ(member->GetInt(attr::kHp), 100);
}

TEST_F(EnemyActionsTest, TheDrainTakesAThousandYearsNotBelowZero) {
  member->SetInt(attr::kLifespan, 1500);
  Act(27);
  ASSERT_EQ(QueuedPopups(M()).size(), 1u);
  EXPECT_EQ(QueuedPopups(M())[0].value, 1000);
  EXPECT_EQ(QueuedPopups(M())[0].colour, 0xffd400u);
  // The lifespan changes while the action is being queued, so no Drain is needed, unlike for HP:
  // 1500 - 1000 = 500, and the second use stops at 0 instead of -500.
  EXPECT_EQ(member->GetInt(attr::kLifespan), 500);
  Act(27);
  EXPECT_EQ(member->GetInt(attr::kLifespan), 0);
}

TEST_F(EnemyActionsTest, SelfDestructHitsEveryMemberHalvedByTheDragonArmour) {
  Character* armoured = AddMember("二");
  Equip(armoured, "ドラゴンの鎧");
  enemy->SetInt(attr::kHp, 40);
  Act(65);
  // The enemy counts as defeated at once, before the queue runs, while the members' HP waits for
  // it: 100 - 40 = 60 and 100 - 20 = 80.
  EXPECT_EQ(enemy->defeated, 1);
  std::vector<int> values;
  for (const auto& p : QueuedPopups(M())) values.push_back(p.value);
  EXPECT_EQ(values, (std::vector<int>{40, 20}));
  Drain();
  EXPECT_EQ(member->GetInt(attr::kHp), 60);
  EXPECT_EQ(armoured->GetInt(attr::kHp), 80);
  EXPECT_EQ(enemy->GetInt(attr::kBonusExp), 0) << "no experience for a self-destruct";
}

TEST_F(EnemyActionsTest, GravityHalvesTheLivingAndChaosRevivesTheDeadUnderAStatus) {
  Character* dead = AddMember("二");
  dead->SetInt(attr::kHp, 0);
  dead->SetString(attr::kStatus, status_text::kDead);
  Act(70);
  std::vector<int> values;
  for (const auto& p : QueuedPopups(M())) values.push_back(p.value);
  EXPECT_EQ(values, (std::vector<int>{50, 0}));
  Drain();
  EXPECT_EQ(member->GetInt(attr::kHp), 50);
  M()->Clear();
  Random().fixedValue = 2;  // Next(5) = 2: sleep
  Act(71);
  // The dead member has 1 HP at once, but the sleep status is checked only after the queue has
  // run.
  EXPECT_EQ(dead->GetInt(attr::kHp), 1);
  Drain();
  EXPECT_EQ(dead->GetString(attr::kStatus), status_text::kSleep);
  EXPECT_EQ(member->GetString(attr::kStatus), status_text::kSleep);
}

TEST_F(EnemyActionsTest, TheArmourOfSurvivalLeavesOneHpOnALethalHitInFourFifths) {
  Equip(member, "フュザリルの鎧");
  const struct {
    std::int32_t raw, amount, hpAfter;
    std::size_t sheets;
  } cases[] = {{79, 150, 1, 1}, {80, 150, 0, 0}, {0, 99, 1, 0}, {0, 100, 1, 1}};
  // A draw of 79 still saves the wearer and 80 no longer does. A hit of 99 leaves 1 HP without the
  // armour's help, so no sheet is played, while 100 is already lethal to 100 HP and is answered by
  // one.
  for (const auto& c : cases) {
    member->SetInt(attr::kHp, 100);
    member->SetString(attr::kStatus, status_text::kNormal);
    M()->Clear();
    Random().fixedValue = c.raw;
    EXPECT_EQ(fight->ScheduleDamage(3, member, 0, c.amount), 4);
    EXPECT_EQ(QueuedOf<CharacterSheetAnimationAction>(M()).size(), c.sheets) << c.raw << "/" << c.amount;
    Drain();
    EXPECT_EQ(member->GetInt(attr::kHp), c.hpAfter) << c.raw << "/" << c.amount;
  }
  // A fallen wearer is not raised to 1 HP by a later hit (nor does it roll).
  M()->Clear();
  member->SetInt(attr::kHp, 0);
  member->SetString(attr::kStatus, status_text::kDead);
  // The fixed draw is switched off and one raw value is queued; finding it still there after the
  // call shows that no roll was made.
  Random().fixedValue = -1;
  Random().QueueRawValues({0});
  fight->ScheduleDamage(3, member, 0, 50);
  EXPECT_EQ(Random().QueuedRawCount(), 1u);
  Drain();
  EXPECT_EQ(member->GetInt(attr::kHp), 0);
  Random().fixedValue = 0;
  // The dragon armour answers for breaths (kind 1) only.
  Character* dragon = AddMember("二");
  Equip(dragon, "ドラゴンの鎧");
  EXPECT_TRUE(FightScene::HasDragonArmour(dragon, 1));
  EXPECT_FALSE(FightScene::HasDragonArmour(dragon, 0));
  EXPECT_FALSE(FightScene::HasDragonArmour(member, 1));
  // Halving drops the fraction, so 41 gives 20. Kind 0 leaves the amount untouched even for a
  // wearer.
  EXPECT_EQ(FightScene::HalveForDragonArmour(nullptr, 41, dragon, 1), 20);
  EXPECT_EQ(FightScene::HalveForDragonArmour(nullptr, 41, dragon, 0), 41);
}

}  // namespace
