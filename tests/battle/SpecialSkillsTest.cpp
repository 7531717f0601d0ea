// Healing, revival and the special skills: the drains' six steps, the ★ charges, revival
// both ways and the priest's bonus, the miracle, the smoke ball with and without its flag,
// the sacrifice and the member it takes out of the turn loop, and refusals that charge no MP.
#include <gtest/gtest.h>

#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "media/SoundManager.h"
#include "tests/battle/SkillTestSupport.h"
#include "ui/WindowActions.h"

namespace {

using battletest::QueuedOf;
using battletest::QueuedPopups;
using battletest::SkillTest;

// Fixture that drives a skill by three routes: Use runs ExecuteSkill from step 0, Entry calls
// ApplySpecialEntry alone from step 10, and some cases call RunChosenSkill to include the command
// phase's own charges. Results show up in two places, as attributes changed at once and as actions
// waiting on M(), which take effect only when Drain runs them. The one skill member is shared by
// all three routes through fight->chosenSkill, so it has to be named before a run.
class SpecialSkillsTest : public SkillTest {
 protected:
  void SetUp() override {
    SkillTest::SetUp();
    // Records the names the observer is handed while the code runs; QueuedSounds reads the sounds
    // still waiting as actions, so the two lists answer different questions.
    SetSoundEffectObserver([this](const std::string& name) { sounds.push_back(name); });
    // A roll of 0 passes any test of the form roll < chance unless the chance itself is 0, so
    // cases succeed by default and set another value to fail.
    Random().fixedValue = 0;
    member->SetInt(attr::kLifespan, 10000);
    member->SetInt(attr::kMp, 50);
    member->SetInt(attr::kMaxMp, 100);
    member->SetInt(attr::kMagic, 10);  // tier 0
  }
  void TearDown() override {
    // The observer captures this and must be removed before the fixture goes away, or a later
    // sound would call into a destroyed object.
    SetSoundEffectObserver(nullptr);
    SkillTest::TearDown();
  }
  // Starts from a default definition so that costs and values of an earlier case can't leak in.
  // The reference it returns lets a case set fields in the same statement.
  SkillDefinition& Skill(const std::string& name) {
    skill = SkillDefinition{};
    skill.name = name;
    fight->chosenSkill = &skill;
    return skill;
  }
  int Use(const std::string& name) {
    // Rebuilds the skill only when the name differs, so fields set beforehand survive:
    // Skill(name).damage[0] = 20 followed by Use(name) still heals by 20.
    if (skill.name != name) Skill(name);
    int step = 0, flag = 1;
    return fight->ExecuteSkill(step, flag);
  }
  // The entry alone from step 10, as ExecuteSkill reaches it.
  int Entry(int entry, const std::string& name) {
    if (skill.name != name) Skill(name);
    int result = 0;
    // The entry reports through its return value that it handled the skill and writes the next
    // step to result. From step 10, a result of 16 means six steps were taken.
    EXPECT_TRUE(fight->ApplySpecialEntry(entry, 10, 1, &result)) << name;
    return result;
  }
  std::vector<std::string> QueuedSounds() {
    std::vector<std::string> names;
    for (auto* s : QueuedOf<PlaySoundAction>(M())) names.push_back(s->name);
    return names;
  }
  Character* DeadAlly() {
    Character* ally = AddMember("二");
    // Death is held in two attributes, HP 0 and the status, so both are set. The lifespan of 3000
    // leaves room to see a failed revival take 1000 of it.
    ally->SetInt(attr::kHp, 0);
    ally->SetString(attr::kStatus, status_text::kDead);
    ally->SetInt(attr::kLifespan, 3000);
    ally->home = FigurePoint{560, 300, 0, 0};
    ally->position = ally->home;
    fight->targetUnit = ally;
    return ally;
  }
  SkillDefinition skill;
  std::vector<std::string> sounds;
};

TEST_F(SpecialSkillsTest, ADrainOfNothingShowsMissOnTheTargetAndTakesSixSteps) {
  enemy->SetInt("特殊防御", 10);
  // A fifth of 4 truncates to 0, so the roll succeeds and yet nothing is drained.
  enemy->SetInt(attr::kHp, 4);
  EXPECT_EQ(Entry(4, "ＨＰドレイン"), 16);
  EXPECT_EQ(enemy->GetInt(attr::kHp), 4);
  const auto popups = QueuedPopups(M());
  ASSERT_EQ(popups.size(), 1u) << "no gain pop-up";
  // An empty drain shows the upper-case picture at the target; a failed roll shows the lower-case
  // one at (480, 240).
  EXPECT_EQ(popups[0].picture, "MISS.png");
  EXPECT_EQ(popups[0].x, enemy->position.x);
  EXPECT_TRUE(QueuedOf<HealHpAction>(M()).empty());
  for (const auto& s : QueuedSounds()) EXPECT_NE(s, "ドレイン");
}

TEST_F(SpecialSkillsTest, ADrainMovesAFifthOfHpOrATenthOfMp) {
  enemy->SetInt("特殊防御", 10);
  enemy->SetInt(attr::kHp, 500);
  EXPECT_EQ(Entry(4, "ＨＰドレイン"), 16);
  // 500 / 5 = 100 leaves the enemy immediately, while the member's gain waits in the queued
  // HealHpAction.
  EXPECT_EQ(enemy->GetInt(attr::kHp), 400) << "at once";
  auto popups = QueuedPopups(M());
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[0].value, 100);
  EXPECT_EQ(popups[0].colour, 0x00ff00u);
  EXPECT_EQ(popups[0].x, 480);
  EXPECT_EQ(popups[1].colour, 0xff0000u);
  ASSERT_EQ(QueuedOf<HealHpAction>(M()).size(), 1u);
  EXPECT_EQ(QueuedOf<HealHpAction>(M())[0]->target, member);
  // Empties the queue so that the counts below belong to the MP drain alone.
  M()->Clear();
  enemy->SetInt(attr::kMaxMp, 100);
  // A tenth of the current 55 truncates to 5 and leaves 50. A tenth of the maximum 100 would have
  // left 45, so the values tell the two apart.
  enemy->SetInt(attr::kMp, 55);
  Skill("ＭＰドレイン");
  Entry(4, "ＭＰドレイン");
  EXPECT_EQ(enemy->GetInt(attr::kMp), 50);
  popups = QueuedPopups(M());
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[0].colour, 0x0000ffu);
  EXPECT_EQ(popups[1].colour, 0xff00ffu);
  EXPECT_EQ(QueuedOf<HealMpAction>(M()).size(), 1u);
  EXPECT_EQ(QueuedSounds().back(), "ドレイン");
}

