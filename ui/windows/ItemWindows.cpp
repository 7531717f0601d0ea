/*
 * Builds the item lists of the field, the shop, the curse removal and the battle from a Character*
 * that arrives as an integer. The shared builder adds one row per inventory item, so a cursor row
 * doubles as an inventory index for DescribeItem. The field and battle lists also own a
 * description panel: BuildContent creates it, and Refresh reopens it with the text of the item
 * under the cursor. PartySelectWindow joins the member list and the field list and leads on to the
 * operation menu.
 */
#include "ui/windows/ItemWindows.h"

#include <algorithm>
#include <vector>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "data/PartyManager.h"
#include "ui/WindowStack.h"
#include "ui/windows/CompositeWindows.h"
#include "ui/windows/ItemOperations.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

constexpr std::size_t kLongestDescription = 2048;
constexpr int kDescribedLines = 3;
constexpr int kFieldPanelWidth = 400;
constexpr int kBattlePanelLimit = 256;
constexpr int kBattlePanelRight = 632, kBattlePanelBottom = 416;

const ItemDefinition* Definition(const std::string& name) {
  const ItemTable* table = GameSystem::Instance()->items.get();
  return table ? table->Find(name) : nullptr;
}

// A missing attribute and an empty one both count as not appraised.
bool IsAppraised(const InventoryItem& item) {
  const std::string* appraised = item.FindString(attr::kAppraised);
  return appraised && !appraised->empty();
}

// The counterpart of the casts made by the callers; 0 becomes null, which the builders show as an
// empty list.
Character* AsCharacter(std::intptr_t value) { return reinterpret_cast<Character*>(value); }

// Reopens the panel with the text, every piece shown at once.
void ShowText(PassiveMessageWindow& panel, const char* layout, const std::string& text) {
  // The size of the text shown before must not frame an empty one.
  panel.width = panel.height = -1;
  panel.Open(layout, reinterpret_cast<std::intptr_t>(&text));
  // Has to follow Open, since the count must be that of the new text.
  panel.revealed = panel.PieceCount();
}

void SetBlack(Window& window, float alpha) {
  window.backgroundColour[0] = window.backgroundColour[1] = window.backgroundColour[2] = 0.0f;
  window.alpha = alpha;
}

}  // namespace

namespace itemlists {

void BuildItemList(CursorListWindow& window, Character* character) {
  window.ClearElements();
  std::vector<std::string> entries;
  if (character) {
    // Every item adds exactly one entry, even when its name is empty. Skipping one would shift the
    // rows below it, and the cursor would then describe the wrong item.
    for (std::size_t i = 0; i < character->GetItemCount(); ++i) {
      InventoryItem* item = character->GetItem(i);
      const std::string name = item->GetString(attr::kItemName);
      if (IsAppraised(*item)) {
        entries.push_back((character->IsEquipped(item) ? "Ｅ" : "　") + name);
        continue;
      }
      if (const ItemDefinition* definition = Definition(name)) {
        // The name is kept on the item so that the branch below can still show it when no
        // definition is found.
        item->SetString(attr::kUnappraisedName, definition->unappraisedName);
        entries.push_back(definition->unappraisedName);
      } else {
        // Nothing says what it is: the name it was given before, if any.
        const std::string* shown = item->FindString(attr::kUnappraisedName);
        entries.push_back(shown ? *shown : std::string());
      }
    }
  }
  window.AddTextElements(entries);
  window.rows = static_cast<int>(window.elements.size()) / window.GridColumns();
  // Forgets the size fitted to the previous list, so that ArrangeGrid can fit the frame to the new
  // entries.
  window.width = window.height = -1;
  window.ArrangeGrid();
}

// For "A\r\n\r\nB\nC\nD" the result is A, B and C, each followed by the mark: empty pieces are not
// counted, and D is dropped as the fourth line. The mark is a backslash and an n, not a line
// break.
std::string DescriptionLines(const std::string& description) {
  const std::string text = description.substr(0, kLongestDescription);
  std::string out;
  int lines = 0;
  std::size_t from = 0;
  while (from <= text.size() && lines < kDescribedLines) {
    // CR and LF are never trail bytes of a double-byte character.
    std::size_t end = text.find_first_of("\r\n", from);
    if (end == std::string::npos) end = text.size();
    // A CR LF pair leaves an empty piece between its two characters, and this test drops it.
    if (end > from) {
      out += text.substr(from, end - from) + "\\n";
      ++lines;
    }
    from = end + 1;
  }
  return out;
}

std::string DescribeItem(Character* character, int index) {
  // A hidden cursor is -1. It must be stopped before the cast to an unsigned index.
  if (!character || index < 0) return std::string();
  InventoryItem* item = character->GetItem(static_cast<std::size_t>(index));
  if (!item || !IsAppraised(*item)) return std::string();
  const ItemDefinition* definition = Definition(item->GetString(attr::kItemName));
  return definition ? DescriptionLines(definition->description) : std::string();
}

}  // namespace itemlists

// ---- the item menu ----

void PartySelectWindow::BuildContent() {
  steps.clear();
  auto members = std::make_unique<PartyMemberListWindow>();
  members->Open(PartyMemberListWindow::kLayout, 0);
  auto items = std::make_unique<ItemSelectWindow>();
  items->Open(ItemSelectWindow::kLayout, 0);
  // The constructor sets these two values as well; setting them after Open makes sure that the
  // list starts without a cursor.
  items->cursorShown = 0;
  items->cursor = -1;
  // The pointer stays good after the move into steps, because only the ownership moves and not the
  // window.
  ItemSelectWindow* list = items.get();
  steps.push_back(std::move(members));
  steps.push_back(std::move(items));
  PartyManager* party = GameSystem::Instance()->party;
  // With the cursor at -1 this fills the list for the current member but leaves the description
  // empty.
  list->Refresh(reinterpret_cast<std::intptr_t>(party ? party->currentMember : nullptr));
}

