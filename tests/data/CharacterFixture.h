// The set-up the character tests share: a game system with an empty data set, a small item
// table, level-up and job-bonus tables loaded from text, the counters emptied, and every
// sound the rules play collected by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Archive.h"
#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/CharacterServices.h"
#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "data/LevelUpTable.h"
#include "data/RecordTable.h"
#include "tests/support/TestSupport.h"

namespace chartest {

// The static inside an inline function is one list for the whole test program, however many test
// files include this header. SetUp empties it, so a test sees only the sounds it caused.
inline std::vector<std::string>& Sounds() {
  static std::vector<std::string> sounds;
  return sounds;
}

// SetUp loads this table for every test built on the fixture, so changing a number here shifts
// expected results in several test files.
inline const char* kItems =
    "<ROOT>"
    "<アイテム 名前=\"銅の剣\" カテゴリ=\"武器\" 装備可能職業=\"戦侍\" 売却価格=\"5000\">"
    "<属性 攻撃力=\"10\" クリティカル率=\"5\" 素早さ=\"3\" 魔力=\"2\"/></アイテム>"
    "<アイテム 名前=\"呪いの剣\" カテゴリ=\"武器\" 特徴=\"呪\" 売却価格=\"100\"><属性 攻撃力=\"-30\"/></アイテム>"
    "<アイテム 名前=\"革の鎧\" カテゴリ=\"鎧\" 売却価格=\"60000\"><属性 防御力=\"8\" 回避率=\"2\">"
    "<軽減率 火=\"25\"/><無効化率 氷=\"40\"/></属性></アイテム>"
    "<アイテム 名前=\"呪いの盾\" カテゴリ=\"盾\" 特徴=\"呪われた\"><属性 防御力=\"-5\"/></アイテム>"
    "<アイテム 名前=\"メビウスの輪\" カテゴリ=\"アクセサリ\"/>"
    "<アイテム 名前=\"生命の剣\" カテゴリ=\"武器\"/>"
    "<アイテム 名前=\"魔力の剣\" カテゴリ=\"武器\"/>"
    "<アイテム 名前=\"スレイヴソード\" カテゴリ=\"武器\"/>"
    "<アイテム 名前=\"ルドラの剣\" カテゴリ=\"武器\"/>"
    "<アイテム 名前=\"HP指輪\" カテゴリ=\"アクセサリ\" 追加=\"HP回復2ダ\"/>"
    "<アイテム 名前=\"HP盾\" カテゴリ=\"盾\" 追加=\"HP回復10ダ\"/>"
    "<アイテム 名前=\"MP指輪\" カテゴリ=\"アクセサリ\" 追加=\"MP回復50ダ\"/>"
    "<アイテム 名前=\"薬草\" カテゴリ=\"雑貨\" ゴールド=\"7\" LIM=\"3\"><効果 HP=\"30\" 使用回数=\"3\"/></アイテム>"
    "<アイテム 名前=\"魔法の水\" カテゴリ=\"雑貨\"><効果 HP=\"20\" MP=\"20\"/></アイテム>"
    "<アイテム 名前=\"酢\" カテゴリ=\"雑貨\" ゴールド=\"5\" LIM=\"2\"/>"
    "<アイテム 名前=\"毒消し\" カテゴリ=\"雑貨\" ゴールド=\"5\" LIM=\"2\"/>"
    "<アイテム 名前=\"電気ショック装置\" カテゴリ=\"雑貨\" ゴールド=\"5\" LIM=\"2\"/>"
    "<アイテム 名前=\"生命の滴\" カテゴリ=\"雑貨\" ゴールド=\"5\" LIM=\"2\"/>"
    "<アイテム 名前=\"蜂の子\" カテゴリ=\"雑貨\"><効果 攻撃力=\"2\" 防御力=\"3\" 素早さ=\"4\" MAXHP=\"5\"/></アイテム>"
    "<アイテム 名前=\"猿の脳みそ\" カテゴリ=\"雑貨\"/>"
    "<アイテム 名前=\"毒薬\" カテゴリ=\"雑貨\"><効果 HP=\"-50\" MP=\"10\" 精神レベル=\"-5\" "
    "寿命=\"-100000\"/></アイテム>"
    "<アイテム 名前=\"壊れ物\" カテゴリ=\"雑貨\"><効果 使用回数=\"0\"/></アイテム>"
    "<アイテム 名前=\"運試し\" カテゴリ=\"雑貨\"><効果 使用回数=\"-1\" 壊れる確率=\"30\"/></アイテム>"
    "<アイテム 名前=\"高級品\" カテゴリ=\"アクセサリ\" 売却価格=\"995000\"/>"
    "</ROOT>";

// Rebuilds the global game state around each test. A derived fixture that replaces parts of `gs`
// has to call this SetUp first and this TearDown last.
class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ScopedQuietDiagnostics quiet;
    // Both singletons are dropped first, so nothing survives from an earlier test. The tables are
    // filled only after Initialize has run on the new instance.
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
    gs = GameSystem::Instance();
    gs->Initialize(nullptr);
    gs->items->LoadText(kItems, "items.xml");
    // 短い lists just two EXP steps where the others have five or six, which gives tests a job whose
    // table ends early.
    gs->levelUp->LoadText(
        "<ROOT><戦士 EXP=\"10,20,30,40,50\"/><無職 EXP=\"10,20,30,40,50\"/>"
        "<NPC EXP=\"100,200,300,400,500,600\"/><短い EXP=\"10,20\"/></ROOT>",
        "levelup.xml");
    gs->jobBonus->LoadText("<ROOT><戦士 力の成長率=\"3\" 最大HPの成長率=\"2\"/></ROOT>", "bonus.xml");
    characters::ResetBuiltInCounters();
    characters::SetGameCounters(nullptr);
    Sounds().clear();
    // The lambda captures nothing and writes to the static list, so it does not depend on the
    // lifetime of the fixture object.
    characters::SetSoundPlayer([](const std::string& name) { Sounds().push_back(name); });
  }
  void TearDown() override {
    characters::SetSoundPlayer(nullptr);
    characters::ResetBuiltInCounters();
    testsupport::ScopedQuietDiagnostics quiet;
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
  }

  RandomGenerator& Rng() { return *gs->random; }
  // The value holds until the next Fix, so repeated calls in one test see the same draw. It lives
  // in this game system's generator and is gone with it after the test.
  void Fix(int value) { Rng().fixedValue = value; }
  const ItemDefinition* Def(const std::string& name) { return gs->items->Find(name); }
  static std::int32_t Counter(const std::string& key) { return characters::Counters().GetCounter(key); }

  // A new appraised item of that name in c's inventory.
  static InventoryItem* Give(Character& c, const std::string& itemName) {
    // Neither this helper nor Wear deletes the item once AddItem has it; the returned pointer is
    // for inspecting or equipping it.
    auto* item = new InventoryItem();
    item->Initialize(itemName, 1);
    c.AddItem(item);
    return item;
  }
  // Gives and equips; the equip result must be 0.
  InventoryItem* Wear(Character& c, const std::string& itemName) {
    InventoryItem* item = Give(c, itemName);
    EXPECT_EQ(c.EquipItem(item, Def(itemName)), 0) << itemName;
    return item;
  }
  // A character with the four slots and HP/MP set.
  static void Stats(Character& c, int hp, int maxHp, int mp = 0, int maxMp = 0) {
    // The slots are written as empty text so that their keys exist. HP and MP are stored as given,
    // without being held to their maxima.
    for (const char* slot : characters::kSlots) c.SetString(slot, "");
    c.SetInt(attr::kHp, hp);
    c.SetInt(attr::kMaxHp, maxHp);
    c.SetInt(attr::kMp, mp);
    c.SetInt(attr::kMaxMp, maxMp);
  }

  // As a member it exists before SetUp and outlasts TearDown, so files written here remain while
  // the game system is alive.
  testsupport::ScratchFolder folder{true};
  GameSystem* gs = nullptr;
};

}  // namespace chartest
