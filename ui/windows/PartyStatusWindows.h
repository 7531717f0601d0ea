// The party panels (one row per member: name, HP, MP and state) and the member lists whose
// cursor picks a party member.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/CursorListWindow.h"

class Character;

// The field's panel: every party member's row, the values bound to the member's attributes
// so that the panel always shows the live values.
class PartyStatusWindow : public Window {
 public:
  static constexpr const char* kLayout = "パーティ状態ウインドウ";
  static constexpr int kFirstX = 32, kFirstY = 16, kRowStep = 24;
  // One row per party member in party order, from (32, 16) down by 24.
  void BuildContent() override;
  void Refresh(std::intptr_t) override { BuildContent(); }
  void Begin(std::intptr_t) override { BuildContent(); }
  void OnClose(WindowStack&) override {}
  // Appends one member's row at (x, y) to the main list.
  virtual void AddMemberLine(int lineX, int lineY, Character& member);

 protected:
  // Whether a row is built for this member, and whether rows step down.
  virtual bool ShowsMember(const Character*) const { return true; }
  virtual bool StepsRows() const { return true; }
  // The row itself; bound: values shown live, else copied now.
  void AddLine(int penX, int penY, Character& member, bool bound);
};

// The battle's panel: the same rows with the values copied when built; the battle renews
// them by rebuilding.
class BattlePartyStatusWindow : public PartyStatusWindow {
 public:
  void AddMemberLine(int lineX, int lineY, Character& member) override;
};

// The boss introduction's panel: opened for one member (a Character*, given to Begin) it
// shows only that member's row, in its own place; null shows every row.
class BossIntroPartyStatusWindow : public BattlePartyStatusWindow {
 public:
  BossIntroPartyStatusWindow() { visible = 1; }
  void Refresh(std::intptr_t member) override;
  void Begin(std::intptr_t member) override { Refresh(member); }

 protected:
  bool ShowsMember(const Character* member) const override;
};

// The star battle's panel: as the boss panel, every row at the first row's height.
class StarPartyStatusWindow : public BossIntroPartyStatusWindow {
 protected:
  bool StepsRows() const override { return false; }
};

// The star battle's one-member panel, laid out from its own layout.
class SinglePartyStatusWindow : public StarPartyStatusWindow {
 public:
  static constexpr const char* kLayout = "パーティ状態ウインドウシングル";
  // Stores the member and rebuilds the content.
  void SetMember(Character* member) { Refresh(reinterpret_cast<std::intptr_t>(member)); }
  Character* Member() const { return reinterpret_cast<Character*>(openParameter); }
};

// The shared input step of the party member lists: the current member follows the cursor.
class PartyListWindow : public CursorListWindow {
 public:
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
  void OnInputPolled() override;
  // The party member at the cursor, or null.
  Character* GetSelected() const;
};

// A list choosing the target of a use: the selected member follows the cursor, the current
// member is cleared.
class TargetListWindow : public CursorListWindow {
 public:
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
  void OnInputPolled() override;
};

// One entry per party member: 苗字 followed by 名前; the current member becomes the one
// under the cursor.
void BuildPartyMemberList(CursorListWindow& window);

// The member list inside the item, skill and battle command menus.
class PartyMemberListWindow : public PartyListWindow {
 public:
  static constexpr const char* kLayout = "パーティ選択ウインドウ";
  PartyMemberListWindow() { cancelCode = -2; }
  void BuildContent() override { BuildPartyMemberList(*this); }
};

// The choice of whom to give an item: each entry opens the trade.
class TradeTargetSelectWindow : public TargetListWindow {
 public:
  static constexpr const char* kLayout = "対象選択ウインドウ";
  TradeTargetSelectWindow() { cancelCode = -2; }
  void BuildContent() override { BuildPartyMemberList(*this); }
  // The receiver, then the entry's next window (ItemOperations.cpp).
  void OnClose(WindowStack& stack) override;
};

// The member a consumable is used on, chosen over the party panel: no frame, no names, only
// a mark beside the chosen member's row.
class MemberTargetWindow : public TargetListWindow {
 public:
  static constexpr const char* kLayout = "パーティ状態ウインドウ";
  MemberTargetWindow();
  void BuildContent() override { BuildPartyMemberList(*this); }
  void DrawElements(float depth, const float* offset) override;
  // The item is used on the member at the cursor (ItemOperations.cpp).
  void OnClose(WindowStack& stack) override;
};

// The whole party as the target: every row is marked.
class LeaderTargetWindow : public MemberTargetWindow {
 public:
  void DrawElements(float depth, const float* offset) override;
  // The item is used on the whole party, from its first member (ItemOperations.cpp).
  void OnClose(WindowStack& stack) override;
};

// The marks the target lists draw beside the party panel's rows, which start at y 16 and
// step 24: only "▲" pointing right, no element texts.
namespace membermarks {
// The element under the cursor, in the cursor's row.
void DrawAtCursor(const CursorListWindow& window, float depth, const float* offset);
// Every element of the main list, each in its own row.
void DrawAtEveryRow(const Window& window, float depth, const float* offset);
}  // namespace membermarks

// The shared input step of the inheritance stone lists: the current member follows the
// cursor over the stones.
class StoneListWindow : public CursorListWindow {
 public:
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
  void OnInputPolled() override;
  // The stone at the cursor, or null.
  Character* GetSelected() const;
};

// A panel of counters: every "変数" of its layout shows the party's counter its text names
// (an unset counter shows "0" and is created empty).
class CounterPanelWindow : public Window {
 public:
  static constexpr const char* kMoneyLayout = "所持金";
  // The layout's "変数" children become the fixed list, the others stay in the main list.
  void ParseChildren(const pugi::xml_node& node) override;
  void OnLoaded(std::intptr_t) override { Refresh(0); }
  void Refresh(std::intptr_t) override;
  void Begin(std::intptr_t) override { BuildContent(); }
  void OnClose(WindowStack&) override {}
};