void PartySelectWindow::OnClose(WindowStack& stack) {
  // The operation menu acts on the party manager's selectedItem, so that must be set by the time
  // the menu closes.
  auto operations = std::make_unique<ItemOperationWindow>();
  operations->Open(ItemOperationWindow::kLayout, 0);
  stack.Push(std::move(operations));
}

// ---- the field's item list ----

ItemSelectWindow::ItemSelectWindow() {
  cancelCode = -2;
  cursorShown = 0;
  cursor = -1;
}

void ItemSelectWindow::BuildContent() {
  CursorListWindow::BuildContent();
  panel = std::make_unique<PassiveMessageWindow>();
  ShowText(*panel, kPanelLayout, std::string());
}

void ItemSelectWindow::Refresh(std::intptr_t character) {
  Character* owner = AsCharacter(character);
  itemlists::BuildItemList(*this, owner);
  // Before BuildContent has made the panel, only the list is rebuilt.
  if (!panel) return;
  const std::string text = itemlists::DescribeItem(owner, cursor);
  ShowText(*panel, kPanelLayout, text);
  // With nothing to describe, the panel stays as ShowText left it, without a new frame or colour.
  if (text.empty()) return;
  int size[2];
  // The pen wraps against the width, which the measuring sets to the text's own: left so, the
  // last character of the widest row went onto a row of its own below the box. The rows are
  // measured against the pen's wrap and the width given back.
  panel->MeasureRows(size, kFieldPanelWidth - MessageWindow::kWrapMargin);
  // The frame is at least 400 wide and grows only when the widest row and its margin need more.
  panel->PlaceFrame(std::max(kFieldPanelWidth, size[0] + MessageWindow::kWrapMargin), size[1]);
  panel->width = kFieldPanelWidth;
  SetBlack(*panel, 0.75f);
}

int ItemSelectWindow::Draw(float depth, const float* offset) {
  CursorListWindow::Draw(depth, offset);
  if (panel) panel->Draw(depth, offset);
  return hideBelow;
}

// ---- the shop's lists ----

void ShopItemSelectWindow::BuildContent() { itemlists::BuildItemList(*this, AsCharacter(openParameter)); }

void ShopItemSelectWindow::Refresh(std::intptr_t character) { itemlists::BuildItemList(*this, AsCharacter(character)); }

void CursedItemListWindow::BuildContent() { Refresh(openParameter); }

void CursedItemListWindow::Refresh(std::intptr_t character) {
  ClearElements();
  if (Character* owner = AsCharacter(character)) {
    for (std::size_t i = 0; i < owner->GetItemCount(); ++i) {
      InventoryItem* item = owner->GetItem(i);
      if (!IsAppraised(*item)) continue;
      const ItemDefinition* definition = Definition(item->GetString(attr::kItemName));
      // Rows are left out here, so a row number no longer tells the inventory position; the two
      // fields set below replace it. With cursed items at positions 1 and 3, rows 0 and 1 carry
      // the counts 1 and 3.
      if (!definition || !ContainsCurseMark(definition->features)) continue;
      AddTextElements({definition->name});
      // Written to the element just added, so both lines must directly follow AddTextElements.
      elements.back()->next = item->GetString(attr::kGuid);
      elements.back()->iconCount = static_cast<int>(i);
    }
  }
  rows = static_cast<int>(elements.size()) / GridColumns();
  width = height = -1;
  ArrangeGrid();
}

// ---- the battle's list ----

BattleItemSelectWindow::BattleItemSelectWindow() { cancelCode = -2; }

void BattleItemSelectWindow::BuildContent() {
  // Kept because OnCursorMoved has no parameter and refreshes the description for this unit.
  unit = AsCharacter(openParameter);
  panel = std::make_unique<PassiveMessageWindow>();
  ShowText(*panel, kPanelLayout, std::string());
  backgroundColour[0] = backgroundColour[1] = backgroundColour[2] = 0.25f;
  alpha = 0.5f;
  itemlists::BuildItemList(*this, unit);
}

// Only the description is renewed. The rows come from BuildContent and stay as they were, unlike
// in the field's list.
void BattleItemSelectWindow::Refresh(std::intptr_t character) {
  unit = AsCharacter(character);
  if (!panel) return;
  const std::string text = itemlists::DescribeItem(unit, cursor);
  ShowText(*panel, kPanelLayout, text);
  if (text.empty()) return;
  int size[2];
  panel->MeasureRows(size, kBattlePanelLimit - MessageWindow::kWrapMargin);
  // The lower right corner is fixed and the box grows up and to the left: a text 48 high puts the
  // top edge at 416 - 48 = 368.
  const int rect[4] = {kBattlePanelRight - size[0] - MessageWindow::kWrapMargin, kBattlePanelBottom - size[1],
                       kBattlePanelRight, kBattlePanelBottom};
  panel->SetFrameRect(rect);
  panel->width = kBattlePanelLimit;  // the pen wraps where the rows were measured
  SetBlack(*panel, 0.5f);
}

int BattleItemSelectWindow::Draw(float depth, const float* offset) {
  CursorListWindow::Draw(depth, offset);
  if (panel) panel->Draw(depth, offset);
  return hideBelow;
}
