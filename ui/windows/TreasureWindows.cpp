/*
 * Fills and draws the chest's member choice and trap list. The member choice owns its label
 * window, opening and drawing it itself alongside its own list.
 */
#include "ui/windows/TreasureWindows.h"

#include "media/SpriteGeometry.h"
#include "ui/WindowStack.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {
constexpr int kLeftTop = static_cast<int>(spriteflags::kLeft | spriteflags::kTop);
}  // namespace

TreasureWhoWindow::TreasureWhoWindow() {
  // Laid over the party panel, which shows through.
  alpha = 0.0f;
}

void TreasureWhoWindow::BuildContent() { BuildPartyMemberList(*this); }

void TreasureWhoWindow::Open(const std::string& name, std::intptr_t parameter) {
  CursorListWindow::Open(name, parameter);
  // Opening again replaces the label, and the unique_ptr destroys the former one.
  label = std::make_unique<KeyCloseWindow>();
  label->Open(kLabelLayout, 0);
  label->AddTextElement("誰が", 0, 0, 0xFFFFFFFFu, kLeftTop);
  label->Rearrange();
}

void TreasureWhoWindow::DrawElements(float depth, const float* offset) {
  membermarks::DrawAtCursor(*this, depth, offset);
}

int TreasureWhoWindow::Draw(float depth, const float* offset) {
  // There is no label until Open has run.
  if (label) label->Draw(depth, offset);
  // The list gets its own depth: 0.5 gives 0.5 for the label and 0.495 here.
  return CursorListWindow::Draw(depth * 0.99f, offset);
}

TrapDisarmWindow::TrapDisarmWindow() { cancelCode = WindowStack::kCloseAll; }

void TrapDisarmWindow::Begin(std::intptr_t argument) {
  // An argument of 0 adds nothing and skips the new arrangement.
  if (const auto* texts = reinterpret_cast<const std::deque<std::string>*>(argument)) AddEntries(*texts);
}

void TrapDisarmWindow::AddEntries(const std::deque<std::string>& texts) {
  for (const std::string& text : texts) AddTextElement(text, 0, 0, 0xFFFFFFFFu, kLeftTop);
  ArrangeGridCentred();
}
