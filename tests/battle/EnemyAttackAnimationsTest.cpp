// Animation kinds 25-27, the enemies' attacks: the dash to the target's left side and back in
// from the left edge, the poison attack's own target and damage, the star skills' sheet.
#include <gtest/gtest.h>

#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "tests/battle/AnimationTestSupport.h"

namespace {

using battletest::AnimationTest;
using battletest::Joined;
using battletest::QueuedOf;
using battletest::QueuedPopups;
using battletest::Timeline;
using Lines = std::vector<std::string>;

class EnemyAttackAnimationsTest : public AnimationTest {
 protected:
  void SetUp() override {
    AnimationTest::SetUp();
    fight->actingUnit = enemy;
    fight->targetUnit = member;
  }
  // The legs of the dash paths queued, as (from x, from y) -> (to x, to y) at the speeds.
  std::vector<std::vector<float>> Dashes() {
    std::vector<std::vector<float>> legs;
    for (CharacterPathAction* p : QueuedOf<CharacterPathAction>(M())) {
      std::vector<float> leg{p->walk.from[0], p->walk.from[1]};
      for (const Waypoint& w : p->walk.list) leg.insert(leg.end(), {w.x, w.y, w.speed});
      legs.push_back(leg);
    }
    return legs;
  }
};

TEST_F(EnemyAttackAnimationsTest, PoisonAttackStealAndScythe) {
  Settings("<スターブレイク 効果音=\"割れる\"/><死神の鎌 効果音=\"鎌\"/>");
  struct Case {
    const char* skill;
    Lines timeline;
    int next;
    std::vector<std::vector<float>> dashes;
  };
  // The member's home is (528, 240), 48 wide: the dash ends at 528 - 24 - 48 = 456.
  const Case cases[] = {
      {"毒攻撃",
       {"CharacterPathAction@2", "WaitAction@3", "CharacterPathAction@4", "JitterAction@4", "PlaySoundAction@4",
        "DamagePopupAction@4", "DamageAction@5", "CharacterPathAction@6"},
       7,
       {{96, 240, 456, 240, 12}, {456, 240, 768, 240, 8}, {-48, 240, 96, 240, 4}}},
      {"盗む",
       {"CharacterPathAction@3", "WaitAction@4", "CharacterPathAction@5", "PlaySoundAction@5", "CharacterPathAction@6"},
       6,
       {{96, 240, 456, 240, 12}, {456, 240, 768, 240, 8}, {-48, 240, 96, 240, 4}}},
      {"スターブレイク", {"CharacterSheetAnimationAction@3", "PlaySoundAction@3"}, 3, {}},
      {"死神の鎌",
       {"CharacterPathAction@2", "WaitAction@3", "CharacterSheetAnimationAction@5", "PlaySoundAction@5",
        "CharacterMoveAction@6"},
       6,
       {{96, 240, 456, 240, 3}}},
  };
  for (const Case& c : cases) {
    M()->Clear();
    enemy->position = FigurePoint{96, 240, 0, 0};
    const auto played = Play(c.skill, 2, 0);
    EXPECT_EQ(Joined(Timeline(M())), Joined(c.timeline)) << c.skill;
    EXPECT_EQ(played.next, c.next) << c.skill;
    EXPECT_EQ(played.flag, 1) << c.skill;
    EXPECT_EQ(Dashes(), c.dashes) << c.skill;
  }
  // The scythe's walk back goes to the enemy's place at speed 6.
  const auto back = QueuedOf<CharacterMoveAction>(M());
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->walk.list.front().x, 96.0f);
  EXPECT_EQ(back[0]->walk.list.front().speed, 6.0f);
}

TEST_F(EnemyAttackAnimationsTest, ThePoisonAttackPicksItsTargetAndScalesTwice) {
  member->SetStatus(status_text::kDead);
  Character* living = AddMember("二");
  living->home = FigurePoint{560, 300, 0, 0};
  living->guardFactor = 0.5f;  // defending
  fight->targetUnit = nullptr;
  // The dead first member is drawn, the 70 percent roll passes, the living one is taken, and
  // the evasion roll misses.
  Random().QueueRawValues({0, 10, 0, 50});
  Play("毒攻撃", 2, 0);
  EXPECT_EQ(fight->targetUnit, living);
  // Attack 9 against defence 0: 9 x 0.5 = 4 inside the damage rule, x 0.5 again = 2.
  const auto popups = QueuedPopups(M());
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].value, 2);
  EXPECT_EQ(popups[0].colour, 0xff0000u);
  EXPECT_EQ(popups[0].x, 560.0f);
  EXPECT_EQ(popups[0].y, 300.0f);
  const auto damage = QueuedOf<DamageAction>(M());
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0]->target, living);
  EXPECT_EQ(damage[0]->params[0], 2);
  EXPECT_EQ(living->GetInt(attr::kHp), 100) << "the damage waits for its step";

  // When the roll fails, the dead member stays the target.
  M()->Clear();
  Random().QueueRawValues({0, 90});
  Play("毒攻撃", 2, 0);
  EXPECT_EQ(fight->targetUnit, member);
}

}  // namespace
