/*
 * Shows one page of a category's goods, rebuilt whole by each Refresh. Begin stores the category
 * and returns to page 0; Refresh then turns the page number into rows, a page counter and a frame
 * size. A row keeps its position in the whole category list in iconCount, and SelectedEntry hands
 * that back, so callers need not know the page.
 */
#include "ui/windows/CatalogueWindow.h"

#include <cstdio>

#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "data/PartyManager.h"
#include "media/SpriteGeometry.h"

namespace {
constexpr int kLeftTop = spriteflags::kLeft | spriteflags::kTop;
constexpr int kRightTop = spriteflags::kRight | spriteflags::kTop;
}  // namespace

void ShopCatalogueWindow::Begin(std::intptr_t category) {
  const auto* text = reinterpret_cast<const std::string*>(category);
  category_ = text ? *text : std::string();
  page = 0;
  Refresh(0);
}

int ShopCatalogueWindow::HandleInput() {
  const int code = PagedListWindow::HandleInput();
  if (code == decideCode && elements.empty()) return 0;
  return code;
}

void ShopCatalogueWindow::Refresh(std::intptr_t) {
  ClearElements();
  GameSystem* game = GameSystem::Instance();
  // A category without items has no list: an empty page 0.
  const std::vector<ItemListEntry>* list = game->items ? game->items->GetCategoryList(category_) : nullptr;
  itemCount_ = list ? static_cast<int>(list->size()) : 0;
  // Rounds up: 23 items give (23 + 9) / 10 = 3 pages. No items give 0 pages, and the next line
  // then settles on page 0.
  pageCount = (itemCount_ + kPerPage - 1) / kPerPage;
  if (page < 0 || page >= pageCount) page = 0;
  int rowY = kFirstY;
  for (int i = page * kPerPage; i < itemCount_ && i < page * kPerPage + kPerPage; ++i, rowY += kRowStep) {
    const ItemListEntry& entry = (*list)[static_cast<std::size_t>(i)];
    const bool known = game->party && game->party->GetShopStock(entry.name) >= 1;
    const std::uint32_t colour = known ? kKnownColour : kUnknownColour;
    AddTextElement(known ? entry.name : entry.unappraisedName, kNameX, rowY, colour, kLeftTop);
    elements.back()->iconCount = i;
    AddFixedTextElement(known ? std::to_string(entry.price) : kUnknownPrice, kPriceX, rowY, colour, kRightTop);
  }
  char pageText[32];
  // Without pages the counter reads 0 of 0 rather than a page that does not exist.
  std::snprintf(pageText, sizeof pageText, "(%2d/%2d)", pageCount > 0 ? page + 1 : 0, pageCount);
  AddFixedTextElement(pageText, kPageX, kPageY, kKnownColour, spriteflags::kTop);
  WindowElement* pageElement = fixedElements.back().get();
  int size[2];
  MeasureElements(size);
  // Starts from the layout's size again, so that a fit made for the page before does not carry
  // over.
  width = layoutWidth;
  height = layoutHeight;
  FitFrame(size);
  const int count = static_cast<int>(elements.size());
  // A shorter page can leave the cursor past its end: row 7 becomes row 2 on a page of three.
  if (cursor >= count) cursor = count > 0 ? count - 1 : 0;
  // Centred last, because the width is settled only after FitFrame.
  pageElement->x = static_cast<float>(width / 2);
}

int ShopCatalogueWindow::SelectedEntry() const {
  const WindowElement* element = GetSelectedElement();
  return element ? element->iconCount : -1;
}
