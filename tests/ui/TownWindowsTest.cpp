// The town's member lists, the bank digits, the party formation and the shop's kind list
// over fixture layouts and a party of the test's own.
#include "ui/windows/TownWindows.h"

#include <memory>
#include <string>
#include <vector>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/PartyManager.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowStack.h"
#include "ui/windows/MenuWindows.h"

namespace {

// Runs town windows over characters held in party_ and one small fixture layout. A test fills the
// party, reserve or stones, opens a window, sends keys through Press, then reads back the element
// texts, the returned code and party_.currentMember. The layout is installed in SetUp, before a
// window opens. The formation tests build on the same fixture and start with six members listed
// and the window begun. Sound names gather in sounds_, so a refusal can be told from a silent
// result.
class TownWindowsTest : public windowtest::PartyFixture {
 protected:
  void SetUp() override {
    PartyFixture::SetUp();
    SetSoundEffectObserver([this](const std::string& name) { sounds_.push_back(name); });
    UseLayout(
        "<パーティ選択ウインドウ x=\"32\" y=\"64\" 基点=\"左\" 配置=\"自動\" 列=\"1\"/>"
        "<パーティ状態ウインドウ小 x=\"32\" y=\"64\" 基点=\"左\" 幅=\"320\"/>"
        "<出入金 x=\"200\" y=\"200\" 基点=\"左\" 幅=\"240\" 高さ=\"32\"/>"
        "<パーティ編成ウインドウ x=\"32\" y=\"48\" 基点=\"左\" 列=\"2\" 幅=\"128\"/>"
        "<商店品種ウインドウ x=\"420\" y=\"120\" 基点=\"左\" 配置=\"自動\" 列=\"1\">"
        "<品種 文字列=\"武器\"/><品種 文字列=\"鎧\"/></商店品種ウインドウ>");
  }
  void TearDown() override {
    // The observer captures this fixture, so it is removed before the fixture goes; a later sound
    // would otherwise call into a dead object.
    SetSoundEffectObserver(nullptr);
    PartyFixture::TearDown();
  }
  // The first name is the same for all, so a listed "A名" is the family name "A" followed by "名",
  // and tests tell members apart by family name.
  static Character* Make(const std::string& family, const char* status = status_text::kNormal) {
    auto* c = new Character;  // owned by the list it is put in
    c->SetString(attr::kFamilyName, family);
    c->SetString(attr::kName, "名");
    c->SetString(attr::kStatus, status);
    return c;
  }
  // An element without a text of its own gives an empty string instead of being skipped, so
  // positions in the result match positions in the list.
  static std::vector<std::string> Texts(const std::vector<std::unique_ptr<WindowElement>>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e->ownedText ? *e->ownedText : std::string());
    return out;
  }
  std::vector<std::string> PartyNames() const {
    std::vector<std::string> out;
    for (Character* c : party_.party) out.push_back(c->GetString(attr::kFamilyName));
    return out;
  }
  std::vector<std::string> sounds_;
};

// Four in the party and two in the reserve, "A" to "F".
class FormationTest : public TownWindowsTest {
 protected:
  // The members are in place and linked before the window opens, so a test begins with all six
  // listed and the cursor free to move.
  void SetUp() override {
    TownWindowsTest::SetUp();
    for (const char* n : {"A", "B", "C", "D"}) party_.party.push_back(Make(n));
    for (const char* n : {"E", "F"}) party_.reserve.push_back(Make(n));
    party_.RelinkParty();
    window_.Open(PartyFormationWindow::kLayout, 0);
    window_.Begin(0);
  }
  // Moves the cursor onto the entry whose text begins with the family name, then decides.
  int Pick(const std::string& family) {
    // The search has no early exit, so the last match would win; family names here are distinct
    // letters. Every listed element must own a text, and a name not found leaves the cursor where
    // it was. Because picked members leave the list, positions are looked up anew for each pick.
    for (std::size_t i = 0; i < window_.elements.size(); ++i)
      if (window_.elements[i]->ownedText->rfind(family, 0) == 0) window_.cursor = static_cast<int>(i);
    Press(0, 0, true);
    return window_.HandleInput();
  }
  int Key(int moveX, int moveY, bool decide = false, bool cancel = false) {
    Press(moveX, moveY, decide, cancel);
    return window_.HandleInput();
  }
  PartyFormationWindow window_;
};

