// The tavern and its bank: the digit input (its wraps, the digit position's wrap, a step
// past 2^31 - 1 and both limits that keep the receiving counter within it), the deposit and
// the withdrawal with their pre-filled amounts, 0 meaning leave, the cancels that return to
// the menu, and the formation and the status page that end the visit.
#include <limits>
#include <memory>
#include <string>

#include "field/facilities/TavernWindow.h"
#include "tests/field/FacilityFixture.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/StatusWindows.h"
#include "ui/windows/TownWindows.h"

namespace {

// Plays whole visits to the tavern with simulated keys and checks the messages, the purse and the
// bank balance after them. The tavern and its digit window share their state through party
// counters: the tavern fills in an amount and a limit, the digit window changes the amount, and a
// confirmation moves that much between purse and bank. Several cases sit close to 2^31 - 1, where
// a plain 32-bit sum would overflow. Visits end on a closing message that takes one more key,
// after which the window stack must be empty.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class TavernWindowTest : public facilitytest::FacilityFixture {
 protected:
  TavernWindow* Choose(int entry) { return OpenAndChoose<TavernWindow>(TavernWindow::kName, entry); }
  std::int32_t Counter(const char* key) { return party->GetCounter(key); }
  // Brings out the whole message first, so that the key acts on a finished text.
  void Next() {
    Reveal();
    Decide();
  }
  // One frame of a move on the window stack.
  void Move(int x, int y) {
    // The keys are let go after the one Update, so two Moves in a row count as two presses.
    Press(x, y);
    gs->windowStack->Update();
    Release();
  }
};

