// Skill execution: the refusals (nothing charged), the lifespan charge before the critical
// roll, the damage of each fixed-number and statistic skill, the chance skills, the guest
// rule, and the immediate damage operations.
#include <gtest/gtest.h>

#include "media/SoundManager.h"
#include "tests/battle/SkillTestSupport.h"

namespace {

using battletest::QueuedPopups;
using battletest::SkillTest;

// Runs named skills from a fixed member against a fixed target and compares HP, MP, lifespan and
// pop-ups with exact numbers. SetUp pins the random source and the statistics that the expected
// damages are worked out from; Use then builds a fresh skill, makes it the scene's choice and
// executes it. Units keep their HP, MP and lifespan between uses, so a test restores whatever its
// next check measures. The last test goes through RunChosenSkill instead, which adds the MP
// payment and the end of the turn.
class SkillExecutionTest : public SkillTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, as it creates the member and the enemy changed below.
    SkillTest::SetUp();
    SetSoundEffectObserver([this](const std::string& name) { sounds.push_back(name); });
    Random().fixedValue = 0;
    // The actor's statistics and the target's, chosen so no formula lands on a rounding edge.
    member->SetInt(attr::kStrength, 100);
    member->SetInt(attr::kMagic, 60);
    member->SetInt(attr::kSpeed, 40);
    member->SetInt(attr::kDexterity, 20);
    member->SetInt(attr::kLevel, 1);
    enemy->SetInt(attr::kDefence, 30);
    enemy->SetInt(attr::kSpeed, 50);
    enemy->SetInt("特殊防御", 2);
  }
  void TearDown() override {
    // The observer holds a pointer to this fixture, so it must be gone before the fixture is; a
    // later sound would otherwise write to a destroyed list.
    SetSoundEffectObserver(nullptr);
    SkillTest::TearDown();
  }
  // Runs the skill on the scene's target; the result, with the step and flag it left.
  int Use(const std::string& name, int critical = 0) {
    // Starting from an empty definition keeps the critical flag or MP cost of an earlier use out
    // of this one.
    skill = SkillDefinition{};
    skill.name = name;
    skill.critical = critical;
    // The scene keeps this address, which is why the skill is a member of the fixture and not a
    // local of this method.
    fight->chosenSkill = &skill;
    step = 0;
    flag = 1;
    // The tests tell four results apart: -1 for a refusal, 0 when there is no skill or no entry
    // for its name, 1 when the actor dies of the lifespan charge, and more than 1 for a skill
    // carried out.
    return fight->ExecuteSkill(step, flag);
  }
  // Measured from the maximum, so HP must be full before the skill for this to be the damage of
  // one use. A target healed above its starting HP needs a direct HP check instead.
  int Lost(Character* unit) { return unit->GetInt(attr::kMaxHp) - unit->GetInt(attr::kHp); }
  SkillDefinition skill;
  int step = 0, flag = 1;
  std::vector<std::string> sounds;
};

TEST_F(SkillExecutionTest, TheSixRefusalsComeBeforeAnyCharge) {
  Character* ally = AddMember("二");
  const struct {
    const char* name;
    bool damaged;  // the target (a member) has lost HP
    const char* status;
    bool refused;
  } cases[] = {
      {"シゲロ", false, status_text::kNormal, true}, {"シゲロ", true, status_text::kNormal, false},
      {"回復", false, status_text::kNormal, true},   {"ドーラ", false, status_text::kNormal, true},
      {"命光", true, status_text::kNormal, false},   {"蘇生", true, status_text::kNormal, true},
      {"大蘇生", true, status_text::kDead, false},   {"正常化", true, status_text::kNormal, true},
      {"正常化", true, status_text::kPoison, false}, {"ゴッド", true, status_text::kNormal, true},
      {"パロス", true, status_text::kNormal, true},  {"パロス", true, status_text::kStone, false},
  };
  // The refusals depend on the target's state, so the ally replaces the enemy as target. Some
  // names are refused at full HP, others by status whatever the HP: 正常化 at 50 HP is refused when
  // the status is normal and accepted when it is poison.
  fight->targetUnit = ally;
  for (const auto& c : cases) {
    ally->SetInt(attr::kHp, c.damaged ? 50 : 100);
    ally->SetString(attr::kStatus, c.status);
    // An accepted skill takes 5, so the lifespan goes back to 1000 for each case.
    member->SetInt(attr::kLifespan, 1000);
    member->SetInt(attr::kMp, 30);
    sounds.clear();
    const int r = Use(c.name);
    if (c.refused) {
      EXPECT_EQ(r, -1) << c.name;
      EXPECT_EQ(sounds, std::vector<std::string>{"不可"}) << c.name;
      EXPECT_EQ(member->GetInt(attr::kLifespan), 1000) << c.name << ": nothing charged";
      EXPECT_TRUE(M()->ordered.empty()) << c.name;
    } else {
      EXPECT_NE(r, -1) << c.name;
      EXPECT_EQ(member->GetInt(attr::kLifespan), 995) << c.name;
    }
    EXPECT_EQ(member->GetInt(attr::kMp), 30) << c.name << ": the caller pays MP";
    M()->Clear();
  }
}

