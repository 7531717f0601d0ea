// The battle command setup through a window stack of the test's own: the member window and
// its detail, the offered commands, the five prompts and choices, and cancel.
#include "ui/windows/CommandSetupWindows.h"

#include "tests/ui/MenuTestSupport.h"
#include "ui/windows/CompositeWindows.h"

namespace {

using menutest::MenuFixture;

// Member 0 has two known skills around an unknown one, so the tests can tell a list that drops the
// unknown skill from one that keeps its slot. Member 1 gets commands of its own, to show whose
// commands the detail follows.
class CommandSetupWindowsTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    Member(0)->SetString(attr::kSkill1, "シゲロ");
    Member(0)->SetString(attr::kSkill2, "幻の技");  // unknown to the skill table
    Member(0)->SetString(attr::kSkill3, "ボール投げ");
    Member(1)->battleCommands = {"防御", "防御", "逃走", "アイテム", "通常攻撃"};
  }
  BattleCommandSelectWindow* Select() const { return dynamic_cast<BattleCommandSelectWindow*>(stack_.Top()); }
  // The choice window has to be on top when this is called: Select() gives null for any other
  // window, and the pointer is used unchecked.
  std::string Prompt() const { return dynamic_cast<const MessageWindow*>(Select()->third.get())->text; }
  // Moves the command cursor to the entry and decides.
  void Choose(int entry) {
    // The cursor is only stepped down, so an entry above it is reached by wrapping past the end.
    // The entry has to exist in the list, or the loop never ends.
    auto* list = dynamic_cast<CursorListWindow*>(Select()->first.get());
    while (list->cursor != entry) Step(0, 1);
    Decide();
  }
};

TEST_F(CommandSetupWindowsTest, TheMemberWindowShowsEachMembersCommandsAndOpensTheChoice) {
  stack_.Open(BattleCommandWindow::kLayout, 0);
  auto* setup = dynamic_cast<BattleCommandWindow*>(stack_.Top());
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(Texts(*setup->second), Member(0)->battleCommands);
  Step(0, 1);
  EXPECT_EQ(Texts(*setup->second), Member(1)->battleCommands);
  // Back to the first member before deciding, because the expected list holds that member's
  // skills.
  Step(0, -1);
  Decide();
  ASSERT_NE(Select(), nullptr);
  EXPECT_EQ(stack_.Size(), 2u) << "the member window stays below";
  auto* list = dynamic_cast<CursorListWindow*>(Select()->first.get());
  EXPECT_EQ(Texts(*list), (std::vector<std::string>{"アイテム", "通常攻撃", "逃走", "防御", "シゲロ", "ボール投げ"}))
      << "the unknown skill of 特技2 is left out";
  EXPECT_EQ(list->cursor, 0);
  EXPECT_EQ(list->cursorShown, 1);
  Cancel();
  EXPECT_TRUE(stack_.Empty());
}

TEST_F(CommandSetupWindowsTest, FiveChoicesInPromptOrderBecomeTheCommandsDuplicatesAllowed) {
  stack_.Open(BattleCommandSelectWindow::kLayout, 0);
  ASSERT_NE(Select(), nullptr);
  const char* prompts[] = {"左キーに割り振るコマンドを選んでください",   "上キーに割り振るコマンドを選んでください",
                           "下キーに割り振るコマンドを選んでください",   "右キーに割り振るコマンドを選んでください",
                           "決定キーに割り振るコマンドを選んでください", ""};
  // The numbers index the offered list: 0 アイテム, 1 通常攻撃, 2 逃走, 3 防御, 4 シゲロ, 5 ボール投げ.
  const int picks[] = {1, 1, 4, 5, 0};  // 通常攻撃 twice, シゲロ, ボール投げ, アイテム
  EXPECT_EQ(Prompt(), prompts[0]);
  for (int k = 0; k < 5; ++k) {
    sounds_.clear();
    Choose(picks[k]);
    EXPECT_EQ(sounds_, (std::vector<std::string>{"決定", "決定"})) << "the list's and the window's own";
    // After the fifth choice the notice is on top and Select() would give null, so the prompt and
    // the list of chosen commands are checked for the first four only.
    if (k < 4) {
      ASSERT_NE(Select(), nullptr);
      EXPECT_EQ(Prompt(), prompts[k + 1]) << k;
      EXPECT_EQ(Texts(*Select()->second)[static_cast<std::size_t>(k)], Select()->commands.back());
    }
  }
  const std::vector<std::string> chosen = {"通常攻撃", "通常攻撃", "シゲロ", "ボール投げ", "アイテム"};
  EXPECT_EQ(Member(0)->battleCommands, chosen);
  EXPECT_EQ(TopNotice(), commandsetup::kDoneText);
  Step(0, 0, true);
  // The limit of 40 steps turns a notice that never closes into a failed check instead of a
  // hanging test.
  for (int i = 0; i < 40 && !stack_.Empty(); ++i) Step(0, 0, true);
  EXPECT_TRUE(stack_.Empty()) << "dismissing the notice closes every window";
}

TEST_F(CommandSetupWindowsTest, CancelAfterThreeChoicesChangesNothing) {
  const std::vector<std::string> before = Member(0)->battleCommands;
  stack_.Open(BattleCommandSelectWindow::kLayout, 0);
  // The three picks gather in the window's own commands. The member's list is written only once
  // the fifth is made, which is why cancel has nothing to undo.
  for (int k = 0; k < 3; ++k) Choose(2);
  ASSERT_EQ(Select()->commands.size(), 3u);
  Cancel();
  EXPECT_TRUE(stack_.Empty());
  EXPECT_EQ(Member(0)->battleCommands, before);
}

TEST_F(CommandSetupWindowsTest, AStackWideRefreshListsTheThreeSlotsWithTheirCosts) {
  BattleCommandListWindow list;
  list.Open(BattleCommandListWindow::kLayout, 0);
  // The window stands outside any stack and gets no member through the context, yet it shows the
  // slots of the first member.
  list.Refresh(0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"シゲロ", "なし", "ボール投げ"}));
  ASSERT_EQ(list.fixedElements.size(), 3u);
  EXPECT_EQ(*list.fixedElements[0]->ownedText, "3");
  // The unknown skill keeps its row as なし with an empty cost, so row and slot numbers stay equal.
  // The offered commands leave it out instead.
  EXPECT_EQ(*list.fixedElements[1]->ownedText, "");
  EXPECT_FLOAT_EQ(list.fixedElements[2]->x, 192);
  party_.currentMember = nullptr;
  // Without a member even the four basic commands are not offered.
  EXPECT_TRUE(commandsetup::OfferedCommands(nullptr).empty());
}

}  // namespace
