/*
 * Checks how item and skill definitions are read from XML text and looked up by name. One shared
 * item text feeds two tests, first for the fields of a definition and then for the category lists
 * built from the same load. The parser for equipment effect texts is tested alone, from a table of
 * inputs and results. Skills are loaded from a text of their own, which covers number lists, flags
 * and repeated names.
 */
#include <gtest/gtest.h>

#include "data/AttributeRecord.h"
#include "data/ItemTable.h"
#include "data/SkillTable.h"

namespace {

// Six items, among them a second A in another category, one nested inside another element and one
// whose category is unknown.
const char* const kItems =
    "<ROOT>"
    "<アイテム 名前=\"A\" カテゴリ=\"武器\" 価格=\"300\" 追加=\"火大ダ50\" 特徴=\"呪い\"><属性 攻撃力=\"12\" "
    "使用回数=\"3\">"
    "<軽減率 火=\"10\" 無=\"60\"/><無効化率 邪=\"25\"/></属性><鑑定 説明=\"一行目\"/><鑑定 説明=\"二行目\"/>"
    "<詳細 説明=\"詳しく\"/></アイテム>"
    "<アイテム 名前=\"B\" カテゴリ=\"武器\" 価格=\"100\" 不確定名=\"？剣\" 効果=\"全体\"/>"
    "<アイテム 名前=\"C\" カテゴリ=\"武器\" 価格=\"100\" 効果=\"全\"><効果 HP=\"30\" BEXP=\"-2\"/></アイテム>"
    "<アイテム 名前=\"A\" カテゴリ=\"鎧\" 価格=\"1\"/>"
    "<x><アイテム 名前=\"本\" カテゴリ=\"魔道書\" 売却価格=\"50\" ゴールド=\"7\" LIM=\"2\"/></x>"
    "<アイテム 名前=\"石\" カテゴリ=\"がらくた\"/>"
    "</ROOT>";

TEST(ItemTable, DefinitionsAndDefaults) {
  ItemTable t;
  t.LoadText(kItems, "item.xml");
  // Six elements give five definitions, as the second A is dropped.
  EXPECT_EQ(t.definitions.size(), 5u);
  const ItemDefinition* a = t.Find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->category, "武器") << "the first A wins";
  EXPECT_EQ(a->price, 300);
  EXPECT_EQ(a->equipBlock[StatBlock::kAttack], 12);
  EXPECT_EQ(a->equipBlock[StatBlock::kUses], 3);
  // The element rates lie in a row from the first index: 火 at offset 0 and 無 at 5, while 邪 sits at
  // 4 in the nullify row.
  EXPECT_EQ(a->equipBlock[StatBlock::kReductionFirst + 0], 10);
  EXPECT_EQ(a->equipBlock[StatBlock::kReductionFirst + 5], 60);
  EXPECT_EQ(a->equipBlock[StatBlock::kNullifyFirst + 4], 25);
  // Repeated 鑑定 children are joined in file order, each ending in a line break.
  EXPECT_EQ(a->description, "一行目\r\n二行目\r\n");
  EXPECT_EQ(a->details, "詳しく\r\n");
  EXPECT_EQ(ContainsCurseMark(a->features), 1);
  EXPECT_EQ(a->useBlock[StatBlock::kUses], -1) << "no 効果 child: zeros with uses -1";
  EXPECT_EQ(a->useBlock[StatBlock::kHp], 0);
  EXPECT_EQ(a->effect.kind, 3);
  EXPECT_EQ(a->effect.size, "大");

  EXPECT_EQ(t.Find("B")->wholeParty, 0) << "only the exact text 全 sets the flag";
  EXPECT_EQ(t.Find("B")->unappraisedName, "？剣");
  // Two things share the name 効果: the attribute decides this flag, while the child element fills
  // the use block.
  EXPECT_EQ(t.Find("C")->wholeParty, 1);
  EXPECT_EQ(t.Find("C")->useBlock[StatBlock::kHp], 30);
  EXPECT_EQ(t.Find("C")->useBlock[StatBlock::kBexp], -2);
  // This item sits inside <x>, so the search for items is not limited to the root's children.
  const ItemDefinition* book = t.Find("本");
  EXPECT_EQ(book->sellPrice, 50);
  EXPECT_EQ(book->gold, 7);
  EXPECT_EQ(book->lim, 2);
  EXPECT_EQ(t.Find("無い"), nullptr);
}

