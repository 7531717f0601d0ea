// Poison, deaths and ended lifespans on the field.
#include "tests/field/FieldFixture.h"

namespace {

using fieldtest::FieldFixture;

class FieldDeathsTest : public FieldFixture {
 protected:
  // Compares addresses, so it finds this very character and not one with the same name.
  bool InList(const PartyManager::CharacterList& list, Character* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
  }
};

// One poison step costs a point: 5 becomes 4, and 1 becomes 0, which is a death. The member
// already dead at 0 must not fall below it, and the healthy one rises from 5 to 6 through the
// weapon in its slot.
TEST_F(FieldDeathsTest, PoisonKillsAtOneHpAndDeathsShareOneWindow) {
  Character* first = party_.party[0];
  first->SetInt(attr::kHp, 1);
  first->SetString(attr::kStatus, status_text::kPoison);
  Character* second = Member("花子", "", 1, status_text::kPoison);
  Character* strong = Member("次郎", "鈴木", 5, status_text::kPoison);
  Character* dead = Member("三郎", "佐藤", 0, status_text::kDead);
  Character* healthy = Member("四郎", "高橋", 5);
  Arm(healthy, "生命の剣");

  field.StepPoison();
  EXPECT_EQ(first->GetString(attr::kStatus), status_text::kDead);
  EXPECT_EQ(second->GetString(attr::kStatus), status_text::kDead);
  EXPECT_EQ(strong->GetInt(attr::kHp), 4);
  EXPECT_EQ(dead->GetInt(attr::kHp), 0);
  EXPECT_EQ(healthy->GetInt(attr::kHp), 6) << "the regeneration weapon restores a point each step";
  EXPECT_EQ(Stack().Size(), 1u);
  EXPECT_EQ(TopPages(), (std::vector<std::string>{"山田太郎は死んでしまった！", "花子は死んでしまった！"}))
      << "family name first; a member without one by its given name";

  // The window is cleared first so that a repeated announcement would show. The strong member
  // loses another point here but is still alive.
  Stack().Clear();
  field.StepPoison();
  EXPECT_TRUE(Stack().Empty()) << "the dead are not announced again";

  strong->SetString(attr::kStatus, status_text::kNormal);
  field.CheckDeaths();
  EXPECT_TRUE(Stack().Empty()) << "nobody noted, no window";
}

// The weapon in the slot decides where a member goes. The two named swords send their bearer to
// the departed list, while a bronze sword or no weapon at all makes a stone.
TEST_F(FieldDeathsTest, LifespansEndOneWindowAtATime) {
  Character* stone = party_.party[0];
  Character* slave = Member("花子", "田中");
  Character* grudge = Member("次郎");
  Arm(slave, "スレイヴソード");
  Arm(grudge, "ルサンチマンの剣");
  Character* plain = Member("三郎");
  Arm(plain, "銅の剣");
  for (Character* c : {stone, slave, grudge, plain}) c->SetInt(attr::kLifespan, 0);
  field.CollectExpiredMembers();
  field.CollectExpiredMembers();  // collected twice before anything was shown
  // Four members collected twice give eight entries: collecting does not weed out duplicates, so
  // showing them has to.
  ASSERT_EQ(field.expiredMembers.size(), 8u);

  struct Expect {
    Character* who;
    std::vector<std::string> pages;
    bool stone;
  } expected[] = {
      {stone, {"山田太郎の寿命が尽きた。", "山田太郎は継承石になり、寺院へ飛び立っていった。"}, true},
      {slave,
       {"田中花子の寿命が尽きた。",
        "田中花子はスレイヴソードに取り込まれ、消滅した。\\nスレイヴソードはどこかへと飛び立っていった。"},
       false},
      {grudge,
       {"次郎の寿命が尽きた。",
        "次郎はルサンチマンの剣に取り込まれ、消滅した。\\nルサンチマンの剣はどこかへと飛び立っていった。"},
       false},
      {plain, {"三郎の寿命が尽きた。", "三郎は継承石になり、寺院へ飛び立っていった。"}, true},
  };
  // The windows come in party order, the order of collection. The second Step checks that an open
  // window holds the next entry back; only after the Clear can the following pass show it.
  for (const Expect& e : expected) {
    ASSERT_TRUE(Stack().Empty());
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(TopPages(), e.pages);
    EXPECT_FALSE(InList(party_.party, e.who));
    EXPECT_EQ(InList(party_.stones, e.who), e.stone);
    EXPECT_EQ(InList(party_.departed, e.who), !e.stone);
    EXPECT_EQ(Step(), 0) << "the window runs; nothing else is shown meanwhile";
    Stack().Clear();
  }
  // The second entries name members who have already left the party. The queue must be drained by
  // the end of this one step, without a window, and the step must return 0 although the party is
  // now empty.
  EXPECT_EQ(Step(), 0);
  EXPECT_TRUE(Stack().Empty()) << "the entries collected twice are skipped";
  // Two in each list also shows that no member was filed twice.
  EXPECT_EQ(party_.departed.size(), 2u);
  EXPECT_EQ(party_.stones.size(), 2u);
  EXPECT_TRUE(party_.party.empty());
  EXPECT_TRUE(field.expiredMembers.empty());
}

// Calls ShowLifespanEnd directly for a character in the reserve. Both pages are still shown, but
// neither list gains the character, even though its sword would otherwise send it to the departed.
TEST_F(FieldDeathsTest, AMemberNoLongerInThePartyIsNotListedAgain) {
  Character* outsider = new Character();
  outsider->SetString(attr::kName, "外");
  Arm(outsider, "スレイヴソード");
  party_.reserve.push_back(outsider);
  field.ShowLifespanEnd(outsider);
  EXPECT_TRUE(party_.departed.empty()) << "only what left the party goes to the lost list";
  EXPECT_TRUE(party_.stones.empty());
  EXPECT_EQ(TopPages().size(), 2u);
  EXPECT_TRUE(InList(party_.reserve, outsider));
}

}  // namespace
