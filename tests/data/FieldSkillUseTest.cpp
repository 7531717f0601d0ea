// Skills used outside battle: the name families, the heal amounts by magic tier, the party
// heal's refusal, revival draws and the cure, with the sounds recorded by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/CharacterServices.h"
#include "data/FieldSkillUse.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SkillTable.h"

namespace {

// The recorder passed to SetSoundPlayer captures nothing, so the list it appends to is a function
// static. It outlives a test, which is why SetUp empties it.
std::vector<std::string>& Sounds() {
  static std::vector<std::string> sounds;
  return sounds;
}

class FieldSkillUseTest : public ::testing::Test {
 protected:
  // Gives three hurt members HP 10 of 200 and MP 20. Member 0 is the owner, whose magic, MP and
  // job decide the result, and member 1 is the target.
  void SetUp() override {
    Sounds().clear();
    characters::SetSoundPlayer([](const std::string& name) { Sounds().push_back(name); });
    for (int i = 0; i < 3; ++i) {
      auto* c = new Character;  // owned by the manager's list
      c->SetInt(attr::kHp, 10);
      c->SetInt(attr::kMaxHp, 200);
      c->SetInt(attr::kMp, 20);
      c->SetInt(attr::kMagic, 50);
      c->SetInt(attr::kLifespan, 5000);
      c->SetString(attr::kStatus, status_text::kNormal);
      party_.party.push_back(c);
    }
    // Must follow the pushes: it sets the links between members that FindPartyHead walks.
    party_.RelinkParty();
    party_.owner = Member(0);
    party_.selectedMember = Member(1);
    skill_.mpCost = 5;
    // With magic 50 the heal reads the first value, 30; from 51 it reads the second, 70.
    skill_.damage[0] = 30;
    skill_.damage[1] = 70;
    random_ = &characters::Random();
  }
  // The generator and the sound player are shared beyond this fixture, so a pinned draw or the
  // recorder would otherwise carry over into later tests.
  void TearDown() override {
    random_->ClearQueuedRawValues();
    random_->fixedValue = -1;
    characters::SetSoundPlayer(nullptr);
  }
  Character* Member(int i) { return party_.party[static_cast<std::size_t>(i)]; }
  // Returns 1 for a use and 0 for a refusal. Only the name changes between calls; cost and values
  // stay as the test left them.
  int Use(const char* name) {
    skill_.name = name;
    return skill_.UseInField(party_);
  }

  PartyManager party_;
  SkillDefinition skill_;
  RandomGenerator* random_ = nullptr;
};

// The match runs from the family name's side: the skill name must be a leading part of it, so a
// shortened name passes and a lengthened one fails.
TEST(FieldSkillFamilyTest, ASkillNameMatchesAFamilyNameItBegins) {
  using namespace fieldskills;
  EXPECT_TRUE(IsValueHealSkill("シゲロ"));
  EXPECT_TRUE(IsValueHealSkill("シゲ")) << "a leading part of シゲロ";
  EXPECT_TRUE(IsValueHealSkill("シゲムラン"));
  EXPECT_FALSE(IsValueHealSkill("シゲロX")) << "longer than every family name";
  EXPECT_TRUE(IsValuePartyHealSkill("ドラズウェル"));
  EXPECT_FALSE(IsValuePartyHealSkill("ドーラ改"));
  EXPECT_TRUE(IsValueReviveSkill("ホロゴッド"));
  // ゴッド alone revives, but this name goes on past it and so no longer matches.
  EXPECT_FALSE(IsValueReviveSkill("ゴッドハンド"));
  EXPECT_FALSE(IsValueHealSkill("ドーラ"));
}

TEST_F(FieldSkillUseTest, SingleHealTakesTheTierValueAndAPriestDoublesIt) {
  struct Case {
    int magic;
    bool priest;
    int healed;
  } cases[] = {{50, false, 30}, {51, false, 70}, {50, true, 60}, {51, true, 140}};
  for (const Case& c : cases) {
    Member(0)->SetInt(attr::kMagic, c.magic);
    Member(0)->SetString(attr::kCurrentJob, c.priest ? "僧侶" : "戦士");
    // Heals add up on the same member, so HP goes back to 10 before each case.
    Member(1)->SetInt(attr::kHp, 10);
    Sounds().clear();
    EXPECT_EQ(Use("シゲロ"), 1);
    EXPECT_EQ(Member(1)->GetInt(attr::kHp), 10 + c.healed) << c.magic << " " << c.priest;
    EXPECT_EQ(Sounds(), std::vector<std::string>{"スキル使用回復"});
  }
  // The last case left magic 51 and the priest job, so the heal is 140 and 190 + 140 is cut to
  // 200. This fifth use also succeeds on 20 MP at cost 5, so UseInField itself does not take the
  // cost.
  Member(1)->SetInt(attr::kHp, 190);
  EXPECT_EQ(Use("シゲロ"), 1);
  EXPECT_EQ(Member(1)->GetInt(attr::kHp), 200) << "capped at MAXHP";
  Sounds().clear();
  // A full target gets the same sound as too little MP, so the sound does not tell the refusals
  // apart.
  EXPECT_EQ(Use("シゲロ"), 0) << "a full target refuses";
  EXPECT_EQ(Sounds(), std::vector<std::string>{"MP不足"});
}

// MP 5 against cost 5 passes and MP 4 does not. The dead target goes from 10 to 40 HP, yet healing
// leaves the status alone.
TEST_F(FieldSkillUseTest, TheMpCostIsEnoughWhenEqualAndADeadTargetGainsHpButStaysDead) {
  Member(0)->SetInt(attr::kMp, 5);
  Member(1)->SetString(attr::kStatus, status_text::kDead);
  EXPECT_EQ(Use("シゲロ"), 1);
  EXPECT_EQ(Member(1)->GetInt(attr::kHp), 40);
  EXPECT_EQ(Member(1)->GetString(attr::kStatus), status_text::kDead);
  Member(0)->SetInt(attr::kMp, 4);
  Sounds().clear();
  EXPECT_EQ(Use("シゲロ"), 0);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"MP不足"});
  EXPECT_EQ(Member(1)->GetInt(attr::kHp), 40);
}

