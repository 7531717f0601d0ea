// The tavern: the party formed from party and reserve, anyone's status page, and the bank,
// where an amount is entered digit by digit and deposited or withdrawn.
#pragma once

#include <cstdint>

#include "field/facilities/FacilityWindow.h"
#include "ui/windows/TownWindows.h"

class TavernWindow : public FacilityWindow {
 public:
  static constexpr const char* kName = "酒場";
  // The bank window's own counters.
  static constexpr const char* kAmountCounter = BankWindow::kAmountCounter;
  static constexpr const char* kAmountLimitCounter = BankWindow::kLimitCounter;
  static constexpr const char* kBankCounter = "預入金";
  static constexpr const char* kFarewell = "またおいで。";
  static constexpr const char* kAnythingElse = "他に用事はあるかい？";
  static constexpr const char* kNothingDeposited = "１円も預かってないよ。";
  enum Entry { kForm = 0, kView = 1, kDeposit = 2, kWithdraw = 3, kLeaveEntry = 4 };
  enum Service {
    kLeaving = -1,
    kMenu = 0,
    kForming = 10,
    kChoosing = 20,
    kViewing = 21,
    kDepositing = 30,
    kWithdrawing = 40,
    kEnding = 999
  };

  // The largest amount that may move: all that is carried (deposit) or held (withdrawal),
  // but never so much that the receiving counter passes 2^31 - 1.
  static std::int32_t DepositLimit(std::int32_t carried, std::int32_t held);
  static std::int32_t WithdrawalLimit(std::int32_t carried, std::int32_t held);

  void Begin(std::intptr_t stack) override;

 protected:
  const char* MenuLayout() const override { return "酒場メニューウインドウ"; }
  const char* GreetingText() const override { return "いらっしゃい。\\nここは酒場だよ。"; }
  int UpdatePhase(bool messageDone) override;
  // The lists start just in front of the speech and step nearer each.
  float FirstInnerDepth(float depth) const override { return depth * 0.999f; }

 private:
  void Step(int cursor);
  void CancelStep();
  void End();
  void OpenBank(std::int32_t limit, const char* prompt);
  void Transfer(bool deposit);
};
