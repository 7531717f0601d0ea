// The enemies' skills and special attacks: sides and targets by the 対象 words, the colours,
// statuses, the poison rider against the dragon armour, heals past MAXHP, MP-target skills,
// the status attacks' second draw and their ailment, the big swing and the critical strike.
#include <gtest/gtest.h>

#include "app/actions/ControlActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/SpriteActions.h"
#include "tests/battle/SkillTestSupport.h"
#include "ui/WindowActions.h"

namespace {

using battletest::QueuedOf;
using battletest::QueuedPopups;
using battletest::QueuedSheetsOf;
using battletest::SkillTest;

// Runs the enemies' skills and special attacks by calling UseEnemySkill, PlayStatusAttack,
// PlayBigSwing and PlayCriticalStrike directly, each with a starting step. The table below
// supplies sides, targets, amounts, statuses and chances, and SetUp loads it before each test
// along with one accessory. A call queues popups, damage and status actions, so the tests read the
// queue first for amounts and colours, then drain it and read HP, MP and status. Draws are fixed
// at 0 unless a test switches to queued raw values.
constexpr const char* kSkills =
    "<ROOT>"
    "<特技 名前=\"火の息\" 対象=\"敵全体\" 属性=\"火\" 敵ダメージ=\"30\" 追加=\"毒\" 追加ダメージ=\"100\"/>"
    "<特技 名前=\"ナスラ\" 対象=\"敵単体\" 属性=\"火\" 敵ダメージ=\"40\"/>"
    "<特技 名前=\"シゲロ\" 対象=\"味方単体\" 敵ダメージ=\"50\"/>"
    "<特技 名前=\"自己再生\" 対象=\"単自\" 敵ダメージ=\"70\"/>"
    "<特技 名前=\"謎の光\" 対象=\"全体\" 敵ダメージ=\"10\"/>"
    "<特技 名前=\"吸魔\" 対象=\"敵単体\" 敵ダメージ=\"8\" ターゲット=\"MP\"/>"
    "<特技 名前=\"キムド\" 対象=\"敵単体\" 属性=\"即死\" 確率=\"0,100\"/>"
    "<特技 名前=\"石の目\" 対象=\"敵全体\" 属性=\"石化\" 確率=\"100\"/>"
    "<特技 名前=\"毒攻撃\" 対象=\"敵単体\" 確率=\"100\" 敵ダメージ=\"5\"/>"
    "<特技 名前=\"石化攻撃\" 対象=\"単体\" 確率=\"100\"/>"
    "</ROOT>";

class EnemySkillsTest : public SkillTest {
 protected:
  void SetUp() override {
    SkillTest::SetUp();
    gs->skills->LoadText(kSkills, "skill.xml");
    gs->items->LoadText("<ROOT><アイテム 名前=\"メビウスの輪\" カテゴリ=\"アクセサリ\"/></ROOT>", "items3.xml");
    Random().fixedValue = 0;
    enemy->SetInt(attr::kAttack, 40);
    enemy->SetInt(attr::kMp, 10);
    // The enemy is made both the acting and the turn unit here, since these tests call the skill
    // methods directly instead of going through RunEnemyAction.
    fight->actingUnit = enemy;
    fight->turnUnit = enemy;
    ally = AddMember("二");
    ally->home = FigurePoint{560, 320, 0, 0};
    ally->position = ally->home;
    member->SetInt(attr::kMp, 30);
  }
  // Colours and Values both follow the queue order, so entry i of each belongs to the same popup.
  std::vector<std::uint32_t> Colours() {
    std::vector<std::uint32_t> colours;
    for (const auto& p : QueuedPopups(M())) colours.push_back(p.colour);
    return colours;
  }
  std::vector<int> Values() {
    std::vector<int> values;
    for (const auto& p : QueuedPopups(M())) values.push_back(p.value);
    return values;
  }
  Character* ally = nullptr;
};

TEST_F(EnemySkillsTest, ABreathOnAllIsHalvedAndStopsItsPoisonByTheDragonArmour) {
  Equip(ally, "ドラゴンの鎧");
  const int next = fight->UseEnemySkill(1, "火の息", enemy, 1, 0);
  EXPECT_EQ(Values(), (std::vector<int>{30, 15}));
  EXPECT_EQ(Colours(), (std::vector<std::uint32_t>{0xff00ff, 0xff00ff})) << "magenta from the first damage on";
  EXPECT_EQ(next, 9) << "the step the breath's animation ends on; all units share it";
  const auto statuses = QueuedOf<StatusEffectAction>(M());
  ASSERT_EQ(statuses.size(), 1u) << "the armour blocks the rider";
  EXPECT_EQ(statuses[0]->target, member);
  // The first parameter selects the status: 6 becomes poison once the queue has run, and the tests
  // below expect 4 for 即死 and 5 for stone.
  EXPECT_EQ(statuses[0]->params[0], 6);
  EXPECT_EQ(statuses[0]->params[1], 0);
  Drain();
  EXPECT_EQ(member->GetInt(attr::kHp), 70);
  EXPECT_EQ(member->GetString(attr::kStatus), status_text::kPoison);
  EXPECT_EQ(ally->GetInt(attr::kHp), 85);
  // Not a breath (kind 0): the armour does nothing.
  M()->Clear();
  ally->SetInt(attr::kHp, 100);
  fight->UseEnemySkill(1, "火の息", enemy, 0, 0);
  EXPECT_EQ(Values(), (std::vector<int>{30, 30}));
  EXPECT_EQ(QueuedOf<StatusEffectAction>(M()).size(), 2u);
}

TEST_F(EnemySkillsTest, TheSideAndTargetWordsChooseWhoIsHitOrHealed) {
  Enemy* other = AddEnemy("敵二", 10, 100);
  other->home = FigurePoint{96, 120, 0, 0};
  // Heal one of its own side: past MAXHP, magenta.
  fight->UseEnemySkill(1, "シゲロ", enemy, 0, 0);
  EXPECT_EQ(Values(), std::vector<int>{50});
  EXPECT_EQ(Colours(), std::vector<std::uint32_t>{0xff00ff});
  Drain();
  EXPECT_EQ(enemy->GetInt(attr::kHp), 5050) << "no cap at MAXHP";
  // 単自: the actor itself.
  M()->Clear();
  // The acting unit is switched together with the actor argument, so both name the same enemy,
  // which goes from 100 to 170 HP.
  fight->actingUnit = other;
  fight->UseEnemySkill(1, "自己再生", other, 0, 0);
  Drain();
  EXPECT_EQ(other->GetInt(attr::kHp), 170);
  // No side word: the opposing side, healed (the sign stays -1).
  M()->Clear();
  // HP is lowered to 50 first, so healing by 10 shows as 60 where a hit would have shown as 40.
  member->SetInt(attr::kHp, 50);
  ally->SetInt(attr::kHp, 50);
  fight->UseEnemySkill(1, "謎の光", enemy, 0, 0);
  Drain();
  EXPECT_EQ(member->GetInt(attr::kHp), 60);
  EXPECT_EQ(ally->GetInt(attr::kHp), 60);
  // 敵単体: one member, damaged.
  M()->Clear();
  fight->UseEnemySkill(1, "ナスラ", enemy, 0, 0);
  Drain();
  // The member enters with the 60 HP the healing left: 60 - 40 = 20.
  EXPECT_EQ(member->GetInt(attr::kHp), 20);
  EXPECT_EQ(fight->targetUnit, member);
}

TEST_F(EnemySkillsTest, AnMpTargetSkillTakesMpAndSparesTheMoebiusRing) {
  fight->UseEnemySkill(1, "吸魔", enemy, 0, 0);
  ASSERT_EQ(QueuedOf<SpendMpAction>(M()).size(), 1u);
  Drain();
  // The skill takes 8 of the 30 MP and leaves HP alone. With the ring worn, the second use leaves
  // the same 22.
  EXPECT_EQ(member->GetInt(attr::kMp), 22);
  EXPECT_EQ(member->GetInt(attr::kHp), 100);
  M()->Clear();
  Equip(member, "メビウスの輪");
  fight->UseEnemySkill(1, "吸魔", enemy, 0, 0);
  Drain();
  EXPECT_EQ(member->GetInt(attr::kMp), 22);
}

TEST_F(EnemySkillsTest, StatusSkillsByTheVariantsChanceWithTheirRecords) {
  Settings(
      "<即死魔法成功 画像=\"死.png\" アニメーション枚数=\"4\"/><石化魔法成功 画像=\"石.png\" "
      "アニメーション枚数=\"4\"/>");
  // Variant 0 reads 確率 0: nothing; variant 1 (the second キムド) reads 100.
  fight->UseEnemySkill(1, "キムド", enemy, 0, 0);
  EXPECT_EQ(Values(), std::vector<int>{0}) << "MISS";
  EXPECT_TRUE(QueuedOf<StatusEffectAction>(M()).empty());
  M()->Clear();
  fight->UseEnemySkill(1, "キムド", enemy, 0, 1);
  // A success shows no popup; the sheet named in the settings record is queued instead.
  EXPECT_TRUE(QueuedPopups(M()).empty());
  auto statuses = QueuedOf<StatusEffectAction>(M());
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0]->params[0], 4);
  EXPECT_EQ(statuses[0]->params[1], 0) << "not forced";
  EXPECT_EQ(QueuedSheetsOf(M(), "死.png"), 1u);
  M()->Clear();
  fight->UseEnemySkill(1, "石の目", enemy, 0, 0);
  statuses = QueuedOf<StatusEffectAction>(M());
  // The skill aims at the whole party, so each of the two members gets a status action and a
  // sheet.
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[1]->params[0], 5);
  EXPECT_EQ(QueuedSheetsOf(M(), "石.png"), 2u);
  Drain();
  EXPECT_EQ(ally->GetString(attr::kStatus), status_text::kStone);
}