TEST_F(SpecialSkillsTest, ADrainMissesOnAFailedRollAndOnABoss) {
  // Two separate reasons to miss: with 特殊防御 0 the roll of 0 is not below the chance, and with id
  // 118 the drain misses although a value of 10 would let it through.
  const struct { int special, id; } cases[] = {{0, 1}, {10, 118}};
  for (const auto& c : cases) {
    enemy->SetInt("特殊防御", c.special);
    enemy->SetInt(attr::kMonsterId, c.id);
    enemy->SetInt(attr::kMp, 500);
    Skill("ＭＰドレイン");
    EXPECT_EQ(Entry(4, "ＭＰドレイン"), 16);
    EXPECT_EQ(enemy->GetInt(attr::kMp), 500);
    const auto popups = QueuedPopups(M());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].picture, "miss.png");
    EXPECT_EQ(popups[0].x, 480);
    EXPECT_EQ(popups[0].y, 240);
    M()->Clear();
  }
}

TEST_F(SpecialSkillsTest, RevivalSucceedsBelowTheChanceAndCostsAThousandYearsOtherwise) {
  Character* ally = DeadAlly();
  Random().fixedValue = 49;  // 49 < 50
  EXPECT_GT(Use("蘇生"), 1);
  // Half of the maximum 100, written at once. The status is checked only after Drain, since the
  // queued actions change it.
  EXPECT_EQ(ally->GetInt(attr::kHp), 50);
  EXPECT_EQ(QueuedSounds().front(), "スキル使用蘇生成功");
  Drain();
  EXPECT_EQ(ally->GetString(attr::kStatus), status_text::kNormal);

  // Without this the success sound could still be at the front when the failure is checked.
  M()->Clear();
  ally->SetInt(attr::kHp, 0);
  ally->SetString(attr::kStatus, status_text::kDead);
  // 50 is not below 50, the first failing roll. The thousand years come off the target's lifespan,
  // 3000 to 2000, not off the user's.
  Random().fixedValue = 50;
  EXPECT_GT(Use("蘇生"), 1) << "a failure uses the turn";
  EXPECT_EQ(ally->GetInt(attr::kHp), 0);
  EXPECT_EQ(ally->GetInt(attr::kLifespan), 2000);
  EXPECT_EQ(QueuedSounds().front(), "スキル使用蘇生失敗");

  // The tiers: 真蘇生 always, with full HP.
  M()->Clear();
  // The ally is still dead from the failed attempt, and a roll of 99 would fail any chance up to
  // 99.
  Random().fixedValue = 99;
  Skill("真蘇生");
  EXPECT_GT(Use("真蘇生"), 1);
  EXPECT_EQ(ally->GetInt(attr::kHp), 100);
}

