/*
 * Opens single town windows on request: each choice builds one window, begins it and hands it to
 * the caller's window stack. Windows that need data are given it beforehand, as a counter, a list
 * held by the party manager or the address of a static string. Without a party manager no town
 * window opens.
 */
#include "field/TownStandIns.h"

#include <memory>
#include <string>

#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/TreasureTable.h"
#include "ui/TreasureMessages.h"
#include "ui/WindowStack.h"
#include "ui/windows/CatalogueWindow.h"
#include "ui/windows/TownWindows.h"

namespace townstandins {
namespace {

constexpr std::int32_t kBankAmount = 1234;

template <class W>
void PushBegun(WindowStack& stack, std::unique_ptr<W> window, const char* layout, std::intptr_t parameter,
               std::intptr_t beginWith) {
  // Open and Begin run while the pointer is still held here, because the move into the stack
  // leaves it empty.
  window->Open(layout, parameter);
  window->Begin(beginWith);
  stack.Push(std::move(window));
}

}  // namespace

void OpenRedChest() { GiveTreasureWithMessage(chests::kRed, kTreasureNoRoomText, nullptr, nullptr); }

void OpenTownWindow(WindowStack& stack, int index) {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  // The remainder lets a running index cycle: 7 gives 0 again, 8 gives 1. Remainder 6 has no case
  // of its own and falls to the default, the reserve list.
  switch (index % kTownWindowCount) {
    case 0: {
      // Static, because the window is handed its address and stays on the stack after this
      // function returns.
      static const std::string kWeapons = "武器";
      PushBegun(stack, std::make_unique<ShopCatalogueWindow>(), ShopCatalogueWindow::kLayout, 0,
                reinterpret_cast<std::intptr_t>(&kWeapons));
      break;
    }
    case 1:
      PushBegun(stack, std::make_unique<PartyFormationWindow>(), PartyFormationWindow::kLayout, 0, stack.AsArgument());
      break;
    case 2:
      party->SetCounter("出入金", kBankAmount);
      PushBegun(stack, std::make_unique<BankWindow>(), BankWindow::kLayout, 0, stack.AsArgument());
      break;
    case 3:
      // The list lives in the party manager as long as the window.
      PushBegun(stack, std::make_unique<TavernMemberListWindow>(), TavernMemberListWindow::kLayout,
                reinterpret_cast<std::intptr_t>(&party->CollectAllMembers()), stack.AsArgument());
      break;
    case 4:
      PushBegun(stack, std::make_unique<InheritanceStoneListWindow>(), InheritanceStoneListWindow::kLayout, 0,
                stack.AsArgument());
      break;
    case 5:
      PushBegun(stack, std::make_unique<TempleMemberListWindow>(), TempleMemberListWindow::kLayout, 0,
                stack.AsArgument());
      break;
    default:
      PushBegun(stack, std::make_unique<ReserveListWindow>(), ReserveListWindow::kLayout, 0, stack.AsArgument());
      break;
  }
}

}  // namespace townstandins
