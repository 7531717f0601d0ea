// What the item menu does with the chosen item: the operation menu (use, give, discard), the
// invisible windows that carry an operation out when they reach the top of the stack, the
// result texts of consumables, and the message helpers the item and skill menus share. The
// target lists and the discard question are declared with their families
// (PartyStatusWindows.h, NoticeWindows.h); their OnClose is here.
#pragma once

#include <string>

#include "ui/windows/NoticeWindows.h"

class Character;
class InventoryItem;
class WindowStack;

namespace menutexts {
// The system message of the key with its placeholders filled (any of who, item and skill
// may be null); "" for an empty or unknown key.
std::string SystemMessage(const std::string& key, Character* who, InventoryItem* item, const char* skill);
// Pushes a notice showing the text; any key then closes every window.
void PushNotice(WindowStack& stack, const std::string& text);
}  // namespace menutexts

// The result text of a consumable by its name (the name begins with a listed name; the lists
// are tried in a fixed order, the first match decides); "" when no list names it.
std::string DescribeItemUseEffect(const std::string& itemName, int usedUp);

// Use, give or discard the party manager's selected item, by the cursor.
class ItemOperationWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "アイテム操作ウインドウ";
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack& stack) override;
};

// Gives the selected item to the selected member: 3 (back to the item menu's member list)
// when given, 2 (back to the receiver list) when the receiver's hands are full, 1 (the
// curse's notice over it) when the item is equipped and cursed.
class TradeWindow : public ImmediateWindow {
 public:
  int HandleInput() override;
  void OnClose(WindowStack& stack) override;
};

// The selected member appraises the owner's selected item and says how it went.
class AppraisalWindow : public ImmediateWindow {
 public:
  void OnClose(WindowStack& stack) override;
};

// Applies the selected consumable to the selected member or the whole party.
class ItemEffectWindow : public ImmediateWindow {
 public:
  void OnClose(WindowStack& stack) override;
};

// The mirror: out of the dungeon; in town nothing happens.
class MirrorEscapeWindow : public ImmediateWindow {
 public:
  static constexpr const char* kMirror = "合わせ鏡";
  static constexpr const char* kEscapeText = "合わせ鏡を使った。\\nダンジョンを脱出します。";
  void OnClose(WindowStack& stack) override;
};
