/*
 * Sets up the attributes of a new item and, after a use, counts that use and decides whether the
 * item is used up.
 */
#include "data/InventoryItem.h"
#include "data/AttributeKeys.h"

#include "app/RandomGenerator.h"
#include "data/CharacterServices.h"
#include "data/ItemTable.h"
#include "platform/Uuid.h"

InventoryItem::InventoryItem() { name = "インベントリアイテム"; }

void InventoryItem::Initialize(const std::string& itemName, int appraised) {
  SetString(attr::kGuid, platform::NewUuidText());
  SetString(attr::kItemName, itemName);
  SetString(attr::kUses, "0");
  SetString(attr::kAppraised, appraised ? status_text::kAppraised : "");
}

int InventoryItem::CheckBreak() {
  const std::int32_t uses = AddInt(attr::kUses, 1);
  const ItemDefinition* def = characters::FindItem(GetString(attr::kItemName));
  if (!def) return 0;
  // A negative limit, the ItemDefinition default, means breakage by chance: with a chance of 30, a
  // draw below 30 breaks it.
  const std::int32_t limit = def->useBlock[StatBlock::kUses];
  if (limit < 0) return characters::Random().Next(100) < def->useBlock[StatBlock::kBreakChance] ? 1 : 0;
  return uses >= limit ? 1 : 0;
}
