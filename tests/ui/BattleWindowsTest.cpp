/*
 * Drives the battle windows without a running battle: layouts are given as XML text, Press sets
 * the input for the next HandleInput, and drawing is judged by the quads gathered in text_. A
 * window is opened first, and then its cursor, return codes, sizes or quads are compared with
 * fixed figures or with a measurement taken beforehand. The target tests add units at known places
 * and a stopped clock, because the colour of a mark depends on the time.
 */
#include "ui/windows/BattleWindows.h"

#include "data/Character.h"
#include "platform/Clock.h"
#include "tests/ui/WindowTestSupport.h"

namespace {

using BattleWindowTest = windowtest::WindowFixture;

TEST_F(BattleWindowTest, OneKeyChoosesACommandInItsOrderOfPrecedence) {
  UseLayout(
      "<戦闘コマンド x=\"0\" y=\"0\"><項目 文字列=\"a\"/><項目 文字列=\"b\"/><項目 文字列=\"c\"/>"
      "<項目 文字列=\"d\"/><項目 文字列=\"e\"/><項目 文字列=\"f\"/></戦闘コマンド>");
  BattleCommandMenuWindow menu;
  menu.Open(BattleCommandMenuWindow::kLayout, 0);
  menu.Begin(0);
  // The list cursor stays hidden, since a key picks its entry directly instead of moving a cursor
  // first.
  EXPECT_EQ(menu.cursorShown, 0);
  struct Case {
    int moveX, moveY;
    bool decide;
    int cursor, code;
  } cases[] = {
      {0, 0, false, -1, 0}, {1, -1, true, 4, 1}, {1, 1, false, 3, 1},
      {-1, 1, false, 0, 1}, {0, 1, false, 2, 1}, {0, -1, false, 1, 1},
  };
  // Decide comes before the directions, and moveX before moveY: (1, -1) with decide gives 4, (1,
  // 1) gives 3 and (-1, 1) gives 0. The entries for moveY, 1 and 2, are reached only when moveX is
  // 0. With no key the cursor is -1 and the code 0.
  for (const Case& c : cases) {
    Press(c.moveX, c.moveY, c.decide);
    EXPECT_EQ(menu.HandleInput(), c.code) << c.moveX << "," << c.moveY << "," << c.decide;
    EXPECT_EQ(menu.cursor, c.cursor) << c.moveX << "," << c.moveY << "," << c.decide;
  }
  // The member's commands replace the entries in order; entries beyond them keep theirs.
  Character member;
  member.battleCommands = {"通常攻撃", "防御"};
  // Refresh takes its argument as an integer, so the caller has to pass the address of a
  // Character.
  menu.Refresh(reinterpret_cast<std::intptr_t>(&member));
  EXPECT_EQ(*menu.elements[0]->ownedText, "通常攻撃");
  EXPECT_EQ(*menu.elements[1]->ownedText, "防御");
  EXPECT_EQ(*menu.elements[2]->ownedText, "c");
  // Seven names meet six entries: the sixth entry gets "u", and "t" is dropped without adding an
  // entry.
  commandlist::RefreshFromList(menu, {"x", "y", "z", "w", "v", "u", "t"});
  EXPECT_EQ(*menu.elements[5]->ownedText, "u");
  EXPECT_EQ(menu.elements.size(), 6u);
}

TEST_F(BattleWindowTest, TheDebugListShowsThePageOfTheCursor) {
  std::string entries;
  for (int i = 0; i < 40; ++i) entries += "<項目 文字列=\"c" + std::to_string(i) + "\"/>";
  UseLayout("<デバッグ戦闘コマンド x=\"40\" y=\"300\" 配置=\"自動\" 列=\"4\">" + entries + "</デバッグ戦闘コマンド>");
  DebugBattleCommandMenuWindow list;
  list.Open(DebugBattleCommandMenuWindow::kLayout, 0);
  list.Begin(0);
  ASSERT_EQ(list.elements.size(), 40u);
  // Each entry drawn alone gives the quads of its text: count them per entry.
  auto quadsOf = [&](int from, int to) {
    std::size_t n = 0;
    for (int i = from; i < to; ++i) {
      // Cleared before each draw, so that the size afterwards belongs to this entry alone.
      text_.quads.clear();
      list.DrawElement(*list.elements[static_cast<std::size_t>(i)], 0.5f, nullptr);
      n += text_.quads.size();
    }
    return n;
  };
  // A page holds 32 entries, so 40 entries make a full page and one of 8. Measuring the entries
  // spares the test from knowing how many quads a text takes.
  const std::size_t secondPage = quadsOf(32, 40), firstPage = quadsOf(0, 32);
  // With no quads at all the comparisons below would hold even if nothing were drawn.
  ASSERT_GT(secondPage, 0u);
  // 35 / 32 = 1 selects the second page, and 3 / 32 = 0 further down selects the first.
  list.cursor = 35;
  text_.quads.clear();
  list.DrawElements(0.5f, nullptr);
  EXPECT_EQ(text_.quads.size(), secondPage) << "entries 32 to 39 only";
  list.cursor = 3;
  text_.quads.clear();
  list.DrawElements(0.5f, nullptr);
  EXPECT_EQ(text_.quads.size(), firstPage);
}

TEST_F(BattleWindowTest, TheDebugListsFrameFitsItsFirstPage) {
  std::string entries;
  for (int i = 0; i < 40; ++i) entries += "<項目 文字列=\"c" + std::to_string(i) + "\"/>";
  // Sizes given by the layout do not count; the frame covers 8 rows of 4, centred on x 320.
  UseLayout("<デバッグ戦闘コマンド x=\"320\" y=\"16\" 幅=\"600\" 高さ=\"900\" 配置=\"自動\" 列=\"4\">" + entries +
            "</デバッグ戦闘コマンド>");
  DebugBattleCommandMenuWindow list;
  list.Open(DebugBattleCommandMenuWindow::kLayout, 0);
  ASSERT_EQ(list.elements.size(), 40u);
  // Entry 31 is the last of the first page, in the fourth column of the eighth row.
  const WindowElement& last = *list.elements[31];
  // The margin before the first entry is repeated after the last one. With a first x of 10 and a
  // last entry at 200 that is 80 wide, the width would be 10 + 200 + 80 = 290.
  EXPECT_EQ(list.width, static_cast<int>(list.elements[0]->x + last.x + last.width));
  EXPECT_EQ(list.height, static_cast<int>(list.elements[0]->y + last.y + last.height));
  EXPECT_LT(last.y, list.elements[39]->y) << "the rows past the first page lie outside the frame";
  // The layout's x is the middle of the frame, so the left edge lies half the computed width
  // before it.
  EXPECT_EQ(list.x, 320 - list.width / 2);
  EXPECT_EQ(list.outerRect[2] - list.outerRect[0], list.width + 12);
}

// Three units on the battlefield and the fixed clock.
class TargetWindowTest : public windowtest::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    for (int i = 0; i < 3; ++i) {
      // The units stand at x 100, 150 and 200, far enough apart to tell which element belongs to
      // which unit.
      units_[i].position.x = 100.0f + 50 * i;
      units_[i].position.y = 200.0f;
      list_.push_back(&units_[i]);
    }
    // Stops the clock at 0, so that marks are drawn in the colour of that moment. TearDown has to
    // let it run again for later tests.
    platform::SetFixedClock(true, 0);
  }
  void TearDown() override {
    platform::SetFixedClock(false);
    WindowFixture::TearDown();
  }
  Character units_[3];
  // Points into units_, whose elements keep their addresses as long as the fixture lives.
  std::vector<Character*> list_;
};

