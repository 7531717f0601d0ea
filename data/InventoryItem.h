// One item a character carries: an attribute record naming its definition in the item
// table, identified within its owner's inventory and equipment slots by its "guid".
#pragma once

#include <string>

#include "data/AttributeRecord.h"

class InventoryItem : public AttributeRecord {
 public:
  // An empty record named "インベントリアイテム".
  InventoryItem();

  // New "guid", アイテム名称 = itemName, 使用回数 "0", 鑑定 "済" when appraised is non-zero
  // (else ""). Other attributes are kept.
  void Initialize(const std::string& itemName, int appraised);

  // Called after a use: 使用回数 rises by 1; 1 when the item is used up (its definition's use
  // limit reached, or the break chance drawn when the limit is negative), else 0.
  int CheckBreak();
};