TEST_F(TavernWindowTest, TheBankDigitsStepWrapAndNeverPassTheLimit) {
  struct Case {
    const char* name;
    std::int32_t amount, limit;
    int position;
    int moveX, moveY;
    std::int32_t expectedAmount;
    int expectedPosition;
  };
  // Position p counts from the ones and steps by 10^p: 1234 at position 2 goes up to 1334. At
  // position 3, 5 - 1000 falls below 0 and gives the limit instead. At position 9, 1500000000 +
  // 1000000000 does not fit in 32 bits; the expected 0 shows that the overflow is noticed and not
  // stored as a negative amount.
  const Case cases[] = {
      {"up adds the digit's step", 1234, 5000, 2, 0, -1, 1334, 2},
      {"down takes it away", 1234, 5000, 1, 0, 1, 1224, 1},
      {"up past the limit wraps to 0", 5000, 5000, 0, 0, -1, 0, 0},
      {"down below 0 wraps to the limit", 0, 5000, 0, 0, 1, 5000, 0},
      {"down past 0 on a high digit wraps to the limit", 5, 5000, 3, 0, 1, 5000, 3},
      {"right from the ones goes to the highest digit", 7, 10, 0, 1, 0, 7, 9},
      {"left from the highest goes to the ones", 7, 10, 9, -1, 0, 7, 0},
      {"left goes one digit up", 7, 10, 4, -1, 0, 7, 5},
      {"the highest digit's step within the limit", 5, kMax, 9, 0, -1, 1000000005, 9},
      {"a step past 2^31 - 1 wraps to 0", 1500000000, kMax, 9, 0, -1, 0, 9},
      {"up from the limit 2^31 - 1", kMax, kMax, 0, 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Amount and limit reach the window through the party's counters, not as arguments, so they
    // are set before it opens.
    party->SetCounter(BankWindow::kAmountCounter, c.amount);
    party->SetCounter(BankWindow::kLimitCounter, c.limit);
    BankWindow bank;
    bank.Open(BankWindow::kLayout, 0);
    bank.Begin(0);
    // Set after Begin, so that the case's own digit is the one selected when the key arrives.
    bank.digitCursor = c.position;
    Press(c.moveX, c.moveY);
    // A move returns 0, which keeps the window open; deciding and cancelling return the window's
    // own codes, as tested at the end.
    EXPECT_EQ(bank.HandleInput(), 0);
    EXPECT_EQ(Counter(BankWindow::kAmountCounter), c.expectedAmount);
    EXPECT_EQ(bank.digitCursor, c.expectedPosition);
    // The digits follow, ones first, the edited one green.
    ASSERT_EQ(bank.elements.size(), 10u);
    const std::string shown = std::to_string(c.expectedAmount);
    for (int i = 0; i < 10; ++i) {
      // Element i shows the i-th digit from the right. For 1334, i = 0 takes index 3, the '4',
      // while i = 4 gives -1 and is shown as a leading '0'.
      const int at = static_cast<int>(shown.size()) - 1 - i;
      EXPECT_EQ(*bank.elements[i]->ownedText, std::string(1, at >= 0 ? shown[at] : '0')) << i;
      EXPECT_EQ(bank.elements[i]->colour, i == c.expectedPosition ? BankWindow::kEditColour : BankWindow::kDigitColour);
    }
  }
  BankWindow bank;
  bank.Open(BankWindow::kLayout, 0);
  Press(0, 0, true);
  EXPECT_EQ(bank.HandleInput(), bank.decideCode);
  Press(0, 0, false, true);
  EXPECT_EQ(bank.HandleInput(), bank.cancelCode);
}

TEST_F(TavernWindowTest, TheLimitsKeepTheReceivingCounterWithin32Bits) {
  // The purse comes first and the bank second in both functions. A deposit is limited by the purse
  // and by the bank's room, a withdrawal by the balance and by the purse's room. With kMax - 40 in
  // the bank only 40 of the 5000 fit.
  EXPECT_EQ(TavernWindow::DepositLimit(5000, 0), 5000);
  EXPECT_EQ(TavernWindow::DepositLimit(5000, kMax - 40), 40);
  EXPECT_EQ(TavernWindow::DepositLimit(5000, kMax), 0);
  EXPECT_EQ(TavernWindow::DepositLimit(kMax, 1), kMax - 1);
  EXPECT_EQ(TavernWindow::WithdrawalLimit(0, 300), 300);
  EXPECT_EQ(TavernWindow::WithdrawalLimit(kMax - 10, 300), 10);
  // For a purse of -5 the room would be kMax + 5, which is beyond 32 bits; the balance of 300 must
  // still come out as the limit.
  EXPECT_EQ(TavernWindow::WithdrawalLimit(-5, 300), 300) << "a negative purse has room";
}

TEST_F(TavernWindowTest, ADepositPreFillsWhatIsCarriedAndNeverOverfillsTheBank) {
  struct Case {
    std::int32_t money, bank;
    std::int32_t prefilled;
  };
  // In the second case only 40 of the 5000 is taken: 4960 stays in the purse and the bank ends at
  // exactly kMax.
  for (const Case& c : {Case{5000, 0, 5000}, Case{5000, kMax - 40, 40}}) {
    SCOPED_TRACE(c.bank);
    gs->windowStack->Clear();
    SetMoney(c.money);
    party->SetCounter(TavernWindow::kBankCounter, c.bank);
    TavernWindow* t = Choose(TavernWindow::kDeposit);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Message()->text, "いくらあずかりましょう？");
    ASSERT_NE(dynamic_cast<BankWindow*>(t->TopInner()), nullptr);
    EXPECT_EQ(Counter(TavernWindow::kAmountCounter), c.prefilled);
    EXPECT_EQ(Counter(TavernWindow::kAmountLimitCounter), c.prefilled);
    // The pre-filled amount is confirmed without touching a digit.
    Decide();
    EXPECT_EQ(Money(), c.money - c.prefilled);
    EXPECT_EQ(Counter(TavernWindow::kBankCounter), c.bank + c.prefilled);
    // The shared amount goes back to 0 once the money has moved.
    EXPECT_EQ(Counter(TavernWindow::kAmountCounter), 0);
    EXPECT_EQ(t->Message()->text, std::to_string(c.prefilled) + "円預かったよ。");
    EXPECT_EQ(t->service, TavernWindow::kEnding);
    Next();
    EXPECT_TRUE(gs->windowStack->Empty());
  }
}

TEST_F(TavernWindowTest, AWithdrawalNeedsMoneyInTheBankAndZeroMeansLeave) {
  // No balance has been set yet, so the visit is refused before any digit window opens.
  TavernWindow* t = Choose(TavernWindow::kWithdraw);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Message()->text, TavernWindow::kNothingDeposited);
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());

  // Part of the balance: the purse has room for 250 only; down on the hundreds leaves 150.
  party->SetCounter(TavernWindow::kBankCounter, 300);
  SetMoney(kMax - 250);
  t = Choose(TavernWindow::kWithdraw);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Message()->text, "いくら引き出す？");
  EXPECT_EQ(Counter(TavernWindow::kAmountCounter), 250) << "the purse's room";
  // The cursor starts on the ones; two moves to the left reach the hundreds, so the step down
  // takes 100 from 250.
  Move(-1, 0);
  Move(-1, 0);
  Move(0, 1);
  EXPECT_EQ(Counter(TavernWindow::kAmountCounter), 150);
  Decide();
  // The purse was kMax - 250 and receives 150.
  EXPECT_EQ(Money(), kMax - 100);
  EXPECT_EQ(Counter(TavernWindow::kBankCounter), 150);
  EXPECT_EQ(t->Message()->text, "150円返すよ。");
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());

  // Up on the ones at the limit wraps to 0, and 0 confirmed is a goodbye.
  t = Choose(TavernWindow::kWithdraw);
  ASSERT_NE(t, nullptr);
  // The purse now has room for 100, less than the 150 in the bank, so 100 is pre-filled and one
  // more passes the limit.
  Move(0, -1);
  EXPECT_EQ(Counter(TavernWindow::kAmountCounter), 0);
  Decide();
  EXPECT_EQ(t->Message()->text, TavernWindow::kFarewell);
  EXPECT_EQ(Counter(TavernWindow::kBankCounter), 150);
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());
}