TEST_F(SpecialSkillsTest, APriestsGodSkillAlwaysRevivesAndOthersReadTheFirstValue) {
  Character* ally = DeadAlly();
  // The first value serves as both chance and HP: with 45, a roll of 44 revives to 45 HP and a
  // roll of 45 leaves the ally dead. The priest ignores it and gets 100 HP even on 99.
  const struct {
    const char* job;
    int firstValue;  // -1: no ダメージ values
    int raw, hpAfter;
  } cases[] = {
      {"僧侶", -1, 99, 100},
      {"戦士", 45, 44, 45},
      {"戦士", 45, 45, 0},
      {"戦士", -1, 0, 0},  // left open: without values the chance reads 0 and the revival fails
  };
  for (const auto& c : cases) {
    // Each case needs a dead ally again, because a success in the case before has already raised
    // the HP.
    ally->SetInt(attr::kHp, 0);
    ally->SetString(attr::kStatus, status_text::kDead);
    member->SetString(attr::kCurrentJob, c.job);
    Skill("ゴッド");
    if (c.firstValue >= 0) {
      skill.damage[0] = c.firstValue;
      skill.damageCount = 1;
    }
    Random().fixedValue = c.raw;
    EXPECT_GT(Use("ゴッド"), 1);
    EXPECT_EQ(ally->GetInt(attr::kHp), c.hpAfter) << c.job << " " << c.firstValue << " " << c.raw;
    M()->Clear();
  }
}

TEST_F(SpecialSkillsTest, HealingFamiliesAndThePriestBonus) {
  Character* ally = AddMember("二");
  Character* dead = AddMember("三");
  dead->SetInt(attr::kHp, 0);
  dead->SetString(attr::kStatus, status_text::kDead);
  fight->targetUnit = ally;
  // With a value of 20, a 戦士 heals 50 to 70 and a 僧侶 doubles シゲロ and ドーラ to 40, giving 90, or 100
  // at the cap when starting from 90. 回復 and 大命光 stay at 20 even for the 僧侶.
  const struct {
    const char* name;
    const char* job;
    int allyHp, allyAfter, deadAfter;
  } cases[] = {
      {"シゲロ", "戦士", 50, 70, 0},  {"シゲロ", "僧侶", 50, 90, 0}, {"シゲロ", "僧侶", 90, 100, 0},
      {"回復", "僧侶", 50, 70, 0},    {"ドーラ", "僧侶", 50, 90, 0}, {"命光", "戦士", 50, 70, 20},
      {"大命光", "僧侶", 50, 70, 20},
  };
  for (const auto& c : cases) {
    ally->SetInt(attr::kHp, c.allyHp);
    // 命光 leaves 20 HP here, which the next case would otherwise start from.
    dead->SetInt(attr::kHp, 0);
    member->SetString(attr::kCurrentJob, c.job);
    Skill(c.name).damage[0] = 20;
    EXPECT_GT(Use(c.name), 1) << c.name;
    EXPECT_EQ(ally->GetInt(attr::kHp), c.allyAfter) << c.name << " " << c.job;
    EXPECT_EQ(dead->GetInt(attr::kHp), c.deadAfter) << c.name << ": 命光 heals the dead too";
    M()->Clear();
  }
}

TEST_F(SpecialSkillsTest, TheStarSkillChargesTheTargetAndTheCommandPhaseChargesAgain) {
  fight->targetUnit = member;
  Skill("★").mpCost = 10;
  skill.lifespanCost = 100;
  // RunChosenSkill gives 1 when the turn is used, -1 for a refusal and, in the smoke ball case, 3
  // for an escape.
  EXPECT_EQ(fight->RunChosenSkill(), 1);
  // The 5 is taken for using a skill at all, on top of the skill's own 100; the miracle below pays
  // the same 5.
  EXPECT_EQ(member->GetInt(attr::kLifespan), 10000 - 5 - 100);
  // Of the two charges of 10, the first is direct, 50 to 40. The second sits in the SpendMpAction
  // and brings 40 to 30 only after Drain.
  EXPECT_EQ(member->GetInt(attr::kMp), 40) << "the command phase at once";
  ASSERT_EQ(QueuedOf<SpendMpAction>(M()).size(), 1u);
  Drain();
  EXPECT_EQ(member->GetInt(attr::kMp), 30) << "and the skill's own charge at its step";
}

