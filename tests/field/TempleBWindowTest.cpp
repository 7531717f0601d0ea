// The temple of summoning: the money test before the count, the count limit of a random
// summon, the stone summon that keeps the total, the stone made of a reserve member (guests
// left out), the stone shown, and the stone destroyed with and without a party.
#include <memory>
#include <string>

#include "field/facilities/TempleBWindow.h"
#include "tests/field/FacilityFixture.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/StatusWindows.h"

namespace {

// Runs the temple's services on the party's three character lists: party, reserve and stones. A
// stone is an ordinary Character kept in the stones list, so the services mostly move characters
// between lists or remove them, and the tests check list sizes and order next to money and
// messages. Refusals are decided before any list opens or money is taken. A service that goes
// through changes the lists when it is chosen, tells the result at a later key and then ends the
// visit.
class TempleBWindowTest : public facilitytest::FacilityFixture {
 protected:
  TempleBWindow* Choose(int entry) { return OpenAndChoose<TempleBWindow>("寺院B", entry); }
  // n characters spread over party, reserve and stones.
  void Fill(std::size_t n) {
    // Deals the characters out in turn: 12 give four to each list, and a 13th goes to the party.
    // The count limit covers all three lists together.
    for (std::size_t k = 0; k < n; ++k) {
      Character* c = Member("者" + std::to_string(k));
      (k % 3 == 0 ? party->party : k % 3 == 1 ? party->reserve : party->stones).push_back(c);
    }
  }
  // The bonus experience is what a destroyed stone passes on, so each stone can be given its own
  // amount.
  Character* Stone(const std::string& family, int bonusExp) {
    Character* s = Member(family);
    s->SetInt(attr::kBonusExp, bonusExp);
    party->stones.push_back(s);
    return s;
  }
  // A key is ignored while a text is still appearing, so the text is revealed before the key is
  // pressed.
  void Next() {
    Reveal();
    Decide();
  }
};

TEST_F(TempleBWindowTest, TheMoneyTestComesBeforeTheCount) {
  struct Case {
    std::int32_t money;
    std::size_t characters;
    const char* said;
    std::size_t after;
  };
  // A summon costs 5000 and needs fewer than 13 characters. The second row breaks both rules and
  // must name the money. The last is the highest count still allowed, and it ends at 13.
  const Case cases[] = {
      {4999, 0, TempleBWindow::kNoMoney, 0},
      {4999, 13, TempleBWindow::kNoMoney, 13},
      {5000, 13, TempleBWindow::kTooMany, 13},
      {5000, 12, TempleBWindow::kSummonChant, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.money) + " yen, " + std::to_string(c.characters));
    gs->windowStack->Clear();
    // All three lists are emptied, since a summoned or filled character from the previous case
    // would change the count.
    party->DeleteAll(party->party);
    party->DeleteAll(party->reserve);
    party->DeleteAll(party->stones);
    Fill(c.characters);
    SetMoney(c.money);
    sounds.clear();
    TempleBWindow* t = Choose(TempleBWindow::kSummon);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Message()->text, c.said);
    EXPECT_EQ(TempleBWindow::CharacterCount(), c.after);
    // Only a successful summon changes the count, so this one flag decides the expected money,
    // sounds and further texts.
    const bool summoned = c.after != c.characters;
    EXPECT_EQ(Money(), summoned ? 0 : c.money);
    const std::vector<std::string> played =
        summoned ? std::vector<std::string>{"決定", "寺院ポルナテを呼ぶ"} : std::vector<std::string>{"決定"};
    EXPECT_EQ(sounds, played);
    // A key while the text still appears neither skips it nor ends the visit.
    Decide();
    EXPECT_EQ(t->Message()->text, c.said);
    if (summoned) {
      // The birth is told at the next key once the chant is read, then the visit ends.
      Next();
      // Kept as a copy, to show below that a key pressed too early leaves the message unchanged.
      const std::string told = t->Message()->text;
      EXPECT_NE(told.find("が誕生しました。"), std::string::npos) << told;
      EXPECT_EQ(told.find("%lastname"), std::string::npos) << "expanded for the new member";
      Decide();
      EXPECT_FALSE(gs->windowStack->Empty()) << "the birth is still appearing";
      EXPECT_EQ(t->Message()->text, told);
    }
    Next();
    EXPECT_TRUE(gs->windowStack->Empty());
  }
}

