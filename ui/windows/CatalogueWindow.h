// The shop's goods catalogue: one item category, ten items a page by price. An item the shop
// holds at least one piece of shows its name and price; the others of the category show
// their unappraised names in grey and no price.
#pragma once

#include <cstdint>
#include <string>

#include "ui/CursorListWindow.h"

class ShopCatalogueWindow : public PagedListWindow {
 public:
  static constexpr const char* kLayout = "商品メニューウインドウ";
  static constexpr int kPerPage = 10;
  static constexpr int kNameX = 32, kPriceX = 288, kFirstY = 16, kRowStep = 24;
  static constexpr int kPageX = 144, kPageY = 256;
  static constexpr std::uint32_t kKnownColour = 0xFFFFFFFFu, kUnknownColour = 0xFFBBBBBBu;
  static constexpr const char* kUnknownPrice = "？？？？？？";

  // category: a const std::string* with the item table's カテゴリ text (null: none). The
  // catalogue starts on its first page.
  void Begin(std::intptr_t category) override;
  void OnClose(WindowStack&) override {}
  // An empty page answers no choice: decide does nothing there.
  int HandleInput() override;
  // The current page built anew from the item table and the shop stock.
  void Refresh(std::intptr_t) override;
  // The chosen entry's position in the category list, or -1 on an empty page.
  int SelectedEntry() const;

  const std::string& Category() const { return category_; }
  int ItemCount() const { return itemCount_; }

 private:
  std::string category_;
  int itemCount_ = 0;
};
