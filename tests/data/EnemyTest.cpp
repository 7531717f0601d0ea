/*
 * Checks where an enemy departs from a plain character: its starting values, its picture size, its
 * choice of attack and its readiness to act. An attack comes from the FRND counter while that is
 * above 0, and otherwise from a draw over the enemy's own 攻撃方法 attributes. The counter store and
 * the picture size lookup are shared by all characters, so a test that plugs one in has to put
 * null back before it ends.
 */
#include "data/Enemy.h"

#include <gtest/gtest.h>

#include "tests/data/CharacterFixture.h"

namespace {

using chartest::CharacterTest;

TEST_F(CharacterTest, EnemyConstruction) {
  Enemy e;
  EXPECT_EQ(e.kind, 1);
  EXPECT_FLOAT_EQ(e.opacity, 0.85f);
  EXPECT_EQ(e.name, "キャラクター");
  EXPECT_EQ(e.GetString("guid").size(), 36u);
  e.SetString("名前", "スライム");
  e.UpdateChipSize();
  EXPECT_FLOAT_EQ(e.chipWidth, 48) << "no picture sizes known yet";
  Enemy::SetPictureSizeLookup([](const std::string& atlas, const std::string& picture, float* w, float* h) {
    if (atlas != "qarn.utx" || picture != "スライム.png") return false;
    *w = 96;
    *h = 80;
    return true;
  });
  e.UpdateChipSize();
  EXPECT_FLOAT_EQ(e.chipWidth, 96);
  EXPECT_FLOAT_EQ(e.chipHeight, 80);
  Enemy::SetPictureSizeLookup(nullptr);
}

TEST_F(CharacterTest, EnemyChoosesAmongItsAttacks) {
  Enemy bare;
  Fix(3);
  // Choosing fills in the first five attack attributes with 0 when they are missing, and creates
  // none beyond them.
  EXPECT_EQ(bare.ChooseAttack(0), 0);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(bare.GetString("攻撃方法" + std::to_string(i)), "0");
  EXPECT_FALSE(bare.Has("攻撃方法6"));

  Enemy e;
  e.SetInt("攻撃方法1", 3);
  // Number 6 is left out on purpose. The list becomes 1 to 5 plus 7, six entries, so a draw of 5
  // picks the 9 and a draw of 6 wraps round to the first.
  e.SetInt("攻撃方法7", 9);
  const int expected[] = {3, 0, 0, 0, 0, 9};
  for (int d = 0; d < 6; ++d) {
    Fix(d);
    EXPECT_EQ(e.ChooseAttack(0), expected[d]) << d;
  }
  Fix(6);
  EXPECT_EQ(e.ChooseAttack(0), 3) << "the draw is over six entries";

  struct Friend {
    int frnd, code;
  };
  // The counter wraps within 1 to 73 and never gives 0: 74 becomes 1, 146 becomes 73 and 147
  // becomes 1 again.
  for (const Friend& f : {Friend{74, 1}, Friend{73, 73}, Friend{1, 1}, Friend{146, 73}, Friend{147, 1}}) {
    characters::ResetBuiltInCounters();
    characters::Counters().IncreaseCounter("FRND", f.frnd);
    EXPECT_EQ(e.ChooseAttack(0), f.code) << f.frnd;
  }
  characters::ResetBuiltInCounters();
  characters::Counters().IncreaseCounter("FRND", -3);
  Fix(5);
  EXPECT_EQ(e.ChooseAttack(0), 9) << "FRND not above 0: the enemy's own attacks";
}

// The party manager plugs its counters in; the rules then read and raise those.
TEST_F(CharacterTest, CountersComeFromThePluggedStore) {
  // Records each raise as text, so the final comparison checks keys, amounts, limits and order at
  // once.
  struct Store : GameCounters {
    std::int32_t GetCounter(const std::string& key) override { return key == "FRND" ? 2 : 0; }
    void IncreaseCounter(const std::string& key, std::int32_t delta) override {
      log += key + std::to_string(delta) + ";";
    }
    void IncreaseCounterClamped(const std::string& key, std::int32_t delta, std::int32_t min,
                                std::int32_t max) override {
      log += key + std::to_string(delta) + "/" + std::to_string(min) + "/" + std::to_string(max) + ";";
    }
    std::string log;
  } store;
  characters::SetGameCounters(&store);
  Enemy e;
  EXPECT_EQ(e.ChooseAttack(0), 2);
  Character c;
  c.SetInt("HP", 1);
  c.TakeDamageNoRecovery(5, 0);
  Character user;
  user.SetInt("MAXHP", 10);
  std::string message;
  EXPECT_EQ(user.UseItem(Def("薬草"), message), 1);
  // The store is a local object, so it must be unplugged before it goes out of scope.
  characters::SetGameCounters(nullptr);
  // The hit raises LIM by 30 within 30 to 3000 through the clamped call; using the herb then
  // raises ゴールド by 7 and LIM by 3 without limits.
  EXPECT_EQ(store.log, "LIM30/30/3000;ゴールド7;LIM3;");
}

TEST_F(CharacterTest, EnemyReadiness) {
  struct Case {
    const char* status;
    int hp, canAct;
  };
  // An enemy also needs HP above 0: 正常 with 0 cannot act, while a plain character with that status
  // and no HP set can.
  for (const Case& k : {Case{"石", 0, 0}, Case{"混", 1, 1}, Case{"正常", 0, 0}, Case{"正常", 5, 1}, Case{"眠", 5, 0}}) {
    Enemy e;
    e.SetString("状態", k.status);
    e.SetInt("HP", k.hp);
    EXPECT_EQ(e.CanAct(), k.canAct) << k.status << " " << k.hp;
    // Called through the base class as well, since code holding a Character reference must get the
    // enemy's rule.
    Character& asCharacter = e;
    EXPECT_EQ(asCharacter.CanAct(), k.canAct) << "virtual";
  }
}

}  // namespace