TEST_F(TavernWindowTest, CancellingAnEntryOrTheListReturnsToTheMenu) {
  AddToParty(Member("甲"));
  SetMoney(500);
  party->SetCounter(TavernWindow::kBankCounter, 20);
  for (int entry : {TavernWindow::kView, TavernWindow::kDeposit, TavernWindow::kWithdraw}) {
    SCOPED_TRACE(entry);
    gs->windowStack->Clear();
    TavernWindow* t = Choose(entry);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Phase(), 2);
    // Changes the entry before leaving it: in both bank services a step up from the pre-filled
    // limit wraps to 0. The cancel must drop this and leave purse and balance alone.
    Move(0, -1);
    Cancel();
    EXPECT_EQ(t->Message()->text, TavernWindow::kAnythingElse);
    EXPECT_EQ(t->Phase(), 1);
    EXPECT_EQ(t->service, TavernWindow::kMenu);
    EXPECT_EQ(Money(), 500);
    EXPECT_EQ(Counter(TavernWindow::kBankCounter), 20);
  }
}

TEST_F(TavernWindowTest, FormingThePartyOrViewingAPageEndsTheVisit) {
  Character* first = AddToParty(Member("甲"));
  Character* reserve = Member("控");
  // The reserve list takes the raw pointer directly, so this member is waiting outside the party
  // when the visit starts.
  party->reserve.push_back(reserve);
  TavernWindow* t = Choose(TavernWindow::kForm);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Message()->text, "パーティーに入れる人を選んでください。");
  ASSERT_NE(dynamic_cast<PartyFormationWindow*>(t->TopInner()), nullptr);
  Down(1);
  Decide();  // the reserve member first
  Down(1);
  Decide();  // then the leader
  Decide();  // "おわる"
  // The order of choosing becomes the order of the party, so the former leader now stands second.
  EXPECT_EQ(party->party, (std::vector<Character*>{reserve, first}));
  EXPECT_TRUE(party->reserve.empty());
  EXPECT_EQ(t->Message()->text, TavernWindow::kFarewell);
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());

  // Anyone's page, the reserve's too; closing it ends the visit.
  party->MoveAllToReserve();
  // Leaves one member in the party and the other in the reserve, so the second row of the list is
  // the reserve member.
  party->MoveReserveToParty(first);
  t = Choose(TavernWindow::kView);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Message()->text, "誰の様子を見ますか？");
  Down(1);
  Decide();
  EXPECT_EQ(party->currentMember, reserve);
  ASSERT_NE(dynamic_cast<StatusWindow*>(t->TopInner()), nullptr);
  EXPECT_EQ(t->service, TavernWindow::kViewing);
  Decide();
  // Closing the status page puts an end window on top, so one more key is needed before the stack
  // is empty.
  EXPECT_TRUE(IsDialogueEnd(t->TopInner()));
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());
}

TEST_F(TavernWindowTest, LeavingOrCancellingTheMenuSaysGoodbye) {
  // Both ways out of the menu, its last choice and the cancel key, must give the same farewell.
  for (bool cancel : {false, true}) {
    gs->windowStack->Clear();
    TavernWindow* t = Open<TavernWindow>(TavernWindow::kName);
    ASSERT_NE(t, nullptr);
    Reveal();
    if (cancel) {
      Cancel();
    } else {
      Down(TavernWindow::kLeaveEntry);
      Decide();
    }
    EXPECT_EQ(t->Message()->text, TavernWindow::kFarewell);
    Next();
    EXPECT_TRUE(gs->windowStack->Empty());
  }
}

}  // namespace
