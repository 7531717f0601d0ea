/*
 * Checks how an inventory item is set up for a given item name and that its guid tells it apart
 * from others, even while the generator of such ids is failing.
 */
#include "data/InventoryItem.h"

#include <gtest/gtest.h>

#include "data/Character.h"
#include "platform/Uuid.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(InventoryItemTest, InitializeSetsTheFourAttributes) {
  InventoryItem item;
  EXPECT_EQ(item.name, "インベントリアイテム");
  EXPECT_TRUE(item.attributes.empty());
  // Set beforehand to show that Initialize resets the use count but leaves attributes it does not
  // own.
  item.SetString("使用回数", "9");
  item.SetString("色", "赤");
  item.Initialize("銅の剣", 0);
  // 36 characters is the text form of a UUID: 32 hex digits and 4 hyphens.
  EXPECT_EQ(item.GetString("guid").size(), 36u);
  EXPECT_EQ(item.GetString("アイテム名称"), "銅の剣");
  EXPECT_EQ(item.GetString("使用回数"), "0");
  EXPECT_EQ(item.GetString("鑑定"), "");
  EXPECT_EQ(item.GetString("色"), "赤") << "other attributes kept";
  const std::string first = item.GetString("guid");
  item.Initialize("銅の剣", 1);
  EXPECT_EQ(item.GetString("鑑定"), "済");
  EXPECT_NE(item.GetString("guid"), first) << "a new identity each time";
}

// Items made while the identity generator fails still find themselves by guid.
TEST(InventoryItemTest, FailedGeneratorLeavesItemsDistinguishable) {
  testsupport::ScopedQuietDiagnostics quiet;
  // Switched on before the characters are built, because they receive a guid of their own.
  platform::SetUuidGeneratorFailingForTest(true);
  Character c;
  for (int i = 0; i < 3; ++i) {
    auto* item = new InventoryItem();
    // Only the middle item has another name. With equal guids the search would stop at the first
    // item and return 薬草.
    item->Initialize(i == 1 ? "酢" : "薬草", 1);
    c.AddItem(item);
  }
  Character other;
  platform::SetUuidGeneratorFailingForTest(false);
  EXPECT_NE(c.GetString("guid"), "");
  EXPECT_NE(c.GetString("guid"), other.GetString("guid"));
  InventoryItem* middle = c.GetItem(1);
  EXPECT_EQ(c.FindItemByGuid(middle->GetString("guid")), middle);
  EXPECT_EQ(c.RemoveItem(middle->GetString("guid")), "酢") << "removes that item, not the first";
  EXPECT_EQ(c.GetItemCount(), 2u);
}

}  // namespace
