// The base of the menus: a window whose main elements are entries under a cursor. The
// direction keys move the cursor with wrap-around, decide and cancel return the window's
// codes, a 32-pixel column on the left holds the cursor mark.
#pragma once

#include "ui/Window.h"

class CursorListWindow : public Window {
 public:
  // Moves the cursor by this step's input; the decide code on decide, the cancel code on
  // cancel, else 0.
  int HandleInput() override;
  // HandleInput, with the sound "決定" on a positive result.
  int Update() override;
  // A grid with the cursor column: cells as wide as the widest element (or the window's
  // width when larger) plus 32.
  void ArrangeGrid() override;
  // The cursor mark before the element under the cursor, then the element; then the fixed list.
  void DrawElements(float depth, const float* offset) override;
  // "▲" turned to point right, 24 pixels left of the element, anchored by the element's
  // alignment (right-anchored when the element is centred).
  void DrawCursor(const WindowElement& element, float depth, const float* offset) override;

  // The element under the cursor, or null.
  WindowElement* GetSelectedElement() const;
  // As ArrangeGrid with at least one column and the cell raised to the layout width; an odd
  // last element is centred in the window.
  void ArrangeGridCentred();

  int cursorShown = 1;
  int cursor = 0;
};

// A list shown a page at a time: right and left turn the page (rebuilt by Refresh (0)), up
// and down move the cursor.
class PagedListWindow : public CursorListWindow {
 public:
  int HandleInput() override;

  int page = 0;
  int pageCount = 0;
};
