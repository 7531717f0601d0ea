// The weapon shop: it sells from its stock, buys the party's items, frees cursed items for
// twice their price and reads out the descriptions of its goods. Every item it buys or
// frees goes into its stock, so it can be bought again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "field/facilities/FacilityWindow.h"

struct ItemDefinition;
class InventoryItem;

class WeaponShopWindow : public FacilityWindow {
 public:
  static constexpr const char* kName = "武器屋";
  static constexpr const char* kKindLayout = "商店品種ウインドウ ";  // found trimmed
  static constexpr const char* kMemberLayout = "商店パーティ選択ウインドウ";
  static constexpr const char* kConfirmLayout = "商店確認ウインドウ";
  static constexpr const char* kStop = "やめる";
  static constexpr const char* kFarewell = "ばいば～い。";
  static constexpr const char* kBagFull = "もう持てないみたいだで。";
  static constexpr const char* kNothingToSell = "なんも持っとらんやないか！！";
  static constexpr const char* kMore = "他にも何か見まっか？";
  static constexpr const char* kTillSound = "商店レジ";
  static constexpr const char* kShopSound = "商店";
  enum Entry { kBuy = 0, kSell = 1, kFree = 2, kLook = 3, kLeaveEntry = 4 };
  enum Service {
    kLeaving = -1,
    kMenu = 0,
    kBuyer = 10,
    kBuyKind = 11,
    kBuyGoods = 12,
    kSeller = 20,
    kSellItem = 21,
    kSellConfirm = 22,
    kCursed = 40,
    kFreeItem = 41,
    kFreeConfirm = 42,
    kLookKind = 50,
    kLookGoods = 51,
    kEnding = 999
  };

  // What the shop pays for the item: its sale price when appraised, else 1 (also 1 without a
  // definition); never less than 0.
  static std::int32_t SalePrice(const InventoryItem& item);
  // Freeing an item of its curse: twice its price, kept within 32 bits.
  static std::int32_t FreeingPrice(const ItemDefinition& definition);
  // The description's lines: split at line feeds, carriage returns and empty pieces dropped.
  static std::vector<std::string> DescriptionPages(const std::string& description);

  void Begin(std::intptr_t stack) override;

  std::string chosenGuid;

 protected:
  const char* MenuLayout() const override { return "商店メニューウインドウ"; }
  const char* GreetingText() const override { return "まいどおおきに！\\n本日はどないするがけ？"; }
  int UpdatePhase(bool messageDone) override;
  float FirstInnerDepth(float depth) const override { return depth * 0.999f; }

 private:
  Character* Member() const;
  void Step(int cursor);
  void Cancel();
  void ChooseWho(int entry);
  void End(const char* text);
  void EndAboveMenu(const char* text);
  void PushKinds();
  // The name of the catalogue's selected entry when the shelf holds at least one of it.
  const std::string* StockedSelection() const;
  void Buy();
  void Offer(int index);
  void ConfirmSale(bool yes);
  void OfferFreeing();
  void ConfirmFreeing(bool yes);
  void Describe();

  std::string kind_;  // the category the catalogue shows
};