TEST_F(FormationTest, ListsEveryoneThenDoneAndFourPicksFormThePartyInPickOrder) {
  EXPECT_EQ(Texts(window_.elements), (std::vector<std::string>{"A名", "B名", "C名", "D名", "E名", "F名", "おわる"}));
  EXPECT_EQ(window_.elements.back()->iconCount, 6);
  // Seven entries in two columns leave "おわる" alone in the fourth row, which is why it gets the
  // middle and not a column.
  EXPECT_FLOAT_EQ(window_.elements.back()->x, static_cast<float>(window_.width / 2)) << "the odd last is centred";
  for (const char* n : {"E", "B", "F"}) EXPECT_EQ(Pick(n), 0);
  // Each pick adds two fixed elements, first the number and then the name. Pick i therefore has
  // its mark at 2i and its name at 2i + 1, and indexes 2 and 3 below belong to "B".
  EXPECT_EQ(Texts(window_.fixedElements), (std::vector<std::string>{"1 ", "E名", "2 ", "B名", "3 ", "F名"}));
  const WindowElement& mark = *window_.fixedElements[2];
  EXPECT_EQ(mark.colour, 0xFFFFFF00u);
  // The low two bits hold the horizontal part of the alignment; the mask keeps the vertical part
  // out of the comparison.
  EXPECT_EQ(mark.alignment & 3, 2) << "right-aligned";
  EXPECT_FLOAT_EQ(mark.x, window_.fixedElements[3]->x) << "the mark stands where the member is listed";
  EXPECT_FLOAT_EQ(mark.y, window_.fixedElements[3]->y);
  EXPECT_EQ(Pick("A"), 0);
  // A frame without keys lets the window react to the full party before the cursor is read.
  EXPECT_EQ(Key(0, 0), 0);
  // With four of seven entries gone, "C", "D" and "おわる" remain, so the forced cursor is 2.
  EXPECT_EQ(window_.cursor, static_cast<int>(window_.elements.size()) - 1) << "four picks force \"おわる\"";
  // Left would lead from 2 to "D" at 1; the cursor has to end on the last entry again, so a fifth
  // pick cannot be made.
  EXPECT_EQ(Key(-1, 0), 0);
  EXPECT_EQ(*window_.GetSelectedElement()->ownedText, "おわる") << "and keep it there";
  EXPECT_EQ(Key(0, 0, true), WindowStack::kCloseAll);
  EXPECT_EQ(PartyNames(), (std::vector<std::string>{"E", "B", "F", "A"}));
  // Six members less the four picked leave two for the reserve.
  ASSERT_EQ(party_.reserve.size(), 2u);
  EXPECT_EQ(party_.party[0]->next, party_.party[1]) << "the party is linked again";
}

TEST_F(FormationTest, CancelUndoesTheLastPickAndWithoutPicksClosesEverything) {
  Pick("C");
  Pick("A");
  // Cancel takes back the newest pick first: "A" returns and "C" stays picked. A second cancel
  // returns "C", and the third, with no picks left, closes without touching the party.
  EXPECT_EQ(Key(0, 0, false, true), 0);
  EXPECT_EQ(Texts(window_.fixedElements), (std::vector<std::string>{"1 ", "C名"}));
  EXPECT_EQ(Texts(window_.elements), (std::vector<std::string>{"A名", "B名", "D名", "E名", "F名", "おわる"}))
      << "the member is back in its first place";
  EXPECT_EQ(Key(0, 0, false, true), 0);
  EXPECT_TRUE(window_.fixedElements.empty());
  EXPECT_EQ(Key(0, 0, false, true), WindowStack::kCloseAll);
  EXPECT_EQ(PartyNames(), (std::vector<std::string>{"A", "B", "C", "D"})) << "nothing changed";
}

