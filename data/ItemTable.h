// The definitions of every item, and per category the items ordered by price (the shops
// list them page by page).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/StatBlock.h"
#include "data/XmlDataFile.h"

// The additional effect of an item ("追加"), parsed once when the table is read.
struct EquipmentEffect {
  // 0 none; 1 HP回復, 2 MP回復, 3 火, 4 氷, 5 雷, 6 聖, 7 邪, 8 無, 9 石, 10 即, 11 睡, 12 麻,
  // 13 毒, 14 混, 15 二回攻撃, 16 HP減少, 17 MP減少, 18 三回攻撃, 19 N回攻撃
  std::int32_t kind = 0;
  float value = 0;
  std::int32_t magic = 0;  // 1 when the text held "魔"
  std::string size;        // "大", "小" or ""
};

EquipmentEffect ParseEquipmentEffect(std::string text);

struct ItemDefinition {
  std::string name;
  std::string unappraisedName;
  std::string category;
  std::string equipJobs;
  std::string features;
  std::string additional;
  std::string description;  // each 鑑定 説明 followed by CR LF
  std::string details;      // each 詳細 説明 followed by CR LF
  std::int32_t price = 0;
  std::int32_t sellPrice = 0;
  std::int32_t gold = 0;
  std::int32_t lim = 0;
  std::int32_t wholeParty = 0;
  StatBlock equipBlock;
  StatBlock useBlock;
  EquipmentEffect effect;

  ItemDefinition() {
    equipBlock[StatBlock::kUses] = -1;
    useBlock[StatBlock::kUses] = -1;
  }
};

struct ItemListEntry {
  std::int32_t price = 0;
  std::string name;
  std::string unappraisedName;
};

class ItemTable : public XmlDataFile {
 public:
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return definitions.size(); }

  const ItemDefinition* Find(const std::string& name) const;
  // 武器 0, 鎧 1, 盾 2, アクセサリ 3, 魔道書 4, 奥義書 5, 雑貨 6; -1 for an unknown item or category.
  int GetCategoryIndex(const std::string& name) const;
  const std::vector<ItemListEntry>* GetCategoryList(const std::string& category) const;

  std::map<std::string, std::unique_ptr<ItemDefinition>> definitions;
  std::map<std::string, std::vector<ItemListEntry>> categories;
};

// Shared by the item and skill tables: their name maps have the same form.
template <typename Definition>
const Definition* FindDefinition(const std::map<std::string, std::unique_ptr<Definition>>& map,
                                 const std::string& name) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second.get();
}
