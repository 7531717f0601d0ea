// The weapon shop: its prices, the buyer's 15 items, the refused sale of an equipped cursed
// item, the freed curse (its price, the stock, the emptied slot), the description's pages,
// the shortcuts of a one-member party and its last sale, and the grey entries that sell
// nothing.
#include <limits>
#include <memory>
#include <string>

#include "data/ItemTable.h"
#include "field/facilities/WeaponShopWindow.h"
#include "tests/field/FacilityFixture.h"
#include "ui/windows/CatalogueWindow.h"
#include "ui/windows/ItemWindows.h"
#include "ui/windows/MenuWindows.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/StatusWindows.h"

namespace {

// The kinds of the shop's list.
constexpr int kWeapons = 0, kGoods = 6, kStop = 7;

// Plays the shop as a player would, through key presses, then checks the message, the money, the
// shelf and the bag. Choose gives a window on gs->windowStack, so a test takes a new pointer after
// the stack has been emptied.
class WeaponShopWindowTest : public facilitytest::FacilityFixture {
 protected:
  void SetUp() override {
    FacilityFixture::SetUp();
    // The refusal of a cursed item is looked up in the system messages, so the text a later test
    // expects has to be there before the shop opens.
    gs->systemMessages.SetString("商店呪い", "呪われた品は買い取れない。");
  }
  WeaponShopWindow* Choose(int entry) { return OpenAndChoose<WeaponShopWindow>(WeaponShopWindow::kName, entry); }
  // Passes a message. Reveal comes first so that Decide meets a finished text and moves on.
  void Next() {
    Reveal();
    Decide();
  }
  // From the kind list: the kind, then the goods' row.
  void Goods(int kind, int row) {
    Down(kind);
    Decide();
    Down(row);
    Decide();
  }
  // Null when some other window is on top, so callers assert the result or compare it with a
  // catalogue they already hold.
  ShopCatalogueWindow* Catalogue(WeaponShopWindow* w) { return dynamic_cast<ShopCatalogueWindow*>(w->TopInner()); }
  std::int32_t Stock(const std::string& name) { return party->GetShopStock(name); }
  // Equipping leaves an item in the inventory, so equipped pieces are found too.
  bool Holds(Character& c, const std::string& name) {
    for (std::size_t i = 0; i < c.GetItemCount(); ++i)
      if (c.GetItem(i)->GetString(attr::kItemName) == name) return true;
    return false;
  }
};

// An appraised copper sword, which costs 100 to buy in the tests below, fetches 40; an unappraised
// one fetches 1, and so does the undefined one.
TEST_F(WeaponShopWindowTest, ThePrices) {
  Character* m = AddToParty(Member("甲"));
  InventoryItem* known = Give(*m, "銅の剣");
  InventoryItem* unknown = Give(*m, "銅の剣", 0);
  InventoryItem* undefined = Give(*m, "幻の剣");
  EXPECT_EQ(WeaponShopWindow::SalePrice(*known), 40);
  EXPECT_EQ(WeaponShopWindow::SalePrice(*unknown), 1);
  EXPECT_EQ(WeaponShopWindow::SalePrice(*undefined), 1);
  EXPECT_EQ(WeaponShopWindow::FreeingPrice(*gs->items->Find("呪いの鎌")), 100);
  // Freeing costs twice the price, 2 x 50 = 100 for the sickle. Doubling the largest int32 would
  // overflow, so the result has to stay at that limit.
  ItemDefinition dear;
  dear.price = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(WeaponShopWindow::FreeingPrice(dear), std::numeric_limits<std::int32_t>::max()) << "held, not wrapped";

  // Sold: the appraised sword for its sale price, the unknown one for 1; each goes on the shelf.
  SetMoney(0);
  WeaponShopWindow* w = Choose(WeaponShopWindow::kSell);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(dynamic_cast<ShopItemSelectWindow*>(w->TopInner()), nullptr) << "one member: no member list";
  Decide();
  EXPECT_EQ(w->Message()->text, "それやったら40円で引き取るけど、ええか？");
  // Cleared so that the list compared below holds the sale's sounds alone; their order counts too.
  sounds.clear();
  Decide();  // yes
  EXPECT_EQ(Money(), 40);
  EXPECT_EQ(Stock("銅の剣"), 1);
  EXPECT_EQ(m->GetItemCount(), 2u);
  EXPECT_EQ(sounds, (std::vector<std::string>{"決定", WeaponShopWindow::kTillSound, WeaponShopWindow::kShopSound}));
  EXPECT_EQ(w->Message()->text, "まいど、ありがとね。");
  Next();
  EXPECT_EQ(w->Message()->text, "他にも何か売るものはないでっしゃろか。");
  Decide();  // the unknown sword, now first
  EXPECT_EQ(w->Message()->text, "それやったら1円で引き取るけど、ええか？");
  // The question starts on yes: a bare Decide accepts, and a refusal needs Right first.
  Right();  // no
  Decide();
  EXPECT_EQ(w->Message()->text, "残念やわぁ。\\n他になんか売ってや。");
  EXPECT_EQ(m->GetItemCount(), 2u);
  // After a refusal the list takes keys again at once: the first Decide picks the same sword, the
  // second says yes, and 40 + 1 = 41. Both swords count under one stock name, though one was
  // unappraised.
  Decide();
  Decide();
  EXPECT_EQ(Money(), 41);
  EXPECT_EQ(Stock("銅の剣"), 2);
}

TEST_F(WeaponShopWindowTest, ABuyerWithFifteenItemsIsRefusedAndTheFifteenthEndsTheShopping) {
  Character* m = AddToParty(Member("甲"));
  // The bag is full before the shop opens, so buying is refused at once and that message is the
  // visit's last: one Next closes the window.
  for (std::size_t k = 0; k < Character::kMaxItems; ++k) Give(*m, "薬草");
  WeaponShopWindow* w = Choose(WeaponShopWindow::kBuy);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Message()->text, WeaponShopWindow::kBagFull);
  EXPECT_TRUE(IsDialogueEnd(w->TopInner()));
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());

  // One free place, 14 items of 15, lets the buyer in. The purchase fills it again: 1000 - 100 =
  // 900 in money and 2 - 1 = 1 on the shelf.
  m->inventory.pop_back();
  party->AddShopStock("銅の剣", 2);
  SetMoney(1000);
  w = Choose(WeaponShopWindow::kBuy);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Message()->text, "なんにしましょか？");
  Goods(kWeapons, 1);
  EXPECT_EQ(m->GetItemCount(), Character::kMaxItems);
  EXPECT_EQ(Money(), 900);
  EXPECT_EQ(Stock("銅の剣"), 1);
  EXPECT_EQ(w->Message()->text, WeaponShopWindow::kBagFull);
  // Unlike the refusal on entry, a bag filled by a purchase doesn't close the shop, since the
  // other services are still of use.
  EXPECT_EQ(w->Phase(), 1) << "back to the menu";
  EXPECT_EQ(w->service, WeaponShopWindow::kMenu);
}

