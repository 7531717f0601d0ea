// What the battles read from the sample data set: a monster for every key an encounter of any
// world and storey draws, monsters the battle can show and run (a picture, a unique name,
// actions it knows), the items of the battle's item lists with the use their list shows, and
// a ray record with a look and a sound for every beam skill.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/Archive.h"
#include "battle/FightScene.h"
#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "data/MonsterTable.h"
#include "data/RecordTable.h"
#include "data/SkillTable.h"
#include "media/AtlasFile.h"
#include "platform/Files.h"
#include "tests/support/SampleDataTest.h"

namespace {

const std::string kDataDir = testsupport::SampleDataDir();

class SampleBattleDataTest : public testsupport::SampleDataTest {
 protected:
  void SetUp() override {
    SampleDataTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(gs->monsters, nullptr);
    ASSERT_NE(gs->skills, nullptr);
    ASSERT_NE(gs->items, nullptr);
    ASSERT_NE(gs->settings, nullptr);
  }
};

TEST_F(SampleBattleDataTest, EveryEncounterOfEveryWorldAndStoreyFindsItsMonsters) {
  // Storeys 1 to 40 are the five groups, 41 on the deepest range; a missing key would leave
  // its slot of the encounter empty.
  std::set<std::int32_t> drawn;
  std::string missing;
  for (int world = 1; world <= 13; ++world) {
    for (int storey = 1; storey <= 48; ++storey) {
      std::int32_t lo = 0, hi = 0;
      ASSERT_TRUE(FightScene::EncounterKeyRange(world, storey, &lo, &hi)) << world;
      for (std::int32_t key = lo; key <= hi; ++key) {
        if (drawn.insert(key).second && !gs->monsters->Find(key))
          missing += " " + std::to_string(key) + " (world " + std::to_string(world) + ")";
      }
    }
  }
  EXPECT_EQ(missing, "") << "keys an encounter draws that the monster table lacks";
  EXPECT_EQ(drawn.size(), 117u) << "the worlds draw keys 1 to 117";
}

TEST_F(SampleBattleDataTest, EveryMonsterHasAPictureAUniqueNameAndActionsTheBattleKnows) {
  auto bytes = platform::ReadWholeFile(kDataDir + "/qarn.utx");
  ASSERT_TRUE(bytes);
  AtlasFile pictures;
  ASSERT_TRUE(pictures.Parse(std::move(*bytes), "qarn.utx"));
  // The actions the battle runs without a skill record of their name.
  const std::set<int> builtIn = {1, 2, 5, 18, 19, 24, 25, 27, 32, 44, 63, 65, 70, 71};
  std::set<std::string> names;
  for (const auto& [id, monster] : gs->monsters->monsters) {
    const std::string name = monster->GetString("名前");
    EXPECT_FALSE(name.empty()) << id;
    EXPECT_TRUE(names.insert(name).second) << id << ": a second monster of its name";
    EXPECT_EQ(name.find(','), std::string::npos) << id;
    EXPECT_TRUE(pictures.HasSprite(name + ".png")) << id << ": no picture";
    EXPECT_GE(monster->GetInt("素早さ"), 1) << id;
    EXPECT_GT(monster->GetInt("HP"), 0) << id;
    // An absent action reads 0, and 0 is drawn like any other: each of the five must be set.
    for (int slot = 1; slot <= 5; ++slot) {
      const int code = monster->GetInt("攻撃方法" + std::to_string(slot));
      ASSERT_GE(code, 1) << id << " action " << slot;
      ASSERT_LE(code, 73) << id << " action " << slot;
      if (builtIn.count(code)) continue;
      const char* action = FightScene::EnemyActionName(code);
      ASSERT_NE(action, nullptr) << id << " code " << code;
      EXPECT_NE(gs->skills->Find(action), nullptr) << id << " code " << code << ": no skill record";
    }
  }
}

TEST_F(SampleBattleDataTest, TheBattleItemsOfTheSampleUseWhatTheirListShows) {
  // The item's list decides the presentation (1 a heal, 8 a thrown spoiled food, 2 an MP
  // refill); its use block must do what that presentation shows.
  struct Case {
    const char* name;
    int effectClass;
    StatBlock::Field stat;
    int sign;
  };
  const Case cases[] = {
      {"おにぎり", 1, StatBlock::kHp, 1},           {"まんぷく亭ラーメン", 1, StatBlock::kHp, 1},
      {"スパイス堂カレー", 1, StatBlock::kHp, 1},   {"腐った肉", 8, StatBlock::kHp, -1},
      {"ゴンベエのカレー", 8, StatBlock::kHp, -1},  {"シュワッとサイダー", 2, StatBlock::kMp, 1},
      {"ピリッとジンジャー", 2, StatBlock::kMp, 1}, {"週刊ダンジョン", 2, StatBlock::kMp, 1},
      {"月刊ぼうけん", 2, StatBlock::kMp, 1},       {"モンスター通信", 2, StatBlock::kMp, 1},
      {"勇者ジャーナル", 2, StatBlock::kMp, 1},     {"宝箱マガジン", 2, StatBlock::kMp, 1},
  };
  for (const Case& c : cases) {
    const ItemDefinition* item = gs->items->Find(c.name);
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ(item->category, "雑貨") << c.name;
    EXPECT_EQ(FightScene::GetItemEffectClass(c.name, nullptr), c.effectClass) << c.name;
    EXPECT_GT(c.sign * item->useBlock[c.stat], 0) << c.name;
    EXPECT_EQ(item->useBlock[StatBlock::kUses], 1) << c.name;
  }
}

TEST_F(SampleBattleDataTest, EveryBeamSkillHasARayRecordWithALookAndASound) {
  for (const char* height : {"", "空中"}) {
    for (const char* colour :
         {"怪光線白", "怪光線青", "怪光線黄", "怪光線赤", "怪光線紫", "怪光線七色", "シメツケチカンビーム"}) {
      const std::string name = std::string(height) + colour;
      AttributeRecord* ray = FightScene::FindEffectRecord(name);
      ASSERT_NE(ray, nullptr) << name;
      EXPECT_GT(ray->GetFloat("長さ"), 0) << name;
      EXPECT_GT(ray->GetFloat("周期"), 0) << name;
      const std::string hex = ray->GetString("色");
      EXPECT_EQ(hex.size(), 6u) << name;
      EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos) << name;
      EXPECT_FALSE(gs->soundNames.GetString(ray->GetString("効果音")).empty()) << name << ": an unlisted sound";
    }
  }
}

}  // namespace