TEST_F(TargetWindowTest, TheCursorStepsOneUnitOnBothAxesWithWrapAround) {
  BattleTargetWindow targets;
  targets.Open("", reinterpret_cast<std::intptr_t>(&list_));
  ASSERT_EQ(targets.elements.size(), 3u);
  EXPECT_EQ(targets.elements[1]->x, 150);
  EXPECT_EQ(targets.elements[1]->alignment, 4);
  struct Case {
    int start, moveX, moveY, end;
  } cases[] = {{2, 1, 0, 0}, {0, 0, -1, 2}, {1, 0, 1, 2}, {0, -1, 0, 2}, {1, 1, 1, 0}};
  // Both axes are added to the cursor and the sum wraps at three units: from 2 with (1, 0) it is
  // 3, so 0; from 0 with (0, -1) it is -1, so 2; from 1 with (1, 1) it is 3, so 0.
  for (const Case& c : cases) {
    targets.cursor = c.start;
    Press(c.moveX, c.moveY);
    EXPECT_EQ(targets.HandleInput(), 0);
    EXPECT_EQ(targets.cursor, c.end) << c.start << " " << c.moveX << "," << c.moveY;
  }
  // The last case left the cursor at 0.
  EXPECT_EQ(targets.GetSelectedUnit(), &units_[0]);
  Press(0, 0, true);
  EXPECT_EQ(targets.HandleInput(), 1);
  Press(0, 0, false, true);
  EXPECT_EQ(targets.HandleInput(), -1);

  // Without units the directions move nothing (and divide by nothing).
  const std::vector<Character*> none;
  BattleTargetWindow empty;
  empty.Open("", reinterpret_cast<std::intptr_t>(&none));
  Press(1, 1);
  EXPECT_EQ(empty.HandleInput(), 0);
  EXPECT_EQ(empty.cursor, 0);
  // With no unit under the cursor the answer is null, so a caller has to check it.
  EXPECT_EQ(empty.GetSelectedUnit(), nullptr);
}

