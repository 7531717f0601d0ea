// The battle's shared rules and pickers with pinned random draws.
#include <gtest/gtest.h>

#include <set>

#include "tests/battle/BattleFixture.h"

namespace {

using battletest::BattleTest;

// Calls the fight's damage, escape, status and picker rules directly, on members and enemies that
// each test builds through the base fixture. A test first sets the attributes a rule reads, then
// queues the raw random values the rule will draw, and only then makes the call. Queued values are
// used up in order, so they must stand in the order of the rule's draws. Where the number of draws
// matters, the test also checks how many values are left in the queue.
class BattleRulesTest : public BattleTest {};

// The base blow is attack minus defence, at least 1; battle scale, guard and factor then multiply
// it, and the result is cut to an integer. In the last row 31 - 10 = 21, and 21 * 2.5 = 52.5 gives
// 52. A blow lands when the roll is not below the evasion: against evasion 99 a roll of 98 misses
// and 99 hits.
TEST_F(BattleRulesTest, PhysicalDamageFollowsHitScaleGuardAndFactor) {
  Character* member = AddMember("一");
  Enemy* enemy = AddEnemy("敵");
  struct Case {
    const char* what;
    std::int32_t attack, defence, evasion, roll;
    float scale, guard, factor;
    bool toEnemy;
    int hit, damage;
  } cases[] = {
      {"attack over defence", 30, 10, 0, 0, 1.0f, 1.0f, 1.0f, true, 1, 20},
      {"a weak blow still deals 1", 10, 50, 0, 0, 1.0f, 1.0f, 1.0f, true, 1, 1},
      {"evasion 99 lets only the roll 99 through", 30, 10, 99, 98, 1.0f, 1.0f, 1.0f, true, 0, 0},
      {"evasion 99 and the roll 99", 30, 10, 99, 99, 1.0f, 1.0f, 1.0f, true, 1, 20},
      {"evasion 100 never lets a blow through", 30, 10, 100, 99, 1.0f, 1.0f, 1.0f, true, 0, 0},
      {"the battle scale doubles a blow on an enemy", 30, 10, 0, 0, 2.0f, 1.0f, 1.0f, true, 1, 40},
      {"and halves one on a member", 30, 10, 0, 0, 2.0f, 1.0f, 1.0f, false, 1, 10},
      {"a defending member takes half", 31, 10, 0, 0, 1.0f, 0.5f, 1.0f, false, 1, 10},
      {"both together give a quarter", 30, 10, 0, 0, 2.0f, 0.5f, 1.0f, false, 1, 5},
      {"the factor comes last, truncated", 31, 10, 0, 0, 1.0f, 1.0f, 2.5f, true, 1, 52},
  };
  // The rows share two units, so each row sets all the values the formula reads; nothing may carry
  // over from the row before.
  for (const Case& c : cases) {
    // The side of the defender decides which way the battle scale works: it multiplies damage to
    // an enemy and divides damage to a member.
    Character* a = c.toEnemy ? static_cast<Character*>(member) : enemy;
    Character* d = c.toEnemy ? static_cast<Character*>(enemy) : member;
    a->SetInt(attr::kAttack, c.attack);
    d->SetInt(attr::kDefence, c.defence);
    d->SetInt(attr::kEvasion, c.evasion);
    d->guardFactor = c.guard;
    fight->battleScale = c.scale;
    Random().QueueRawValues({c.roll});
    // No row expects -1, so a call that left the hit unwritten would fail the check.
    int hit = -1;
    EXPECT_EQ(fight->PhysicalDamage(a, d, &hit, c.factor), c.damage) << c.what;
    EXPECT_EQ(hit, c.hit) << c.what;
    EXPECT_EQ(Random().QueuedRawCount(), 0u) << c.what << ": one evasion draw";
  }
}

// A sleeper is hit although evasion 100 would stop every blow. The queued 0 must still be there
// afterwards, which shows that the evasion roll is skipped and not merely won.
TEST_F(BattleRulesTest, ADefenderThatCannotActIsHitWithoutADraw) {
  Character* member = AddMember("一");
  Enemy* enemy = AddEnemy("敵");
  enemy->SetInt(attr::kEvasion, 100);
  enemy->SetString(attr::kStatus, "眠");
  Random().QueueRawValues({0});
  int hit = 0;
  EXPECT_GT(fight->PhysicalDamage(member, enemy, &hit, 1.0f), 0);
  EXPECT_EQ(Random().QueuedRawCount(), 1u);
}

TEST_F(BattleRulesTest, GuestsCannotHurtKind135ButTheCompanionCan) {
  Character* guest = AddMember("客");
  guest->SetInt(attr::kNpc, 1);
  Enemy* enemy = AddEnemy("強者");
  enemy->SetInt(attr::kMonsterId, 135);
  fight->actingUnit = guest;
  int hit = 7;
  EXPECT_EQ(fight->PhysicalDamage(guest, enemy, &hit, 1.0f), 0);
  EXPECT_EQ(hit, 7) << "the hit is left as it was";
  // Only the guid changes here. The unit keeps its guest flag and the enemy its kind, so the
  // companion's exception must outrank the guest rule.
  guest->SetString(attr::kGuid, FightScene::kCompanionGuid);
  Random().QueueRawValues({50});
  EXPECT_GT(fight->PhysicalDamage(guest, enemy, &hit, 1.0f), 0);
}

// A negative value passes through even with a scale of 2. For the member both reductions apply: 9
// / 2 * 0.5 = 2.25, cut to 2.
TEST_F(BattleRulesTest, ScaleDamageLeavesNegativeValuesAlone) {
  Character* member = AddMember("一");
  Enemy* enemy = AddEnemy("敵");
  fight->battleScale = 2.0f;
  member->guardFactor = 0.5f;
  EXPECT_EQ(fight->ScaleDamage(-5, enemy), -5);
  EXPECT_EQ(fight->ScaleDamage(7, enemy), 14);
  EXPECT_EQ(fight->ScaleDamage(9, member), 2);
}

// The percentage follows the ratio of the two speeds: 5 to 10 gives 40, equal speeds give 50, and
// more than three times as fast gives 100. Two speeds of zero count as equal.
TEST_F(BattleRulesTest, EscapeLadderByTheSpeedsOfActorAndEnemy) {
  const struct {
    std::int32_t s, t;
    int percent;
  } cases[] = {
      {1, 6, 10},
      {1, 4, 20},
      {4, 10, 30},
      {5, 10, 40},
      {10, 10, 50},
      {12, 10, 60},
      {16, 10, 70},
      {25, 10, 80},
      {31, 10, 100},
      {0, 0, 50},
      // Slower by at most half again, which the ladder leaves out: the next slower row, 40.
      {8, 10, 40},
      {10, 15, 40},
      {14, 15, 40},
  };
  for (const auto& c : cases) EXPECT_EQ(FightScene::GetEscapePercent(c.s, c.t), c.percent) << c.s << " vs " << c.t;
}

TEST_F(BattleRulesTest, EscapeIsFreeInTheFirstRoundAfterAPartyFirstStrikeUnlessForbidden) {
  Character* member = AddMember("一", 1);
  AddEnemy("敵", 100);
  fight->round = 0;
  // Nothing is queued for this call, since the free escape of round 0 does not depend on a roll.
  EXPECT_TRUE(fight->TryEscape(member));
  party->SetCounter("逃走不可", 1);
  EXPECT_FALSE(fight->TryEscape(member));
  // The ban holds in any round, so it has to be lifted before the ordinary roll can be tested.
  party->SetCounter("逃走不可", 0);
  fight->round = 1;
  // The enemy drawn (one draw), then the roll against 10 %.
  Random().QueueRawValues({0, 9});
  // The roll must be below the percentage: 9 succeeds against 10, while 10 itself fails.
  EXPECT_TRUE(fight->TryEscape(member));
  Random().QueueRawValues({0, 10});
  EXPECT_FALSE(fight->TryEscape(member));
}

// Each limit belongs to the lower tier, so 50 is still tier 0 and 51 is tier 1. The values come in
// pairs around most limits to catch a comparison that is off by one.
TEST_F(BattleRulesTest, MagicTiers) {
  Character* c = AddMember("一");
  const std::pair<std::int32_t, int> cases[] = {{0, 0},   {50, 0},  {51, 1},   {200, 1},  {201, 2},  {401, 3},
                                                {601, 4}, {801, 5}, {1000, 5}, {1001, 6}, {2000, 6}, {2001, 7}};
  for (const auto& [magic, tier] : cases) {
    c->SetInt(attr::kMagic, magic);
    EXPECT_EQ(FightScene::GetMagicTier(c), tier) << magic;
  }
}

// The three lookups use different short forms. Sleep is "眠" as a status but "睡" as a resistance,
// and a text without an entry of its own simply gets "耐性" appended, which is how "眠" becomes
// "眠耐性".
TEST_F(BattleRulesTest, StatusCodesAndResistanceKeys) {
  const std::pair<const char*, int> statuses[] = {{"睡眠", 7}, {"混乱", 9}, {"麻痺", 8}, {"毒", 6}, {"石化", 5},
                                                  {"即死", 4}, {"眠", 7},   {"混", 9},   {"麻", 8}, {"石", 5},
                                                  {"即", 4},   {"星", 0},   {"睡", 0},   {"", 0}};
  for (const auto& [text, code] : statuses) EXPECT_EQ(FightScene::GetStatusCode(text), code) << text;
  const std::pair<const char*, int> skills[] = {{"即死", 4}, {"星", 12}, {"星星", 13}, {"星星星", 14}, {"眠", 0}};
  for (const auto& [text, code] : skills) EXPECT_EQ(FightScene::GetSkillStatusCode(text), code) << text;
  const std::pair<const char*, const char*> keys[] = {{"石", "石化耐性"}, {"即", "即死耐性"}, {"睡", "睡眠耐性"},
                                                      {"麻", "麻痺耐性"}, {"毒", "毒耐性"},   {"混", "混乱耐性"},
                                                      {"火", "火耐性"},   {"眠", "眠耐性"},   {"石化", "石化耐性"}};
  for (const auto& [text, key] : keys) EXPECT_EQ(FightScene::GetResistanceKey(text), key) << text;
}

TEST_F(BattleRulesTest, LifespanMpAndReach) {
  Character* c = AddMember("一");
  c->SetInt(attr::kLifespan, 5);
  EXPECT_EQ(FightScene::SpendLifespan(c, 5), 0);
  EXPECT_EQ(c->GetInt(attr::kLifespan), 0);
  c->SetInt(attr::kMaxMp, 100);
  c->SetInt(attr::kMp, 90);
  // A quarter of 100 would be 25, but only 10 points are missing from 90, and the return value is
  // what was really added.
  EXPECT_EQ(FightScene::RestoreMpByRatio(c, 0.25f), 10) << "only the points that fit";
  EXPECT_EQ(c->GetInt(attr::kMp), 100);
  // A reach needs exactly two digits that are equal; a third equal digit ends it.
  fight->reelDigits = {3, 3};
  EXPECT_TRUE(fight->IsReachShown());
  fight->reelDigits = {3, 3, 3};
  EXPECT_FALSE(fight->IsReachShown());
  fight->reelDigits = {3, 4};
  EXPECT_FALSE(fight->IsReachShown());
}

TEST_F(BattleRulesTest, PickersDrawUniformlyAndPreferTheLiving) {
  Character* a = AddMember("一");
  Character* b = AddMember("二");
  Character* c = AddMember("三");
  std::vector<Character*> list = {a, b, c};
  Random().QueueRawValues({5});
  EXPECT_EQ(FightScene::PickRandomUnit(list), c) << "5 % 3";
  // A dead first draw: with the roll below 70 a second draw among the living replaces it.
  b->SetString(attr::kStatus, "死");
  // Raw 1 picks b, who is dead; 69 is below 70 and allows a second draw; raw 1 among the living a
  // and c then picks c.
  Random().QueueRawValues({1, 69, 1});
  EXPECT_EQ(FightScene::PickRandomTarget(list), c);
  Random().QueueRawValues({1, 70});
  EXPECT_EQ(FightScene::PickRandomTarget(list), b) << "the first draw stands";
  for (Character* m : list) m->SetString(attr::kStatus, "死");
  // The roll of 0 would allow a second draw, but with nobody living no third value is taken.
  Random().QueueRawValues({1, 0});
  EXPECT_EQ(FightScene::PickRandomTarget(list), b) << "nobody living: the first draw stands";
  // No value is queued for this call, and the empty queue checked next confirms that the earlier
  // calls used exactly theirs.
  EXPECT_EQ(FightScene::PickRandomLivingUnit(list), a) << "nobody can act: the first of the list";
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  a->SetString(attr::kStatus, "正常");
  // A sleeper is alive but cannot act, so this picker passes over c.
  c->SetString(attr::kStatus, "眠");
  Random().QueueRawValues({4});
  EXPECT_EQ(FightScene::PickRandomLivingUnit(list), a) << "only a can act";
  // An empty list gives null, so callers must check the result before using it.
  EXPECT_EQ(FightScene::PickRandomUnit(std::vector<Character*>{}), nullptr);

  Enemy* e1 = AddEnemy("e1");
  Enemy* e2 = AddEnemy("e2");
  e1->SetString(attr::kStatus, "死");
  Random().QueueRawValues({0});
  EXPECT_EQ(fight->PickRandomLivingEnemy(), e2);
  // The pool is e1, e2, a, b, c, and raw 3 lands on b. Status is not filtered here: both e1 and b
  // are marked dead and still count as places in the pool.
  Random().QueueRawValues({3});
  EXPECT_EQ(fight->PickRandomUnitOfAll(), b) << "the live enemies, then the party";
}

TEST_F(BattleRulesTest, ChainHeadAndLostMembers) {
  Character* a = AddMember("一");
  Character* b = AddMember("二");
  EXPECT_EQ(FightScene::FindChainHead(b), a);
  EXPECT_EQ(FightScene::FindChainHead(a), a);
  // The member leaves the party list before it joins the lost ones. Afterwards the one in front of
  // it must no longer point to it, or a walk along the chain would still reach it.
  party->RemoveMember(party->party, b);
  FightScene::MoveToLostList(b);
  ASSERT_EQ(party->departed.size(), 1u);
  EXPECT_EQ(party->departed[0], b);
  EXPECT_EQ(a->next, nullptr);
}

}  // namespace
