// The junk shop: the grade rule at its edges, the receiver chosen before the list, the item
// of a grade (and of a missing grade), copies refused for processing, and the copy's checks
// in their order (money, both confirmations, the count, the stone) before anything is paid,
// then its success and its failure.
#include <memory>
#include <string>

#include "app/RandomGenerator.h"
#include "field/facilities/JunkShopWindow.h"
#include "tests/field/FacilityFixture.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/TownWindows.h"

namespace {

// Plays visits to the junk shop by key presses, from the menu entry to the last message, and
// checks items, stones, money and sounds. Choose opens the shop at an entry, Next finishes a
// message and confirms it, and ConfirmTwice answers both questions that come before the list of
// stones to copy. Stone adds a stone of a known grade total to the party, and raw values queued in
// the shared random generator decide the item or the copy's outcome. They must be queued just
// before the key press that draws them.
class JunkShopWindowTest : public facilitytest::FacilityFixture {
 protected:
  JunkShopWindow* Choose(int entry) { return OpenAndChoose<JunkShopWindow>(JunkShopWindow::kName, entry); }
  // A stone whose six growth rates and generation sum to total.
  Character* Stone(const std::string& family, int total, int isCopy = 0, int copied = 0) {
    Character* s = Member(family);
    const char* rates[] = {attr::kMaxHpGrowthRate, attr::kMaxMpGrowthRate, attr::kStrengthGrowthRate,
                           attr::kMagicGrowthRate, attr::kSpeedGrowthRate, attr::kDexterityGrowthRate};
    for (const char* rate : rates) s->SetInt(rate, 0);
    // One rate carries the whole sum and the generation adds 1: a total of 30 is stored as 29 + 0
    // + 0 + 0 + 0 + 0 + 1.
    s->SetInt(rates[0], total - 1);
    s->SetInt(attr::kGeneration, 1);
    s->SetInt(attr::kIsCopy, isCopy);
    s->SetInt(attr::kCopySucceeded, copied);
    // Stones are appended, so the list shows them in the order a test made them and Down(1)
    // reaches the second. The party holds the pointer from here on.
    party->stones.push_back(s);
    return s;
  }
  void Next() {
    // The text is completed first, so that the decide press is taken as the answer to the message.
    Reveal();
    Decide();
  }
  RandomGenerator& Random() { return *gs->random; }
  // Through both confirmations of a copy, answering yes.
  void ConfirmTwice(JunkShopWindow* j) {
    Next();  // the warning
    Reveal();
    // A failed ASSERT leaves just this helper; the calling test goes on and relies on its own
    // checks of the window it expects next.
    ASSERT_NE(dynamic_cast<ConfirmWindow*>(j->TopInner()), nullptr);
    Decide();  // yes
    // The first yes does not open the list: it moves the service to the second question, with the
    // price warning.
    ASSERT_EQ(j->service, JunkShopWindow::kSecondConfirm);
    EXPECT_EQ(j->Message()->text, JunkShopWindow::kPriceWarning);
    Reveal();
    ASSERT_NE(dynamic_cast<ConfirmWindow*>(j->TopInner()), nullptr);
    Decide();  // yes
  }
};

TEST_F(JunkShopWindowTest, TheGradeRuleAtItsEdges) {
  // A reaches up to 30, negative totals included. From there a letter spans ten points, 31 to 40
  // for B and so on to 111 to 120 for J, and K takes everything above.
  const std::pair<int, char> cases[] = {{-5, 'A'}, {0, 'A'},   {30, 'A'},  {31, 'B'},  {40, 'B'},
                                        {41, 'C'}, {111, 'J'}, {120, 'J'}, {121, 'K'}, {5000, 'K'}};
  for (const auto& [total, letter] : cases) EXPECT_EQ(JunkShopWindow::GradeLetter(total), letter) << total;
  Character* stone = Stone("石", 121);
  EXPECT_EQ(JunkShopWindow::GradeTotal(*stone), 121);
  // The generation still adds 1 to the largest 32-bit value, a sum that would wrap to a negative
  // number and land in grade A.
  stone->SetInt(attr::kMaxHpGrowthRate, 2147483647);
  EXPECT_EQ(JunkShopWindow::GradeTotal(*stone), 2147483647) << "held, not wrapped";
}

TEST_F(JunkShopWindowTest, ProcessingGivesTheGradesItemToTheFirstMemberWithRoom) {
  Character* full = AddToParty(Member("満"));
  // A completely full bag on the first member, so the shop has to pass him over and settle on
  // index 1.
  for (std::size_t k = 0; k < Character::kMaxItems; ++k) Give(*full, "薬草");
  Character* second = AddToParty(Member("空"));
  // Grades A and K: the item received tells which of the two stones was processed.
  Stone("並", 30);
  Stone("強", 121);
  JunkShopWindow* j = Choose(JunkShopWindow::kProcess);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->receiver, 1) << "chosen before the list opens";
  EXPECT_EQ(j->Message()->text, "どの継承石を加工する？");
  ASSERT_NE(dynamic_cast<InheritanceStoneListWindow*>(j->TopInner()), nullptr);
  Down(1);
  Decide();  // the strong stone
  EXPECT_EQ(j->Message()->text, "よ～し、わかった！\\n強名の継承石を加工するぜ！");
  EXPECT_EQ(j->Phase(), 3);
  Next();
  EXPECT_EQ(j->Message()->text, "加工したら、\\n強名の継承石は消えてなくなっちまうが、OKだよな？");
  ASSERT_NE(dynamic_cast<ConfirmWindow*>(j->TopInner()), nullptr);
  // 1001 mod 2 is 1, which picks the second item of grade K, 百科事典.
  Random().QueueRawValues({1001});  // mod 2: "B" of grade K
  // Cleared before the yes, so the list below starts with that key's own sound, followed by the
  // processing sound.
  sounds.clear();
  Reveal();
  Decide();
  // The queued value is used up, so the item choice did draw from the generator.
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  ASSERT_EQ(second->GetItemCount(), 1u);
  EXPECT_EQ(second->GetItem(0)->GetString(attr::kItemName), "百科事典");
  EXPECT_EQ(second->GetItem(0)->GetString(attr::kAppraised), status_text::kAppraised);
  EXPECT_EQ(full->GetItemCount(), Character::kMaxItems);
  // The chosen stone is used up by the work and the weaker one stays.
  ASSERT_EQ(party->stones.size(), 1u);
  EXPECT_EQ(party->stones[0]->GetString(attr::kFamilyName), "並");
  EXPECT_EQ(sounds, (std::vector<std::string>{"決定", JunkShopWindow::kProcessSound}));
  EXPECT_EQ(j->Message()->text, JunkShopWindow::kWorking);
  EXPECT_EQ(Money(), 0) << "processing is free";
  Next();
  EXPECT_EQ(j->Message()->text, "よーし出来たぜ。");
  Next();
  EXPECT_EQ(j->Message()->text, "百科事典だ。\\n持っていきな。");
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());
}