TEST_F(TargetWindowTest, MarksFollowTheClockAndTheGroupChoiceMarksEveryUnit) {
  struct Case {
    std::uint32_t ms;
    std::uint32_t single, group;
  } cases[] = {
      {0, 0xFFFF7F3Fu, 0xFFFF7F3Fu},
      {900, 0xFFFFFF5Du, 0xFFFFFFFFu},  // green at 90 degrees; the single mark's blue only at 9
      {9000, 0xFFFF7FFFu, 0xFFFF7F3Fu},
  };
  BattleTargetWindow single;
  BattleAllTargetWindow group;
  // Green is 0x7F plus a sine that turns 0.1 degree per millisecond: 90 degrees at 900 ms gives
  // 0xFF, and 900 degrees at 9000 ms is back at 0x7F. Blue starts at 0x3F and turns as fast in the
  // group mark, but ten times slower in the single one: at 900 ms that is 63 + 192 * sin(9°) = 93,
  // or 0x5D.
  for (const Case& c : cases) {
    EXPECT_EQ(single.MarkColour(c.ms), c.single) << c.ms;
    EXPECT_EQ(group.MarkColour(c.ms), c.group) << c.ms;
  }
  single.Open("", reinterpret_cast<std::intptr_t>(&list_));
  group.Open("", reinterpret_cast<std::intptr_t>(&list_));
  // Both cursors stand on the same unit, so the difference in quads comes from the window type
  // alone.
  single.cursor = group.cursor = 1;
  text_.quads.clear();
  single.DrawElements(0.5f, nullptr);
  const std::size_t oneMark = text_.quads.size();
  ASSERT_GT(oneMark, 0u);
  // The mask leaves out the alpha byte and compares red, green and blue only.
  EXPECT_EQ(text_.quads.back().corners[0].colour & 0xFFFFFFu, single.MarkColour(0) & 0xFFFFFFu);
  text_.quads.clear();
  group.DrawElements(0.5f, nullptr);
  EXPECT_EQ(text_.quads.size(), 3 * oneMark) << "a mark at every unit";
  // Hiding the cursor hides the single mark altogether, even with units in the list.
  single.cursorShown = 0;
  text_.quads.clear();
  single.DrawElements(0.5f, nullptr);
  EXPECT_TRUE(text_.quads.empty());
}

}  // namespace
