// The lists and special windows the town's facilities open: the tavern's member list, the
// inheritance stones, the temple's party and reserve lists, the bank's amount digits and
// the party formation. The facilities decide what a choice means; these windows fill
// themselves and report the choice through the party manager's current member or their
// GetSelected.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/windows/PartyStatusWindows.h"

class Character;

// The tavern's list over the characters of a std::vector<Character*> given at open (which
// must outlive the window): the current member follows the cursor.
class TavernListWindow : public CursorListWindow {
 public:
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
  // The current member := the list's entry at the cursor; nobody when the cursor is outside
  // the list. Nothing without a list.
  void OnInputPolled() override;
  // The entry at the cursor; null outside the list or without one.
  Character* GetSelected() const;

 protected:
  const std::vector<Character*>* Listed() const {
    return reinterpret_cast<const std::vector<Character*>*>(openParameter);
  }
};

// 苗字 + 名前 of each listed character; cancel closes every window.
class TavernMemberListWindow : public TavernListWindow {
 public:
  static constexpr const char* kLayout = "パーティ選択ウインドウ";
  TavernMemberListWindow();
  void BuildContent() override;
};

// Every inheritance stone as 苗字 + 名前 + "の継承石", a copy marked "(C)"; cancel -2.
class InheritanceStoneListWindow : public StoneListWindow {
 public:
  static constexpr const char* kLayout = "パーティ選択ウインドウ";
  InheritanceStoneListWindow();
  void BuildContent() override;
  // The list built again and laid out anew (rows from the count, size from the texts).
  void Refresh(std::intptr_t) override;
};

// The temple's party list: a row per member with its name and its live state; the current
// member follows the cursor; decide hands the choice over (4), cancel closes every window.
class TempleMemberListWindow : public PartyListWindow {
 public:
  static constexpr const char* kLayout = "パーティ状態ウインドウ小";
  static constexpr int kNameX = 32, kStateX = 160, kFirstY = 16, kRowStep = 24;
  TempleMemberListWindow();
  void BuildContent() override;
  void Begin(std::intptr_t) override { BuildContent(); }
};

// The temple's reserve list: the reserve members that are no guests ("NPC" 0); cancel -2.
class ReserveListWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "パーティ選択ウインドウ";
  ReserveListWindow();
  void BuildContent() override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
  // The reserve member whose guid stands at the cursor, or null.
  Character* GetSelected() const;

  std::vector<std::string> guids;  // of the listed members, in list order
};

// The bank's amount: ten digits of the counter "出入金", ones first, and the currency mark.
// The digit being edited is green.
class BankWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "出入金";
  static constexpr const char* kAmountCounter = "出入金";
  static constexpr const char* kLimitCounter = "出入金最大値";
  static constexpr int kDigits = 10, kOnesX = 109, kDigitStep = 8;
  static constexpr std::uint32_t kEditColour = 0xFF00FF00u, kDigitColour = 0xFFFFFFFFu;
  void Begin(std::intptr_t) override;
  // Right moves to the next lower digit and left to the next higher one, round the ten;
  // up adds the digit's step and down takes it away. Below 0 the amount becomes "出入金最大値",
  // above it 0. Then the decide or the cancel code, else 0.
  int HandleInput() override;
  void OnClose(WindowStack&) override {}
  void ShowAmountDigits();

  int digitCursor = 0;  // 0 = ones
};

// Everyone in the party and the reserve, and "おわる": up to four picks in order, each marked
// with its number; "おわる" forms the party of the picks when one of them can act.
class PartyFormationWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "パーティ編成ウインドウ";
  static constexpr const char* kDone = "おわる";
  static constexpr int kMaxPicks = 4;
  static constexpr std::uint32_t kMarkColour = 0xFFFFFF00u;
  PartyFormationWindow();
  void Begin(std::intptr_t) override;
  int HandleInput() override;
  void OnClose(WindowStack&) override {}
  // The picked members in pick order.
  std::vector<Character*> Picks() const;

 private:
  int Decide();
  int Undo();
};
