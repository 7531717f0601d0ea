/*
 * Checks how the game's central object finds its data files, fills its tables and gives them up
 * again. env.xml maps keys to file names: the name lists load when the object is created, the
 * larger tables wait for Initialize, and ReloadSettings reads one table again later. Test files
 * must therefore be written before the first call to Instance. The object and the archive are
 * process-wide, so the fixture destroys both around each test. The last test leaves the scratch
 * folder and loads the sample data set made by the build, checking that names in one table exist
 * in another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/Archive.h"
#include "app/RandomGenerator.h"
#include "data/AttributeRecord.h"
#include "data/DropTable.h"
#include "data/DungeonTable.h"
#include "data/GameData.h"
#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "data/LevelUpTable.h"
#include "data/MonsterTable.h"
#include "data/RecordTable.h"
#include "data/SkillTable.h"
#include "data/StageNumberTable.h"
#include "data/TownTable.h"
#include "data/TreasureTable.h"
#include "platform/Files.h"
#include "tests/support/TestSupport.h"

namespace {

class GameSystemTest : public ::testing::Test {
 protected:
  // Destroying both first makes the next Instance call build a new object that reads this test's
  // env.xml, even if earlier code in the process left one behind.
  void SetUp() override {
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
  }
  void TearDown() override {
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
  }
  testsupport::ScopedQuietDiagnostics quiet_;
  // Holds the data files a test writes. The tables ask for them by bare file name.
  testsupport::ScratchFolder folder{true};
};

// Only the item key is named, and its file is absent. Initialize still returns 0 and creates the
// tables, so callers can query them without checking whether a file was found.
TEST_F(GameSystemTest, EnvWithoutKeysStartsWithEmptyTables) {
  folder.Write("env.xml", "<ROOT><環境><アイテム ファイル名=\"item.xml\"/></環境></ROOT>");
  GameSystem* gs = GameSystem::Instance();
  EXPECT_EQ(GameSystem::Instance(), gs);
  EXPECT_EQ(gs->skills, nullptr) << "tables wait for Initialize";
  EXPECT_EQ(gs->Initialize(nullptr), 0);
  ASSERT_NE(gs->items, nullptr);
  EXPECT_TRUE(gs->items->definitions.empty()) << "item.xml does not exist";
  EXPECT_TRUE(gs->skills->definitions.empty());
  EXPECT_EQ(gs->dungeons->GetEntry(0), nullptr);
  // GetFloor gives a usable floor even when no treasure data was read; it is the lookup by name
  // that returns null.
  EXPECT_EQ(gs->treasure->GetFloor(0)->FindItems("赤"), nullptr);
  // -1 is the answer for a job or level without a row.
  EXPECT_EQ(gs->levelUp->GetRequiredExp("無職", 1), -1);
  // The first argument is the default, returned when the record or attribute is missing.
  EXPECT_EQ(gs->settings->GetIntOr(200, "招き猫", "速度"), 200);
  EXPECT_EQ(gs->demonKingDrops->GetList("アークビー"), nullptr);
  EXPECT_TRUE(gs->mmp->attributes.empty());
  EXPECT_TRUE(gs->stageNumbers->stages.empty());
  EXPECT_EQ(gs->towns->Find("町"), nullptr);
  EXPECT_EQ(gs->monsters->Find(1), nullptr);
  ASSERT_NE(gs->random, nullptr);
  ASSERT_NE(gs->gameData, nullptr);
  EXPECT_EQ(gs->gameData->name, "ゲームデータ");
  EXPECT_TRUE(gs->gameData->attributes.empty());
  EXPECT_EQ(gs->env.FindString("設定") != nullptr, true) << "asking for a key inserts the empty name";
  EXPECT_EQ(gs->soundNames.GetString("決定"), "");
}

// Without env.xml the object still starts, and both the lists and the tables are empty.
TEST_F(GameSystemTest, NoEnvFileAtAll) {
  GameSystem* gs = GameSystem::Instance();
  gs->Initialize(nullptr);
  EXPECT_TRUE(gs->items->definitions.empty());
  EXPECT_TRUE(gs->systemMessages.attributes.empty());
}

// Covers one file of each shape: name lists, settings, two text formats, level rows and item
// lists, followed by a second Initialize and two reloads.
TEST_F(GameSystemTest, LoadsNamedFilesAndReloadsSettings) {
  folder.Write(
      "env.xml",
      "<ROOT><環境><効果音 ファイル名=\"se.xml\"/><設定 ファイル名=\"setting.xml\"/>"
      "<MMP ファイル名=\"mmp.txt\"/><ステージ番号 ファイル名=\"stage.txt\"/><レベルアップ ファイル名=\"lv.xml\"/>"
      "<魔王の落とすアイテム ファイル名=\"drop.xml\"/></環境></ROOT>");
  folder.Write("se.xml", "<ROOT><効果音><決定 ファイル名=\"decide.wav\"/></効果音></ROOT>");
  folder.Write("setting.xml", "<ROOT><招き猫 速度=\"150\"/></ROOT>");
  // The number before the dot becomes the key and the rest its value, so key 2 reads 4321.
  folder.Write("mmp.txt", "1.1234\r\n2.4321\r\n");
  // The part before the dot is the stage number, and the comma list after it is that stage's
  // values: stage 1 gets 1 and 2.
  folder.Write("stage.txt", "1.1,1,2\r\n");
  folder.Write("lv.xml", "<ROOT><無職 EXP=\"10,20\"/></ROOT>");
  folder.Write("drop.xml", "<ROOT><魔王><アークビー アイテム=\"剣\"/></魔王></ROOT>");
  GameSystem* gs = GameSystem::Instance();
  EXPECT_EQ(gs->soundNames.attributes.at("決定"), "decide.wav") << "the lists load with the object";
  gs->Initialize(nullptr);
  EXPECT_EQ(gs->mmp->attributes.at("2"), "4321");
  EXPECT_EQ(*gs->stageNumbers->Find(1), (std::vector<std::int32_t>{1, 2}));
  // Levels count from 1, so level 2 takes the second entry of "10,20".
  EXPECT_EQ(gs->levelUp->GetRequiredExp("無職", 2), 20);
  gs->Initialize(nullptr);
  // A second start-up reads every file into empty tables: nothing is collected twice.
  ASSERT_NE(gs->demonKingDrops->GetList("アークビー"), nullptr);
  EXPECT_EQ(*gs->demonKingDrops->GetList("アークビー"), std::vector<std::string>{"剣"});
  EXPECT_EQ(*gs->stageNumbers->Find(1), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(gs->mmp->attributes.size(), 2u);

  // Both the table pointer and a record pointer are kept across the reload, to show which of them
  // still leads to current data.
  RecordTable* settings = gs->settings.get();
  AttributeRecord* before = settings->Find("招き猫");
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(settings->GetIntOr(200, "招き猫", "速度"), 150);
  folder.Write("setting.xml", "<ROOT><招き猫 速度=\"90\"/><トラップ吹き出し x=\"100\"/></ROOT>");
  gs->ReloadSettings();
  EXPECT_EQ(gs->settings.get(), settings) << "the table object stays";
  EXPECT_EQ(gs->settings->GetIntOr(200, "招き猫", "速度"), 90);
  EXPECT_EQ(gs->settings->GetIntOr(112, "トラップ吹き出し", "x"), 100);
  // A record fetched before the reload stays readable and keeps its old 150. Code that wants the
  // new 90 has to look the record up again.
  EXPECT_EQ(before->attributes.at("速度"), "150");
  // A reload replaces the contents and does not merge them: with an empty root the old 90 is gone
  // and the default 200 comes back.
  folder.Write("setting.xml", "<ROOT/>");
  gs->ReloadSettings();
  EXPECT_EQ(gs->settings->GetIntOr(200, "招き猫", "速度"), 200);
}

TEST_F(GameSystemTest, ValuesFlagsAndTeardown) {
  GameSystem* gs = GameSystem::Instance();
  // A missing value gives null here, unlike the env lookup, which adds the key it was asked for.
  EXPECT_EQ(gs->GetValue("event"), nullptr);
  EXPECT_TRUE(gs->values.empty()) << "GetValue inserts nothing";
  gs->SetValue("event", "dream.lua;main");
  // Setting the same name twice replaces the first text.
  gs->SetValue("event", "065.lua;main");
  ASSERT_NE(gs->GetValue("event"), nullptr);
  EXPECT_EQ(*gs->GetValue("event"), "065.lua;main");
  for (int i = 0; i < 256; ++i) ASSERT_EQ(gs->flags[i], 0) << i;
  gs->flags[51] = 1;
  EXPECT_EQ(GameSystem::Instance()->flags[51], 1);
  gs->Initialize(nullptr);
  // Shutdown frees the tables but keeps the object, so gs is still usable and a second call does
  // no harm.
  gs->Shutdown();
  EXPECT_EQ(gs->items, nullptr);
  EXPECT_EQ(gs->random, nullptr);
  gs->Shutdown();
  // From here gs dangles, which is why the last check fetches the instance again.
  GameSystem::DestroyInstance();
  GameSystem::DestroyInstance();
  EXPECT_EQ(GameSystem::Instance()->flags[51], 0) << "a new object starts cleared";
}

// The sample data set the build makes: every table env.xml names is filled.
TEST_F(GameSystemTest, SampleDataSetFillsEveryTable) {
  // The build folder comes from the environment. The assertion stops the test before a null
  // pointer could reach the std::string constructor.
  const char* binary = std::getenv("QARN_BINARY_DIR");
  ASSERT_NE(binary, nullptr);
  const std::string dir = std::string(binary) + "/sample-data";
  ASSERT_TRUE(std::filesystem::exists(dir + "/qarn.dat")) << dir;
  // Has to come before Instance, because env.xml and the name lists are looked up as soon as the
  // object is created.
  ASSERT_TRUE(platform::SetWorkingFolder(dir));
  GameSystem* gs = GameSystem::Instance();
  gs->Initialize(nullptr);
  // A loose file named like a table in the sample folder would hide the archive's copy.
  EXPECT_FALSE(std::filesystem::exists(dir + "/env.xml"));

  static const char* const kKeys[] = {"効果音",
                                      "bgm",
                                      "システムメッセージ",
                                      "ゲームメッセージ",
                                      "特技説明",
                                      "特技",
                                      "MMP",
                                      "ステージ番号",
                                      "魔王の落とすアイテム",
                                      "コンプリートボーナス",
                                      "ダンジョンデータ",
                                      "宝箱データ",
                                      "キャラクター画像データ",
                                      "レベルアップ",
                                      "職業ボーナスデータ",
                                      "設定",
                                      "継承石アイテム化",
                                      "町データ",
                                      "モンスターデータ",
                                      "アイテム",
                                      "npc"};
  // A key missing from env.xml reads as an empty name, so this one check catches both a missing
  // key and an empty file name.
  for (const char* key : kKeys) EXPECT_FALSE(gs->env.GetString(key).empty()) << key;

  EXPECT_FALSE(gs->systemMessages.GetString("宝箱取得").empty());
  EXPECT_FALSE(gs->gameMessages.GetText("No118", "encounter").empty());
  EXPECT_FALSE(gs->skillDescriptions.GetString("シゲロ").empty());
  ASSERT_NE(gs->skills->Find("ボール投げ"), nullptr);
  EXPECT_EQ(gs->skills->Find("シゲロ")->damageCount, 8);
  EXPECT_GE(gs->mmp->attributes.size(), 30u);
  EXPECT_EQ(gs->stageNumbers->stages.size(), 13u);
  // Thirteen stages with ten worlds each.
  for (const auto& [key, worlds] : gs->stageNumbers->stages) EXPECT_EQ(worlds.size(), 10u) << key;
  EXPECT_EQ(gs->demonKingDrops->lists.size(), 28u);
  EXPECT_EQ(gs->completeBonus->lists.size(), 5u);
  // Every completion bonus key draws from a list of items the item table holds.
  for (const char* key : {"SAランク", "Bランク", "Cランク", "Dランク", "オール"}) {
    const std::vector<std::string>* list = gs->completeBonus->GetList(key);
    ASSERT_NE(list, nullptr) << key;
    EXPECT_FALSE(list->empty()) << key;
    for (const std::string& item : *list) EXPECT_NE(gs->items->Find(item), nullptr) << key << " " << item;
  }
  ASSERT_FALSE(gs->dungeons->entries.empty());
  EXPECT_FALSE(gs->dungeons->GetEntry(0)->GetMapFile().empty());
  EXPECT_FALSE(gs->dungeons->GetEntry(0)->starts.empty());
  EXPECT_EQ(gs->treasure->floors.size(), 13u);
  for (const char* key : {"赤", "赤当", "赤大当", "黄", "黄当", "黄大当", "青"}) {
    // Seven chest keys on thirteen floors: a floor without a list for one of them fails, as does a
    // list naming an item the item table lacks.
    for (int f = 0; f < 13; ++f) {
      const auto* list = gs->treasure->GetFloor(f)->FindItems(key);
      ASSERT_NE(list, nullptr) << key << " floor " << f;
      for (const std::string& item : *list) EXPECT_NE(gs->items->Find(item), nullptr) << item;
    }
  }
  // The row has to reach level 99, since a level past its end gives -1.
  EXPECT_NE(gs->levelUp->GetRequiredExp("無職", 99), -1);
  EXPECT_NE(gs->levelUp->GetRequiredExp("NPC", 1), -1);
  EXPECT_NE(gs->jobBonus->Find("無職"), nullptr);
  EXPECT_NE(gs->characterImages->Find("無職"), nullptr);
  for (const char* rec : {"戦闘A", "戦闘B", "剣で斬る", "スター群予告", "雷大", "招き猫"})
    EXPECT_NE(gs->settings->Find(rec), nullptr) << rec;
  EXPECT_NE(gs->stoneItems->Find("A"), nullptr);
  TownRecord* town = gs->towns->Find("町");
  ASSERT_NE(town, nullptr);
  EXPECT_FALSE(town->GetString("ファイル名").empty());
  bool door = false;
  // The points are keyed by packed position, so the door to dungeon floor 1 is found by scanning
  // them all rather than by lookup.
  for (const auto& [pos, entry] : town->passive) door |= entry->elementName == "ダンジョン" && entry->GetInt("面") == 1;
  EXPECT_TRUE(door);
  for (std::int32_t id = 1; id <= 9; ++id) EXPECT_NE(gs->monsters->Find(id), nullptr) << id;

  int cursed = 0, unappraised = 0;
  std::set<int> categories;
  for (const auto& [name, item] : gs->items->definitions) {
    // The mark test yields 0 or 1, so adding it up counts the cursed items.
    cursed += ContainsCurseMark(item->features);
    unappraised += !item->unappraisedName.empty();
    categories.insert(gs->items->GetCategoryIndex(name));
  }
  EXPECT_GE(cursed, 1);
  EXPECT_GE(unappraised, 1);
  // The set must match exactly. An item with an unknown category would add -1, and a category
  // without items would leave a gap.
  EXPECT_EQ(categories, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
  for (const auto& [id, monster] : gs->monsters->monsters) {
    for (int i = 1; i <= 5; ++i) {
      // Each monster has five numbered attack attributes, 攻撃方法1 to 攻撃方法5, and each must hold a
      // code from 1 to 73.
      const std::int32_t code = monster->PeekInt("攻撃方法" + std::to_string(i));
      EXPECT_TRUE(code >= 1 && code <= 73) << id << " " << i;
    }
  }
}

}  // namespace
