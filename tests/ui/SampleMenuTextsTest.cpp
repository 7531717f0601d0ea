// What the sample data set gives the field menus to show: a description for every skill the
// skill menu can list, and a value for every attribute the status pages print, for each
// character of the NPC list (a missing one prints its key instead).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SkillTable.h"
#include "tests/support/SampleDataTest.h"
#include "ui/Window.h"

namespace {

class SampleMenuTextsTest : public testsupport::SampleDataTest {
 protected:
  void TearDown() override {
    windowlayouts::Forget();
    SampleDataTest::TearDown();
  }
};

TEST_F(SampleMenuTextsTest, EverySkillHasADescription) {
  ASSERT_NE(gs->skills, nullptr);
  ASSERT_GT(gs->skills->definitions.size(), 100u);
  for (const auto& [name, definition] : gs->skills->definitions) {
    const std::string* text = gs->skillDescriptions.FindString(name);
    ASSERT_NE(text, nullptr) << name;
    EXPECT_FALSE(text->empty()) << name;
  }
}

TEST_F(SampleMenuTextsTest, EveryNpcHoldsEachValueTheStatusPagesPrint) {
  windowlayouts::Forget();
  const pugi::xml_document* layouts = windowlayouts::Document();
  ASSERT_NE(layouts, nullptr);
  std::vector<std::string> keys;
  for (const char* page : {"ステータスウインドウ", "マスクデータウインドウ"}) {
    const pugi::xml_node node = layouts->child("ROOT").child(page);
    ASSERT_TRUE(node) << page;
    for (const pugi::xml_node value : node.children("変数")) keys.push_back(value.attribute("文字列").value());
  }
  ASSERT_GT(keys.size(), 10u);
  ASSERT_NE(gs->party, nullptr);
  ASSERT_FALSE(gs->party->npcs.empty());
  for (Character* npc : gs->party->npcs) {
    for (const std::string& key : keys)
      EXPECT_NE(npc->FindString(key), nullptr) << npc->GetString("苗字") << npc->GetString("名前") << " lacks " << key;
  }
}

}  // namespace
