// Status precedence, damage variants, drains, poison and the element filters.
#include <gtest/gtest.h>

#include "data/Character.h"
#include "tests/data/CharacterFixture.h"

namespace {

using chartest::CharacterTest;

// Each row must match on three points: the return value (1 accepted, 0 refused), the stored text
// and the HP. In these rows 死 gives way to nothing, 石 only to 死, and 毒 to 石 and 死 but not to 眠.
TEST_F(CharacterTest, SetStatusPrecedence) {
  struct Case {
    const char* from;
    const char* to;
    int result;
    const char* after;
    int hp;
  };
  // Becoming 死 from 石, 毒 zeroes the HP, but from an empty status the HP stays at 20. The row 混 to
  // 何か shows that a text no rule knows is stored as it is.
  const Case cases[] = {
      {"死", "正常", 0, "死", 20}, {"死", "石", 0, "死", 20},     {"石", "毒", 0, "石", 20},
      {"石", "死", 1, "死", 0},    {"毒", "眠", 0, "毒", 20},     {"毒", "石", 1, "石", 20},
      {"毒", "死", 1, "死", 0},    {"正常", "眠", 1, "眠", 20},   {"眠", "麻", 1, "麻", 20},
      {"", "死", 1, "死", 20},     {"混", "何か", 1, "何か", 20},
  };
  for (const Case& k : cases) {
    Character c;
    c.SetString("状態", k.from);
    c.SetInt("HP", 20);
    EXPECT_EQ(c.SetStatus(k.to), k.result) << k.from << " -> " << k.to;
    EXPECT_EQ(c.GetString("状態"), k.after) << k.from << " -> " << k.to;
    EXPECT_EQ(c.GetInt("HP"), k.hp) << k.from << " -> " << k.to;
  }
}

// With force 0 the kinds obey a precedence like that of SetStatus: 死 refuses 石, and 毒 refuses 眠.
// With force 1 the old status is overwritten, so 死 can turn into 正常 or 石.
TEST_F(CharacterTest, ApplyStatusEffectForcedAndUnforced) {
  struct Case {
    const char* from;
    int kind, force;
    const char* after;
    int hp;
  };
  // The kinds that set a status use the numbers GetAilmentCode returns: 4 死, 5 石, 6 毒, 7 眠, 9 混.
  // Kind 0 cures only when forced; unforced it leaves both 死 and 麻 in place.
  const Case cases[] = {
      {"死", 0, 1, "正常", 20},   {"死", 5, 1, "石", 20}, {"正常", 4, 1, "死", 0}, {"石", 9, 1, "混", 20},
      {"正常", 3, 1, "正常", 20}, {"死", 0, 0, "死", 20}, {"死", 5, 0, "死", 20},  {"毒", 5, 0, "石", 20},
      {"毒", 4, 0, "死", 0},      {"毒", 7, 0, "毒", 20}, {"石", 4, 0, "死", 0},   {"石", 6, 0, "石", 20},
      {"正常", 7, 0, "眠", 20},   {"眠", 6, 0, "毒", 20}, {"正常", 4, 0, "死", 0}, {"麻", 0, 0, "麻", 20},
  };
  for (const Case& k : cases) {
    Character c;
    c.SetString("状態", k.from);
    c.SetInt("HP", 20);
    // The flag starts raised in each row, so a call that clears it by mistake shows up even where
    // the status is right.
    c.fallen = 1;
    c.ApplyStatusEffect(k.kind, k.force);
    EXPECT_EQ(c.GetString("状態"), k.after) << k.from << " kind " << k.kind << " force " << k.force;
    EXPECT_EQ(c.GetInt("HP"), k.hp) << k.from << " kind " << k.kind;
    EXPECT_EQ(c.fallen, k.kind == 0 && k.force ? 0 : 1) << "only a forced cure lifts the fallen flag";
  }
  struct Stars {
    int kind, before, after;
  };
  // Kinds 12, 13 and 14 take 1, 2 and 3 from 星の数 and stop at 0: kind 13 on 1 gives 0, not -1. They
  // work on a 死 character without force, so the refusal of a new status does not cover them.
  for (const Stars& s : {Stars{12, 5, 4}, Stars{13, 5, 3}, Stars{14, 5, 2}, Stars{13, 1, 0}, Stars{14, 0, 0}}) {
    Character c;
    c.SetString("状態", "死");
    c.SetInt("星の数", s.before);
    c.ApplyStatusEffect(s.kind, 0);
    EXPECT_EQ(c.GetInt("星の数"), s.after) << s.kind;
    EXPECT_EQ(c.GetString("状態"), "死");
  }
}

// The calls build on each other. The first takes HP from 20 past zero, returns 0 and stores 死;
// from then on a hit is paid from 寿命 and still returns 0.
TEST_F(CharacterTest, DamageKillsAndDeadLoseLifespan) {
  Character c;
  c.SetInt("HP", 20);
  c.SetString("状態", "正常");
  EXPECT_EQ(c.TakeDamage(30, 0), 0);
  EXPECT_EQ(c.GetString("状態"), "死");
  // Set after the killing hit, so the loss measured below comes from the second call alone: 1000 -
  // 2 x 30 = 940.
  c.SetInt("寿命", 1000);
  EXPECT_EQ(c.TakeDamage(30, 0), 0);
  EXPECT_EQ(c.GetInt("寿命"), 940) << "twice the damage";
  // The hard variant charges a dead character at the same double rate: 940 - 2 x 5 = 930.
  EXPECT_EQ(c.TakeDamageHard(5, 0), 0);
  EXPECT_EQ(c.GetInt("寿命"), 930);
  EXPECT_EQ(c.GetString("状態"), "死");

  Character floor;
  floor.SetInt("HP", 20);
  // The second argument is the lowest HP a hit may leave. 20 - 30 is raised to 1, so no death is
  // recorded and the status, never set here, still reads as empty.
  EXPECT_EQ(floor.TakeDamage(30, 1), 1) << "not below the floor";
  EXPECT_EQ(floor.GetString("状態"), "");
  // HP carries over from the call before: 1 - (-15) = 16.
  EXPECT_EQ(floor.TakeDamage(-15, 0), 16) << "negative damage heals with no cap";
}

TEST_F(CharacterTest, WakeUpChancesOnDamage) {
  struct Case {
    const char* status;
    bool hard;
    int draw;
    const char* after;
  };
  // The rows come in pairs around each limit, and a draw below the limit wakes. An ordinary hit
  // has 80 for 眠, 40 for 麻 and 60 for 混; a hard one has 50, 25 and 30. 毒 stays even on a draw of
  // 0.
  const Case cases[] = {
      {"眠", false, 79, "正常"}, {"眠", false, 80, "眠"}, {"麻", false, 39, "正常"}, {"麻", false, 40, "麻"},
      {"混", false, 59, "正常"}, {"混", false, 60, "混"}, {"眠", true, 49, "正常"},  {"眠", true, 50, "眠"},
      {"麻", true, 24, "正常"},  {"麻", true, 25, "麻"},  {"混", true, 29, "正常"},  {"混", true, 30, "混"},
      {"毒", false, 0, "毒"},
  };
  for (const Case& k : cases) {
    Character c;
    c.SetInt("HP", 100);
    c.SetString("状態", k.status);
    // The draw is made inside the damage call, so it has to be fixed first.
    Fix(k.draw);
    EXPECT_EQ(k.hard ? c.TakeDamageHard(10, 0) : c.TakeDamage(10, 0), 90);
    EXPECT_EQ(c.GetString("状態"), k.after) << k.status << (k.hard ? " hard " : " ") << k.draw;
  }
  // Zero damage makes no wake-up roll.
  Character c;
  c.SetInt("HP", 100);
  c.SetString("状態", "眠");
  // A draw of 0 would wake a sleeper on any positive hit, so an unchanged status can only mean
  // that the roll was skipped.
  Fix(0);
  c.TakeDamage(0, 0);
  EXPECT_EQ(c.GetString("状態"), "眠");
}

TEST_F(CharacterTest, RecoveryRollsAndCures) {
  struct Case {
    const char* status;
    int draw, result;
    const char* after;
  };
  // The limit is 30 for 眠 and 20 for 麻: 29 cures and 30 does not, 19 cures and 20 does not. 毒 and
  // 死 stay even on a draw of 0.
  for (const Case& k :
       {Case{"眠", 29, 1, "正常"}, Case{"眠", 30, 0, "眠"}, Case{"混", 29, 1, "正常"}, Case{"麻", 19, 1, "正常"},
        Case{"麻", 20, 0, "麻"}, Case{"毒", 0, 0, "毒"}, Case{"死", 0, 0, "死"}}) {
    Character c;
    c.SetString("状態", k.status);
    Fix(k.draw);
    EXPECT_EQ(c.RollAilmentRecovery(), k.result) << k.status << " " << k.draw;
    EXPECT_EQ(c.GetString("状態"), k.after);
  }
  // Only the conditions that pass by themselves are cured.
  struct Transient {
    const char* status;
    const char* after;
  };
  for (const Transient& t : {Transient{"眠", "正常"}, Transient{"麻", "正常"}, Transient{"混", "正常"},
                             Transient{"毒", "毒"}, Transient{"石", "石"}, Transient{"死", "死"}}) {
    Character c;
    c.SetString("状態", t.status);
    c.CureTransientAilment();
    EXPECT_EQ(c.GetString("状態"), t.after) << t.status;
  }
  Character c;
  c.SetString("状態", "死");
  // The argument is the chance itself: 10 is below 11, so the cure succeeds and even lifts 死.
  Fix(10);
  EXPECT_EQ(c.TryCureAilment(11), 1) << "the draw is made whatever the status";
  EXPECT_EQ(c.GetString("状態"), "正常");
  struct Code {
    const char* status;
    int code, shortCode;
  };
  // The short code keeps 4 to 6 and turns 7 to 9 into 0. The last row has a trailing space and
  // reads as 0, so the status is compared exactly.
  for (const Code& k : {Code{"正常", 0, 0}, Code{"死", 4, 4}, Code{"石", 5, 5}, Code{"毒", 6, 6}, Code{"眠", 7, 0},
                        Code{"麻", 8, 0}, Code{"混", 9, 0}, Code{"毒 ", 0, 0}}) {
    Character d;
    d.SetString("状態", k.status);
    EXPECT_EQ(d.GetAilmentCode(), k.code) << k.status;
    EXPECT_EQ(d.GetShortAilmentCode(), k.shortCode) << k.status;
  }
}

TEST_F(CharacterTest, DamageWithoutRecoveryRaisesLim) {
  struct Case {
    const char* status;
    int lim, limAfter;
  };
  // A living character adds 30 to LIM whatever the damage, up to 3000: 2990 ends at 3000, not
  // 3020. One already dead adds nothing and loses 2 x 20 from 寿命 instead, 100 to 60.
  for (const Case& k : {Case{"正常", 100, 130}, Case{"正常", 2990, 3000}, Case{"正常", 0, 30}, Case{"死", 100, 100}}) {
    // The counters live outside the character and would carry LIM from one row into the next.
    characters::ResetBuiltInCounters();
    Character c;
    c.SetInt("HP", 10);
    c.SetInt("寿命", 100);
    c.SetString("状態", k.status);
    characters::Counters().IncreaseCounter("LIM", k.lim);
    c.TakeDamageNoRecovery(20, 0);
    EXPECT_EQ(Counter("LIM"), k.limAfter) << k.status << " " << k.lim;
    EXPECT_EQ(c.GetString("状態"), "死");
    EXPECT_EQ(c.GetInt("寿命"), std::string(k.status) == "死" ? 60 : 100);
  }
  // No wake-up roll even for positive damage.
  Character s;
  s.SetInt("HP", 50);
  s.SetString("状態", "眠");
  Fix(0);
  s.TakeDamageNoRecovery(5, 0);
  EXPECT_EQ(s.GetString("状態"), "眠");
}

TEST_F(CharacterTest, PercentDamageDrainsAndPoison) {
  Character c;
  c.SetInt("MAXHP", 50);
  c.SetInt("HP", 50);
  // The percentage is taken of MAXHP, not of the current HP: 10% of 50 is 5. With MAXHP 5 the
  // share is half a point and is raised to 1.
  c.TakeDamagePercent(10);
  EXPECT_EQ(c.GetInt("HP"), 45);
  c.SetInt("MAXHP", 5);
  c.TakeDamagePercent(10);
  EXPECT_EQ(c.GetInt("HP"), 44) << "at least 1";

  c.SetInt("MAXMP", 50);
  c.SetInt("MP", 3);
  // 10% of MAXMP is 5, more than the 3 left, so MP stops at 0.
  c.DrainMpPercent(10);
  EXPECT_EQ(c.GetInt("MP"), 0);

  struct Life {
    int lifespan, percent, after;
  };
  // At least 1 always remains in these rows: a lifespan of 1 is untouched, and a drain of 100%
  // leaves 1. From 5, a tenth is half a point but costs a whole one.
  for (const Life& l : {Life{5, 10, 4}, Life{1, 10, 1}, Life{1000, 10, 900}, Life{1000, 100, 1}}) {
    Character d;
    d.SetInt("寿命", l.lifespan);
    d.DrainLifespanPercent(l.percent);
    EXPECT_EQ(d.GetInt("寿命"), l.after) << l.lifespan << " " << l.percent;
  }

  struct Poison {
    const char* status;
    int maxHp, damage;
  };
  // Poison takes 5% of MAXHP rounded down, at least 1: 39 gives 1.95 and so 1, 40 gives 2, and 10
  // gives 0.5, raised to 1. Other statuses lose nothing and return 0.
  for (const Poison& p : {Poison{"毒", 10, 1}, Poison{"毒", 100, 5}, Poison{"毒", 39, 1}, Poison{"毒", 40, 2},
                          Poison{"正常", 100, 0}, Poison{"眠", 100, 0}}) {
    Character d;
    d.SetInt("MAXHP", p.maxHp);
    d.SetInt("HP", 50);
    d.SetString("状態", p.status);
    EXPECT_EQ(d.ApplyPoisonDamage(), p.damage) << p.maxHp;
    EXPECT_EQ(d.GetInt("HP"), 50 - p.damage);
  }
}

// Values the 32-bit rules would overflow are worked out in 64 bits.
TEST_F(CharacterTest, LargeValuesDoNotWrap) {
  Character c;
  c.SetInt("寿命", 2000000000);
  c.DrainLifespanPercent(50);
  EXPECT_EQ(c.GetInt("寿命"), 1000000000) << "50 x 2e9 exceeds 32 bits";

  c.SetInt("MAXHP", 2000000000);
  c.SetInt("HP", 2000000000);
  c.TakeDamagePercent(50);
  EXPECT_EQ(c.GetInt("HP"), 1000000000);

  c.SetInt("MAXMP", 2000000000);
  c.SetInt("MP", 2000000000);
  c.DrainMpPercent(75);
  EXPECT_EQ(c.GetInt("MP"), 500000000);

  Character h;
  h.SetInt("HP", 2147483000);
  EXPECT_EQ(h.TakeDamage(-100000, 0), 2147483647) << "negative damage stops at the largest HP";
  EXPECT_EQ(h.GetString("状態"), "") << "and does not wrap into a death";
  // The smallest 32-bit value is written as a subtraction because its positive literal does not
  // fit an int. Its negation does not fit either, so the damage must be widened before its sign is
  // turned.
  EXPECT_EQ(h.TakeDamage(-2147483647 - 1, 0), 2147483647);

  Character dead;
  dead.SetString("状態", "死");
  dead.SetInt("寿命", -2000000000);
  // Twice the damage is 2000000000, so the exact result would be -4000000000, far below what the
  // attribute can hold.
  dead.TakeDamage(1000000000, 0);
  EXPECT_EQ(dead.GetInt("寿命"), -2147483647 - 1) << "the lifespan loss stops at the smallest value";
}

TEST_F(CharacterTest, ElementFilters) {
  Character c;
  EXPECT_EQ(c.ReduceByResistance("火", 200), 200) << "missing";
  c.SetInt("火軽減", 0);
  EXPECT_EQ(c.ReduceByResistance("火", 200), 200);
  // The attribute name is the element followed by 軽減, and the value is the percentage removed: 200
  // x 75 / 100 = 150. At 150 percent the factor is -50, which gives -100.
  c.SetInt("火軽減", 25);
  EXPECT_EQ(c.ReduceByResistance("火", 200), 150);
  c.SetInt("火軽減", 150);
  EXPECT_EQ(c.ReduceByResistance("火", 200), -100) << "over 100 percent turns damage round";
  EXPECT_EQ(c.ReduceByResistance("氷", 200), 200);

  EXPECT_EQ(c.NullifyByImmunity("氷", 80), 80);
  c.SetInt("氷無効", 40);
  Fix(39);
  EXPECT_EQ(c.NullifyByImmunity("氷", 80), 0);
  Fix(40);
  EXPECT_EQ(c.NullifyByImmunity("氷", 80), 80);
  // 139 is reduced to 39 before it is compared with 40, so it nullifies just as the fixed 39 does.
  Fix(139);
  EXPECT_EQ(c.NullifyByImmunity("氷", 80), 0) << "the draw is 0..99";

  EXPECT_EQ(c.HalveIfPetrified("無", 7), 7);
  c.SetString("状態", "石");
  EXPECT_EQ(c.HalveIfPetrified("無", 7), 3);
  // The half is rounded toward zero on both sides, 3 and -3; a right shift would typically turn -7
  // into -4.
  EXPECT_EQ(c.HalveIfPetrified("無", -7), -3);
}

}  // namespace
