// The battle scenes' own selection windows (run and drawn by the scenes, not the stack).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/CursorListWindow.h"

class Character;

// Fills the elements' texts in order from a member's battle commands or from a list; the
// elements beyond the source keep their layout text.
namespace commandlist {
void RefreshFromCharacter(Window& window, const Character* character);
void RefreshFromList(Window& window, const std::vector<std::string>& texts);
}  // namespace commandlist

// The one-key command menu: each direction or decide chooses its command at once
// (0 left, 1 up, 2 down, 3 right, 4 decide).
class BattleCommandMenuWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "戦闘コマンド";
  // Decide over right over left over down over up; without one the cursor stays at -1.
  int HandleInput() override;
  // Opened with a Character*: the entries become its battle commands.
  void Refresh(std::intptr_t character) override;
  void Begin(std::intptr_t) override { cursorShown = 0; }
  void OnClose(WindowStack&) override {}
};

// The choice of one unit on the battlefield: opened with a std::vector<Character*>* of the
// units, each an element at its battle position; only the blinking mark is drawn.
class BattleTargetWindow : public CursorListWindow {
 public:
  // The layout is not read: the elements are the units.
  void Open(const std::string& name, std::intptr_t units) override;
  // Decide 1, cancel -1; both axes step one unit with wrap-around; no unit moves nothing.
  int HandleInput() override;
  void DrawCursor(const WindowElement& element, float depth, const float* offset) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}

  // The mark's colour at this millisecond.
  virtual std::uint32_t MarkColour(std::uint32_t ms) const;
  Character* GetSelectedUnit() const;

 protected:
  void DrawMark(const WindowElement& element, float depth, const float* offset, std::uint32_t colour);
};

// The choice of a whole group: every unit is marked at once, whatever the cursor.
class BattleAllTargetWindow : public BattleTargetWindow {
 public:
  void DrawCursor(const WindowElement& element, float depth, const float* offset) override;
  std::uint32_t MarkColour(std::uint32_t ms) const override;
};

// The debugging command list: every command, shown a page of 32 at a time (the page of the
// cursor, its first row moved to the top).
class DebugBattleCommandMenuWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "デバッグ戦闘コマンド";
  static constexpr int kPageSize = 32;
  // The frame fits the first page, whatever sizes the layout gave.
  void OnLoaded(std::intptr_t) override;
  void DrawElements(float depth, const float* offset) override;
  void Begin(std::intptr_t) override { cursorShown = 0; }
  void OnClose(WindowStack&) override {}
};