TEST_F(WeaponShopWindowTest, ABuyTakesOneFromTheShelfAndTheEntryTurnsGrey) {
  Character* m = AddToParty(Member("甲"));
  party->AddShopStock("銅の剣", 1);
  SetMoney(150);
  WeaponShopWindow* w = Choose(WeaponShopWindow::kBuy);
  ASSERT_NE(w, nullptr);
  Down(kWeapons);
  Decide();
  // Held across the purchase, so the later checks show that this same list updates its entry
  // without being opened again.
  ShopCatalogueWindow* goods = Catalogue(w);
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(*goods->elements[1]->ownedText, "銅の剣");
  Down(1);
  sounds.clear();
  // The sword costs 150 - 100 = 50 left. It was the last on the shelf, so its entry loses the real
  // name, while the piece in the bag is appraised.
  Decide();
  EXPECT_EQ(Money(), 50);
  EXPECT_EQ(Stock("銅の剣"), 0);
  ASSERT_EQ(m->GetItemCount(), 1u);
  EXPECT_EQ(m->GetItem(0)->GetString(attr::kAppraised), status_text::kAppraised);
  EXPECT_EQ(sounds, (std::vector<std::string>{"決定", WeaponShopWindow::kTillSound, WeaponShopWindow::kShopSound}));
  EXPECT_EQ(w->Message()->text, "まいど、ありがとうございます～。");
  EXPECT_EQ(*goods->elements[1]->ownedText, "？剣") << "grey again";
  EXPECT_EQ(goods->elements[1]->colour, ShopCatalogueWindow::kUnknownColour);
  Next();
  EXPECT_EQ(w->Message()->text, "他にも何か買うものはないでっしゃろか。");
  EXPECT_EQ(w->service, WeaponShopWindow::kBuyGoods);

  // Too dear: refused, nothing changes.
  party->AddShopStock("鉄の剣", 1);
  // The stock was added behind the open list, so the list is refreshed by hand before the cursor
  // goes on from row 1 to row 2.
  goods->Refresh(0);
  Down(1);  // the iron sword
  Decide();
  EXPECT_EQ(w->Message()->text, "お金が足りんの～。");
  EXPECT_EQ(Money(), 50);
  EXPECT_EQ(Stock("鉄の剣"), 1);
}