TEST_F(SkillExecutionTest, TheLifespanIsChargedBeforeTheCriticalRoll) {
  member->SetInt(attr::kLifespan, 5);
  // The pinned value is lifted so that a roll would use up the queued entry; finding it still
  // queued proves that no roll took place.
  Random().fixedValue = -1;
  Random().QueueRawValues({0});
  EXPECT_EQ(Use("ボール投げ", 1), 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(Random().QueuedRawCount(), 1u) << "a unit that dies of age rolls nothing";
  EXPECT_EQ(Lost(enemy), 0);
  member->SetInt(attr::kLifespan, 1000);
  EXPECT_EQ(Use("あいうえお"), 0) << "a name without an entry";
  // A name that leads to no effect still costs the 5: the charge comes before the name is found to
  // have no entry.
  EXPECT_EQ(member->GetInt(attr::kLifespan), 995);
  fight->chosenSkill = nullptr;
  EXPECT_EQ(fight->ExecuteSkill(step, flag), 0) << "no chosen skill";
}

TEST_F(SkillExecutionTest, TheCriticalDoublesOnlyWithTheFlagAndASuccessfulRoll) {
  // With the roll pinned at 0, a rate of 100 succeeds and a rate of 0 fails. The plain blow of 2
  // becomes 4 only when the skill's flag is set as well.
  const struct { int flag, rate, lost; } cases[] = {{1, 100, 4}, {1, 0, 2}, {0, 100, 2}};
  for (const auto& c : cases) {
    enemy->SetInt(attr::kHp, 5000);
    member->criticalRate = c.rate;
    EXPECT_GT(Use("ボール投げ", c.flag), 1);
    EXPECT_EQ(Lost(enemy), c.lost) << c.flag << "/" << c.rate;
  }
  // The tornado ignores b.
  enemy->SetInt(attr::kHp, 5000);
  member->criticalRate = 100;
  Use("竜巻地獄", 1);
  EXPECT_EQ(Lost(enemy), 2200);
}

TEST_F(SkillExecutionTest, TheDamageOfEachSkill) {
  const std::pair<const char*, int> cases[] = {
      {"ボール投げ", 2},
      {"怪光線", 50},
      {"空中怪光線", 75},
      {"魔王投げ", 800},
      {"分身斬り", 50},
      {"真分身斬り", 400},
      {"ハト群召喚", 60},
      {"千年髑髏召喚", 4440},
      {"鶴亀乱舞", 21},
      {"魔王乱舞", 34},
      {"気合弾", 16},
      {"空中気合弾", 20},
      {"テラスラッシュ", 600},
      {"大真剣侍斬り", 400},
      {"真空嵐", 1100},
      {"ムーンサルトり", 550},
      {"ファイアホース", 800},
      {"サイコブラスト", 72},
      {"ドロップキック", 21},
      {"大暴走", 210},
      {"マッスルチャージ", 30},
      {"風斬り", 12},
      {"超分解", 8},
      {"マジベンド", 15},
      {"岩砕き", 45},
      {"ＴＥＮ烈張り手", 84},
      {"カウンター", 55},
      {"不意打ち", 115},
      {"ジャンプ", 83},
      {"スルー＆アタック", 100},
      {"スルー＆気合弾", 72},
      {"出戻り斬り", 160},
      {"ＳＵＰＥＲ頭突き", 570},
      {"ギャンブルソード", 2000},
      // Without a resistance attribute the arrows and the fog deal exactly 1.
      {"炎の矢", 1},
      {"毒霧", 1},
  };
  for (const auto& [name, lost] : cases) {
    // Back to the maximum, so that Lost sees this skill alone. 5000 is also more than the largest
    // loss in the table, 4440, so the enemy outlives each blow.
    enemy->SetInt(attr::kHp, 5000);
    member->SetInt(attr::kLifespan, 1000);
    const int r = Use(name);
    EXPECT_EQ(Lost(enemy), lost) << name;
    if (lost > 0) {
      EXPECT_GT(r, 1) << name;
    }
    M()->Clear();
  }
  EXPECT_EQ(member->GetInt(attr::kMp), 0) << "the gamble sword empties MP";
}

TEST_F(SkillExecutionTest, LevelsAccessoryAndAWeakRampage) {
  // The levels stand on both sides of each band's edge: 20 and 21, 40 and 41, 70 and 71.
  const std::pair<int, int> supernova[] = {{1, 2000},  {20, 2000}, {21, 2800}, {40, 2800},
                                           {41, 3600}, {70, 3600}, {71, 7700}};
  for (const auto& [level, lost] : supernova) {
    enemy->SetInt(attr::kHp, 9000);
    // The maximum is raised along with the HP because Lost subtracts from it, and because 7700
    // would be more than the enemy's usual 5000.
    enemy->SetInt(attr::kMaxHp, 9000);
    member->SetInt(attr::kLevel, level);
    Use("超新星");
    EXPECT_EQ(Lost(enemy), lost) << level;
  }
  const struct {
    const char* name;
    int level, lost;
  } scaled[] = {{"マッスルチャージ", 20, 40}, {"マッスルチャージ", 120, 30}, {"超分解", 101, 6}, {"超分解", 120, 6}};
  // More levels do not always mean more damage: マッスルチャージ deals 30 at level 1 in the table above,
  // 40 at level 20 and 30 again at level 120.
  for (const auto& c : scaled) {
    enemy->SetInt(attr::kHp, 9000);
    member->SetInt(attr::kLevel, c.level);
    Use(c.name);
    EXPECT_EQ(Lost(enemy), c.lost) << c.name << " " << c.level;
  }
  Equip(member, "星屑のお守り");
  // Level 1 brings the supernova back to its base of 2000, which the accessory doubles. The factor
  // belongs to the skill: 1100 also doubles to 2200, but 550 triples to 1650.
  member->SetInt(attr::kLevel, 1);
  for (const auto& [name, lost] :
       {std::pair<const char*, int>{"超新星", 4000}, {"真空嵐", 2200}, {"ムーンサルトり", 1650}}) {
    enemy->SetInt(attr::kHp, 9000);
    Use(name);
    EXPECT_EQ(Lost(enemy), lost) << name << " with the bonus accessory";
  }
  // A unit weaker than the target's defence heals it.
  enemy->SetInt(attr::kHp, 8000);
  member->SetInt(attr::kStrength, 10);
  // The numbers fit three times strength less defence: (100 - 30) x 3 = 210 in the damage table,
  // and here (10 - 30) x 3 = -60, which lifts 8000 to 8060. The maximum of 9000 leaves room for
  // it.
  Use("大暴走");
  EXPECT_EQ(enemy->GetInt(attr::kHp), 8060);
}

TEST_F(SkillExecutionTest, SpecialHitsByTheTargetsSpecialDefence) {
  // テンボクス deals as much as the MP it takes, so the order of the cases matters: the miss leaves the
  // 70 in place for the hit that follows.
  enemy->SetInt(attr::kMp, 70);
  const struct {
    const char* name;
    int specialDefence, id, lost;
    bool miss;
  } cases[] = {
      {"テンボクス", 0, 1, 0, true},      {"テンボクス", 10, 1, 70, false},  {"隕石落とし", 0, 1, 0, true},
      {"隕石落とし", 10, 1, 4000, false}, {"隕石落とし", 10, 118, 0, false},
  };
  for (const auto& c : cases) {
    enemy->SetInt(attr::kHp, 5000);
    enemy->SetInt("特殊防御", c.specialDefence);
    enemy->SetInt(attr::kMonsterId, c.id);
    Random().fixedValue = 99;  // the highest roll: only a special defence of 10 lets it land
    M()->Clear();
    Use(c.name);
    EXPECT_EQ(Lost(enemy), c.lost) << c.name << " " << c.specialDefence << " " << c.id;
    const auto popups = QueuedPopups(M());
    ASSERT_FALSE(popups.empty()) << c.name;
    // Monster 118 loses nothing to a meteor that lands, so its pop-up must differ from that of a
    // miss.
    EXPECT_EQ(popups.back().picture == "miss.png", c.miss) << c.name;
  }
  EXPECT_EQ(enemy->GetInt(attr::kMp), 0) << "テンボクス takes the target's MP";
}

TEST_F(SkillExecutionTest, TheMpSkills) {
  Random().fixedValue = 0;
  member->SetInt(attr::kMp, 10);
  Use("ＭＰギャンブル");  // draws 1 of 999, within the MP: a blow of 1 of 9999
  EXPECT_EQ(Lost(enemy), 1);
  EXPECT_EQ(member->GetInt(attr::kMp), 9);
  enemy->SetInt(attr::kHp, 5000);
  // The gamble has just spent 1 MP, and the release scales with the MP held, so it is set to 10
  // again.
  member->SetInt(attr::kMp, 10);
  Use("ＭＰ解放");
  EXPECT_EQ(Lost(enemy), 16) << "special defence 2 (not raised) x 10 x 0.8";
  EXPECT_EQ(member->GetInt(attr::kMp), 0);
}

TEST_F(SkillExecutionTest, GuestsNeverHurtEnemyKind135WithASkill) {
  enemy->SetInt(attr::kMonsterId, 135);
  const std::pair<const char*, int> guests[] = {{"other-guid", 0}, {FightScene::kCompanionGuid, 2}};
  for (const auto& [guid, lost] : guests) {
    enemy->SetInt(attr::kHp, 5000);
    member->SetInt(attr::kNpc, 1);
    member->SetString(attr::kGuid, guid);
    // The skill still runs and moves the timeline on for a guest whose blow is reduced to 0; it is
    // not a refusal.
    EXPECT_GT(Use("ボール投げ"), 1);
    EXPECT_EQ(Lost(enemy), lost) << guid;
  }
  enemy->SetInt(attr::kHp, 5000);
  // The same identifier that dealt 0 above now deals 2, so the rule needs the guest mark as well
  // as an identifier other than the companion's.
  member->SetInt(attr::kNpc, 0);
  member->SetString(attr::kGuid, "other-guid");
  Use("ボール投げ");
  EXPECT_EQ(Lost(enemy), 2) << "an ordinary member";
}

TEST_F(SkillExecutionTest, DamageUnitNowChangesHpAtOnceAndSkipsTheDeadsPopup) {
  EXPECT_EQ(fight->DamageUnitNow(7, enemy, 30), 7);
  EXPECT_EQ(enemy->GetInt(attr::kHp), 4970);
  auto popups = QueuedPopups(M());
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].value, 30);
  // Only the pop-up waits for step 7; the HP has already changed when the call returns.
  EXPECT_EQ(M()->ordered.back()->startTime, FrameClock::Instance()->gameTime + 7);
  enemy->SetString(attr::kStatus, status_text::kDead);
  // The dead unit still loses the 30, from 4970 to 4940; only the number is left out.
  fight->DamageUnitNow(8, enemy, 30);
  EXPECT_EQ(QueuedPopups(M()).size(), 1u);
  EXPECT_EQ(enemy->GetInt(attr::kHp), 4940);
  // A heal of the acting unit shows at its home position, wherever it stands.
  member->SetInt(attr::kHp, 50);
  member->position.x = 300;
  fight->HealUnitNow(9, member, 20);
  popups = QueuedPopups(M());
  EXPECT_EQ(popups.back().x, 528);
  EXPECT_EQ(popups.back().colour, 0x00ff00u);
  EXPECT_EQ(member->GetInt(attr::kHp), 70);
}

