/*
 * Drives a facility visit as a conversation whose phase is the number of inner windows. Begin
 * prepares the speech, the money panel and the menu but holds the menu back, so the phase stays 0
 * during the greeting. Update advances the speech first, then pushes the menu, serves the end
 * window or hands over to the facility's UpdatePhase. The facilities move on by pushing windows,
 * and ReturnToMenu cuts the stack back to the menu.
 */
#include "field/facilities/FacilityWindow.h"

#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "ui/MessageMacros.h"
#include "ui/WindowStack.h"
#include "ui/windows/NoticeWindows.h"

bool IsDialogueEnd(const Window* window) { return dynamic_cast<const DialogueEndWindow*>(window) != nullptr; }

FacilityWindow::FacilityWindow() = default;

FacilityWindow::~FacilityWindow() {
  // A vector promises no order for destroying its elements, so they are popped one by one.
  PopInnerTo(0);
  message_.reset();
  money_.reset();
}

PartyManager* FacilityWindow::Party() const { return GameSystem::Instance()->party; }

std::size_t FacilityWindow::CharacterCount() {
  PartyManager* party = GameSystem::Instance()->party;
  return party ? party->party.size() + party->reserve.size() + party->stones.size() : 0;
}

std::string FacilityWindow::Expanded(const char* text, Character* who, InventoryItem* item) {
  std::string s = text;
  ExpandMessageMacros(&s, who, item, nullptr);
  return s;
}

void FacilityWindow::DeleteStone(Character* stone) {
  if (!stone) return;
  if (PartyManager* party = Party()) {
    // The party's pointers are cleared before the delete, as they would otherwise dangle.
    if (party->currentMember == stone) party->currentMember = nullptr;
    if (party->selectedMember == stone) party->selectedMember = nullptr;
    if (party->owner == stone) party->owner = nullptr;
  }
  delete stone;
}

void FacilityWindow::Begin(std::intptr_t stack) {
  stack_ = stack;
  price = 0;
  message_ = std::make_unique<AutoMessageWindow>();
  money_ = std::make_unique<CounterPanelWindow>();
  money_->Open(CounterPanelWindow::kMoneyLayout, 0);
  menuHeld_ = std::make_unique<LayoutMenuWindow>();
  menuHeld_->Open(MenuLayout(), 0);
  menuHeld_->Begin(reinterpret_cast<std::intptr_t>(this));
  menuHeld_->cursorShown = 1;
  menuHeld_->cancelCode = WindowStack::kCloseAll;
  // Stays valid when the menu moves from menuHeld_ into inner, because only the ownership moves
  // and not the object.
  menu_ = menuHeld_.get();
  OnMenuMade(*menu_);
  ShowMessage(GreetingText());
}

void FacilityWindow::ShowMessage(const std::string& text) {
  if (message_) message_->Open(kMessageWindowLayout, reinterpret_cast<std::intptr_t>(&text));
}

bool FacilityWindow::CanAfford(std::int32_t amount) const {
  PartyManager* party = Party();
  // Having exactly the amount is enough; without a party nothing can be afforded.
  return party && amount <= party->GetCounter(kMoneyCounter);
}

void FacilityWindow::RefreshMoney() {
  if (money_) money_->Refresh(0);
}

Window* FacilityWindow::PushInner(std::unique_ptr<Window> window) {
  inner.push_back(std::move(window));
  return inner.back().get();
}

void FacilityWindow::PushPlaceholders(int count) {
  // Each placeholder raises the phase by one: two of them take a conversation from phase 1 to
  // phase 3.
  for (int k = 0; k < count; ++k) PushInner(std::make_unique<PlaceholderWindow>());
}

void FacilityWindow::PopInnerTo(std::size_t count) {
  while (inner.size() > count) inner.pop_back();
}

void FacilityWindow::PushEnd() { PushInner(std::make_unique<DialogueEndWindow>()); }

void FacilityWindow::EndWith(const std::string& text) {
  ShowMessage(text);
  PushEnd();
}

void FacilityWindow::PushConfirm(const char* layout) {
  auto confirm = std::make_unique<ConfirmWindow>();
  confirm->Open(layout ? layout : ConfirmWindow::kLayout, 0);
  confirm->question.reset();
  PushInner(std::move(confirm));
}

// Needs an inner window. yes is also false while no answer has been given, so a caller must look
// at the result before taking it for a no.
int FacilityWindow::ConfirmResult(bool* yes) {
  auto* confirm = dynamic_cast<ConfirmWindow*>(TopInner());
  const int result = TopInner()->Update();
  *yes = result > 0 && confirm && confirm->cursor == 0;
  return result;
}

int FacilityWindow::PassThrough() {
  Window* top = TopInner();
  return top ? top->Update() : 0;
}

void FacilityWindow::ShowNextPending() {
  // Copied, because pop_front destroys the queued string before it is shown. The queue must not be
  // empty.
  const std::string next = pending.front();
  pending.pop_front();
  ShowMessage(next);
}

bool FacilityWindow::ShowPendingOnKey(bool messageDone) {
  if (pending.empty()) return false;
  if (messageDone && IsAnyKeyPressed()) ShowNextPending();
  // Also true for the update that shows the last text, so the caller moves on in a later one at
  // the earliest.
  return true;
}

int FacilityWindow::Update() {
  const bool done = message_ && message_->Update() != 0;
  if (inner.empty()) {
    // Moving the menu into inner makes the phase 1. It gets its first update in the next call, so
    // the key that ended the greeting does not also choose an entry in this one.
    if (menuHeld_ && done && (!MenuWaitsForKey() || IsAnyKeyPressed())) PushInner(std::move(menuHeld_));
    return 0;
  }
  // The end of the visit ends it in every phase, once the texts still waiting are said.
  if (IsDialogueEnd(TopInner())) {
    if (ShowPendingOnKey(done)) return 0;
    if (!done && EndWaitsForMessage()) return 0;
    return PassThrough();
  }
  return UpdatePhase(done);
}

int FacilityWindow::Draw(float depth, const float* offset) {
  if (message_) message_->Draw(depth, offset);
  if (money_) money_->Draw(MoneyDepth(depth), offset);
  float d = FirstInnerDepth(depth);
  for (auto& window : inner) {
    if (window) window->Draw(d, offset);
    d *= InnerDepthFactor();
  }
  return 1;
}

void FacilityWindow::ReturnToMenu() {
  service = 0;
  ResetForMenu();
  // The menu is the bottom inner window, so keeping one window returns to phase 1. Of the
  // conversation's fields only service is reset here; price, chosenIndex, selectedMember and
  // pending keep their values unless ResetForMenu clears them.
  PopInnerTo(1);
  if (menu_ && !inner.empty()) {
    // The stack given to Begin is preferred, and the game's own one serves when that was 0.
    WindowStack* stack = stack_ ? reinterpret_cast<WindowStack*>(stack_) : GameSystem::Instance()->windowStack.get();
    if (stack) menu_->OnResume(*stack);
  }
  if (const char* text = ReturnText()) ShowMessage(text);
}