TEST_F(TempleBWindowTest, AStoneSummonUsesUpItsStoneAndHasNoCountLimit) {
  Fill(12);
  Stone("石", 10);  // 13 in all
  Character* used = party->stones.back();
  // Points the current member at the stone about to be used up, so that the check below sees
  // whether the pointer is cleared with it.
  party->currentMember = used;
  SetMoney(25000);
  TempleBWindow* t = Choose(TempleBWindow::kStoneSummon);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Message()->text, "どの継承石を使いますか？");
  Down(4);  // the fifth stone: the one just added
  Decide();
  EXPECT_EQ(TempleBWindow::CharacterCount(), 13u);
  // Five stones become four and the reserve grows from four to five, so the total stays at 13, a
  // count at which the random summon is refused.
  EXPECT_EQ(party->stones.size(), 4u);
  EXPECT_EQ(party->reserve.size(), 5u);
  // 25000 - 20000 = 5000.
  EXPECT_EQ(Money(), 5000);
  EXPECT_EQ(party->currentMember, nullptr) << "nothing points at the used stone";
  Next();
  EXPECT_NE(t->Message()->text.find("継承石を引き継いだ"), std::string::npos);
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());

  // Without the money, or without a stone, it is refused before any list.
  SetMoney(19999);
  t = Choose(TempleBWindow::kStoneSummon);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Message()->text, TempleBWindow::kNoMoney);
  gs->windowStack->Clear();
  party->DeleteAll(party->stones);
  // Exactly the price, so the money test passes and the missing stone is what is reported.
  SetMoney(20000);
  t = Choose(TempleBWindow::kStoneSummon);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Message()->text, TempleBWindow::kNoStone);
}

TEST_F(TempleBWindowTest, OnlyReserveMembersThatAreNoGuestsBecomeStones) {
  Character* guest = Member("客");
  // This attribute marks a guest. The guest is the whole reserve at first, so there is no
  // candidate at all.
  guest->SetInt(attr::kNpc, 1);
  party->reserve.push_back(guest);
  TempleBWindow* t = Choose(TempleBWindow::kMakeStone);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Message()->text, TempleBWindow::kNoCandidate);
  gs->windowStack->Clear();

  Character* first = Member("一");
  Character* second = Member("二");
  party->reserve.push_back(first);
  party->reserve.push_back(second);
  t = Choose(TempleBWindow::kMakeStone);
  ASSERT_NE(t, nullptr);
  // The guest sits first in the reserve but has no row, so list rows and reserve positions differ
  // by one.
  ASSERT_EQ(t->TopInner()->elements.size(), 2u) << "the guest is not listed";
  Down(1);
  Decide();
  // Row 1 of the list is position 2 of the reserve. Taking the row as a position would turn the
  // wrong member into a stone.
  EXPECT_EQ(party->stones, std::vector<Character*>{second});
  EXPECT_EQ(party->reserve, (std::vector<Character*>{guest, first}));
  EXPECT_EQ(t->Message()->text, "魂に休息を…。\\n木の葉に陽の光を…。\\nボクノコトワスレナイヨウニ…。");
  Next();
  EXPECT_EQ(t->Message()->text, "二名は継承石になりました。");
}

TEST_F(TempleBWindowTest, ViewingAStoneShowsItsPageUntilItCloses) {
  Stone("一", 0);
  Character* second = Stone("二", 0);
  TempleBWindow* t = Choose(TempleBWindow::kView);
  ASSERT_NE(t, nullptr);
  Down(1);
  Decide();
  EXPECT_EQ(party->currentMember, second);
  EXPECT_NE(dynamic_cast<StatusWindow*>(t->TopInner()), nullptr);
  EXPECT_EQ(t->Phase(), 3);
  // Closing the page ends the visit at once; no farewell has to be passed first.
  Decide();
  EXPECT_TRUE(gs->windowStack->Empty());
}