TEST_F(SpecialSkillsTest, ARefusalInsideTheDispatchChargesNoMp) {
  // A name that holds "回復" without being of the heal family: refused by its entry.
  fight->targetUnit = member;
  Skill("全回復").mpCost = 10;
  EXPECT_EQ(fight->RunChosenSkill(), -1);
  // The command phase's charge must wait for the dispatch's answer; taken earlier, it would leave
  // 40 here.
  EXPECT_EQ(member->GetInt(attr::kMp), 50);
  EXPECT_EQ(sounds, std::vector<std::string>{"不可"});
  // 正常化 and パロス on a sleeping target are refused too.
  Character* ally = AddMember("二");
  ally->SetString(attr::kStatus, status_text::kSleep);
  fight->targetUnit = ally;
  Skill("パロス");
  EXPECT_EQ(fight->RunChosenSkill(), -1);
  // The same skill and target as the refusal above, with only the status changed, is now accepted,
  // and the cure arrives with the drained actions.
  ally->SetString(attr::kStatus, status_text::kPoison);
  EXPECT_EQ(fight->RunChosenSkill(), 1);
  Drain();
  EXPECT_EQ(ally->GetString(attr::kStatus), status_text::kNormal);
}

TEST_F(SpecialSkillsTest, TheMiracleCostsFiveThousandYearsAndDoublesTheScale) {
  EXPECT_GT(Use("奇跡"), 1);
  EXPECT_EQ(member->GetInt(attr::kLifespan), 10000 - 5 - 5000);
  EXPECT_EQ(fight->battleScale, 2.0f);
  int hit = 0;
  member->SetInt(attr::kAttack, 60);
  // Attack 60 with a multiplier of 1.0 gives 60 x 2.0 = 120, so the scale set by the miracle also
  // applies to ordinary hits that follow.
  EXPECT_EQ(fight->PhysicalDamage(member, enemy, &hit, 1.0f), 120);
}

TEST_F(SpecialSkillsTest, TheRevelationsAndTheWarmHeart) {
  Character* ally = AddMember("二");
  ally->SetInt(attr::kMaxMp, 80);
  ally->SetInt(attr::kMp, 0);
  fight->targetUnit = ally;
  // Against a maximum of 80 these are a quarter, a half and the whole.
  const std::pair<const char*, int> cases[] = {{"人の啓示", 20}, {"神の啓示", 40}, {"大自然の啓示", 80}};
  for (const auto& [name, restored] : cases) {
    ally->SetInt(attr::kMp, 0);
    Skill(name).lifespanCost = 10;
    EXPECT_EQ(Entry(12, name), 14);
    EXPECT_EQ(ally->GetInt(attr::kMp), restored) << name;
    ASSERT_EQ(QueuedPopups(M()).size(), 1u);
    EXPECT_EQ(QueuedPopups(M())[0].value, restored);
    EXPECT_EQ(QueuedPopups(M())[0].colour, 0x0000ffu);
    M()->Clear();
  }
  // Three uses at 10 each. Entry bypasses ExecuteSkill, so the 5 seen in the other cases is
  // absent.
  EXPECT_EQ(member->GetInt(attr::kLifespan), 10000 - 30);

  // Full recovery: 状態 becomes the unit's own "★", empty without it.
  ally->SetInt(attr::kHp, 1);
  ally->SetString(attr::kStatus, status_text::kPoison);
  member->SetString(attr::kStatusOnRecovery, "正常");
  Skill("心温かきは万能なり").mpCost = 20;
  Entry(12, "心温かきは万能なり");
  EXPECT_EQ(ally->GetInt(attr::kHp), 100);
  EXPECT_EQ(ally->GetString(attr::kStatus), "");
  EXPECT_EQ(member->GetString(attr::kStatus), "正常");
  // 50 - 20 = 30 and then up to 100; restoring before charging would end at 80.
  EXPECT_EQ(member->GetInt(attr::kMp), 100) << "charged first, then restored";
  EXPECT_EQ(sounds, std::vector<std::string>{"スキル使用回復"});
}

