// The skill menus' windows: the list of a member's three skill slots with their MP costs and
// a description panel, the target lists of a field skill and the invisible window that uses
// it. The two menus themselves (SkillSelectWindow, ForgetSkillWindow) are step containers
// (CompositeWindows.h) whose operations are in SkillWindows.cpp, as is the forget question's
// answer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/MessageWindow.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/PartyStatusWindows.h"

struct SkillDefinition;

namespace skillmenu {
// The slot key of a skill cursor: 0, 1, 2 give 特技1, 特技2, 特技3; any other value 特技1.
const char* SlotOfCursor(int cursor);
// Whether the skill can be used from the menu: its name begins with one of the field
// skills' names.
bool IsFieldUsable(const std::string& skillName);
// Whether the name is clairvoyance (it begins with that skill's name).
bool IsClairvoyance(const std::string& skillName);
// The system message key clairvoyance answers with: "町" in town, else by the floor mode.
std::string ClairvoyanceKey(const std::string& floorCounter, std::int32_t floorMode);
}  // namespace skillmenu

// A member's skill slots: the skill's name at x 32 and its MP cost right-aligned in the
// column at the window's own x; "なし" without a cost for a slot the skill table does not
// know. The panel shows the description of the slot under the cursor.
class SkillListWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "アイテム選択ウインドウ";
  static constexpr const char* kFirstPanelLayout = "通常時アイテム詳細ウインドウ";
  static constexpr const char* kPanelLayout = "通常時特技詳細ウインドウ";
  static constexpr int kPanelWidth = 400, kPanelHeight = 72;
  SkillListWindow();
  void BuildContent() override;
  // Opened with a Character* (or 0): the three slots and the description.
  void Refresh(std::intptr_t character) override;
  // The description of that skill (the empty text for none) in the panel, 400 x 72.
  void ShowSkillDetail(const std::string& skillName);
  // The list, then the panel.
  int Draw(float depth, const float* offset) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}

  std::unique_ptr<PassiveMessageWindow> panel;
};

// The one member a field skill is used on.
class SkillMemberTargetWindow : public MemberTargetWindow {
 public:
  void OnClose(WindowStack& stack) override;
};

// A skill for the whole party: every row is marked; the first member stands for them.
class SkillPartyTargetWindow : public LeaderTargetWindow {
 public:
  void OnClose(WindowStack& stack) override;
};

// Uses the selected skill of the owner on the selected member.
class FieldSkillEffectWindow : public ImmediateWindow {
 public:
  void OnClose(WindowStack& stack) override;
};