TEST_F(TempleBWindowTest, ADestroyedStoneGivesItsBonusToTheFirstMemberOrToNobody) {
  Character* leader = AddToParty(Member("長"));
  leader->SetInt(attr::kBonusExp, 5);
  AddToParty(Member("次"));
  Stone("一", 100);
  Stone("二", 40);
  // The current member is the stone about to be destroyed, which must not stay pointed at
  // afterwards.
  party->currentMember = party->stones[1];
  TempleBWindow* t = Choose(TempleBWindow::kDestroy);
  ASSERT_NE(t, nullptr);
  Down(1);
  Decide();
  // The leader's own 5 plus the stone's 40; the second member gets nothing.
  EXPECT_EQ(leader->GetInt(attr::kBonusExp), 45);
  EXPECT_EQ(party->party[1]->GetInt(attr::kBonusExp), 0);
  EXPECT_EQ(party->stones.size(), 1u);
  EXPECT_EQ(party->currentMember, nullptr);
  EXPECT_EQ(t->Message()->text, "疲れた魂に永遠の休息を…。");
  Next();
  EXPECT_EQ(t->Message()->text, "継承石は破壊されました。");
  Next();
  ASSERT_TRUE(gs->windowStack->Empty());

  // With nobody in the party the bonus goes nowhere, and the stone still goes.
  party->DeleteAll(party->party);
  t = Choose(TempleBWindow::kDestroy);
  ASSERT_NE(t, nullptr);
  // One stone is left, so the first row is the one destroyed.
  Decide();
  EXPECT_TRUE(party->stones.empty());
  EXPECT_EQ(t->Message()->text, "疲れた魂に永遠の休息を…。");
}

TEST_F(TempleBWindowTest, AnIndexOutsideTheStoneListGivesOnlyTheEndWindow) {
  SetMoney(20000);
  for (int service : {TempleBWindow::kStoneSummon, TempleBWindow::kDestroy}) {
    SCOPED_TRACE(service);
    gs->windowStack->Clear();
    Character* leader = AddToParty(Member("長"));
    Stone("一", 100);
    TempleBWindow* t = Choose(service);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Phase(), 2);
    // The list still shows the stone, which is no longer there: its row is outside the list.
    std::unique_ptr<Character> gone(party->stones.front());
    // clear() drops only the pointer. The unique_ptr above keeps the character alive until the end
    // of this pass, while the open list may still refer to it.
    party->stones.clear();
    Decide();
    // The visit moves on to its end without doing the service: nothing is summoned, no bonus is
    // handed over and the 20000 stays.
    EXPECT_EQ(t->Phase(), 3);
    EXPECT_NE(dynamic_cast<DialogueEndWindow*>(t->TopInner()), nullptr);
    EXPECT_EQ(party->reserve.size(), 0u);
    EXPECT_EQ(leader->GetInt(attr::kBonusExp), 0);
    EXPECT_EQ(Money(), 20000);
    Next();
    EXPECT_TRUE(gs->windowStack->Empty());
    // Removes the leader, so that the next service starts again with a single member.
    party->DeleteAll(party->party);
  }
}

TEST_F(TempleBWindowTest, LeavingAndTheMenusCancelSayGoodbye) {
  for (bool cancel : {false, true}) {
    gs->windowStack->Clear();
    TempleBWindow* t = Open<TempleBWindow>("寺院B");
    ASSERT_NE(t, nullptr);
    Reveal();
    if (cancel) {
      Cancel();
    } else {
      // Leaving is the sixth menu entry, five rows down.
      Down(5);
      Decide();
    }
    EXPECT_EQ(t->Message()->text, "またどうぞ。");
    Next();
    EXPECT_TRUE(gs->windowStack->Empty());
  }
}

}  // namespace
