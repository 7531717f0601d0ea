// The weapon attack: strike counts by the weapon's kind and lottery, criticals, moving on to
// another enemy when the target falls, the elemental and status additions, and the strike's
// own timing and defeat call.
#include <gtest/gtest.h>

#include "app/actions/ControlActions.h"
#include "app/actions/SpriteActions.h"
#include "tests/battle/SkillTestSupport.h"

namespace {

using battletest::QueuedOf;
using battletest::QueuedPopups;
using battletest::SkillTest;

constexpr std::uint32_t kStrikeColour = 0xaaccee;

class WeaponAttackTest : public SkillTest {
 protected:
  // Runs the member's attack with what it wields; returns the strikes' numbers in order.
  std::vector<int> Attack() {
    fight->PerformWeaponAttack(1, member, fight->targetUnit, member->GetSlotItemEffect(attr::kWeapon));
    std::vector<int> strikes;
    for (const auto& p : QueuedPopups(M()))
      if (p.colour == kStrikeColour) strikes.push_back(p.value);
    return strikes;
  }
  int Bursts() { return static_cast<int>(QueuedOf<HideCharacterAction>(M()).size()); }
};

TEST_F(WeaponAttackTest, StrikeCountsByWeaponAndLottery) {
  // The member's blow is 50 against no defence; every other draw is the fixed value.
  const struct {
    const char* weapon;  // null: none
    std::int32_t fixed;
    std::size_t strikes;
  } cases[] = {
      {nullptr, 0, 1}, {"木の棒", 0, 1}, {"二刀", 0, 2}, {"三刀", 0, 3}, {"運刀", 3, 1},
      {"運刀", 4, 2},  {"運刀", 6, 2},   {"運刀", 7, 3}, {"運刀", 9, 3},
  };
  for (const auto& c : cases) {
    Character* m = AddMember("二");
    if (c.weapon) Equip(m, c.weapon);
    member = m;
    fight->targetUnit = enemy;
    M()->Clear();
    enemy->SetInt(attr::kHp, 5000);
    Random().fixedValue = c.fixed;
    const std::vector<int> strikes = Attack();
    EXPECT_EQ(strikes, std::vector<int>(c.strikes, 50)) << (c.weapon ? c.weapon : "no weapon") << " " << c.fixed;
    EXPECT_EQ(enemy->GetInt(attr::kHp), 5000 - 50 * static_cast<int>(c.strikes)) << "taken while building";
  }
}

TEST_F(WeaponAttackTest, ACriticalIsTwoAndAHalfWithTheRecordsTimedSheet) {
  member->criticalRate = 100;
  Settings("<クリティカルヒットR 画像=\"crit.png\" 倍率=\"100\"/>");
  EXPECT_EQ(Attack(), std::vector<int>{125});
  const auto sheets = QueuedOf<CharacterSheetAnimationAction>(M());
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0]->blocking, 0);
  EXPECT_EQ(sheets[0]->startTime, FrameClock::Instance()->gameTime + 600);
}

TEST_F(WeaponAttackTest, AFallenTargetHandsTheNextStrikeOnOrEndsTheAttack) {
  Equip(member, "三刀");
  Enemy* second = AddEnemy("敵二", 10, 5000);
  second->kind = 1;
  enemy->SetInt(attr::kHp, 50);
  EXPECT_EQ(Attack().size(), 3u);
  EXPECT_EQ(enemy->defeated, 1);
  EXPECT_EQ(fight->targetUnit, second);
  EXPECT_EQ(second->GetInt(attr::kHp), 4900);
  EXPECT_EQ(Bursts(), 1);

  // A reach on the reel ends it where the target fell.
  M()->Clear();
  second->SetInt(attr::kHp, 50);
  second->SetString(attr::kStatus, status_text::kNormal);
  second->defeated = 0;
  enemy->SetInt(attr::kHp, 50);
  enemy->SetString(attr::kStatus, status_text::kNormal);
  enemy->defeated = 0;
  fight->targetUnit = enemy;
  fight->reelDigits = {7, 7};
  EXPECT_EQ(Attack().size(), 1u);
  EXPECT_EQ(second->GetInt(attr::kHp), 50);

  // No enemy left: the second strike finds none.
  M()->Clear();
  fight->reelDigits.clear();
  second->SetInt(attr::kHp, 0);
  second->SetString(attr::kStatus, status_text::kDead);
  enemy->SetInt(attr::kHp, 50);
  enemy->SetString(attr::kStatus, status_text::kNormal);
  enemy->defeated = 0;
  fight->targetUnit = enemy;
  EXPECT_EQ(Attack().size(), 1u);
}