TEST_F(EnemySkillsTest, NegativeMpRefusesAndAMissingSkillDoesNothing) {
  enemy->SetInt(attr::kMp, -1);
  fight->UseEnemySkill(1, "ナスラ", enemy, 0, 0);
  ASSERT_EQ(QueuedOf<InfoWindowAction>(M()).size(), 1u);
  EXPECT_TRUE(QueuedPopups(M()).empty());
  M()->Clear();
  // At 0 MP nothing is refused: no notice is queued, and the missing skill hands the incoming step
  // 4 back.
  enemy->SetInt(attr::kMp, 0);
  EXPECT_EQ(fight->UseEnemySkill(4, "ない技", enemy, 0, 0), 4);
  EXPECT_TRUE(M()->ordered.empty());
}

TEST_F(EnemySkillsTest, AStatusAttackUsesTheSecondDrawAndNeedsDamageForItsAilment) {
  Random().fixedValue = -1;
  // Draws: first pick 0 (member), second pick 1 (ally), evasion 0 (hit), ailment chance 0.
  Random().QueueRawValues({0, 1, 0, 0});
  fight->PlayStatusAttack(1, "毒攻撃", enemy, 2);
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  EXPECT_EQ(fight->targetUnit, ally);
  auto statuses = QueuedOf<StatusEffectAction>(M());
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0]->params[0], 6);
  // The amount is the enemy's attack of 40, not the 5 that the table lists for this skill.
  EXPECT_EQ(Values(), std::vector<int>{40});
  Drain();
  EXPECT_EQ(ally->GetInt(attr::kHp), 60);
  EXPECT_EQ(ally->GetString(attr::kStatus), status_text::kPoison);
  // A dodge deals 0: no ailment.
  M()->Clear();
  member->SetInt(attr::kEvasion, 100);
  // Both picks fall on the member, whose evasion of 100 beats the draw of 0. Without damage, even
  // the chance of 100 in the table brings no ailment.
  Random().QueueRawValues({0, 0, 0, 0});
  fight->PlayStatusAttack(1, "毒攻撃", enemy, 2);
  EXPECT_EQ(Values(), std::vector<int>{0});
  EXPECT_TRUE(QueuedOf<StatusEffectAction>(M()).empty());
}