// Two different ranges are in play: the check for someone hurt starts at the target, while the
// heal itself starts at the head of the party.
TEST_F(FieldSkillUseTest, PartyHealLooksFromTheTargetOnButHealsEveryone) {
  // Target the second: all three healed, the dead one too.
  Member(2)->SetString(attr::kStatus, status_text::kDead);
  EXPECT_EQ(Use("ドーラ"), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Member(i)->GetInt(attr::kHp), 40) << i;
  EXPECT_EQ(Member(2)->GetString(attr::kStatus), status_text::kDead);
  // The second and third full, the first hurt: refused.
  Member(1)->SetInt(attr::kHp, 200);
  Member(2)->SetInt(attr::kHp, 200);
  Sounds().clear();
  // Member 0 still lacks 160 HP, but stands before the target and is not looked at, so the heal is
  // refused.
  EXPECT_EQ(Use("ドーラ"), 0);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"MP不足"});
  EXPECT_EQ(Member(0)->GetInt(attr::kHp), 40);
  party_.selectedMember = nullptr;
  EXPECT_EQ(Use("ドーラ"), 0) << "no target";
}

// The first value, 50, is a percent chance: a draw of 49 succeeds and 50 fails.
TEST_F(FieldSkillUseTest, ReviveDrawsAgainstTheFirstValueAndAPriestAlwaysRevivesWhole) {
  skill_.damage[0] = 50;
  Member(1)->SetString(attr::kStatus, status_text::kDead);
  random_->fixedValue = 49;
  EXPECT_EQ(Use("ゴッド"), 1);
  EXPECT_EQ(Member(1)->GetString(attr::kStatus), status_text::kNormal);
  EXPECT_EQ(Member(1)->GetInt(attr::kHp), 100) << "half of MAXHP";
  EXPECT_EQ(Sounds(), std::vector<std::string>{"スキル使用蘇生成功"});

  Member(1)->SetString(attr::kStatus, status_text::kDead);
  Member(1)->SetInt(attr::kHp, 0);
  random_->fixedValue = 50;
  Sounds().clear();
  EXPECT_EQ(Use("ゴッド"), 1) << "a failure still counts as a use";
  EXPECT_EQ(Member(1)->GetString(attr::kStatus), status_text::kDead);
  // A failed revival takes 1000 from the lifespan. The success before it took nothing, since 5000
  // was still whole here.
  EXPECT_EQ(Member(1)->GetInt(attr::kLifespan), 4000);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"スキル使用蘇生失敗"});
  Member(1)->SetInt(attr::kLifespan, 300);
  EXPECT_EQ(Use("ゴッド"), 1);
  // 300 - 1000 would be negative, so the result is held at 1.
  EXPECT_EQ(Member(1)->GetInt(attr::kLifespan), 1) << "not below 1";

  Member(0)->SetString(attr::kCurrentJob, "僧侶");
  // A draw of 99 would fail against 50 for another job. The priest succeeds anyway and restores
  // all 200 HP instead of half.
  random_->fixedValue = 99;
  EXPECT_EQ(Use("ニジゴッド"), 1);
  EXPECT_EQ(Member(1)->GetInt(attr::kHp), 200);
  EXPECT_EQ(Member(1)->GetString(attr::kStatus), status_text::kNormal);

  Sounds().clear();
  EXPECT_EQ(Use("ゴッド"), 0) << "a living target refuses";
  EXPECT_EQ(Sounds(), std::vector<std::string>{"MP不足"});
}

TEST_F(FieldSkillUseTest, ParosCuresStoneAndPoisonOnly) {
  struct Case {
    const char* status;
    int used;
  } cases[] = {{"毒", 1}, {"石", 1}, {"死", 0}, {"正常", 0}, {"眠", 0}, {"麻", 0}, {"混", 0}};
  for (const Case& c : cases) {
    Member(1)->SetString(attr::kStatus, c.status);
    Sounds().clear();
    EXPECT_EQ(Use("パロス"), c.used) << c.status;
    // A refused cure plays the general refusal sound, also for ailments such as sleep that the
    // skill does not treat.
    EXPECT_EQ(Sounds(), std::vector<std::string>{c.used ? "スキル使用正常化" : "MP不足"}) << c.status;
    if (c.used) {
      EXPECT_EQ(Member(1)->GetString(attr::kStatus), status_text::kNormal);
    }
  }
}

// The name begins with ドーラ but is longer, so it matches no family. The call still reports 1, with
// no HP change and no sound.
TEST_F(FieldSkillUseTest, ANameBeyondTheFamiliesIsUsedWithoutEffect) {
  EXPECT_EQ(Use("ドーラ改"), 1);
  EXPECT_EQ(Member(1)->GetInt(attr::kHp), 10);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(FieldSkillUseTest, FindPartyHeadFollowsThePreviousLinks) {
  // The walk goes from member 2 through member 1 to member 0, whose previous link is empty.
  EXPECT_EQ(fieldskills::FindPartyHead(Member(2)), Member(0));
  EXPECT_EQ(fieldskills::FindPartyHead(nullptr), nullptr);
}

}  // namespace
