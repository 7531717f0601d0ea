// Spell and status skills: the arrows' percentage scale and their floor of 1, the spells'
// chance scale, the status spells with their records, the lullaby's chain of rolls and the
// Medusa eye.
#include <gtest/gtest.h>

#include "app/actions/ControlActions.h"
#include "app/actions/SpriteActions.h"
#include "tests/battle/SkillTestSupport.h"

namespace {

using battletest::QueuedOf;
using battletest::QueuedPopups;
using battletest::QueuedSheetsOf;
using battletest::SkillTest;

// Fixture for spells cast through ExecuteSkill from step 0. Use builds a new definition on every
// call, with a different damage value for each magic tier, so the amount lost tells which tier was
// read. ThreeEnemies links a chain for the skills that reach more than one unit. Damage is read
// straight from HP, whereas a status usually waits as a queued StatusEffectAction until Drain.
class SpellSkillsTest : public SkillTest {
 protected:
  void SetUp() override {
    SkillTest::SetUp();
    Random().fixedValue = 0;
    member->SetInt(attr::kMagic, 300);  // magic tier 2
    member->SetInt(attr::kLifespan, 100000);
  }
  int Use(const std::string& name, const std::string& element = "", const std::string& target = "敵単体") {
    skill = SkillDefinition{};
    skill.name = name;
    skill.element = element;
    skill.target = target;
    // Fills 100 to 800 by index; the member's magic tier 2 therefore reads damage[2], which is
    // 300.
    for (int i = 0; i < 8; ++i) skill.damage[static_cast<std::size_t>(i)] = 100 * (i + 1);
    fight->chosenSkill = &skill;
    int step = 0, flag = 1;
    return fight->ExecuteSkill(step, flag);
  }
  // Three enemies in one chain, the scene's enemy first.
  std::vector<Character*> ThreeEnemies() {
    Enemy* b = AddEnemy("敵二", 10, 5000);
    Enemy* c = AddEnemy("敵三", 10, 5000);
    // Skills that hit everyone walk these links, so both directions must agree.
    enemy->next = b;
    b->previous = enemy;
    b->next = c;
    c->previous = b;
    // Distinct homes let a miss marker be traced to its unit: y 360 belongs to the third enemy.
    b->home = FigurePoint{96, 120, 0, 0};
    c->home = FigurePoint{96, 360, 0, 0};
    b->position = b->home;
    c->position = c->home;
    return {enemy, b, c};
  }
  // Measured from the maximum, so HP has to start at the maximum for the result to be the damage
  // of one cast.
  int Lost(Character* unit) { return unit->GetInt(attr::kMaxHp) - unit->GetInt(attr::kHp); }
  SkillDefinition skill;
};

TEST_F(SpellSkillsTest, TheArrowsReadTheResistanceAsAPercentageWithAFloorOfOne) {
  // Damage is resistance x 300 x the spell's factor, so here a higher resistance means more
  // damage. For 100 the table gives 9990 at 0.333, 2100 at 0.07, 2550 at 0.085 and 300 at 0.01. A
  // resistance of 0 or a missing attribute still costs 1.
  const struct {
    const char* name;
    const char* key;
    int resistance;  // -1: no attribute
    int lost;
  } cases[] = {
      {"炎の矢", "火耐性", 50, 4995},  // trunc(50 x 300 x 0.333)
      {"炎の矢", "火耐性", 0, 1},      {"炎の矢", "火耐性", -1, 1},       {"氷の矢", "氷耐性", 100, 9990},
      {"神焼き", "邪耐性", 100, 2100}, {"悪魔焼き", "聖耐性", 100, 2550}, {"毒霧", "毒耐性", 100, 300},
  };
  for (const auto& c : cases) {
    // The largest hit, 9990, needs more HP than the 5000 used elsewhere, or the loss could not be
    // measured.
    enemy->SetInt(attr::kHp, 50000);
    enemy->SetInt(attr::kMaxHp, 50000);
    // Removes the value left by the previous case, so that -1 really tests an absent attribute.
    enemy->attributes.erase(c.key);
    if (c.resistance >= 0) enemy->SetInt(c.key, c.resistance);
    EXPECT_GT(Use(c.name), 1) << c.name;
    EXPECT_EQ(Lost(enemy), c.lost) << c.name << " " << c.resistance;
    M()->Clear();
  }
  // A dead unit is left alone.
  enemy->SetInt(attr::kHp, 0);
  enemy->SetString(attr::kStatus, status_text::kDead);
  // Called directly, past any target check in the skill dispatch, to show that the floor of 1
  // doesn't apply to a dead unit.
  fight->ElementalHit(3, enemy, 300, "火", 0.333f);
  EXPECT_EQ(enemy->GetInt(attr::kHp), 0);
  EXPECT_TRUE(QueuedPopups(M()).empty());
}

TEST_F(SpellSkillsTest, ADamageSpellLandsByTheResistanceInTenths) {
  // Turns the fixed roll off so that the queued raw values are used.
  Random().fixedValue = -1;
  // High rolls land here: at resistance 5 a 49 misses and a 50 hits, in effect raw >= 100 - 10 x
  // resistance. The lullaby below works the other way round, with 49 < 50 as a hit.
  const struct {
    int resistance, raw, lost;
  } cases[] = {{10, 0, 300}, {10, 99, 300}, {0, 99, 0}, {0, 0, 0}, {5, 49, 0}, {5, 50, 300}};
  for (const auto& c : cases) {
    enemy->SetInt(attr::kHp, 5000);
    enemy->SetInt("火耐性", c.resistance);
    Random().QueueRawValues({c.raw});
    EXPECT_GT(Use("ナスラ", "火"), 1);
    // Exactly the one queued roll is taken, even at 0 and 10 where the outcome is already certain.
    EXPECT_EQ(Random().QueuedRawCount(), 0u);
    EXPECT_EQ(Lost(enemy), c.lost) << c.resistance << "/" << c.raw;
    const auto popups = QueuedPopups(M());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].value, c.lost) << "0 shows MISS";
    M()->Clear();
  }
  // The critical multiplier does not reach the spells.
  enemy->SetInt(attr::kHp, 5000);
  enemy->SetInt("火耐性", 10);
  member->criticalRate = 100;
  skill.critical = 1;
  Random().fixedValue = 0;
  Use("ナスドゥーラ", "火");
  EXPECT_EQ(Lost(enemy), 300);
}

