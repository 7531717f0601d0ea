/*
 * Turns input into cursor moves and result codes, lays the entries out in a grid and draws them
 * with the mark. The cursor is an index into elements, and input, drawing and selection all share
 * it. Update goes through the virtual HandleInput, so the paged list gets the same sound handling
 * with its own movement.
 */
#include "ui/CursorListWindow.h"

#include "data/GameSystem.h"
#include "media/SoundManager.h"
#include "media/SpriteGeometry.h"
#include "media/TextRenderer.h"

// Moves are applied before the buttons are read, so a decide in the same step applies to the new
// cursor. With 5 entries in 2 columns, down from 4 gives 6 and wraps to 1; up from 0 gives -2 and
// wraps to 3.
int CursorListWindow::HandleInput() {
  const InputFrame& in = GameSystem::Instance()->input.frame;
  const int old = cursor;
  if (in.moveX > 0) cursor += 1;
  if (in.moveX < 0) cursor -= 1;
  if (in.moveY > 0) cursor += columns;
  if (in.moveY < 0) cursor -= columns;
  const int count = static_cast<int>(elements.size());
  if (count != 0) {
    cursor %= count;
    while (cursor < 0) cursor += count;
  } else if (cursor < 0) {
    cursor = 1;
  }
  // Compared after wrapping, so a list of one entry reports no move.
  if (cursor != old) OnCursorMoved();
  OnInputPolled();
  if (in.buttons[0]) return decideCode;
  if (in.buttons[1]) return cancelCode;
  return 0;
}

int CursorListWindow::Update() {
  const int code = HandleInput();
  if (code > 0) PlaySoundEffect("決定");
  return code;
}

void CursorListWindow::ArrangeGrid() {
  int size[2];
  MeasureElements(size);
  int cell = size[0];
  // A negative width leaves the measured width in force. With a widest entry of 100 and a width of
  // 80 the cell is 132, so the second column starts at 164.
  if (width >= 0 && width > cell) cell = width;
  cell += 32;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const int n = static_cast<int>(i);
    if (columns >= 1) {
      elements[i]->x = static_cast<float>((n % columns) * cell + 32);
      elements[i]->y = static_cast<float>((n / columns) * size[1]);
    } else {
      elements[i]->x = static_cast<float>(cell + 32);
      elements[i]->y = static_cast<float>(n * size[1]);
    }
  }
  FitFrame(size);
}

void CursorListWindow::ArrangeGridCentred() {
  int size[2];
  MeasureElements(size);
  int cell = size[0];
  if (layoutWidth >= 0 && layoutWidth > cell) cell = layoutWidth;
  cell += 32;
  const int cols = GridColumns();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const int n = static_cast<int>(i);
    elements[i]->x = static_cast<float>((n % cols) * cell + 32);
    elements[i]->y = static_cast<float>((n / cols) * size[1]);
  }
  FitFrame(size);
  // Done after FitFrame, so the centre comes from the width as it stands after that call. Only x
  // and the alignment change; the entry keeps its row.
  if (elements.size() % 2 == 1) {
    elements.back()->alignment = spriteflags::kTop;
    elements.back()->x = static_cast<float>(width / 2);
  }
}

void CursorListWindow::DrawElements(float depth, const float* offset) {
  if (!visible || !textRenderer) return;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (static_cast<int>(i) == cursor) DrawCursor(*elements[i], depth, offset);
    DrawElement(*elements[i], depth, offset);
  }
  for (const auto& e : fixedElements) DrawElement(*e, depth, offset);
}

void CursorListWindow::DrawCursor(const WindowElement& element, float depth, const float* offset) {
  if (!cursorShown || !textRenderer) return;
  // The first column starts at x 32, which puts its mark at 8, inside the cursor column.
  float at[2] = {x + element.x - 24, y + element.y};
  if (offset) at[0] += offset[0], at[1] += offset[1];
  int flags = element.alignment;
  // A centred element's mark ends at that point.
  if (!(flags & (spriteflags::kLeft | spriteflags::kRight))) flags |= spriteflags::kRight;
  textRenderer->DrawText("▲", depth, flags, at, 1.0f, 0xFFFFFF, 270, nullptr);
}

// The range check also covers an empty list, whatever value the cursor holds.
WindowElement* CursorListWindow::GetSelectedElement() const {
  if (cursor < 0 || cursor >= static_cast<int>(elements.size())) return nullptr;
  return elements[static_cast<std::size_t>(cursor)].get();
}

int PagedListWindow::HandleInput() {
  const InputFrame& in = GameSystem::Instance()->input.frame;
  if (in.moveX != 0) {
    page += in.moveX > 0 ? 1 : -1;
    if (page >= pageCount) page = 0;
    // With no pages at all the list stays on page 0.
    if (page < 0) page = pageCount > 0 ? pageCount - 1 : 0;
    // Refresh comes before the entries are counted, so the cursor wraps against the new page: 7 on
    // a page of 3 becomes 1.
    Refresh(0);
  }
  if (in.moveY > 0) cursor += 1;
  if (in.moveY < 0) cursor -= 1;
  const int count = static_cast<int>(elements.size());
  if (count != 0) {
    cursor %= count;
    while (cursor < 0) cursor += count;
  } else {
    cursor = 0;  // an empty page keeps its cursor at the top
  }
  OnInputPolled();
  if (in.buttons[0]) return decideCode;
  if (in.buttons[1]) return cancelCode;
  return 0;
}
