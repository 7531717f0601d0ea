// The item lists: the field's item list with its description beside it (the item menu's
// second step), the shop's plain list, the list of cursed items and the battle's item list.
// Each entry is one item of one character, in inventory order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/CursorListWindow.h"
#include "ui/MessageWindow.h"

class Character;

namespace itemlists {
// Rebuilds the list: an appraised item is "Ｅ" (equipped) or "　" followed by its name; an
// unappraised one shows its definition's 不確定名, which is written to the item too. Then
// one row per element, the frame fitted to them.
void BuildItemList(CursorListWindow& window, Character* character);
// The first three non-empty lines of a description (split at CR and LF), each followed by
// the line mark.
std::string DescriptionLines(const std::string& description);
// The description of the character's item at index: empty for an unappraised item, one
// without a definition, or an index outside the inventory.
std::string DescribeItem(Character* character, int index);
}  // namespace itemlists

// The item menu's list: its panel shows the description of the item under the cursor. Its
// cursor is hidden and off the list until a member is chosen; cancel closes every window.
class ItemSelectWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "アイテム選択ウインドウ";
  static constexpr const char* kPanelLayout = "通常時アイテム詳細ウインドウ";
  ItemSelectWindow();
  // Makes the description panel, empty.
  void BuildContent() override;
  // Opened with a Character* (or 0): the list and the description for that character.
  void Refresh(std::intptr_t character) override;
  // The list, then the panel.
  int Draw(float depth, const float* offset) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}

  std::unique_ptr<PassiveMessageWindow> panel;
};

// The shop's list of a member's items (opened with the Character*); cancel closes every
// window. Refresh (character) builds it again for that character.
class ShopItemSelectWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "商店アイテム選択ウインドウ";
  ShopItemSelectWindow() { cancelCode = -2; }
  void BuildContent() override;
  void Refresh(std::intptr_t character) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// The curse removal's list: only the appraised items whose definition is cursed; each
// element keeps the item's guid as its next text and its inventory position as its icon
// count. Opened with the Character*.
class CursedItemListWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "商店アイテム選択ウインドウ";
  void BuildContent() override;
  void Refresh(std::intptr_t character) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// The battle's item list of the acting unit (opened with the Character*): grey, with the
// description panel kept with its lower right corner at (632, 416). The cursor's row is the
// chosen item's index; cancel closes it for the battle.
class BattleItemSelectWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "戦闘時アイテム選択ウインドウ";
  static constexpr const char* kPanelLayout = "戦闘時アイテム詳細ウインドウ";
  BattleItemSelectWindow();
  // The panel, the background and the unit's items.
  void BuildContent() override;
  void OnLoaded(std::intptr_t) override { ArrangeGrid(); }
  void OnCursorMoved() override { Refresh(reinterpret_cast<std::intptr_t>(unit)); }
  // Describes the unit's item under the cursor.
  void Refresh(std::intptr_t unit) override;
  int Draw(float depth, const float* offset) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}

  Character* unit = nullptr;
  std::unique_ptr<PassiveMessageWindow> panel;
};
