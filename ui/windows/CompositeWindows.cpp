/*
 * Runs windows made of child windows, giving the input to one child and refreshing the others to
 * follow it. In StepContainerWindow, Update runs the active step, sends a positive code to Choose
 * and takes -1 as one step back. AdvanceStep records the party's current member as owner before
 * moving on, and the second step is filled from that owner. The battle command containers use
 * fixed children instead of steps.
 */
#include "ui/windows/CompositeWindows.h"

#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"

namespace {

PartyManager* Party() { return GameSystem::Instance()->party; }

std::intptr_t CurrentMember() {
  PartyManager* party = Party();
  return reinterpret_cast<std::intptr_t>(party ? party->currentMember : nullptr);
}

void DrawChild(Window* child, float depth, const float* offset) {
  if (child) child->Draw(depth, offset);
}

}  // namespace

// ---- step containers ----

int StepContainerWindow::Draw(float depth, const float* offset) {
  float d = depth;
  for (auto& window : steps) {
    DrawChild(window.get(), d, offset);
    d *= 0.999f;
  }
  return hideBelow;
}

void StepContainerWindow::Refresh(std::intptr_t context) {
  if (CursorListWindow* firstStep = FirstChild()) firstStep->Refresh(context);
  PartyManager* party = Party();
  if (party && party->owner)
    if (CursorListWindow* secondStep = SecondChild())
      secondStep->Refresh(reinterpret_cast<std::intptr_t>(party->owner));
}

int StepContainerWindow::Update() {
  const int count = static_cast<int>(steps.size());
  // AdvanceStep leaves step one past the end after the last choice. The next Update only repairs
  // that and reads no input: with two steps, 2 becomes 1.
  if (step >= count) {
    // Back on top after a choice: the second step again.
    step = 1;
    return 0;
  }
  if (step < 0) step = 0;
  CursorListWindow* active = steps[static_cast<std::size_t>(step)].get();
  if (!active) return 0;
  const int before = active->cursor;
  int code = active->Update();
  // An ignored choice becomes 0 and goes on to the cursor check below, so a move made in the same
  // call still refreshes the lists.
  if (code > 0 && IgnoresChoice()) code = 0;
  if (code == -2) return -2;
  if (code == -1) {
    // From step 1 this returns to step 0 and answers 0. From step 0 it leaves -1, which closes the
    // container; the check above restores 0 should it run again.
    --step;
    return step < 0 ? -1 : 0;
  }
  if (code > 0) return Choose(active->cursor);
  // Choices and cancels have returned before this line, so the second list's cursor appears or
  // hides one Update after the step changes.
  if (CursorListWindow* secondStep = SecondChild()) secondStep->cursorShown = step > 0 ? 1 : 0;
  if (active->cursor != before) {
    const std::intptr_t member = CurrentMember();
    // Later steps show content that depends on this cursor, so they are refreshed along with the
    // active one.
    for (int k = step; k < count; ++k)
      if (CursorListWindow* window = steps[static_cast<std::size_t>(k)].get()) window->Refresh(member);
  }
  return 0;
}

bool StepContainerWindow::AdvanceStep() {
  PartyManager* party = Party();
  if (!party) return false;
  // Set before AcceptsMember is asked, so a refused member is still recorded as owner and selected
  // member; only the step stays.
  party->owner = party->selectedMember = party->currentMember;
  if (!AcceptsMember(party->currentMember)) return false;
  ++step;
  if (CursorListWindow* secondStep = SecondChild()) {
    if (secondStep->cursor < 0) secondStep->cursor = 0;
    secondStep->Refresh(reinterpret_cast<std::intptr_t>(party->owner));
  }
  // With two steps, the first choice moves 0 to 1 and gives false, the second moves 1 to 2 and
  // gives true.
  return step >= static_cast<int>(steps.size());
}

int StepContainerWindow::Choose(int) { return AdvanceStep() ? 1 : 0; }

// Called for both steps, but the index counts only after the last one, when it is the item list's
// cursor. A negative index must not reach the cast, where it would become a huge position.
int PartySelectWindow::Choose(int index) {
  if (!AdvanceStep()) return 0;
  PartyManager* party = Party();
  party->owner = party->selectedMember = party->currentMember;
  party->selectedItem = party->owner && index >= 0 ? party->owner->GetItem(static_cast<std::size_t>(index)) : nullptr;
  return 1;
}

bool PartySelectWindow::IgnoresChoice() const {
  PartyManager* party = Party();
  return !party || !party->currentMember || party->currentMember->GetItemCount() == 0;
}

// ---- battle command setup ----

int BattleCommandWindow::Draw(float depth, const float* offset) {
  DrawChild(first.get(), depth, offset);
  DrawChild(second.get(), depth * 0.999f, offset);
  return hideBelow;
}

void BattleCommandWindow::Refresh(std::intptr_t context) {
  if (first) first->Refresh(context);
  if (second) second->Refresh(CurrentMember());
}

int BattleCommandWindow::Update() {
  if (!first) return 0;
  const int before = first->cursor;
  const int code = first->Update();
  // Whatever the child chose, the stack only notifies this container.
  if (code < -2 || code > 0) return 1;
  if (code < 0) return code;
  if (first->cursor != before && second) second->Refresh(CurrentMember());
  return 0;
}

void BattleCommandSelectWindow::DrawElements(float depth, const float* offset) {
  DrawChild(first.get(), depth, offset);
  DrawChild(second.get(), depth * 0.999f, offset);
  DrawChild(third.get(), depth * 0.999f, offset);
}

void BattleCommandSelectWindow::Refresh(std::intptr_t context) {
  if (first) first->Refresh(context);
  if (second) second->Refresh(reinterpret_cast<std::intptr_t>(&commands));
}
