/*
 * Conducts the shop's dialogue as a state machine whose state is service. UpdatePhase updates the
 * topmost inner window and passes a positive result to Step and a negative one to Cancel; a step
 * then typically shows a text, pushes or pops a window and sets the next state. State and window
 * stack have to change together, because several steps read their selection from whatever window
 * is on top. An offer leaves the item's guid in chosenGuid and the amount in price, and the
 * confirmation that follows acts on those. After End the state is kEnding, and the inner windows
 * get no more updates.
 */
#include "field/facilities/WeaponShopWindow.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/ItemTable.h"
#include "data/PartyManager.h"
#include "media/SoundManager.h"
#include "ui/windows/CatalogueWindow.h"
#include "ui/windows/ItemWindows.h"
#include "ui/windows/MenuWindows.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/StatusWindows.h"

namespace {

const ItemDefinition* Definition(const std::string& name) {
  const ItemTable* table = GameSystem::Instance()->items.get();
  return table ? table->Find(name) : nullptr;
}

// Text owned by the element wins over text bound to it; an element with neither, or no element,
// reads as empty.
std::string TextOf(const WindowElement* element) {
  if (!element) return std::string();
  if (element->ownedText) return *element->ownedText;
  return element->boundValue ? *element->boundValue : std::string();
}

std::string Formatted(const char* format, std::int32_t amount) {
  char text[128];
  std::snprintf(text, sizeof text, format, static_cast<int>(amount));
  return text;
}

std::intptr_t AsArgument(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

// Curses that the shop cannot lift.
bool IsBeyondTheShop(const std::string& name) { return name == "ルサンチマンの剣" || name == "スレイヴソード"; }

}  // namespace

std::int32_t WeaponShopWindow::SalePrice(const InventoryItem& item) {
  const std::string* name = item.FindString(attr::kItemName);
  const ItemDefinition* definition = name ? Definition(*name) : nullptr;
  const std::string* appraised = item.FindString(attr::kAppraised);
  // With a sellPrice of 300 an appraised item brings 300 and an unappraised one 1; a negative
  // sellPrice brings 0.
  if (!definition || !appraised || appraised->empty()) return 1;
  return std::max<std::int32_t>(definition->sellPrice, 0);
}

std::int32_t WeaponShopWindow::FreeingPrice(const ItemDefinition& definition) {
  // Doubled in 64 bits, because a price of 1500000000 would overflow 32: the 3000000000 is then
  // clamped to 2147483647, and a negative price to 0.
  const std::int64_t price = 2 * static_cast<std::int64_t>(definition.price);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(price, 0, std::numeric_limits<std::int32_t>::max()));
}

std::vector<std::string> WeaponShopWindow::DescriptionPages(const std::string& description) {
  std::vector<std::string> pages;
  std::size_t start = 0;
  // Start may equal the size, which gives one last empty piece and then ends the loop. "A\r\n\nB"
  // yields A, drops the empty second line, yields B and stops with start at 6, past the size of 5.
  while (start <= description.size()) {
    std::size_t end = description.find('\n', start);
    if (end == std::string::npos) end = description.size();
    std::string line = description.substr(start, end - start);
    // CR and LF are single bytes below 0x40: never the trail byte of a double-byte character.
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    if (!line.empty()) pages.push_back(std::move(line));
    start = end + 1;
  }
  return pages;
}

void WeaponShopWindow::Begin(std::intptr_t stack) {
  FacilityWindow::Begin(stack);
  service = kMenu;
  price = 0;
  chosenGuid.clear();
}

Character* WeaponShopWindow::Member() const {
  PartyManager* party = Party();
  return party ? party->currentMember : nullptr;
}

void WeaponShopWindow::End(const char* text) {
  ShowMessage(text);
  PushEnd();
  service = kEnding;
}

void WeaponShopWindow::EndAboveMenu(const char* text) {
  PopInnerTo(1);
  End(text);
}

void WeaponShopWindow::PushKinds() {
  auto kinds = std::make_unique<LayoutMenuWindow>();
  kinds->Open(kKindLayout, 0);
  kinds->Begin(AsArgument(this));
  PushInner(std::move(kinds));
}