TEST_F(WeaponAttackTest, ElementalAndStatusAdditions) {
  member->SetInt(attr::kMagic, 100);
  enemy->SetInt("火耐性", 10);
  Settings("<火大 画像=\"fire.png\" アニメーション枚数=\"8\" 倍率=\"100\"/>");
  const struct {
    const char* weapon;
    std::vector<int> blows;  // the red pop-ups after the strike
    std::size_t sheets;
    const char* status;  // the enemy's status once the timeline ran
  } cases[] = {
      // "魔" sizes the blow by magic power: 100 x 50 %; the sheet is "火" + "大".
      {"炎刀", {50}, 1, status_text::kNormal},
      // Without "魔" the blow is 0, shown as a miss.
      {"火刀", {0}, 1, status_text::kNormal},
      {"眠刀", {}, 0, status_text::kSleep},
      // "HP回復" is found before the element: nothing is added.
      {"癒刀", {}, 0, status_text::kNormal},
  };
  enemy->SetInt("眠耐性", 10);
  enemy->SetInt("睡眠耐性", 0);
  for (const auto& c : cases) {
    Character* m = AddMember("二");
    m->SetInt(attr::kMagic, 100);
    Equip(m, c.weapon);
    member = m;
    fight->targetUnit = enemy;
    enemy->SetString(attr::kStatus, status_text::kNormal);
    enemy->SetInt(attr::kHp, 5000);
    M()->Clear();
    EXPECT_EQ(Attack().size(), 1u) << c.weapon;
    std::vector<int> blows;
    for (const auto& p : QueuedPopups(M()))
      if (p.colour == 0xff0000) blows.push_back(p.value);
    EXPECT_EQ(blows, c.blows) << c.weapon;
    EXPECT_EQ(QueuedOf<CharacterSheetAnimationAction>(M()).size(), c.sheets) << c.weapon;
    Drain();
    EXPECT_EQ(enemy->GetString(attr::kStatus), c.status) << c.weapon;
  }
}

TEST_F(WeaponAttackTest, TheStrikeReturnsTenStepsOnAndDefeatsAnEnemyOnce) {
  enemy->SetInt(attr::kHp, 50);
  EXPECT_EQ(fight->PlayWeaponStrike(5, -1, 60, 0), 15);
  EXPECT_EQ(enemy->GetInt(attr::kHp), 0);
  EXPECT_EQ(enemy->defeated, 1);
  ASSERT_EQ(Bursts(), 1);
  EXPECT_EQ(QueuedOf<HideCharacterAction>(M())[0]->startTime, FrameClock::Instance()->gameTime + 13);
  fight->PlayWeaponStrike(15, -1, 60, 0);
  EXPECT_EQ(Bursts(), 1) << "a fallen enemy is not defeated again";
  // A member brought down by a strike gets no defeat call.
  fight->targetUnit = AddMember("二", 10, 30);
  fight->PlayWeaponStrike(25, -1, 60, 0);
  EXPECT_EQ(Bursts(), 1);
  EXPECT_EQ(fight->targetUnit->GetInt(attr::kHp), 0);
}

}  // namespace