TEST_F(SkillExecutionTest, TheSkillStepEndsTheTurnAndChargesMpOnlyForASkillCarriedOut) {
  fight->turnUnit = member;
  const struct {
    const char* name;
    std::int32_t lifespan, result, mpAfter, lifespanAfter;
  } cases[] = {
      {"ボール投げ", 1000, 1, 15, 995},
      // No effect: the turn ends after the one charge, nothing paid.
      {"あいうえお", 1000, 1, 20, 995},
      // Dead of age before acting: no MP either.
      {"ボール投げ", 5, 1, 20, 0},
  };
  for (const auto& c : cases) {
    skill = SkillDefinition{};
    skill.name = c.name;
    skill.mpCost = 5;
    fight->chosenSkill = &skill;
    member->SetInt(attr::kMp, 20);
    member->SetInt(attr::kLifespan, c.lifespan);
    // The turn is over in all three cases, so the different results of ExecuteSkill all come out
    // as 1 here. MP tells them apart: 20 - 5 = 15 only for the skill carried out.
    EXPECT_EQ(fight->RunChosenSkill(), c.result) << c.name;
    EXPECT_EQ(member->GetInt(attr::kMp), c.mpAfter) << c.name;
    EXPECT_EQ(member->GetInt(attr::kLifespan), c.lifespanAfter) << c.name;
  }
  // A refusal hands the choice back.
  skill.name = "シゲロ";
  // The last case left the lifespan at 0. That does not disturb the refusal, which comes before
  // the charge, but the blow after it needs the lifespan restored.
  fight->targetUnit = member;
  member->SetInt(attr::kMp, 20);
  EXPECT_EQ(fight->RunChosenSkill(), -1);
  EXPECT_EQ(member->GetInt(attr::kMp), 20);
  // An enemy the skill brought down is defeated once the timeline has run on.
  skill.name = "ボール投げ";
  fight->targetUnit = enemy;
  member->SetInt(attr::kLifespan, 1000);
  // Exactly what the blow takes, so the enemy ends on 0 HP.
  enemy->SetInt(attr::kHp, 2);
  EXPECT_EQ(fight->RunChosenSkill(), 1);
  EXPECT_EQ(enemy->defeated, 1);
}

}  // namespace