// A grey entry shows the unappraised name, here the copper sword's own name: the shop must
// not sell the copper sword it holds in place of the iron one it does not.
TEST_F(WeaponShopWindowTest, AGreyEntrySellsNothingWhateverItsTextSays) {
  Character* m = AddToParty(Member("甲"));
  SetMoney(1000);
  // With 0 the shelf is empty. With 1 the copper sword is really in stock, and a shop that looked
  // goods up by the text shown would sell it from the iron sword's row.
  for (std::int32_t copper : {0, 1}) {
    SCOPED_TRACE(copper);
    // Stack and shelf are emptied so that the second pass doesn't inherit the first one's open
    // catalogue or its stock.
    gs->windowStack->Clear();
    party->shopStock.clear();
    if (copper) party->AddShopStock("銅の剣", copper);
    WeaponShopWindow* w = Choose(WeaponShopWindow::kBuy);
    ASSERT_NE(w, nullptr);
    Down(kWeapons);
    Decide();
    ShopCatalogueWindow* goods = Catalogue(w);
    ASSERT_NE(goods, nullptr);
    // These two asserts guard the premise: unless row 2 is grey and carries the copper sword's
    // name, the checks below would prove nothing.
    ASSERT_EQ(*goods->elements[2]->ownedText, "銅の剣");
    ASSERT_EQ(goods->elements[2]->colour, ShopCatalogueWindow::kUnknownColour);
    Down(2);
    Decide();
    EXPECT_EQ(Catalogue(w), goods) << "still choosing";
    EXPECT_EQ(Money(), 1000);
    EXPECT_EQ(Stock("銅の剣"), copper);
    EXPECT_EQ(Stock("鉄の剣"), 0);
    EXPECT_EQ(m->GetItemCount(), 0u);
  }
}

