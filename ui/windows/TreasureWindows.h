// The windows of the treasure-chest screen: the invisible step that lets the chest's state
// machine go on once its presentations are over, the member choice over the party panel
// with its "誰が" label, and the list of trap names a member tries to disarm by.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "ui/CursorListWindow.h"
#include "ui/windows/NoticeWindows.h"

// No layout, never drawn: answers 1 on every update, so its owner continues at once.
class ContinueWindow : public Window {
 public:
  ContinueWindow() { visible = 0; }
  int Update() override { return 1; }
  int Draw(float, const float*) override { return hideBelow; }
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// A cursor over the party panel's rows (one entry per party member, drawn as a mark only),
// with the label "誰が" beside it in a key-close window of its own.
class TreasureWhoWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "パーティ状態ウインドウ";
  static constexpr const char* kLabelLayout = "誰が";
  TreasureWhoWindow();
  void BuildContent() override;
  // Opens the label window too.
  void Open(const std::string& name, std::intptr_t parameter) override;
  void DrawElements(float depth, const float* offset) override;
  // The label, then the mark.
  int Draw(float depth, const float* offset) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}

  std::unique_ptr<KeyCloseWindow> label;
};

// The trap names to disarm by: the layout's entries, then those Begin is given.
class TrapDisarmWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "罠解除ウインドウ";
  TrapDisarmWindow();
  // argument: a std::deque<std::string>* of further entries, or 0.
  void Begin(std::intptr_t argument) override;
  void OnClose(WindowStack&) override {}
  // Each text becomes an entry after the present ones, left-aligned; then the grid is laid
  // out again, centred.
  void AddEntries(const std::deque<std::string>& texts);
};
