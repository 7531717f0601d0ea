// The container windows: windows that own other windows (their children), pass the input to
// one child at a time and draw the children instead of, or after, themselves. The window
// stack sees only the container. What the children are and what a choice does belongs to
// the menus built on these (items, skills, battle command setup).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/CursorListWindow.h"

class Character;

// A selection in steps: the step windows are cursor lists run one at a time (step is the
// active one); a choice in one step moves to the next, cancel with -1 goes back one.
class StepContainerWindow : public Window {
 public:
  // Draws nothing of its own: the step windows in order, each next one at 0.999 times the
  // depth of the one before.
  int Draw(float depth, const float* offset) override;
  // The first step window with the context; the second with the selection's owner, when set.
  void Refresh(std::intptr_t context) override;
  int Update() override;
  void Begin(std::intptr_t stack) override { stack_ = stack; }
  void OnClose(WindowStack&) override {}

  CursorListWindow* FirstChild() const { return StepWindow(0); }
  CursorListWindow* SecondChild() const { return StepWindow(1); }
  CursorListWindow* StepWindow(std::size_t index) const { return index < steps.size() ? steps[index].get() : nullptr; }

  int step = 0;
  std::vector<std::unique_ptr<CursorListWindow>> steps;

 protected:
  // What a positive code of the active step does; index = that step window's cursor.
  // The default moves to the next step and ends with 1 after the last.
  virtual int Choose(int index);
  // Whether the current member may be chosen (a refusal says why itself).
  virtual bool AcceptsMember(Character*) { return true; }
  // Whether a choice in the active step is ignored (handled as no input).
  virtual bool IgnoresChoice() const { return false; }
  // The common part of a choice: owner and selected member become the current member; a
  // refused member stays. Then the next step; true when that was the last.
  bool AdvanceStep();

  std::intptr_t stack_ = 0;
};

// The item menu: a member, then one of that member's items; a member without items cannot
// be chosen. Its step windows, BuildContent, OnClose and OnResume are in ItemWindows.cpp.
class PartySelectWindow : public StepContainerWindow {
 public:
  static constexpr const char* kLayout = "パーティ選択ウインドウ";
  PartySelectWindow() { cancelCode = -2; }
  // The member list and the item list of the member under its cursor.
  void BuildContent() override;
  // Opens the operations on the selected item.
  void OnClose(WindowStack& stack) override;
  // Back on top after an item was given: the member list again.
  void OnResume(WindowStack&) override { step = 0; }

 protected:
  // After the last step the selected item becomes the owner's item at the index (null
  // outside the owner's items) and 1 is returned.
  int Choose(int index) override;
  bool IgnoresChoice() const override;
};

// The skill menu and the forget-skill menu: a member, then one of the member's skill slots.
// Their step windows and choices are in SkillWindows.cpp.
class SkillSelectWindow : public StepContainerWindow {
 public:
  static constexpr const char* kLayout = "特技選択ウインドウ";
  SkillSelectWindow() { cancelCode = -2; }
  // The member list and the skill list of the member under its cursor.
  void BuildContent() override;
  // The chosen skill's target list, or its use at once.
  void OnClose(WindowStack& stack) override;
  void OnResume(WindowStack&) override { step = 0; }

 protected:
  // A field-usable skill with enough MP gives 1; anything else keeps the skill list.
  int Choose(int index) override;
  // Dead and petrified members are refused with a notice.
  bool AcceptsMember(Character* member) override;
};

class ForgetSkillWindow : public SkillSelectWindow {
 public:
  static constexpr const char* kLayoutForget = "特技を忘れるウインドウ";
  // Keeps the stack; the menu stands lower than its layout, the skill cursor on 特技1.
  void Begin(std::intptr_t stack) override;
  // Asks whether to forget the selected skill.
  void OnClose(WindowStack& stack) override;

 protected:
  // A slot naming a known skill gives 1.
  int Choose(int index) override;
};

// The battle command setup: a member list and the detail of the member under its cursor.
class BattleCommandWindow : public Window {
 public:
  static constexpr const char* kLayout = "戦闘コマンドウインドウ";
  BattleCommandWindow() { cancelCode = -2; }
  // The member list and the detail of the member under its cursor (CommandSetupWindows.cpp).
  void BuildContent() override;
  // Draws only the children: the first at depth, the second at 0.999 times it.
  int Draw(float depth, const float* offset) override;
  // The first child with the context, the second with the current member.
  void Refresh(std::intptr_t context) override;
  // The first child's code: a choice of any kind gives 1, -1 and -2 pass on; a moved cursor
  // shows the new member's detail.
  int Update() override;
  void Begin(std::intptr_t) override {}
  // Opens the choice of the chosen member's commands.
  void OnClose(WindowStack& stack) override;

  std::unique_ptr<CursorListWindow> first;
  std::unique_ptr<Window> second;
};

// The choice of a member's battle commands: its own frame, the children drawn in place of
// elements.
class BattleCommandSelectWindow : public Window {
 public:
  static constexpr const char* kLayout = "戦闘コマンド選択ウインドウ";
  BattleCommandSelectWindow() {
    hideBelow = 0;
    cancelCode = -2;
  }
  // The offered commands, the chosen ones and the prompt (CommandSetupWindows.cpp).
  void BuildContent() override;
  // One choice per decide, for left, up, down, right and decide in turn: 1 after the fifth;
  // cancel closes every window.
  int Update() override;
  void DrawElements(float depth, const float* offset) override;
  // The first child with the context, the second with the container's own command texts.
  void Refresh(std::intptr_t context) override;
  void Begin(std::intptr_t value) override { beginValue = static_cast<std::int32_t>(value); }
  // The five choices become the current member's commands.
  void OnClose(WindowStack& stack) override;

  std::vector<std::string> commands;
  std::int32_t beginValue = 0;
  std::unique_ptr<Window> first, second, third;  // third may stay null
};
