// The counter of a town facility: a conversation held in one window on the window stack. It
// owns the speech window, the money window, the facility's menu and a stack of its own inner
// windows; the number of inner windows is the conversation's phase, so a flow moves on by
// pushing windows (inert ones too) and goes back by deleting them. The facilities fill in
// the phases their menus lead to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/MessageWindow.h"
#include "ui/windows/MenuWindows.h"
#include "ui/windows/PartyStatusWindows.h"

class Character;
class InventoryItem;
class PartyManager;

class FacilityWindow : public Window {
 public:
  static constexpr const char* kMoneyCounter = "所持金";

  FacilityWindow();
  // The inner windows from the top (the menu among them once pushed), then the speech and
  // the money window.
  ~FacilityWindow() override;

  // The speech first; then the greeting's wait, the end window's pass-through or the
  // facility's own phases.
  int Update() override;
  // The speech, the money, then the inner windows bottom to top; returns 1.
  int Draw(float depth, const float* offset) override;
  // The greeting: the three windows made, the greeting text shown.
  void Begin(std::intptr_t stack) override;
  void OnClose(WindowStack&) override {}

  // Back to the menu: every inner window above it goes, the menu resumes, and the
  // facility's return text (when it has one) is said.
  virtual void ReturnToMenu();
  // The text replaces the speech and is revealed anew; "%play[name]" in it plays the sound.
  void ShowMessage(const std::string& text);
  bool CanAfford(std::int32_t amount) const;
  // Party, reserve and stones together.
  static std::size_t CharacterCount();

  int Phase() const { return static_cast<int>(inner.size()); }
  Window* TopInner() const { return inner.empty() ? nullptr : inner.back().get(); }
  AutoMessageWindow* Message() const { return message_.get(); }
  LayoutMenuWindow* Menu() const { return menu_; }

  // ---- the conversation's state ----
  Character* selectedMember = nullptr;
  std::deque<std::string> pending;
  int service = 0;
  std::int32_t price = 0;
  int chosenIndex = -1;
  std::vector<std::unique_ptr<Window>> inner;  // back = top

 protected:
  virtual const char* MenuLayout() const = 0;
  virtual const char* GreetingText() const = 0;
  // Said by ReturnToMenu; null says nothing new.
  virtual const char* ReturnText() const { return nullptr; }
  // Whether the menu waits for a key after the greeting is revealed.
  virtual bool MenuWaitsForKey() const { return false; }
  // Whether the end of the visit takes its key only once the last text has been revealed.
  virtual bool EndWaitsForMessage() const { return false; }
  // Called once the menu is opened (price labels).
  virtual void OnMenuMade(LayoutMenuWindow&) {}
  // What ReturnToMenu clears besides the service.
  virtual void ResetForMenu() {}
  // A phase from 1 on; messageDone: the speech has revealed all of its text.
  virtual int UpdatePhase(bool messageDone) = 0;
  // The draw depths: money and first inner window relative to the speech's, the step
  // from one inner window to the next. Each inner window stands nearer than the one below
  // it, so the newest list covers the menu it came from.
  virtual float MoneyDepth(float depth) const { return depth; }
  virtual float FirstInnerDepth(float depth) const { return depth * 0.99f; }
  virtual float InnerDepthFactor() const { return 0.99f; }

  // ---- used by the phases ----
  Window* PushInner(std::unique_ptr<Window> window);
  void PushPlaceholders(int count);
  // The inner windows above the first count go, the top first.
  void PopInnerTo(std::size_t count);
  // The end of the visit: the next key closes every window.
  void PushEnd();
  // The text said, then the end of the visit.
  void EndWith(const std::string& text);
  // A yes/no answer in the layout (null: the ordinary one) whose question is the speech:
  // the answers' empty box would cover it.
  void PushConfirm(const char* layout = nullptr);
  // The top confirmation's own result; yes: it was answered with the first entry.
  int ConfirmResult(bool* yes);
  // The top inner window's own result, handed to the window stack.
  int PassThrough();
  // The first pending text is taken from the queue and shown.
  void ShowNextPending();
  // When the speech is done and a key is pressed, the first pending text is shown; true
  // when a text was waiting (shown now or at a later key).
  bool ShowPendingOnKey(bool messageDone);
  // The text with its message macros expanded for the character and the item.
  static std::string Expanded(const char* text, Character* who, InventoryItem* item = nullptr);

  void RefreshMoney();
  PartyManager* Party() const;
  // Deletes a stone taken out of its list; nothing keeps pointing at it.
  void DeleteStone(Character* stone);

  std::intptr_t stack_ = 0;

 private:
  std::unique_ptr<AutoMessageWindow> message_;
  std::unique_ptr<CounterPanelWindow> money_;
  std::unique_ptr<LayoutMenuWindow> menuHeld_;  // until it is pushed
  LayoutMenuWindow* menu_ = nullptr;
};

// Whether the top window is the end of the visit.
bool IsDialogueEnd(const Window* window);
