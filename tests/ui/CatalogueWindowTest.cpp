// The goods catalogue over a small item table: pages of ten by price, the shop's stock
// deciding what shows, and an empty category.
#include "ui/windows/CatalogueWindow.h"

#include <cstdio>
#include <memory>
#include <string>

#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "data/PartyManager.h"
#include "tests/ui/WindowTestSupport.h"

namespace {

// Every test builds its own table in SetUp, opens the window through Begin and then feeds it one
// key press at a time through Key. The expected numbers below all follow from the 23 weapons and
// one armour written here.
class CatalogueWindowTest : public windowtest::PartyFixture {
 protected:
  void SetUp() override {
    PartyFixture::SetUp();
    UseLayout("<商品メニューウインドウ x=\"64\" y=\"64\" 基点=\"左\"/>");
    GameSystem* game = GameSystem::Instance();
    // The real table is set aside because GameSystem is shared by the whole test program. TearDown
    // has to put it back, or later tests would read this small table.
    oldItems_ = std::move(game->items);
    game->items = std::make_unique<ItemTable>();
    // 23 weapons priced 2300 down to 100, written out of price order; one armour.
    std::string xml = "<ROOT>";
    // Weapon i costs i * 100, so 剣23 at 2300 is written first and 剣01 at 100 last. A list in file
    // order would therefore fail the test for the cheapest first.
    for (int i = 23; i >= 1; --i) {
      char item[160];
      std::snprintf(item, sizeof item,
                    "<アイテム 名前=\"剣%02d\" 不確定名=\"？剣%02d\" カテゴリ=\"武器\" 価格=\"%d\"/>", i, i, i * 100);
      xml += item;
    }
    // The armour costs less than any weapon, so a list that ignored the category would show it in
    // the first row.
    xml += "<アイテム 名前=\"鎧\" カテゴリ=\"鎧\" 価格=\"5\"/></ROOT>";
    game->items->LoadText(xml, "item.xml");
    ASSERT_EQ(game->items->EntryCount(), 24u);
  }
  void TearDown() override {
    GameSystem::Instance()->items = std::move(oldItems_);
    PartyFixture::TearDown();
  }
  // The window gets the address of the string as an integer. The string is a member of the
  // fixture, so that address stays valid after this call returns.
  void Begin(const std::string& category) {
    category_ = category;
    window_.Open(ShopCatalogueWindow::kLayout, 0);
    window_.Begin(reinterpret_cast<std::intptr_t>(&category_));
  }
  int Key(int moveX, int moveY, bool decide = false) {
    Press(moveX, moveY, decide);
    return window_.HandleInput();
  }
  // The page counter: the last fixed element.
  std::string PageText() const { return *window_.fixedElements.back()->ownedText; }

  std::unique_ptr<ItemTable> oldItems_;
  std::string category_;
  ShopCatalogueWindow window_;
};

TEST_F(CatalogueWindowTest, TwentyThreeItemsGiveThreePagesByPriceWithWrapAround) {
  Begin("武器");
  // 23 entries fill two pages of ten and leave three for the last.
  EXPECT_EQ(window_.pageCount, 3);
  ASSERT_EQ(window_.elements.size(), 10u);
  EXPECT_EQ(PageText(), "( 1/ 3)");
  EXPECT_EQ(*window_.elements[0]->ownedText, "？剣01") << "the cheapest first";
  EXPECT_FLOAT_EQ(window_.elements[9]->y, 16 + 24 * 9);
  EXPECT_EQ(Key(-1, 0), 0);
  EXPECT_EQ(window_.page, 2);
  ASSERT_EQ(window_.elements.size(), 3u);
  EXPECT_EQ(PageText(), "( 3/ 3)");
  // The third row of page 2 is entry 2 * 10 + 2 = 22, counted from zero over the whole category
  // rather than over the page.
  EXPECT_EQ(window_.elements[2]->iconCount, 22) << "the entry's place in the category list";
  EXPECT_EQ(Key(1, 0), 0);
  EXPECT_EQ(window_.page, 0) << "right from the last page wraps to the first";
  EXPECT_FLOAT_EQ(window_.fixedElements.back()->x, static_cast<float>(window_.width / 2));
}

TEST_F(CatalogueWindowTest, StockDecidesBetweenNameAndPriceAndTheGreyUnknown) {
  // Stock is entered under the real name. Only the second row is in stock, so rows 0 and 1 show
  // both looks side by side, and the price 200 is 2 * 100.
  party_.AddShopStock("剣02", 1);
  Begin("武器");
  // Fixed list: a price per row, then the page counter.
  ASSERT_EQ(window_.fixedElements.size(), 11u);
  EXPECT_EQ(*window_.elements[0]->ownedText, "？剣01");
  EXPECT_EQ(window_.elements[0]->colour, 0xFFBBBBBBu);
  EXPECT_EQ(*window_.fixedElements[0]->ownedText, "？？？？？？");
  EXPECT_EQ(window_.fixedElements[0]->colour, 0xFFBBBBBBu);
  EXPECT_EQ(*window_.elements[1]->ownedText, "剣02");
  EXPECT_EQ(window_.elements[1]->colour, 0xFFFFFFFFu);
  EXPECT_EQ(*window_.fixedElements[1]->ownedText, "200");
  EXPECT_FLOAT_EQ(window_.fixedElements[1]->x, 288);
  EXPECT_EQ(window_.fixedElements[1]->alignment & 3, 2) << "prices are right-aligned";
}

TEST_F(CatalogueWindowTest, TheCursorMovesUpToTheLastRowOfAShortPage) {
  Begin("武器");
  window_.cursor = 9;
  // Left from page 0 lands on page 2, which has rows 0 to 2 only, so the cursor comes down from 9
  // to 2. Deciding there gives entry 2 * 10 + 2 = 22.
  Key(-1, 0);
  EXPECT_EQ(window_.cursor, 2);
  EXPECT_EQ(Key(0, 0, true), 1);
  EXPECT_EQ(window_.SelectedEntry(), 22);
}

TEST_F(CatalogueWindowTest, ACategoryWithoutItemsShowsAnEmptyFirstPageAndNoChoice) {
  Begin("アクセサリ");
  EXPECT_EQ(window_.pageCount, 0);
  EXPECT_EQ(window_.page, 0);
  EXPECT_TRUE(window_.elements.empty());
  EXPECT_EQ(PageText(), "( 0/ 0)");
  EXPECT_EQ(Key(-1, 0), 0);
  EXPECT_EQ(window_.page, 0) << "no page -1";
  EXPECT_EQ(Key(0, 1, true), 0) << "decide on nothing answers nothing";
  EXPECT_EQ(window_.SelectedEntry(), -1);
  // Key has no argument for cancel, so the press and the input call are made separately here.
  Press(0, 0, false, true);
  EXPECT_EQ(window_.HandleInput(), -1) << "cancel still leaves";
}

}  // namespace