TEST_F(JunkShopWindowTest, OnlyTheProcessingListIsLoweredBelowItsLayoutsPlace) {
  AddToParty(Member("空"));
  Stone("石", 30);
  SetMoney(1000000);
  // Opened on its own, outside the shop, this list gives the position the layout asks for, the
  // reference for both comparisons.
  InheritanceStoneListWindow laidOut;
  laidOut.Open(InheritanceStoneListWindow::kLayout, 0);
  JunkShopWindow* j = Choose(JunkShopWindow::kProcess);
  ASSERT_NE(j, nullptr);
  auto* processing = dynamic_cast<InheritanceStoneListWindow*>(j->TopInner());
  ASSERT_NE(processing, nullptr);
  EXPECT_FLOAT_EQ(processing->anchorY, laidOut.anchorY + JunkShopWindow::kProcessListDrop);
  // The first visit ends before a stone is chosen, so the same stone is still there for the copy.
  gs->windowStack->Clear();
  j = Choose(JunkShopWindow::kCopy);
  ASSERT_NE(j, nullptr);
  // The copy's list appears after both confirmations; the million yen set above gets the visit
  // past the money check.
  ConfirmTwice(j);
  auto* copying = dynamic_cast<InheritanceStoneListWindow*>(j->TopInner());
  ASSERT_NE(copying, nullptr);
  EXPECT_FLOAT_EQ(copying->anchorY, laidOut.anchorY) << "the copy list stands where its layout puts it";
}

