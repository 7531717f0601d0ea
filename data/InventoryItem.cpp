#include "data/InventoryItem.h"

#include "app/RandomGenerator.h"
#include "data/CharacterServices.h"
#include "data/ItemTable.h"
#include "platform/Uuid.h"

InventoryItem::InventoryItem() { name = "インベントリアイテム"; }

void InventoryItem::Initialize(const std::string& itemName, int appraised) {
  SetString("guid", platform::NewUuidText());
  SetString("アイテム名称", itemName);
  SetString("使用回数", "0");
  SetString("鑑定", appraised ? "済" : "");
}

int InventoryItem::CheckBreak() {
  const std::int32_t uses = AddInt("使用回数", 1);
  const ItemDefinition* def = characters::FindItem(GetString("アイテム名称"));
  if (!def) return 0;
  const std::int32_t limit = def->useBlock[StatBlock::kUses];
  if (limit < 0) return characters::Random().Next(100) < def->useBlock[StatBlock::kBreakChance] ? 1 : 0;
  return uses >= limit ? 1 : 0;
}
