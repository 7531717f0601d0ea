/*
 * Steers the tavern's menu, party formation, member pages and bank through one field, service,
 * which records what the top window is for. UpdatePhase updates that window and turns a positive
 * result into Step and a negative one into CancelStep, and both read service to decide what
 * follows. Whoever pushes a new window must therefore set service to match it. For the bank, the
 * amount travels through party counters: OpenBank fills them and Transfer reads them back.
 */
#include "field/facilities/TavernWindow.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "data/PartyManager.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/StatusWindows.h"
#include "ui/windows/TownWindows.h"

namespace {
constexpr std::int64_t kCounterMax = std::numeric_limits<std::int32_t>::max();

std::int32_t Limit(std::int32_t source, std::int32_t receiver) {
  // The room is computed in 64 bits, and a negative receiver counts as 0, so the subtraction
  // cannot overflow. With 500 to move and a receiver at 2147483600 the room is 47, and 47 is the
  // limit. A negative source gives 0.
  const std::int64_t room = kCounterMax - std::max<std::int64_t>(receiver, 0);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::min<std::int64_t>(source, room), 0, kCounterMax));
}
}  // namespace

std::int32_t TavernWindow::DepositLimit(std::int32_t carried, std::int32_t held) { return Limit(carried, held); }

std::int32_t TavernWindow::WithdrawalLimit(std::int32_t carried, std::int32_t held) { return Limit(held, carried); }

void TavernWindow::Begin(std::intptr_t stack) {
  FacilityWindow::Begin(stack);
  service = kMenu;
}

void TavernWindow::End() {
  PushEnd();
  // From here on UpdatePhase only passes through, so no further result can reach Step or
  // CancelStep.
  service = kEnding;
}

void TavernWindow::OpenBank(std::int32_t limit, const char* prompt) {
  PartyManager* party = Party();
  // Both counters are set before the window opens and refreshes. The entry starts at the largest
  // amount allowed, so confirming at once moves all of it.
  party->SetCounter(kAmountCounter, limit);
  party->SetCounter(kAmountLimitCounter, limit);
  ShowMessage(prompt);
  auto bank = std::make_unique<BankWindow>();
  bank->Open(BankWindow::kLayout, 0);
  bank->Begin(reinterpret_cast<std::intptr_t>(this));
  bank->Refresh(reinterpret_cast<std::intptr_t>(this));
  PushInner(std::move(bank));
}

void TavernWindow::Transfer(bool deposit) {
  PartyManager* party = Party();
  const std::int32_t amount = party->GetCounter(kAmountCounter);
  if (amount == 0) {
    // An amount of 0 moves nothing; setting kLeaving first makes CancelStep say farewell and end
    // instead of returning to the menu.
    service = kLeaving;
    return CancelStep();
  }
  // The two changes mirror each other, so the sum of both counters is kept: a deposit of 300 gives
  // -300 carried and +300 held, a withdrawal the reverse.
  const std::int32_t sign = deposit ? 1 : -1;
  party->IncreaseCounter(kMoneyCounter, -sign * amount);
  party->IncreaseCounter(kBankCounter, sign * amount);
  party->SetCounter(kAmountCounter, 0);
  RefreshMoney();
  char text[64];
  std::snprintf(text, sizeof text, deposit ? "%d円預かったよ。" : "%d円返すよ。", static_cast<int>(amount));
  ShowMessage(text);
  End();
}

void TavernWindow::Step(int cursor) {
  PartyManager* party = Party();
  if (!party) return End();
  switch (service) {
    case kMenu:
      switch (cursor) {
        case kForm: {
          ShowMessage("パーティーに入れる人を選んでください。");
          auto formation = std::make_unique<PartyFormationWindow>();
          formation->Open(PartyFormationWindow::kLayout, 0);
          formation->Begin(reinterpret_cast<std::intptr_t>(this));
          PushInner(std::move(formation));
          service = kForming;
          return;
        }
        case kView: {
          ShowMessage("誰の様子を見ますか？");
          auto list = std::make_unique<TavernMemberListWindow>();
          list->Open(TavernMemberListWindow::kLayout, reinterpret_cast<std::intptr_t>(&party->CollectAllMembers()));
          list->Begin(reinterpret_cast<std::intptr_t>(this));
          PushInner(std::move(list));
          service = kChoosing;
          return;
        }
        case kDeposit:
          OpenBank(DepositLimit(party->GetCounter(kMoneyCounter), party->GetCounter(kBankCounter)),
                   "いくらあずかりましょう？");
          service = kDepositing;
          return;
        case kWithdraw:
          // An empty account is turned away before the bank opens. A deposit has no such test:
          // with no money carried the bank opens with a limit of 0.
          if (party->GetCounter(kBankCounter) <= 0) {
            ShowMessage(kNothingDeposited);
            return End();
          }
          OpenBank(WithdrawalLimit(party->GetCounter(kMoneyCounter), party->GetCounter(kBankCounter)),
                   "いくら引き出す？");
          service = kWithdrawing;
          return;
        default:
          // Leaving, and a cursor outside the four services, share the farewell in CancelStep.
          service = kLeaving;
          return CancelStep();
      }
    case kChoosing: {
      auto page = std::make_unique<StatusWindow>();
      page->Open(StatusWindow::kLayout, reinterpret_cast<std::intptr_t>(&party->allMembers));
      page->Begin(reinterpret_cast<std::intptr_t>(this));
      PushInner(std::move(page));
      service = kViewing;
      return;
    }
    case kDepositing:
      return Transfer(true);
    case kWithdrawing:
      return Transfer(false);
    default:
      return End();
  }
}

void TavernWindow::CancelStep() {
  switch (service) {
    case kLeaving:
    case kMenu:
    case kForming:
      ShowMessage(kFarewell);
      return End();
    // Backing out of the member list or the bank leads to the menu again, while backing out of the
    // menu or the formation ends the visit.
    case kChoosing:
    case kDepositing:
    case kWithdrawing:
      ShowMessage(kAnythingElse);
      return ReturnToMenu();
    default:
      return End();
  }
}

int TavernWindow::UpdatePhase(bool) {
  Window* top = TopInner();
  if (service == kEnding) return PassThrough();
  // A window that is no cursor list passes -1. Step looks at the cursor only for kMenu, where -1
  // counts as leaving.
  auto* list = dynamic_cast<CursorListWindow*>(top);
  const int result = top->Update();
  if (result > 0)
    Step(list ? list->cursor : -1);
  else if (result < 0)
    CancelStep();
  return 0;
}
