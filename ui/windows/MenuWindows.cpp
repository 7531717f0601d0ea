/*
 * Supplies contents, panels and closing codes for a few cursor lists. HandleInput returns a code
 * that the window stack acts on, and 0 while there is nothing to report. The main command menu
 * creates its side panels in Open, paints them after its own elements in Draw, and passes the
 * chosen entry's target to the stack in OnClose.
 */
#include "ui/windows/MenuWindows.h"

#include "media/TextRenderer.h"
#include "ui/WindowStack.h"
#include "ui/windows/PartyStatusWindows.h"

SmallInfoWindow::SmallInfoWindow() {
  cursorShown = 0;
  cursor = 0;
  cancelCode = WindowStack::kCloseAll;
}

int SmallInfoWindow::HandleInput() { return IsAnyKeyPressed() ? cancelCode : 0; }

void TitleMenuWindow::BuildContent() {
  // A parameter of 0 adds no entries.
  if (const auto* entries = reinterpret_cast<const std::vector<std::string>*>(openParameter)) {
    AddTextElements(*entries);
  }
}

LayoutMenuWindow::LayoutMenuWindow() { cancelCode = WindowStack::kCloseAll; }

void MainCommandWindow::Open(const std::string& name, std::intptr_t parameter) {
  Window::Open(name, parameter);
  // Opening the same window again must not leave a second pair of panels.
  children.clear();
  auto panel = std::make_unique<PartyStatusWindow>();
  panel->Open(PartyStatusWindow::kLayout, 0);
  panel->Begin(0);
  children.push_back(std::move(panel));
  auto money = std::make_unique<CounterPanelWindow>();
  money->Open(CounterPanelWindow::kMoneyLayout, 0);
  money->Begin(0);
  children.push_back(std::move(money));
}

int MainCommandWindow::Draw(float depth, const float* offset) {
  Window::Draw(depth, offset);
  const WindowElement* selected = GetSelectedElement();
  if (cursorShown && visible && selected && textRenderer) {
    float at[2] = {x + selected->x - 24, y + selected->y};
    if (offset) at[0] += offset[0], at[1] += offset[1];
    // The mark gets a slightly smaller depth than the entries, for example 0.495 where they use
    // 0.5.
    textRenderer->DrawText("▲", depth * 0.99f, selected->alignment, at, 1.0f, 0xFFFFFF, 270, nullptr);
  }
  for (const auto& child : children) child->Draw(depth, offset);
  return hideBelow;
}

void MainCommandWindow::OnClose(WindowStack& stack) {
  // Decide on an empty menu still reports the decide code; there is nothing to open then.
  if (const WindowElement* selected = GetSelectedElement()) stack.Open(selected->next, 0);
}