void WeaponShopWindow::ChooseWho(int entry) {
  static const Service kServices[] = {kBuyer, kSeller, kCursed};
  static const char* const kPrompts[] = {"誰が買うんでっか？", "どなたが売ってくれるんでさぁ？",
                                         "誰の呪いを解きやしょう？"};
  // Both arrays follow the order kBuy, kSell, kFree, so entry has to be 0 to 2; Step tests that
  // before calling.
  service = kServices[entry];
  PartyManager* party = Party();
  if (!party || party->party.empty()) return End(kFarewell);
  // With one member there is nobody to choose: Step runs again at once in the state just set,
  // which ignores the cursor.
  if (party->party.size() == 1) {
    party->currentMember = party->party.front();
    return Step(0);
  }
  ShowMessage(kPrompts[entry]);
  party->currentMember = party->party.front();
  auto members = std::make_unique<StatusMemberSelectWindow>();
  members->Open(kMemberLayout, 0);
  members->Begin(AsArgument(this));
  PushInner(std::move(members));
}

// What cursor means depends on service: a menu entry in kMenu, an item index in kSellItem, yes as
// 0 in the confirmations. The catalogue, category and cursed item steps read the top window
// instead.
void WeaponShopWindow::Step(int cursor) {
  Character* m = Member();
  switch (service) {
    case kMenu:
      if (cursor >= kBuy && cursor <= kFree) return ChooseWho(cursor);
      if (cursor == kLook) {
        ShowMessage("何を見まっか？");
        service = kLookKind;
        return PushKinds();
      }
      service = kLeaving;
      return Cancel();
    case kBuyer:
      if (!m) return End(kFarewell);
      if (m->GetItemCount() >= Character::kMaxItems) return End(kBagFull);
      ShowMessage("なんにしましょか？");
      PushKinds();
      service = kBuyKind;
      return;
    case kBuyKind:
    case kLookKind: {
      auto* kinds = dynamic_cast<CursorListWindow*>(TopInner());
      // The category is recognised by its displayed text, so the layout's wording has to match the
      // item table's category names and kStop.
      const std::string kind = TextOf(kinds ? kinds->GetSelectedElement() : nullptr);
      if (kind == kStop) {
        service = kLeaving;
        return Cancel();
      }
      // Relies on the enum's numbering: kBuyKind 11 becomes kBuyGoods 12, and kLookKind 50 becomes
      // kLookGoods 51.
      service += 1;
      // The catalogue is given the address of kind_, so the text has to sit in the member, not in
      // the local, and be set before Begin.
      kind_ = kind;
      auto goods = std::make_unique<ShopCatalogueWindow>();
      goods->Open(ShopCatalogueWindow::kLayout, 0);
      goods->Begin(AsArgument(&kind_));
      PushInner(std::move(goods));
      return;
    }
    case kBuyGoods:
      return Buy();
    case kSeller:
      if (!m) return End(kFarewell);
      if (m->GetItemCount() == 0) return End(kNothingToSell);
      {
        auto list = std::make_unique<ShopItemSelectWindow>();
        list->Open(ShopItemSelectWindow::kLayout, AsArgument(m));
        list->Begin(AsArgument(this));
        PushInner(std::move(list));
      }
      ShowMessage("どれを売ってくれはりますのん？");
      service = kSellItem;
      return;
    case kSellItem:
      return Offer(cursor);
    case kSellConfirm:
      return ConfirmSale(cursor == 0);
    case kCursed:
      if (!m) return End(kFarewell);
      if (!m->HasCursedEquipment()) return End("あんさんは呪われておまへんで。");
      {
        auto list = std::make_unique<CursedItemListWindow>();
        list->Open(CursedItemListWindow::kLayout, AsArgument(m));
        list->Begin(AsArgument(this));
        PushInner(std::move(list));
      }
      ShowMessage("どれの呪いを解こか？");
      service = kFreeItem;
      return;
    case kFreeItem:
      return OfferFreeing();
    case kFreeConfirm:
      return ConfirmFreeing(cursor == 0);
    case kLookGoods:
      return Describe();
    default:
      PushEnd();
      return;
  }
}