TEST_F(SpellSkillsTest, ASpellOnAllHitsTheChainAndStillTakesOneStep) {
  const auto enemies = ThreeEnemies();
  for (Character* e : enemies) e->SetInt("火耐性", 10);
  skill.name = "ナスドゥーラ";
  skill.target = "敵全体";
  skill.damage[2] = 700;
  // The middle enemy is passed as target, yet the first one is hit too, so the walk covers the
  // chain in both directions. Step 7 becomes 8 however many units are hit.
  EXPECT_EQ(fight->CastDamageSpell(7, &skill, member, enemies[1], "火"), 8);
  for (Character* e : enemies) EXPECT_EQ(Lost(e), 700);
  skill.target = "敵単体";
  EXPECT_EQ(fight->CastDamageSpell(7, &skill, member, enemies[1], "火"), 8);
  EXPECT_EQ(Lost(enemies[0]), 700);
  // The single-target cast adds a second 700 to the middle enemy only, which gives 1400.
  EXPECT_EQ(Lost(enemies[1]), 1400);
  // The status spell the same way.
  for (Character* e : enemies) e->SetInt("混乱耐性", 10);
  skill.target = "敵全体";
  EXPECT_EQ(fight->CastStatusSpell(7, &skill, enemies[2], "混"), 8);
  EXPECT_EQ(QueuedOf<StatusEffectAction>(M()).size(), 3u);
}

TEST_F(SpellSkillsTest, AStatusSpellPetrifiesAtOnceAndADeadTargetKeepsItsState) {
  Settings("<石化魔法成功 画像=\"石.png\" アニメーション枚数=\"4\" 効果音=\"石化音\"/>");
  enemy->SetInt("石化耐性", 10);
  EXPECT_GT(Use("ブルグラ", "石"), 1);
  // HP drops during the cast, but the status turns to stone only when the queued action runs.
  EXPECT_EQ(enemy->GetInt(attr::kHp), 0) << "HP 0 at once";
  EXPECT_EQ(QueuedSheetsOf(M(), "石.png"), 1u);
  auto statuses = QueuedOf<StatusEffectAction>(M());
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0]->params[0], 5);
  EXPECT_EQ(statuses[0]->params[1], 1) << "forced";
  Drain();
  EXPECT_EQ(enemy->GetString(attr::kStatus), status_text::kStone);

  // A dead unit: the record still plays, nothing else changes.
  M()->Clear();
  enemy->SetInt(attr::kHp, 0);
  enemy->SetString(attr::kStatus, status_text::kDead);
  Use("ブルグラ", "石");
  EXPECT_EQ(QueuedSheetsOf(M(), "石.png"), 1u);
  EXPECT_TRUE(QueuedOf<StatusEffectAction>(M()).empty());
  EXPECT_EQ(enemy->GetString(attr::kStatus), status_text::kDead);

  // Resistance 0: MISS and no record.
  M()->Clear();
  // Both HP and status are restored, since a unit still marked dead would take the dead-target
  // path instead of the resistance roll.
  enemy->SetInt(attr::kHp, 5000);
  enemy->SetString(attr::kStatus, status_text::kNormal);
  enemy->SetInt("即死耐性", 0);
  Use("キムド", "即");
  EXPECT_EQ(enemy->GetInt(attr::kHp), 5000);
  ASSERT_EQ(QueuedPopups(M()).size(), 1u);
  EXPECT_EQ(QueuedPopups(M())[0].picture, "MISS.png");
  EXPECT_TRUE(QueuedOf<StatusEffectAction>(M()).empty());
}

