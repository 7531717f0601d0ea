// What the sample data set holds for the town's shops: prices that are never negative on
// every item, the two curses no shop can lift, a stone-to-item grade for every letter naming
// items that exist, the shops' sounds and the refusal of a cursed sale.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/Archive.h"
#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "data/RecordTable.h"
#include "data/XmlDataFile.h"
#include "platform/Files.h"
#include "tests/support/SampleDataTest.h"

namespace {

class SampleShopsTest : public testsupport::SampleDataTest {
 protected:
  // A table of the archive as a document.
  void Read(const std::string& name, pugi::xml_document* doc) {
    const ByteBuffer bytes = ReadDataFile(name);
    ASSERT_TRUE(bytes) << name;
    std::string error;
    ASSERT_TRUE(ParseXmlBytes(*doc, bytes.view(), &error)) << name << ": " << error;
  }
};

TEST_F(SampleShopsTest, EveryItemHasBothPricesAndNeitherIsNegative) {
  pugi::xml_document doc;
  Read(gs->env.GetString("アイテム"), &doc);
  int items = 0;
  for (pugi::xml_node item : doc.child("ROOT").children("アイテム")) {
    const std::string name = item.attribute("名前").value();
    ++items;
    for (const char* key : {"価格", "売却価格"}) {
      ASSERT_TRUE(item.attribute(key)) << name << " " << key;
      EXPECT_GE(item.attribute(key).as_int(-1), 0) << name << " " << key;
    }
  }
  EXPECT_EQ(static_cast<std::size_t>(items), gs->items->definitions.size());
}

TEST_F(SampleShopsTest, TheShopsDataIsThere) {
  for (const char* name : {"スレイヴソード", "ルサンチマンの剣"}) {
    const ItemDefinition* sword = gs->items->Find(name);
    ASSERT_NE(sword, nullptr) << name;
    EXPECT_TRUE(ContainsCurseMark(sword->features)) << name;
  }
  // Every grade names items the table knows.
  for (char letter = 'A'; letter <= 'K'; ++letter) {
    const AttributeRecord* grade = gs->stoneItems->Find(std::string(1, letter));
    ASSERT_NE(grade, nullptr) << letter;
    ASSERT_FALSE(grade->attributes.empty()) << letter;
    for (const auto& [key, item] : grade->attributes) EXPECT_NE(gs->items->Find(item), nullptr) << letter << key;
  }
  EXPECT_FALSE(gs->systemMessages.GetString("商店呪い").empty());
  pugi::xml_document sounds;
  Read(gs->env.GetString("効果音"), &sounds);
  for (const char* name : {"ジャンク屋継承石加工", "ジャンク屋継承石コピー", "商店レジ", "商店", "呪い"})
    EXPECT_TRUE(sounds.child("ROOT").child("効果音").child(name)) << name;
  // An item of several description lines for the shop to read out page by page.
  const ItemDefinition* encyclopaedia = gs->items->Find("百科事典");
  ASSERT_NE(encyclopaedia, nullptr);
  EXPECT_GE(std::count(encyclopaedia->description.begin(), encyclopaedia->description.end(), '\n'), 3);
}

}  // namespace