// Backing out of a confirmation counts as a no: a sale then returns to the item list, while
// freeing ends the visit.
void WeaponShopWindow::Cancel() {
  switch (service) {
    case kSellConfirm:
      return ConfirmSale(false);
    case kFreeConfirm:
      return ConfirmFreeing(false);
    case kLeaving:
    case kMenu:
    case kBuyer:
    case kBuyKind:
    case kBuyGoods:
    case kSeller:
    case kSellItem:
    case kCursed:
    case kFreeItem:
    case kLookKind:
    case kLookGoods:
      return EndAboveMenu(kFarewell);
    default:
      PushEnd();
      return;
  }
}

const std::string* WeaponShopWindow::StockedSelection() const {
  auto* goods = dynamic_cast<ShopCatalogueWindow*>(TopInner());
  GameSystem* game = GameSystem::Instance();
  PartyManager* party = Party();
  // The entry, not the text shown: a grey entry shows its unappraised name, which may well
  // be an item's name, while the shelf holds none of it.
  const std::vector<ItemListEntry>* list = game->items ? game->items->GetCategoryList(kind_) : nullptr;
  const int entry = goods ? goods->SelectedEntry() : -1;
  if (!list || !party || entry < 0 || entry >= static_cast<int>(list->size())) return nullptr;
  const std::string& name = (*list)[static_cast<std::size_t>(entry)].name;
  return party->GetShopStock(name) >= 1 ? &name : nullptr;
}

void WeaponShopWindow::Buy() {
  auto* goods = dynamic_cast<ShopCatalogueWindow*>(TopInner());
  PartyManager* party = Party();
  Character* m = Member();
  const std::string* stocked = StockedSelection();
  // Without a stocked selection nothing happens: service stays kBuyGoods and the catalogue stays
  // open.
  if (!goods || !m || !stocked) return;
  const std::string name = *stocked;
  const ItemDefinition* definition = Definition(name);
  if (!definition) return;
  if (!CanAfford(definition->price)) return End("お金が足りんの～。");
  // The refusals are all behind, so a purchase that was turned down has changed neither stock nor
  // money.
  party->AddShopStock(name, -1);
  PlaySoundEffect(kTillSound);
  party->IncreaseCounter(kMoneyCounter, -definition->price);
  RefreshMoney();
  auto* item = new InventoryItem();
  item->Initialize(name, 1);
  m->AddItem(item);  // the member owns it
  ShowMessage("まいど、ありがとうございます～。");
  PlaySoundEffect(kShopSound);
  pending.push_back("他にも何か買うものはないでっしゃろか。");
  // With room left the catalogue is refreshed for another purchase. The purchase that brings the
  // bag to kMaxItems leads back to the menu, since the next one would have no slot to go to.
  if (m->GetItemCount() < Character::kMaxItems) {
    goods->Refresh(AsArgument(m));
    return;
  }
  ShowMessage(kBagFull);
  ReturnToMenu();
}

void WeaponShopWindow::Offer(int index) {
  Character* m = Member();
  InventoryItem* item = m && index >= 0 ? m->GetItem(static_cast<std::size_t>(index)) : nullptr;
  if (!item) return;
  if (m->IsEquippedCursed(item)) {
    PlaySoundEffect("呪い");
    return End(GameSystem::Instance()->systemMessages.GetString("商店呪い").c_str());
  }
  // The item is remembered by guid, not by pointer, and the price is stored, so the confirmation
  // pays exactly the amount quoted.
  chosenGuid = item->GetString(attr::kGuid);
  price = SalePrice(*item);
  ShowMessage(Formatted("それやったら%d円で引き取るけど、ええか？", price));
  PushConfirm(kConfirmLayout);
  service = kSellConfirm;
}

