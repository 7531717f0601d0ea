// The treasure scene's own windows: the invisible continue, the member cursor over the panel
// with its label, and the disarm list with the entries it is given.
#include "ui/windows/TreasureWindows.h"

#include <deque>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/PartyManager.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowStack.h"

namespace {

// Opens the treasure scene's small windows and reads their codes, their elements and the quads
// they draw. The member cursor takes its rows from party_, which AddMembers must fill before the
// window opens, while the disarm list takes its first rows from the layout and further ones from
// the argument to Begin.
class TreasureWindowsTest : public windowtest::PartyFixture {
 protected:
  void AddMembers(int n) {
    for (int i = 0; i < n; ++i) {
      auto* member = new Character;  // owned by the manager's list
      member->SetString(attr::kFamilyName, "姓");
      // The number makes each listed name distinct: "姓0", "姓1" and so on.
      member->SetString(attr::kName, std::to_string(i));
      party_.party.push_back(member);
    }
  }
};

TEST_F(TreasureWindowsTest, TheContinueAnswersAtOnceAndShowsNothing) {
  ContinueWindow next;
  EXPECT_EQ(next.Update(), 1);
  // The second call shows that the answer is not used up by the first.
  EXPECT_EQ(next.Update(), 1);
  // Emptied first, so what is found afterwards can come only from this Draw.
  text_.quads.clear();
  next.Draw(0.5f, nullptr);
  EXPECT_TRUE(text_.quads.empty());
  EXPECT_TRUE(Bands().empty());
}

TEST_F(TreasureWindowsTest, TheMemberCursorShowsOnlyItsMarkAndTheLabel) {
  AddMembers(3);
  UseLayout(
      "<パーティ状態ウインドウ x=\"16\" y=\"336\" 基点=\"左\"/><誰が x=\"16\" y=\"292\" 基点=\"左\" 幅=\"96\" "
      "高さ=\"32\"/>");
  TreasureWhoWindow who;
  who.Open(TreasureWhoWindow::kLayout, 0);
  ASSERT_EQ(who.elements.size(), 3u);
  EXPECT_EQ(*who.elements[0]->ownedText, "姓0");
  // The first member is chosen on opening, before a key is pressed.
  EXPECT_EQ(party_.currentMember, party_.party[0]);
  // The label is a window of its own with its own layout, so its element sits at 0, 0 within it.
  ASSERT_NE(who.label, nullptr);
  EXPECT_EQ(who.label->GetName(), "誰が");
  ASSERT_EQ(who.label->elements.size(), 1u);
  const WindowElement& label = *who.label->elements[0];
  EXPECT_EQ(*label.ownedText, "誰が");
  EXPECT_EQ(label.x, 0);
  EXPECT_EQ(label.y, 0);
  EXPECT_EQ(label.colour, 0xFFFFFFFFu);
  EXPECT_EQ(label.alignment, 5);
  text_.quads.clear();
  who.Draw(0.5f, nullptr);
  // The three names are still elements, needed for the cursor, but drawing them would raise the
  // count to five.
  EXPECT_EQ(text_.quads.size(), 2u) << "the label's text and the mark, no names";
  EXPECT_EQ(who.cancelCode, WindowStack::kClose) << "a cancel closes the list alone";
}

TEST_F(TreasureWindowsTest, TheDisarmListAppendsItsEntriesAfterTheLayoutsOwn) {
  UseLayout(
      "<罠解除ウインドウ x=\"16\" y=\"16\" 基点=\"左\" 配置=\"自動\" 列=\"3\"><罠 文字列=\"画びょう\"/>"
      "<罠 文字列=\"ボール\"/></罠解除ウインドウ>");
  TrapDisarmWindow list;
  list.Open(TrapDisarmWindow::kLayout, 0);
  EXPECT_EQ(list.cancelCode, WindowStack::kCloseAll);
  list.Begin(0);
  EXPECT_EQ(list.elements.size(), 2u) << "nothing given, nothing added";
  const std::deque<std::string> extra = {"大解除", "もう一つ"};
  // The argument is the address of a deque of strings, read here to append two entries to the two
  // already present.
  list.Begin(reinterpret_cast<std::intptr_t>(&extra));
  ASSERT_EQ(list.elements.size(), 4u);
  EXPECT_EQ(*list.elements[2]->ownedText, "大解除");
  EXPECT_EQ(*list.elements[3]->ownedText, "もう一つ");
  EXPECT_EQ(list.elements[2]->alignment, 5) << "left-aligned";
  // The grid: three to a row, the fourth entry starting the second row.
  EXPECT_EQ(list.elements[0]->y, list.elements[2]->y);
  // With three columns, index 2 ends the first row and index 3 starts the second, under index 0.
  EXPECT_GT(list.elements[3]->y, list.elements[0]->y);
  EXPECT_EQ(list.elements[3]->x, list.elements[0]->x);
  EXPECT_LT(list.elements[1]->x, list.elements[2]->x);
  Press(0, 0, false, true);
  EXPECT_EQ(list.Update(), WindowStack::kCloseAll);
}

}  // namespace
