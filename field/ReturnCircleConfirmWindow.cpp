#include "field/ReturnCircleConfirmWindow.h"

#include "ui/WindowStack.h"

ReturnCircleConfirmWindow::ReturnCircleConfirmWindow() { decideCode = 2; }

// The child goes before the question it belongs to.
ReturnCircleConfirmWindow::~ReturnCircleConfirmWindow() { child.reset(); }

int ReturnCircleConfirmWindow::HandleInput() {
  if (child) child->Update();
  const int result = ConfirmWindow::HandleInput();
  if (result == decideCode && cursor == 0) return WindowStack::kCircle;
  return result;
}