TEST_F(FormationTest, DoneWithoutPicksClosesAndWithOnlyInactivePicksRefuses) {
  window_.cursor = static_cast<int>(window_.elements.size()) - 1;
  // With no picks, "おわる" acts like a cancel: everything closes and the old party stands.
  EXPECT_EQ(Key(0, 0, true), WindowStack::kCloseAll);
  EXPECT_EQ(PartyNames(), (std::vector<std::string>{"A", "B", "C", "D"}));

  // The states change after the window has listed the members, so the later refusal shows that
  // they are looked at when the choice is confirmed.
  party_.party[1]->SetString(attr::kStatus, status_text::kDead);
  party_.reserve[0]->SetString(attr::kStatus, status_text::kStone);
  Pick("B");
  Pick("E");
  window_.cursor = static_cast<int>(window_.elements.size()) - 1;
  EXPECT_EQ(Key(0, 0, true), 0) << "the window stays";
  // The single entry also shows that the earlier close and the two picks reported no sound to the
  // observer.
  EXPECT_EQ(sounds_, std::vector<std::string>{"不可"});
  EXPECT_EQ(PartyNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
  // The refused picks are kept, so "F" becomes the third and the new party is "B", "E", "F". Fewer
  // than four members are accepted.
  Pick("F");
  window_.cursor = static_cast<int>(window_.elements.size()) - 1;
  EXPECT_EQ(Key(0, 0, true), WindowStack::kCloseAll) << "one active pick is enough";
  EXPECT_EQ(PartyNames(), (std::vector<std::string>{"B", "E", "F"}));
}

TEST_F(FormationTest, BothAxesMoveTheCursorByOneWithWrapAround) {
  // Up from 0 gives -1, which wraps to 6, the last of seven entries.
  EXPECT_EQ(Key(0, -1), 0);
  EXPECT_EQ(window_.cursor, 6);
  // Both steps add up in one frame: 6 + 1 + 1 = 8, and 8 mod 7 = 1. Down counts one entry here,
  // not a row of two.
  EXPECT_EQ(Key(1, 1), 0);
  EXPECT_EQ(window_.cursor, 1);
}

TEST_F(TownWindowsTest, TheBankShowsTenDigitsOnesAtX109AndTheEditedDigitGreen) {
  party_.SetCounter("出入金", 1234);
  BankWindow bank;
  bank.Open(BankWindow::kLayout, 0);
  bank.Begin(0);
  // The list cursor stays hidden because the green digit marks the place being edited.
  EXPECT_EQ(bank.cursorShown, 0);
  ASSERT_EQ(bank.elements.size(), 10u);
  std::string shown;
  // Element 0 is the ones digit, so reading from the last element down gives the number as
  // written. Testing before the decrement lets the unsigned index stop at 0 without wrapping.
  for (std::size_t i = bank.elements.size(); i-- > 0;) shown += *bank.elements[i]->ownedText;
  EXPECT_EQ(shown, "0000001234");
  for (int i = 0; i < 10; ++i) {
    // Places go leftwards by 8: ones at 109, tens at 101 and the tenth digit at 37.
    EXPECT_FLOAT_EQ(bank.elements[static_cast<std::size_t>(i)]->x, static_cast<float>(109 - 8 * i)) << i;
    EXPECT_EQ(bank.elements[static_cast<std::size_t>(i)]->colour, i == 0 ? 0xFF00FF00u : 0xFFFFFFFFu) << i;
  }
  ASSERT_EQ(Texts(bank.fixedElements), std::vector<std::string>{"円"});
  EXPECT_FLOAT_EQ(bank.fixedElements[0]->x, 109);

  // The largest 32-bit signed value fills all ten places, so the leading 2 lands in element 9 and
  // the final 7 in element 0.
  party_.SetCounter("出入金", 2147483647);
  bank.digitCursor = 9;
  // The digit cursor was set directly, so the digits have to be shown again for the new amount and
  // the green to appear.
  bank.ShowAmountDigits();
  EXPECT_EQ(*bank.elements[9]->ownedText, "2");
  EXPECT_EQ(*bank.elements[0]->ownedText, "7");
  EXPECT_EQ(bank.elements[9]->colour, 0xFF00FF00u);
  EXPECT_EQ(bank.elements[0]->colour, 0xFFFFFFFFu);
}

TEST_F(TownWindowsTest, TheTavernListFollowsTheCursorAndNobodyOutsideTheList) {
  for (const char* n : {"A", "B"}) party_.party.push_back(Make(n));
  party_.reserve.push_back(Make("C"));
  // The reference is kept because the window receives the address of this very list. The party
  // comes first and the reserve after it, which puts "C" at index 2.
  std::vector<Character*>& all = party_.CollectAllMembers();
  TavernMemberListWindow tavern;
  tavern.Open(TavernMemberListWindow::kLayout, reinterpret_cast<std::intptr_t>(&all));
  EXPECT_EQ(tavern.cancelCode, WindowStack::kCloseAll);
  EXPECT_EQ(Texts(tavern.elements), (std::vector<std::string>{"A名", "B名", "C名"}));
  Press(0, 1);
  tavern.HandleInput();
  EXPECT_EQ(party_.currentMember, all[1]);
  EXPECT_EQ(tavern.GetSelected(), all[1]);
  // A list that shrank under the window: the cursor stands past its end.
  tavern.cursor = 5;
  // Position 5 in a list of three must give no member; the current one is cleared so that no
  // earlier choice lingers.
  tavern.OnInputPolled();
  EXPECT_EQ(party_.currentMember, nullptr);
  EXPECT_EQ(tavern.GetSelected(), nullptr);

  TavernMemberListWindow unlisted;
  unlisted.Open(TavernMemberListWindow::kLayout, 0);
  party_.currentMember = all[2];
  // A window opened with 0 has no list to choose from and leaves the current member alone, unlike
  // a cursor past the end of a real list, which clears it.
  unlisted.OnInputPolled();
  EXPECT_EQ(party_.currentMember, all[2]) << "without a list nothing is set";
  EXPECT_EQ(unlisted.GetSelected(), nullptr);
  EXPECT_TRUE(unlisted.elements.empty());
}

TEST_F(TownWindowsTest, StonesAreNamedAsStonesWithCopiesMarked) {
  party_.stones.push_back(Make("A"));
  party_.stones.push_back(Make("B"));
  party_.stones[1]->SetInt(attr::kIsCopy, 1);
  InheritanceStoneListWindow stones;
  stones.Open(InheritanceStoneListWindow::kLayout, 0);
  EXPECT_EQ(Texts(stones.elements), (std::vector<std::string>{"A名の継承石", "B名の継承石(C)"}));
  // Up from the first of two stones wraps to the second.
  Press(0, -1);
  stones.HandleInput();
  EXPECT_EQ(party_.currentMember, party_.stones[1]);
  EXPECT_EQ(stones.GetSelected(), party_.stones[1]);
  // Taking a stone hands it to the caller, who has to delete it. The remaining stone moves from
  // index 1 to 0.
  delete party_.TakeStone(0);
  // The window's texts and row count follow the stones after this refresh.
  stones.Refresh(0);
  EXPECT_EQ(Texts(stones.elements), std::vector<std::string>{"B名の継承石(C)"});
  EXPECT_EQ(stones.rows, 1);
  // Index 1 was valid before the removal and now lies one past the only stone, so no member may be
  // selected.
  stones.cursor = 1;
  stones.OnInputPolled();
  EXPECT_EQ(party_.currentMember, nullptr);
}

TEST_F(TownWindowsTest, TheReserveListLeavesOutGuestsAndAnswersByGuid) {
  for (const char* n : {"A", "B", "C"}) party_.reserve.push_back(Make(n));
  // "B" is flagged in the middle of the reserve so that rows and reserve indexes drift apart: row
  // 1 is "C" at reserve index 2, not the guest at index 1.
  party_.reserve[1]->SetInt(attr::kNpc, 1);
  ReserveListWindow reserve;
  reserve.Open(ReserveListWindow::kLayout, 0);
  EXPECT_EQ(Texts(reserve.elements), (std::vector<std::string>{"A名", "C名"}));
  reserve.cursor = 1;
  EXPECT_EQ(reserve.GetSelected(), party_.reserve[2]);
  // Index 2 exists in the reserve but not among the two rows, so it selects nobody.
  reserve.cursor = 2;
  EXPECT_EQ(reserve.GetSelected(), nullptr);
}

TEST_F(TownWindowsTest, TheTempleListHasARowPerMemberWithItsLiveState) {
  for (const char* n : {"A", "B", "C"}) party_.party.push_back(Make(n));
  TempleMemberListWindow temple;
  temple.Open(TempleMemberListWindow::kLayout, 0);
  temple.Begin(0);
  EXPECT_EQ(temple.decideCode, WindowStack::kCloseNotify);
  EXPECT_EQ(temple.cancelCode, WindowStack::kCloseAll);
  ASSERT_EQ(Texts(temple.elements), (std::vector<std::string>{"A名", "B名", "C名"}));
  // The states are fixed elements, apart from the names, so the cursor does not count them.
  ASSERT_EQ(temple.fixedElements.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(temple.elements[i]->x, 32);
    // Rows stand 24 apart from 16: 16, 40 and 64, with name and state on the same height.
    EXPECT_FLOAT_EQ(temple.elements[i]->y, static_cast<float>(16 + 24 * i));
    EXPECT_FLOAT_EQ(temple.fixedElements[i]->x, 160);
    EXPECT_FLOAT_EQ(temple.fixedElements[i]->y, static_cast<float>(16 + 24 * i));
  }
  // The state is changed after the rows were built and no refresh follows; the bound value has to
  // show it by itself.
  party_.party[2]->SetString(attr::kStatus, status_text::kPoison);
  EXPECT_EQ(*temple.fixedElements[2]->boundValue, status_text::kPoison) << "shown live";
  // Up from the first name wraps to index 2. Were the three states counted too, the result would
  // be 5.
  Press(0, -1);
  temple.HandleInput();
  EXPECT_EQ(party_.currentMember, party_.party[2]) << "the cursor counts members, not rows of texts";
}

TEST_F(TownWindowsTest, TheShopKindListOpensByItsNameWithTheTrailingBlank) {
  WindowStack stack;
  int owner = 0;
  // The name used to open ends with a blank while the layout's name has none, and the two entries
  // must still be found. The owner's address serves as a distinct value to compare later.
  stack.Open("商店品種ウインドウ ", reinterpret_cast<std::intptr_t>(&owner));
  ASSERT_EQ(stack.Size(), 1u);
  auto* kinds = dynamic_cast<LayoutMenuWindow*>(stack.Top());
  ASSERT_NE(kinds, nullptr);
  EXPECT_EQ(kinds->Owner(), reinterpret_cast<std::intptr_t>(&owner));
  EXPECT_EQ(Texts(kinds->elements).size(), 2u);
  EXPECT_EQ(kinds->cancelCode, WindowStack::kCloseAll);
}

}  // namespace