TEST_F(WeaponShopWindowTest, AnEquippedCursedItemIsNotBoughtAndASoldWeaponLeavesItsSlot) {
  Character* m = AddToParty(Member("甲"));
  Equip(*m, "呪いの鎌");
  WeaponShopWindow* w = Choose(WeaponShopWindow::kSell);
  ASSERT_NE(w, nullptr);
  sounds.clear();
  // No price is asked: picking the item brings the refusal and the curse sound straight away, and
  // the visit ends after it.
  Decide();
  EXPECT_EQ(w->Message()->text, "呪われた品は買い取れない。");
  EXPECT_EQ(sounds, (std::vector<std::string>{"決定", "呪い"}));
  EXPECT_TRUE(Holds(*m, "呪いの鎌"));
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());

  // With a second member the shop asks who is selling, where a lone member goes straight to the
  // items.
  Character* other = Member("乙");
  AddToParty(other);
  Equip(*other, "銅の剣");
  w = Choose(WeaponShopWindow::kSell);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Message()->text, "どなたが売ってくれるんでさぁ？");
  ASSERT_NE(dynamic_cast<StatusMemberSelectWindow*>(w->TopInner()), nullptr);
  Down(1);
  Decide();
  EXPECT_EQ(party->currentMember, other);
  Decide();
  Decide();  // yes
  // The slot holds the guid of the equipped item, so a sale has to clear it, or it would go on
  // naming an item that has left the bag.
  EXPECT_EQ(other->GetString(attr::kWeapon), "") << "the slot names no item";
  EXPECT_FALSE(Holds(*other, "銅の剣"));
  // Its last item sold, the member list is on top again.
  EXPECT_EQ(w->service, WeaponShopWindow::kSeller);
  EXPECT_NE(dynamic_cast<StatusMemberSelectWindow*>(w->TopInner()), nullptr);
  Next();
  EXPECT_EQ(w->Message()->text, "他にも何か売るものはないでっしゃろか。");
}

TEST_F(WeaponShopWindowTest, AOneMemberPartysLastSaleEndsTheVisitAfterTheWaitingText) {
  Character* m = AddToParty(Member("甲"));
  Give(*m, "薬草");
  WeaponShopWindow* w = Choose(WeaponShopWindow::kSell);
  ASSERT_NE(w, nullptr);
  Decide();
  Decide();
  EXPECT_EQ(m->GetItemCount(), 0u);
  EXPECT_EQ(w->Message()->text, "まいど、ありがとね。");
  Next();
  EXPECT_EQ(w->Message()->text, "他にも何か売るものはないでっしゃろか。");
  // With one member there is no member list to fall back on. The thanks and the waiting text are
  // followed by a last message, and the stack empties only when that one is passed too.
  Next();
  EXPECT_EQ(w->Message()->text, WeaponShopWindow::kNothingToSell);
  EXPECT_FALSE(gs->windowStack->Empty());
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());

  // Selling with nothing at all says so at once.
  w = Choose(WeaponShopWindow::kSell);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Message()->text, WeaponShopWindow::kNothingToSell);
}

TEST_F(WeaponShopWindowTest, FreeingACurseCostsTwiceThePriceAndPutsTheItemOnTheShelf) {
  Character* m = AddToParty(Member("甲"));
  Equip(*m, "呪いの鎌");
  // Exactly the fee, so the purse ends at 0; the 99 further down is one short of it.
  SetMoney(100);
  WeaponShopWindow* w = Choose(WeaponShopWindow::kFree);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(dynamic_cast<CursedItemListWindow*>(w->TopInner()), nullptr) << "one member: straight to the list";
  EXPECT_EQ(w->Message()->text, "どれの呪いを解こか？");
  Decide();
  EXPECT_EQ(w->Message()->text, "それやったら100円で呪い解くで。ええの？");
  Decide();
  EXPECT_EQ(Money(), 0);
  // The freed item isn't handed back: it moves from the bag to the shelf, and its slot is cleared
  // along with it.
  EXPECT_EQ(Stock("呪いの鎌"), 1);
  EXPECT_FALSE(Holds(*m, "呪いの鎌"));
  EXPECT_EQ(m->GetString(attr::kWeapon), "") << "the slot names no item";
  EXPECT_EQ(m->HasCursedEquipment(), 0);
  EXPECT_EQ(w->Message()->text, "もう大丈夫。呪いを解いたで。");
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());

  // Nothing cursed any more.
  w = Choose(WeaponShopWindow::kFree);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Message()->text, "あんさんは呪われておまへんで。");
  gs->windowStack->Clear();

  // Too poor, no, and a curse beyond the shop: nothing changes.
  Equip(*m, "呪いの鎌");
  SetMoney(99);
  struct Case {
    bool answerNo;
    const char* said;
  };
  // Neither case changes anything, so both start from the same equipped sickle and 99 in money. A
  // yes runs into the missing money; a no gets its own reply, although the purse would be short
  // there too.
  for (const Case& c : {Case{false, "なんやあんさん貧乏やの～。\\n寺院にでも行ったらええんちゃう？"},
                        Case{true, "ケチケチすんなや。"}}) {
    gs->windowStack->Clear();
    w = Choose(WeaponShopWindow::kFree);
    ASSERT_NE(w, nullptr);
    Decide();
    if (c.answerNo) Right();
    Decide();
    EXPECT_EQ(w->Message()->text, c.said);
    EXPECT_EQ(Money(), 99);
    EXPECT_TRUE(Holds(*m, "呪いの鎌"));
  }
  gs->windowStack->Clear();
  // Takes the sickle off by the guid in the slot to make room for the sword. It stays in the bag
  // and, still cursed, keeps the first row of the list.
  m->UnequipByGuid(m->GetString(attr::kWeapon));
  Equip(*m, "スレイヴソード");
  w = Choose(WeaponShopWindow::kFree);
  ASSERT_NE(w, nullptr);
  Down(1);  // the sword after the sickle
  Decide();
  EXPECT_NE(w->Message()->text.find("恐ろしい呪い"), std::string::npos);
  EXPECT_EQ(w->Phase(), 2) << "only the menu below the end";
}

