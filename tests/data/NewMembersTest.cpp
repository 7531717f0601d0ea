/*
 * Checks how new party members get their names, from the built-in tables themselves to the ranges
 * a draw may fall in. New members are named by sex, growth and rank, inherited ones by growth and
 * the BB attribute. The shared generator is pinned to one raw value for the exact cases and seeded
 * for the run that creates forty members. A name is also compared with those already in the
 * manager, so tests that expect an exact entry depend on who is in it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/RandomGenerator.h"
#include "data/CharacterServices.h"
#include "data/PartyManager.h"
#include "platform/Text.h"
#include "tests/support/TestSupport.h"

namespace {

using member_names::kFamily;
using member_names::kFamilyCount;
using member_names::kFemale;
using member_names::kGivenCount;
using member_names::kMale;

class NewMembersTest : public ::testing::Test {
 protected:
  // The generator is shared by the whole process, so a value pinned in one test must not reach
  // another.
  void SetUp() override { characters::Random().fixedValue = -1; }
  void TearDown() override { characters::Random().fixedValue = -1; }
  testsupport::ScopedQuietDiagnostics quiet_;

  // Growth rates summing to sum (all on the first rate), a rank and a sex.
  static void Shape(Character& c, std::int32_t sum, const std::string& rank, const std::string& sex) {
    // Zeroing all the rates first makes the sum exactly the value passed in.
    for (const char* key : characters::kGrowthRateKeys) c.SetInt(key, 0);
    c.SetInt(characters::kGrowthRateKeys[0], sum);
    c.SetString("現在のランク", rank);
    c.SetString("性別", sex);
  }

  PartyManager pm;
};

TEST_F(NewMembersTest, NameTablesAreFullDistinctAndClosedByAnEmptyEntry) {
  struct Table {
    const char* what;
    const char* const* names;
    std::size_t count;
  };
  for (const Table& t : {Table{"family", kFamily, kFamilyCount}, Table{"male", kMale, kGivenCount},
                         Table{"female", kFemale, kGivenCount}}) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < t.count; ++i) {
      ASSERT_NE(t.names[i], nullptr) << t.what << " " << i;
      const std::string name = t.names[i];
      EXPECT_FALSE(name.empty()) << t.what << " " << i;
      // The names are stored as CP932 bytes, and one cut inside a two-byte character would not
      // convert.
      EXPECT_TRUE(platform::Cp932ToUtf8(name).has_value()) << t.what << " " << i;
      EXPECT_TRUE(seen.insert(name).second) << t.what << " " << i << " repeats an earlier name";
    }
    // The count leaves out the closing empty entry, so reading at index count is still inside the
    // array.
    EXPECT_STREQ(t.names[t.count], "") << t.what;
  }
}

TEST_F(NewMembersTest, NewMemberNamesFollowSexCoinAndPotential) {
  struct Case {
    std::int32_t fixed;  // every raw draw
    std::int32_t growth;
    const char* rank;
    const char* sex;
    std::size_t family;
    std::size_t given;
  };
  // fixed 0: family n = 5, index 0; coin 0 -> the lower bound of the coin-0 row.
  // fixed 1: family n = 10, index 1; coin 1 -> lo + 1 % (hi - lo).
  const Case cases[] = {
      {0, 0, "見習い", "男", 0, 1},     {0, 40, "見習い", "男", 0, 1},   {0, 51, "見習い", "女", 0, 11},
      {0, 20, "真", "男", 0, 11},       {0, 24, "（なし）", "男", 0, 1}, {0, 45, "（なし）", "女", 0, 11},
      {0, 30, "大", "男", 0, 1},        {0, 20, "超", "女", 0, 1},       {0, 21, "超", "女", 0, 11},
      {1, 30, "見習い", "男", 1, 2},    {1, 31, "見習い", "男", 1, 22},  {1, 31, "見習い", "女", 1, 12},
      {1, 60, "見習い", "男", 1, 22},   {1, 60, "見習い", "女", 1, 22},  {1, 10, "見習い", "女", 1, 2},
      {1, 40, "見習い", "無性", 1, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fixed " << c.fixed << " growth " << c.growth << " rank " << c.rank);
    // A new manager for each case, so no name given earlier can force a retry and change the
    // result.
    PartyManager m;
    Character member;
    Shape(member, c.growth, c.rank, c.sex);
    characters::Random().fixedValue = c.fixed;
    // Example for growth 31, rank 見習い and a raw draw of 1: the coin is 1 and the range starts at
    // 21 for 男, giving 21 + 1 = 22. For 女 it starts at 11 and gives 12. At growth 30 the male
    // range starts at 1 and gives 2.
    m.RollNewMemberNames(&member);
    EXPECT_EQ(member.GetString("苗字"), kFamily[c.family]);
    // Any sex other than 男 reads the female table, as the 無性 case shows.
    const char* const* table = std::string(c.sex) == "男" ? kMale : kFemale;
    EXPECT_EQ(member.GetString("名前"), table[c.given]);
  }
}

TEST_F(NewMembersTest, RetriesAreBoundedAndKeepTheLastDrawnName) {
  auto* taken = new Character();
  // This is exactly the name that a draw of 0 gives in the first case above, so the new member
  // collides with it on each try.
  taken->SetString("苗字", kFamily[0]);
  taken->SetString("名前", kMale[1]);
  pm.stones.push_back(taken);  // stones are searched too
  Character member;
  Shape(member, 0, "見習い", "男");
  characters::Random().fixedValue = 0;  // every retry draws the same name again
  pm.RollNewMemberNames(&member);
  // Once the tries run out the duplicate is accepted. Without a limit this call would never
  // return.
  EXPECT_EQ(member.GetString("苗字"), kFamily[0]);
  EXPECT_EQ(member.GetString("名前"), kMale[1]);
}

TEST_F(NewMembersTest, NewGameMembersHaveUniqueNamesAndNoLinksUntilRelinked) {
  // A fixed seed makes the run repeatable, and the new generator also replaces any pinned value.
  characters::Random() = RandomGenerator(12345u);
  std::set<std::string> families, givens;
  for (int i = 0; i < 40; ++i) {
    Character* c = i % 2 ? pm.CreatePartyMember(nullptr) : pm.CreateReserveMember(nullptr);
    EXPECT_EQ(c->previous, nullptr);
    EXPECT_EQ(c->next, nullptr);
    EXPECT_TRUE(families.insert(c->GetString("苗字")).second) << i;
    EXPECT_TRUE(givens.insert(c->GetString("名前")).second) << i;
    EXPECT_EQ(c->GetString("状態"), "正常") << "generated before it was named";
  }
  EXPECT_EQ(pm.party.size(), 20u);
  EXPECT_EQ(pm.reserve.size(), 20u);
  // Creating members does not link them, so this call is needed before the party can be walked.
  pm.RelinkParty();
  EXPECT_EQ(pm.party[0]->next, pm.party[1]);
}

// The raw draw is taken modulo a range. Growth up to 50 gives 10 family names, so draw 49 lands on
// 9; at 51 the range is 350 and 49 stays 49; above 400 it is 380. The BB value sets the range of
// the given name: with 0 it is 20, so draw 19 gives 19 and 20 gives 0. The values 7 and -1 lead to
// the same entry.
TEST_F(NewMembersTest, InheritedNamesDrawFromRangesOfGrowthAndBonusLevel) {
  struct Case {
    std::int32_t growth;
    std::int32_t bb;
    std::int32_t fixed;
    std::size_t family;
    std::size_t given;
  };
  const Case cases[] = {
      {40, 0, 9, 9, 9},         {40, 0, 10, 0, 10},     {50, 1, 49, 9, 19},     {51, 1, 49, 49, 19},
      {400, 2, 349, 349, 49},   {400, 3, 350, 0, 30},   {401, 4, 379, 379, 49}, {401, 5, 380, 0, 100},
      {1000, 6, 169, 169, 169}, {1000, 6, 170, 170, 0}, {0, 7, 179, 9, 179},    {0, -1, 179, 9, 179},
      {0, 0, 19, 9, 19},        {0, 0, 20, 0, 0},
  };
  Character stone;
  // The stone has a family name of its own, yet the cases expect the drawn one.
  stone.SetString("苗字", "石田");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "growth " << c.growth << " BB " << c.bb << " fixed " << c.fixed);
    Character member;
    Shape(member, c.growth, "真", "女");  // the rank plays no part here
    member.SetInt("BB", c.bb);
    characters::Random().fixedValue = c.fixed;
    pm.RollInheritedMemberNames(&stone, &member);
    EXPECT_EQ(member.GetString("苗字"), kFamily[c.family]);
    EXPECT_EQ(member.GetString("名前"), kFemale[c.given]);
  }
  // Rates of a hand-edited save whose sum leaves the 32-bit range still count as a large sum.
  Character member;
  Shape(member, INT32_MAX, "真", "女");
  // Two rates of INT32_MAX add up to 4294967294. In 32 bits that would wrap to -2, fall into the
  // lowest range and give 379 % 10 = 9 instead of 379.
  member.SetInt(characters::kGrowthRateKeys[1], INT32_MAX);
  member.SetInt("BB", 0);
  characters::Random().fixedValue = 379;
  pm.RollInheritedMemberNames(&stone, &member);
  EXPECT_EQ(member.GetString("苗字"), kFamily[379]);
}

}  // namespace