TEST(ItemTable, CategoryListsSortByPriceKeepingFileOrder) {
  ItemTable t;
  t.LoadText(kItems, "item.xml");
  const auto* weapons = t.GetCategoryList("武器");
  ASSERT_NE(weapons, nullptr);
  std::vector<std::string> names;
  for (const ItemListEntry& e : *weapons) names.push_back(e.name);
  // B and C both cost 100 and keep their file order; A at 300 comes last. An unstable sort could
  // swap the first two.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ((*weapons)[0].unappraisedName, "？剣");
  EXPECT_EQ(t.GetCategoryList("鎧"), nullptr) << "the discarded duplicate is not listed";
  EXPECT_EQ(t.GetCategoryIndex("本"), 4);
  EXPECT_EQ(t.GetCategoryIndex("A"), 0);
  // An item with an unknown category gives the same -1 as a name that does not exist.
  EXPECT_EQ(t.GetCategoryIndex("石"), -1);
  EXPECT_EQ(t.GetCategoryIndex("無い"), -1);
}

// The texts combine an element or kind, a size and a number. 魔 raises the magic flag, 小 is the
// result when 大 and 小 both appear, and MP減少10 yields 10 without a ダ before the number.
TEST(ItemTable, EquipmentEffectTexts) {
  struct Case {
    const char* text;
    std::int32_t kind;
    std::int32_t magic;
    const char* size;
    float value;
  } cases[] = {
      {"火大ダ50", 3, 0, "大", 50}, {"HP回復小ダ20", 1, 0, "小", 20},
      {"魔毒ダ5", 13, 1, "", 5},    {"雷大小ダ1", 5, 0, "小", 1},
      {"二回攻撃", 15, 0, "", 0},   {"三回攻撃", 18, 0, "", 0},
      {"MP減少10", 17, 0, "", 10},  {"", 0, 0, "", 0},
      {"火火ダ30", 3, 0, "", 30},
  };
  for (const Case& c : cases) {
    const EquipmentEffect e = ParseEquipmentEffect(c.text);
    EXPECT_EQ(e.kind, c.kind) << c.text;
    EXPECT_EQ(e.magic, c.magic) << c.text;
    EXPECT_EQ(e.size, c.size) << c.text;
    // The value is a float, so it is compared with a tolerance.
    EXPECT_FLOAT_EQ(e.value, c.value) << c.text;
  }
}

TEST(SkillTable, ListsAndFlags) {
  SkillTable t;
  t.LoadText(
      "<ROOT><特技 名前=\"シゲロ\" 消費MP=\"4\" 寿命=\"1\" ダメージ=\"10,20,30\" 確率=\"5,,7\" 回避=\"可能\" "
      "クリティカル=\"\" "
      "対象=\"味方\" 属性=\"聖\" 追加=\"毒\" 追加ダメージ=\"1\"/>"
      "<特技 名前=\"炎ブレス\" 敵ダメージ=\"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\" 回避=\"不能\" "
      "ターゲット=\"MP\" "
      "クリティカル=\"有\"/>"
      "<特技 名前=\"シゲロ\" 消費MP=\"99\"/></ROOT>",
      "skill.xml");
  const SkillDefinition* s = t.Find("シゲロ");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->mpCost, 4) << "the first definition wins";
  EXPECT_EQ(s->lifespanCost, 1);
  EXPECT_EQ(s->damageCount, 3);
  EXPECT_EQ(s->damage[2], 30);
  EXPECT_EQ(s->damage[3], 0);
  // Skipping the empty item in "5,,7" moves the 7 up to index 1, so later values no longer line up
  // with their place in the text.
  EXPECT_EQ(s->chance[0], 5);
  EXPECT_EQ(s->chance[1], 7) << "an empty item is skipped";
  EXPECT_EQ(s->evadable, 1);
  EXPECT_EQ(s->critical, 0) << "an empty クリティカル leaves it off";
  EXPECT_EQ(s->target, "味方");
  EXPECT_EQ(s->element, "聖");
  EXPECT_EQ(s->additional, "毒");
  EXPECT_EQ(s->additionalDamage[0], 1);
  EXPECT_EQ(s->targetsMp, 0);
  const SkillDefinition* b = t.Find("炎ブレス");
  ASSERT_NE(b, nullptr);
  // The text holds 18 numbers; the array ends at index 15, which holds 16.
  EXPECT_EQ(b->enemyDamage[15], 16) << "sixteen values kept, the rest ignored";
  EXPECT_EQ(b->evadable, 0);
  EXPECT_EQ(b->targetsMp, 1);
  EXPECT_EQ(b->critical, 1);
  // The count follows ダメージ alone, so a skill with nothing but enemy damage has 0.
  EXPECT_EQ(b->damageCount, 0);
  EXPECT_EQ(t.Find("無い"), nullptr);
}

}  // namespace
