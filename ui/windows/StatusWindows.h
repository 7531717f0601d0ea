// The status pages of one member (paging through a list of members) and the member list
// that opens them.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/windows/PartyStatusWindows.h"

class Character;

// A member's page, laid out wholly by its layout: the "変数" elements show the current
// member's attribute their text names. Opened with a std::vector<Character*>* to page
// through (which must outlive the window).
class StatusWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "ステータスウインドウ";
  StatusWindow();
  // The layout's "変数" children become the fixed list, the others stay in the main list.
  void ParseChildren(const pugi::xml_node& node) override;
  void BuildContent() override;
  void Refresh(std::intptr_t) override { BuildContent(); }
  // Builds the page and puts the cursor on the current member's place in the list.
  void Begin(std::intptr_t) override;
  // Decide or cancel closes every window; the directions page with wrap-around.
  int HandleInput() override;
  int Update() override { return HandleInput(); }
  void OnClose(WindowStack&) override {}

 protected:
  virtual const std::vector<Character*>* Members() const;
};

// The page over every member, party then reserve.
class MaskDataWindow : public StatusWindow {
 public:
  static constexpr const char* kLayout = "マスクデータウインドウ";
  void Begin(std::intptr_t) override;

 protected:
  const std::vector<Character*>* Members() const override;
};

// The party list whose choice opens that member's page in its place.
class StatusMemberSelectWindow : public PartyListWindow {
 public:
  static constexpr const char* kLayout = "パーティ選択ウインドウ";
  StatusMemberSelectWindow();
  void BuildContent() override { BuildPartyMemberList(*this); }
  // Opens the page of the member under the cursor; nothing when the cursor is on no member
  // (an empty party).
  void OnClose(WindowStack& stack) override;
};