TEST_F(WeaponShopWindowTest, ADescriptionOfThreeLinesGivesThreePagesThenTheKinds) {
  // Text is split at line ends and empty lines give no page, so the double break after the first
  // sentence adds none, and a lone line end yields no pages at all.
  EXPECT_EQ(WeaponShopWindow::DescriptionPages("一。\r\n\r\n二。\r\n三。\r\n"),
            (std::vector<std::string>{"一。", "二。", "三。"}));
  EXPECT_EQ(WeaponShopWindow::DescriptionPages("\r\n"), std::vector<std::string>{});
  AddToParty(Member("甲"));
  // An entry can be read only while it is in stock. Nothing else is on the shelf, which leaves the
  // weapon entry tried at the end grey.
  party->AddShopStock("百科事典", 1);
  WeaponShopWindow* w = Choose(WeaponShopWindow::kLook);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Message()->text, "何を見まっか？");
  Goods(kGoods, 1);
  EXPECT_EQ(w->Message()->text, "一巻、あ行。");
  Next();
  EXPECT_EQ(w->Message()->text, "二巻、か行。");
  Next();
  EXPECT_EQ(w->Message()->text, "三巻、さ行。");
  Next();
  EXPECT_EQ(w->Message()->text, WeaponShopWindow::kMore);
  EXPECT_EQ(w->Phase(), 2);
  EXPECT_NE(dynamic_cast<LayoutMenuWindow*>(w->TopInner()), nullptr) << "the kinds on top";
  // A grey entry has nothing to read.
  Reveal();
  Goods(0, 0);
  EXPECT_EQ(w->Message()->text, "在庫切れやな。\\nとっとと探してくるんや、あんさんが！");
}

TEST_F(WeaponShopWindowTest, StopAndTheMenuLeave) {
  AddToParty(Member("甲"));
  // Way 0 leaves by the stop entry of the kinds, way 1 by the menu's leave entry, way 2 by
  // cancelling in the menu. All three have to reach the same farewell.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    gs->windowStack->Clear();
    WeaponShopWindow* w = Choose(way == 0 ? WeaponShopWindow::kLook : WeaponShopWindow::kLeaveEntry);
    ASSERT_NE(w, nullptr);
    if (way == 0) {
      Down(kStop);
      Decide();
    } else if (way == 2) {
      // Choose has already picked the leave entry here, so the shop is opened afresh to have the
      // menu on top when Cancel is pressed.
      gs->windowStack->Clear();
      w = Open<WeaponShopWindow>(WeaponShopWindow::kName);
      Reveal();
      Cancel();
    }
    EXPECT_EQ(w->Message()->text, WeaponShopWindow::kFarewell);
    EXPECT_EQ(w->Phase(), 2);
    Next();
    EXPECT_TRUE(gs->windowStack->Empty());
  }
}

}  // namespace
