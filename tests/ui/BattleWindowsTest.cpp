#include "ui/windows/BattleWindows.h"

#include "data/Character.h"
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
  EXPECT_EQ(menu.cursorShown, 0);
  struct Case {
    int moveX, moveY;
    bool decide;
    int cursor, code;
  } cases[] = {
      {0, 0, false, -1, 0}, {1, -1, true, 4, 1}, {1, 1, false, 3, 1},
      {-1, 1, false, 0, 1}, {0, 1, false, 2, 1}, {0, -1, false, 1, 1},
  };
  for (const Case& c : cases) {
    Press(c.moveX, c.moveY, c.decide);
    EXPECT_EQ(menu.HandleInput(), c.code) << c.moveX << "," << c.moveY << "," << c.decide;
    EXPECT_EQ(menu.cursor, c.cursor) << c.moveX << "," << c.moveY << "," << c.decide;
  }
  // The member's commands replace the entries in order; entries beyond them keep theirs.
  Character member;
  member.battleCommands = {"通常攻撃", "防御"};
  menu.Refresh(reinterpret_cast<std::intptr_t>(&member));
  EXPECT_EQ(*menu.elements[0]->ownedText, "通常攻撃");
  EXPECT_EQ(*menu.elements[1]->ownedText, "防御");
  EXPECT_EQ(*menu.elements[2]->ownedText, "c");
  commandlist::RefreshFromList(menu, {"x", "y", "z", "w", "v", "u", "t"});
  EXPECT_EQ(*menu.elements[5]->ownedText, "u");
  EXPECT_EQ(menu.elements.size(), 6u);
}

}  // namespace