TEST_F(JunkShopWindowTest, AGradeMissingFromTheTableGivesAnItemWithoutAName) {
  Character* m = AddToParty(Member("甲"));
  Stone("中", 50);  // grade C: not in the table
  JunkShopWindow* j = Choose(JunkShopWindow::kProcess);
  ASSERT_NE(j, nullptr);
  Decide();
  Next();
  // Queued to be left over: the value must still be there afterwards, because a grade without a
  // record has nothing to draw from.
  Random().QueueRawValues({7});
  Reveal();
  Decide();
  EXPECT_EQ(Random().QueuedRawCount(), 1u) << "no draw without a record";
  // Removes the unused value, so it cannot steer a later draw.
  Random().ClearQueuedRawValues();
  ASSERT_EQ(m->GetItemCount(), 1u);
  // The exchange goes through all the same: the member receives the nameless item and the stone is
  // gone.
  EXPECT_EQ(m->GetItem(0)->GetString(attr::kItemName), "");
  EXPECT_TRUE(party->stones.empty());
}

TEST_F(JunkShopWindowTest, WithoutRoomOrForACopyNothingIsProcessed) {
  // Every bag full: the visit ends before any list.
  Character* full = AddToParty(Member("満"));
  for (std::size_t k = 0; k < Character::kMaxItems; ++k) Give(*full, "薬草");
  Stone("石", 30);
  JunkShopWindow* j = Choose(JunkShopWindow::kProcess);
  ASSERT_NE(j, nullptr);
  // The room check comes right after the menu choice, so the player is not asked for a stone that
  // could not be paid out.
  EXPECT_EQ(j->Message()->text, JunkShopWindow::kBagFull);
  EXPECT_EQ(j->Phase(), 2);
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());

  // A copy is refused and the menu comes back; the original it was copied from is processed.
  party->DeleteAll(party->party);
  party->DeleteAll(party->stones);
  Character* m = AddToParty(Member("甲"));
  // The last two arguments are the copy mark and the copied-before mark. Processing refuses the
  // first and accepts the second; copying refuses both.
  Stone("写", 30, 1, 0);
  Stone("元", 30, 0, 1);
  j = Choose(JunkShopWindow::kProcess);
  ASSERT_NE(j, nullptr);
  Decide();
  EXPECT_EQ(j->Message()->text, JunkShopWindow::kCopyRefused);
  // The refused stone is not kept as the choice, so going back to the menu starts afresh.
  EXPECT_EQ(j->chosenStone, nullptr);
  Next();
  EXPECT_EQ(j->Phase(), 1);
  EXPECT_EQ(j->Message()->text, JunkShopWindow::kGreeting);
  EXPECT_EQ(party->stones.size(), 2u);
  Reveal();
  Decide();  // process again
  // The copy is still first in the list, one step above the original.
  Down(1);
  Decide();  // the original
  Next();
  // Raw value 0 picks the first item of grade A, 薬草.
  Random().QueueRawValues({0});
  Reveal();
  Decide();
  ASSERT_EQ(m->GetItemCount(), 1u);
  EXPECT_EQ(m->GetItem(0)->GetString(attr::kItemName), "薬草");
  ASSERT_EQ(party->stones.size(), 1u);
  EXPECT_EQ(party->stones[0]->GetInt(attr::kIsCopy), 1);
}