TEST_F(SpecialSkillsTest, TheSmokeBallWithoutAndWithItsFlag) {
  // The entry is called outside the turn loop, so the acting unit has to be set by hand.
  fight->turnUnit = member;
  fight->escapeItemWorks = 0;
  Skill("煙玉");
  EXPECT_EQ(Entry(12, "煙玉"), 11);
  ASSERT_EQ(QueuedPopups(M()).size(), 1u);
  EXPECT_EQ(QueuedPopups(M())[0].picture, "miss.png");
  EXPECT_EQ(QueuedOf<InfoWindowAction>(M()).size(), 1u);
  EXPECT_EQ(fight->RunChosenSkill(), 1) << "the turn is used";
  M()->Clear();

  Character* ally = AddMember("二");
  // With a second member in the party, the two moves and two mirror flags below come to one of
  // each per member.
  fight->escapeItemWorks = 1;
  Settings("<煙玉 画像=\"煙.png\" アニメーション枚数=\"4\" 効果音=\"煙の音\" ウエイト=\"350\"/>");
  // Success returns 20000 in place of a nearby step, where the failed ball moved on by one to 11.
  // RunChosenSkill then reports 3 instead of 1.
  EXPECT_EQ(Entry(12, "煙玉"), 20000);
  EXPECT_EQ(QueuedOf<WaitAction>(M()).size(), 1u);
  EXPECT_EQ(QueuedOf<CharacterMove2Action>(M()).size(), 2u);
  EXPECT_EQ(QueuedOf<SetMirrorFlagAction>(M()).size(), 2u);
  EXPECT_EQ(QueuedSounds().front(), "煙の音");
  M()->Clear();
  EXPECT_EQ(fight->RunChosenSkill(), 3);
  (void)ally;
}

TEST_F(SpecialSkillsTest, TheSacrificeSparesTheImmuneAndTheLastMemberLeavingIsADefeat) {
  Enemy* immune = AddEnemy("守", 10, 5000);
  // The sacrifice reaches enemies through the chain, so both directions are linked by hand.
  enemy->next = immune;
  immune->previous = enemy;
  // 無効 holds a comma-separated list, and 自爆 has to be found although it isn't the first entry.
  immune->SetString("無効", "毒,自爆");
  immune->SetInt(attr::kHp, 4000);
  Skill("自爆");
  EXPECT_GT(Use("自爆"), 1);
  EXPECT_LE(enemy->GetInt(attr::kHp), 0);
  // An immune unit ends one HP higher, 4000 to 4001, rather than unchanged.
  EXPECT_EQ(immune->GetInt(attr::kHp), 4001);
  EXPECT_TRUE(party->party.empty());
  // The member moves from party to departed and remains a valid object. With party empty the
  // battle counts as lost even though an enemy still stands.
  ASSERT_EQ(party->departed.size(), 1u);
  EXPECT_EQ(party->departed[0], member);
  EXPECT_EQ(fight->CheckBattleEnd(), -1);
}

TEST_F(SpecialSkillsTest, AMemberGoneBySacrificeGetsNoFurtherAction) {
  Character* other = AddMember("二");
  Equip(member, "スレイヴソード");
  // Actions left over would normally bring this member round again, which is what leaving the
  // party has to prevent.
  member->remainingActions = 3;
  fight->toAct = {other};
  fight->acted = {member};
  fight->turnUnit = member;
  Skill("ステューピッドの剣");
  EXPECT_GT(Use("ステューピッドの剣"), 1);
  // The farewell message waits for a key: decide is pressed until the skill's actions end.
  for (int i = 0; i < 4000 && !fight->actions->IsFinished(); ++i) {
    FrameClock::Instance()->gameTime += 25;
    gs->input.frame = InputFrame{};
    gs->input.frame.buttons[0] = 1;
    fight->actions->Update();
  }
  // Releases the button so that the scene update below doesn't see it as pressed.
  gs->input.frame = InputFrame{};
  ASSERT_TRUE(fight->actions->IsFinished());
  fight->SetState(FightScene::kBeginTurn);
  FrameClock::Instance()->gameTime += 25;
  fight->Update(nullptr);
  EXPECT_EQ(fight->turnUnit, other);
  EXPECT_EQ(std::count(party->party.begin(), party->party.end(), member), 0);
}

}  // namespace