TEST_F(SpellSkillsTest, TheLullabyRollsOnceForEachUnitOfTheChain) {
  const auto enemies = ThreeEnemies();
  enemies[0]->SetInt("特殊防御", 10);
  enemies[1]->SetInt("特殊防御", 5);
  enemies[2]->SetInt("特殊防御", 0);
  Random().fixedValue = -1;
  Random().QueueRawValues({99, 49, 0});  // hit (99 < 100), hit (49 < 50), miss (0 < 0 fails)
  // Use passes its default single target, and the lullaby still rolls for the whole chain.
  Use("子守唄");
  EXPECT_EQ(Random().QueuedRawCount(), 0u) << "three rolls";
  const auto statuses = QueuedOf<StatusEffectAction>(M());
  ASSERT_EQ(statuses.size(), 2u);
  for (auto* s : statuses) {
    EXPECT_EQ(s->params[0], 7);
    EXPECT_EQ(s->params[1], 0) << "not forced";
  }
  EXPECT_EQ(statuses[0]->target, enemies[0]);
  EXPECT_EQ(statuses[1]->target, enemies[1]);
  const auto popups = QueuedPopups(M());
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].picture, "miss.png");
  EXPECT_EQ(popups[0].y, 360) << "at the missed unit's home";
  Drain();
  EXPECT_EQ(enemies[0]->GetString(attr::kStatus), status_text::kSleep);
  EXPECT_NE(enemies[2]->GetString(attr::kStatus), status_text::kSleep);

  M()->Clear();
  // The same three chances, 100, 50 and 0, now meet rolls of 0: the first two hit and 0 < 0 still
  // fails, hence two effects.
  Random().QueueRawValues({0, 0, 0});
  Use("リサイタル");
  const auto paralyses = QueuedOf<StatusEffectAction>(M());
  ASSERT_EQ(paralyses.size(), 2u);
  EXPECT_EQ(paralyses[0]->params[0], 8);
}

TEST_F(SpellSkillsTest, TheMedusaEyePetrifiesAtOnceOrShowsTheMissMarker) {
  enemy->SetInt("特殊防御", 10);
  Use("メデューサアイ");
  // No Drain comes before this check: unlike the stone spell, the eye writes the status itself.
  EXPECT_EQ(enemy->GetString(attr::kStatus), status_text::kStone);
  M()->Clear();
  enemy->SetString(attr::kStatus, status_text::kNormal);
  enemy->SetInt("特殊防御", 0);
  Use("メデューサアイ");
  EXPECT_EQ(enemy->GetString(attr::kStatus), status_text::kNormal);
  ASSERT_EQ(QueuedPopups(M()).size(), 1u);
  EXPECT_EQ(QueuedPopups(M())[0].picture, "miss.png");
}

TEST_F(SpellSkillsTest, TheMiasmaStormBurnsTheWholeChain) {
  const auto enemies = ThreeEnemies();
  enemies[0]->SetInt("邪耐性", 100);
  enemies[1]->SetInt("邪耐性", 50);
  // Cast with the single-target default, the storm reaches all three. The last enemy is given no
  // 邪耐性 and loses the floor of 1.
  Use("瘴気嵐");
  EXPECT_EQ(Lost(enemies[0]), 3600);  // 100 x 300 x 0.12
  EXPECT_EQ(Lost(enemies[1]), 1800);
  EXPECT_EQ(Lost(enemies[2]), 1);
}

}  // namespace