TEST_F(JunkShopWindowTest, NoOrCancelKeepsTheStone) {
  AddToParty(Member("甲"));
  Stone("石", 30);
  // Neither answer uses up the stone, so the second round works on the one made above.
  for (bool cancel : {false, true}) {
    gs->windowStack->Clear();
    JunkShopWindow* j = Choose(JunkShopWindow::kProcess);
    ASSERT_NE(j, nullptr);
    Decide();
    Next();
    Reveal();
    if (cancel) {
      Cancel();
    } else {
      Right();  // no
      Decide();
    }
    // Saying no and cancelling end the same way, with the farewell for a visit that cost nothing.
    EXPECT_EQ(j->Message()->text, JunkShopWindow::kFreeFarewell);
    EXPECT_EQ(party->stones.size(), 1u);
    Next();
    EXPECT_TRUE(gs->windowStack->Empty());
  }
}

// The checks of a copy in their order; nothing is paid until the stone passes.
TEST_F(JunkShopWindowTest, ACopyIsCheckedForMoneyThenCountThenStoneBeforePayment) {
  struct Case {
    const char* name;
    std::int32_t money;
    // The stone counts as well: 12 others and 1 stone make the 13 that are refused.
    std::size_t others;  // characters besides the stone
    int isCopy, copied;
    const char* said;
    int phase;  // of the end window
    int service;
  };
  // Where two reasons apply, the row shows which comes first: the third has too many characters
  // and a copy, and the count is what gets reported. The first row is one yen short of the price.
  const Case cases[] = {
      {"999,999 yen", 999999, 0, 0, 0, JunkShopWindow::kTooPoor, 2, JunkShopWindow::kCopy},
      {"13 characters", 1000000, 12, 0, 0, JunkShopWindow::kTooMany, 3, JunkShopWindow::kCountRefused},
      {"13 characters and a copy", 1000000, 12, 1, 0, JunkShopWindow::kTooMany, 3, JunkShopWindow::kCountRefused},
      {"a copied original", 1000000, 0, 0, 1, JunkShopWindow::kCopiedBefore, 4, JunkShopWindow::kChooseCopy},
      {"a copy", 1000000, 0, 1, 0, JunkShopWindow::kCopyRefused, 4, JunkShopWindow::kChooseCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gs->windowStack->Clear();
    party->DeleteAll(party->party);
    party->DeleteAll(party->reserve);
    party->DeleteAll(party->stones);
    // Even k go to the party and odd k to the reserve, 6 and 6 for twelve, so the count has to
    // take in both lists.
    for (std::size_t k = 0; k < c.others; ++k) (k % 2 ? party->reserve : party->party).push_back(Member("者"));
    Stone("石", 30, c.isCopy, c.copied);
    SetMoney(c.money);
    JunkShopWindow* j = Choose(JunkShopWindow::kCopy);
    ASSERT_NE(j, nullptr);
    // With too little money the refusal comes at once, before either confirmation.
    if (c.money >= JunkShopWindow::kCopyPrice) {
      EXPECT_EQ(j->Message()->text, "コピーか…。");
      ConfirmTwice(j);
      // Only the rows about the stone itself get as far as the list; the count is refused right
      // after the second yes.
      if (c.phase == 4) {
        EXPECT_EQ(j->Message()->text, "どの継承石をコピーする？");
        Decide();
      }
    }
    EXPECT_EQ(j->Message()->text, c.said);
    EXPECT_EQ(j->Phase(), c.phase);
    EXPECT_EQ(j->service, c.service);
    EXPECT_TRUE(IsDialogueEnd(j->TopInner()));
    EXPECT_EQ(Money(), c.money) << "nothing paid";
    // Refusal costs no stone either, whichever check stopped the copy.
    EXPECT_EQ(party->stones.size(), 1u);
    // The end window passes through in this phase too: the next key ends the visit.
    Next();
    EXPECT_TRUE(gs->windowStack->Empty());
  }
}

TEST_F(JunkShopWindowTest, ACopyPaidFirstSucceedsBelowSevenAndBreaksTheStoneFromSeven) {
  // The two rolls on either side of the limit: 6 is the last that succeeds, 7 the first that
  // fails.
  for (int roll : {6, 7}) {
    SCOPED_TRACE(roll);
    gs->windowStack->Clear();
    party->DeleteAll(party->stones);
    Character* source = Stone("元", 30);
    // A known guid, so the copy can be shown to have received another one.
    source->SetString(attr::kGuid, "guid-source");
    SetMoney(1500000);
    JunkShopWindow* j = Choose(JunkShopWindow::kCopy);
    ASSERT_NE(j, nullptr);
    ConfirmTwice(j);
    // The roll comes after the price; the copy's drift draws what follows.
    Random().QueueRawValues({roll});
    sounds.clear();
    Decide();
    Random().ClearQueuedRawValues();
    // 1,500,000 - 1,000,000. The price is the same for both rolls, so a failed copy is not
    // refunded.
    EXPECT_EQ(Money(), 500000);
    EXPECT_EQ(sounds, (std::vector<std::string>{"決定", JunkShopWindow::kCopySound}));
    EXPECT_EQ(j->Message()->text, JunkShopWindow::kWorking);
    EXPECT_EQ(j->Phase(), 4);
    auto* list = dynamic_cast<InheritanceStoneListWindow*>(j->inner[2].get());
    ASSERT_NE(list, nullptr);
    // The outcome is already drawn, but the list still shows one stone; it changes with the
    // message that announces the result, two keys later. The pointer is used again then, so the
    // list must stay open until that point.
    ASSERT_EQ(list->elements.size(), 1u) << "the list waits for the last word";
    Next();
    EXPECT_EQ(j->Message()->text, "待たせたな。");
    Next();
    if (roll == 6) {
      EXPECT_NE(j->Message()->text.find("大成功だ。"), std::string::npos);
      ASSERT_EQ(party->stones.size(), 2u);
      // The copy is appended after its source, in the party as in the list.
      Character* copy = party->stones[1];
      EXPECT_EQ(copy->GetInt(attr::kIsCopy), 1);
      EXPECT_NE(copy->GetString(attr::kGuid), "guid-source");
      EXPECT_EQ(copy->GetString(attr::kFamilyName), "元");
      // The source is now marked as copied, which makes the shop refuse it the next time, while it
      // does not itself become a copy.
      EXPECT_EQ(source->GetInt(attr::kCopySucceeded), 1);
      EXPECT_EQ(source->GetInt(attr::kIsCopy), 0);
      ASSERT_EQ(list->elements.size(), 2u);
      EXPECT_EQ(*list->elements[1]->ownedText, "元名の継承石(C)");
    } else {
      EXPECT_NE(j->Message()->text.find("大失敗だ。\\n元名の継承石は"), std::string::npos);
      // On failure the source has left the party, so this branch does not touch the source pointer
      // again.
      EXPECT_TRUE(party->stones.empty());
      EXPECT_TRUE(list->elements.empty());
    }
    Next();
    EXPECT_TRUE(gs->windowStack->Empty());
  }
}

TEST_F(JunkShopWindowTest, SayingNoToACopyReturnsToTheMenu) {
  Stone("石", 30);
  SetMoney(1000000);
  // The number says at which question the player answers no; for 2 the first one is answered yes
  // below.
  for (int confirmation : {1, 2}) {
    SCOPED_TRACE(confirmation);
    gs->windowStack->Clear();
    JunkShopWindow* j = Choose(JunkShopWindow::kCopy);
    ASSERT_NE(j, nullptr);
    Next();
    Reveal();
    if (confirmation == 2) {
      Decide();
      Reveal();
    }
    Right();  // no
    Decide();
    EXPECT_EQ(j->Message()->text, JunkShopWindow::kWise);
    Next();
    EXPECT_EQ(j->Phase(), 1);
    // The service is reset along with the phase, so the menu starts as on a new visit, and the
    // untouched money lets the next round get past the price check.
    EXPECT_EQ(j->service, 0);
    EXPECT_EQ(j->Message()->text, JunkShopWindow::kGreeting);
    EXPECT_EQ(Money(), 1000000);
  }
}

TEST_F(JunkShopWindowTest, LeavingSaysGoodbye) {
  JunkShopWindow* j = Choose(JunkShopWindow::kLeave);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->Message()->text, JunkShopWindow::kFarewell);
  // One key after the goodbye closes the window; unlike a no to a copy, this does not return to
  // the menu.
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());
}

}  // namespace
