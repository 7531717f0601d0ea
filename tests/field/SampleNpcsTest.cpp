// The sample data set's NPC list: the companion and the special characters the floor bosses of
// worlds 4 to 12 ask for. Each joins by its guid and is then found by the full name the
// dungeon asks for, carrying everything a generated character carries.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/Archive.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/DungeonScene.h"
#include "platform/Files.h"
#include "tests/support/SampleDataTest.h"

namespace {

constexpr const char* kCompanionGuid = "84218ad1-6219-493c-9978-a639a7a2ad08";

class SampleNpcsTest : public testsupport::SampleDataTest {
 protected:
  void SetUp() override {
    SampleDataTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(gs->party, nullptr);
  }
};

TEST_F(SampleNpcsTest, EachSpecialCharacterJoinsByGuidUnderTheFullNameTheDungeonAsksFor) {
  PartyManager* party = gs->party;
  Character* companion = party->FindNpcByGuid(kCompanionGuid);
  ASSERT_NE(companion, nullptr);
  std::set<std::string> guids;
  for (Character* npc : party->npcs) {
    EXPECT_TRUE(guids.insert(npc->GetString("guid")).second) << npc->GetString("名前") << ": a guid used twice";
  }

  const char* const kNames[] = {"スキニッツ",
                                "ラスカ",
                                "ヴァニア",
                                "パトライ",
                                DungeonScene::kRequiredNameA,
                                DungeonScene::kRequiredNameB,
                                DungeonScene::kRequiredNameC};
  for (const char* name : kNames) {
    Character* npc = nullptr;
    for (Character* c : party->npcs)
      if (c->GetString("苗字") + c->GetString("名前") == name) npc = c;
    ASSERT_NE(npc, nullptr) << name;
    // A character that joins must hold what a generated one holds: the companion's keys.
    for (const auto& [key, value] : companion->attributes)
      EXPECT_NE(npc->FindString(key), nullptr) << name << " lacks " << key;
    EXPECT_EQ(npc->GetString("状態"), "正常") << name;
    EXPECT_GT(npc->GetInt("HP"), 0) << name;

    EXPECT_EQ(party->FindMemberByFullName(name), nullptr) << name << " is not in the party before it joins";
    party->AddFromNpcList(npc->GetString("guid"));
    const Character* member = party->FindMemberByFullName(name);
    ASSERT_NE(member, nullptr) << name;
    EXPECT_NE(member, npc) << name << ": the party holds a copy, the list keeps its own";
  }
  EXPECT_EQ(party->party.size(), std::size(kNames));
}

}  // namespace