TEST_F(EnemySkillsTest, AStatusAttackWithoutRecordOrSideWordIsSafe) {
  Settings("<石化魔法成功 画像=\"石.png\" アニメーション枚数=\"4\"/>");
  // The call runs inside the capture, so its diagnostic can be searched afterwards; the incoming
  // step 3 comes back unchanged.
  std::string printed =
      testsupport::PrintedDiagnostics([&] { EXPECT_EQ(fight->PlayStatusAttack(3, "即死攻撃", enemy, 48), 3); });
  EXPECT_NE(printed.find("skill table"), std::string::npos) << printed;
  EXPECT_TRUE(M()->ordered.empty());
  // 対象 without 味 or 敵: the opposing side (the party).
  const int next = fight->PlayStatusAttack(1, "石化攻撃", enemy, 29);
  EXPECT_EQ(next, 9);
  EXPECT_EQ(fight->targetUnit, member);
  const auto statuses = QueuedOf<StatusEffectAction>(M());
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0]->params[0], 5);
}

TEST_F(EnemySkillsTest, TheBigSwingAndTheCriticalStrike) {
  member->SetInt(attr::kDefence, 10);
  // Against defence 10 the swing of code 19 gives (40 - 10) x 1.5 = 45, while the critical strike
  // ignores defence: 40 x 1.5 = 60. Code 18 is the swing that deals 0 and has a sound of its own.
  const struct {
    int code;
    int value;
    const char* sound;
  } cases[] = {{18, 0, "忘れる"}, {19, 45, "物が炸裂"}, {24, 60, "クリティカルヒット"}};
  for (const auto& c : cases) {
    M()->Clear();
    member->SetInt(attr::kHp, 100);
    // Both methods move the caller's step on as well as returning it, so it has to start again at
    // 2 for each case: 2 + 8 = 10.
    int step = 2;
    if (c.code == 24) {
      EXPECT_EQ(fight->PlayCriticalStrike(step), 10);
    } else {
      EXPECT_EQ(fight->PlayBigSwing(step, c.code), 10);
    }
    EXPECT_EQ(step, 10) << "s + 8";
    ASSERT_EQ(Values(), std::vector<int>{c.value}) << c.code;
    bool played = false;
    for (auto* s : QueuedOf<PlaySoundAction>(M())) played |= s->name == c.sound;
    EXPECT_TRUE(played) << c.sound;
    Drain();
    EXPECT_EQ(member->GetInt(attr::kHp), 100 - c.value) << c.code;
  }
}

}  // namespace
