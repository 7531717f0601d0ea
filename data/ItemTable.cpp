/*
 * Reads アイテム elements into item definitions and answers lookups by name and by category. Parse
 * builds one ItemDefinition per element through ReadItem, which fills the equip and use stat
 * blocks and has ParseEquipmentEffect split the additional-effect text into kind, size and number.
 * The definitions map owns each kept definition, while the category lists hold copies of its price
 * and names. Those lists are sorted once reading ends.
 */
#include "data/ItemTable.h"

#include <algorithm>
#include <cstring>

#include "data/AttributeKeys.h"
#include "data/AttributeRecord.h"
#include "platform/Text.h"

namespace {

// Removes every occurrence of word (at character boundaries); true when there was one.
bool RemoveAll(std::string& text, std::string_view word) {
  // The search resumes where the word was erased, so text before that place is not looked at
  // again, even when the erase joins characters into a new match.
  bool found = false;
  std::size_t pos = 0;
  while ((pos = platform::FindText(text, word, pos)) != std::string::npos) {
    text.erase(pos, word.size());
    found = true;
  }
  return found;
}

void ReadIntAttribute(const pugi::xml_node& e, const char* name, std::int32_t& field) {
  // An absent attribute leaves the field alone, which lets defaults such as the use limit of -1
  // stand.
  if (const pugi::xml_attribute a = e.attribute(name)) field = TextToInt(a.value());
}

void ReadTextAttribute(const pugi::xml_node& e, const char* name, std::string& field) {
  if (const pugi::xml_attribute a = e.attribute(name)) field = a.value();
}

// The stat attributes of an item's 属性 and 効果 elements, in StatBlock order; most are named
// like the character attribute they change.
const char* const kBlockKeys[] = {attr::kMaxHp,     attr::kHp,    attr::kMaxMp, attr::kMp,          attr::kAttack,
                                  attr::kDefence,   attr::kMagic, attr::kSpeed, attr::kLifespan,    attr::kEvasion,
                                  "クリティカル率", attr::kUses,  "壊れる確率", attr::kSpiritLevel, attr::kBonusExp};
const char* const kElements[] = {"火", "氷", "雷", "聖", "邪", "無"};

void ReadStatBlock(const pugi::xml_node& e, StatBlock& block) {
  // The key's position is the stat's index in the block, so kBlockKeys must be kept in step with
  // StatBlock.
  for (int i = 0; i < 15; ++i) ReadIntAttribute(e, kBlockKeys[i], block[i]);
  for (pugi::xml_node child : e.children()) {
    int first = -1;
    if (std::strcmp(child.name(), "軽減率") == 0)
      first = StatBlock::kReductionFirst;
    else if (std::strcmp(child.name(), "無効化率") == 0)
      first = StatBlock::kNullifyFirst;
    if (first < 0) continue;
    // The six rates lie side by side from first, in kElements order: 雷 is at first + 2.
    for (int i = 0; i < 6; ++i) ReadIntAttribute(child, kElements[i], block[first + i]);
  }
}

void ReadItem(const pugi::xml_node& e, ItemDefinition& item) {
  ReadTextAttribute(e, "名前", item.name);
  ReadTextAttribute(e, "不確定名", item.unappraisedName);
  ReadTextAttribute(e, "カテゴリ", item.category);
  ReadTextAttribute(e, "装備可能職業", item.equipJobs);
  ReadTextAttribute(e, "特徴", item.features);
  if (const pugi::xml_attribute a = e.attribute("追加")) {
    item.additional = a.value();
    item.effect = ParseEquipmentEffect(item.additional);
  }
  ReadIntAttribute(e, "価格", item.price);
  ReadIntAttribute(e, "売却価格", item.sellPrice);
  ReadIntAttribute(e, "ゴールド", item.gold);
  ReadIntAttribute(e, "LIM", item.lim);
  if (const pugi::xml_attribute a = e.attribute("効果")) item.wholeParty = std::strcmp(a.value(), "全") == 0 ? 1 : 0;
  for (pugi::xml_node child : e.children()) {
    const char* name = child.name();
    if (std::strcmp(name, "属性") == 0) {
      ReadStatBlock(child, item.equipBlock);
    } else if (std::strcmp(name, "効果") == 0) {
      ReadStatBlock(child, item.useBlock);
    } else if (std::strcmp(name, "鑑定") == 0) {
      item.description += child.attribute("説明").value();
      item.description += "\r\n";
    } else if (std::strcmp(name, "詳細") == 0) {
      item.details += child.attribute("説明").value();
      item.details += "\r\n";
    }
  }
}

}  // namespace

// Strips the known words one after another until the number is left. For "火大ダ30", 火 gives kind 3,
// 大 the size, ダ is dropped and 30 becomes the value.
EquipmentEffect ParseEquipmentEffect(std::string text) {
  static const char* const kKinds[] = {"HP回復",   "MP回復", "火",     "氷",       "雷",     "聖", "邪",
                                       "無",       "石",     "即",     "睡",       "麻",     "毒", "混",
                                       "二回攻撃", "HP減少", "MP減少", "三回攻撃", "N回攻撃"};
  EquipmentEffect effect;
  // Table order decides, not the place in the text: the first kind found is removed and ends the
  // search, and its index plus one is the code.
  for (int i = 0; i < static_cast<int>(std::size(kKinds)); ++i) {
    if (RemoveAll(text, kKinds[i])) {
      effect.kind = i + 1;
      break;
    }
  }
  if (RemoveAll(text, "魔")) effect.magic = 1;
  if (RemoveAll(text, "大")) effect.size = "大";
  // Tested after 大, so a text holding both ends up with 小.
  if (RemoveAll(text, "小")) effect.size = "小";
  RemoveAll(text, "ダ");
  effect.value = static_cast<float>(TextToInt(text));
  return effect;
}

int ItemTable::Parse(const pugi::xml_document& document) {
  for (const pugi::xml_node& e : FindElements(document, "アイテム")) {
    auto item = std::make_unique<ItemDefinition>();
    ReadItem(e, *item);
    // Skipped before the category list is touched, so a repeated name is not listed twice.
    if (definitions.count(item->name)) continue;  // the first definition of a name wins
    // Copied into the list first, since the next line moves item away.
    categories[item->category].push_back({item->price, item->name, item->unappraisedName});
    definitions.emplace(item->name, std::move(item));
  }
  for (auto& [category, list] : categories) {
    // Stable, so items of equal price keep the order they were read in.
    std::stable_sort(list.begin(), list.end(),
                     [](const ItemListEntry& a, const ItemListEntry& b) { return a.price < b.price; });
  }
  return 0;
}

const ItemDefinition* ItemTable::Find(const std::string& name) const { return FindDefinition(definitions, name); }

int ItemTable::GetCategoryIndex(const std::string& name) const {
  // The first four are the equipment slots an item of the category goes into.
  static const char* const kCategories[] = {attr::kWeapon, attr::kArmour, attr::kShield, attr::kAccessory,
                                            "魔道書",      "奥義書",      "雑貨"};
  const ItemDefinition* item = Find(name);
  if (!item) return -1;
  for (int i = 0; i < 7; ++i) {
    if (item->category == kCategories[i]) return i;
  }
  return -1;
}

const std::vector<ItemListEntry>* ItemTable::GetCategoryList(const std::string& category) const {
  auto it = categories.find(category);
  return it == categories.end() ? nullptr : &it->second;
}
