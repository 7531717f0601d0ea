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