void WeaponShopWindow::ConfirmSale(bool yes) {
  Character* m = Member();
  PartyManager* party = Party();
  // Set for both answers: after a no the item list is on top again, and the next choice there is a
  // new offer.
  service = kSellItem;
  inner.pop_back();  // the confirmation
  if (!yes || !m || !party) {
    ShowMessage("残念やわぁ。\\n他になんか売ってや。");
    return;
  }
  // The slot must not keep naming an item that is gone.
  m->UnequipByGuid(chosenGuid);
  const std::string name = m->RemoveItem(chosenGuid);
  // An empty name means that nothing was removed, so nothing is paid and the stock stays as it
  // was.
  if (!name.empty()) {
    party->IncreaseCounter(kMoneyCounter, price);
    RefreshMoney();
    party->AddShopStock(name, 1);
    PlaySoundEffect(kTillSound);
  }
  chosenGuid.clear();
  price = 0;
  ShowMessage("まいど、ありがとね。");
  PlaySoundEffect(kShopSound);
  pending.push_back("他にも何か売るものはないでっしゃろか。");
  if (m->GetItemCount() > 0) {
    TopInner()->Refresh(AsArgument(m));
    return;
  }
  inner.pop_back();  // the item list
  // With several members the member list is on top again, and the next choice there runs the
  // seller step for whoever is picked.
  service = kSeller;
  // With one member there is no member list to come back to: the seller step runs for that
  // member now, and its answer ends the visit after the text already waiting.
  if (party->party.size() == 1) {
    pending.push_back(kNothingToSell);
    PushEnd();
    service = kEnding;
  }
}

void WeaponShopWindow::OfferFreeing() {
  auto* list = dynamic_cast<CursorListWindow*>(TopInner());
  const WindowElement* element = list ? list->GetSelectedElement() : nullptr;
  if (!element) return;
  const std::string name = TextOf(element);
  if (IsBeyondTheShop(name))
    return EndAboveMenu("そいつには恐ろしい呪いがかかっとるで。\\nそいつの呪いの解くのは、さすがのワシでも無理やわ。");
  const ItemDefinition* definition = Definition(name);
  // In this list an element's next field carries the item's guid, which the confirmation passes to
  // UnequipByGuid and RemoveItem.
  chosenGuid = element->next;
  if (!definition) return;
  price = FreeingPrice(*definition);
  ShowMessage(Formatted("それやったら%d円で呪い解くで。ええの？", price));
  PushConfirm(kConfirmLayout);
  service = kFreeConfirm;
}

void WeaponShopWindow::ConfirmFreeing(bool yes) {
  if (!yes) return EndAboveMenu("ケチケチすんなや。");
  if (!CanAfford(price)) return End("なんやあんさん貧乏やの～。\\n寺院にでも行ったらええんちゃう？");
  PartyManager* party = Party();
  Character* m = Member();
  // Has to go before the Refresh below, which is meant for the cursed item list underneath.
  inner.pop_back();  // the confirmation
  if (party && m) {
    PlaySoundEffect(kTillSound);
    party->IncreaseCounter(kMoneyCounter, -price);
    RefreshMoney();
    // The slot must not keep naming an item that is gone.
    m->UnequipByGuid(chosenGuid);
    const std::string name = m->RemoveItem(chosenGuid);
    // Freeing takes the item away from its owner: it lands on the shelf and has to be bought back.
    if (!name.empty()) party->AddShopStock(name, 1);
    TopInner()->Refresh(AsArgument(m));
  }
  chosenGuid.clear();
  End("もう大丈夫。呪いを解いたで。");
}

void WeaponShopWindow::Describe() {
  // As for a purchase: only what the shelf holds, whatever a grey entry's text says.
  const std::string* stocked = StockedSelection();
  const ItemDefinition* definition = stocked ? Definition(*stocked) : nullptr;
  if (!definition) return End("在庫切れやな。\\nとっとと探してくるんや、あんさんが！");
  inner.pop_back();  // the goods
  std::vector<std::string> pages = DescriptionPages(definition->description);
  // The closing question goes in as a last page, so front is valid even for an empty description.
  // Two lines make three pages: the first is shown, the second and the question wait in pending.
  pages.push_back(kMore);
  ShowMessage(pages.front());
  pending.insert(pending.end(), pages.begin() + 1, pages.end());
  service = kLookKind;
}

int WeaponShopWindow::UpdatePhase(bool messageDone) {
  // Waiting texts come first: when this call answers true, the top window is not updated, so one
  // key press cannot both turn the text and choose something.
  if (ShowPendingOnKey(messageDone)) return 0;
  if (service == kEnding) return PassThrough();
  Window* top = TopInner();
  auto* list = dynamic_cast<CursorListWindow*>(top);
  const int result = top->Update();
  if (result > 0)
    Step(list ? list->cursor : -1);
  else if (result < 0)
    Cancel();
  return 0;
}
