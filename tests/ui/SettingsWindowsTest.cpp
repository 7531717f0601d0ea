/*
 * Drives the settings menu, the key configuration and the text speed window through a window stack
 * of the test's own. Presses are written into the game system's shared input state, an update of
 * the stack lets the top window act on them, and the outcome is read from the bindings, the text
 * speed counter or the windows left on the stack. Because that input state outlives a test, the
 * fixture keeps a copy of the bindings and puts them back afterwards.
 */
#include "ui/windows/SettingsWindows.h"

#include "data/PartyManager.h"
#include "media/InputState.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowStack.h"
#include "ui/windows/NoticeWindows.h"

namespace {

// The order of the speed entries fixes the cursor values the tests expect: はやい is 0 and ふつう is 1.
const char* const kLayouts =
    "<設定ウインドウ x=\"200\" y=\"96\"><項目 文字列=\"キーコンフィグ\" 次=\"キーコンフィグウインドウ\"/>"
    "<項目 文字列=\"文字表示速度\" 次=\"文字表示速度ウインドウ\"/></設定ウインドウ>"
    "<文字表示速度ウインドウ x=\"200\" y=\"180\" 列=\"3\">"
    "<文字速度 文字列=\"はやい\" 出力=\"はやくしました。\"/><文字速度 文字列=\"ふつう\" 出力=\"ふつうにしました。\"/>"
    "</文字表示速度ウインドウ>"
    "<メッセージウインドウ x=\"0\" y=\"0\"/>";

class SettingsTest : public windowtest::PartyFixture {
 protected:
  void SetUp() override {
    PartyFixture::SetUp();
    saved_ = GameSystem::Instance()->input;
    UseLayout(kLayouts);
    ClearPresses();
  }
  void TearDown() override {
    // Only the bindings return from the saved copy. The presses are emptied instead, so none
    // reaches the next test.
    InputState& input = GameSystem::Instance()->input;
    input.keyboardBindings = saved_.keyboardBindings;
    input.controllerBindings = saved_.controllerBindings;
    ClearPresses();
    PartyFixture::TearDown();
  }
  static void ClearPresses() {
    InputState& input = GameSystem::Instance()->input;
    for (KeyEntry& k : input.keys) k = KeyEntry{};
    for (KeyEntry& b : input.buttons) b = KeyEntry{};
  }
  // One step in which these pad buttons and keys were pressed (-1: none).
  static void PressRaw(int pad, int key) {
    // Without this, the press of the previous step would still count in this one.
    ClearPresses();
    InputState& input = GameSystem::Instance()->input;
    if (pad >= 0) input.buttons[pad].pressCount = 1;
    if (key >= 0) input.keys[key].pressCount = 1;
  }
  InputState saved_;
};

TEST_F(SettingsTest, KeyConfigurationBindsOnTheDeviceOfTheFirstButton) {
  struct Step {
    int pad, key;
  };
  // In the last case key 30 settles on the keyboard, pad button 7 is then ignored and key 32
  // completes the pair: the keyboard gets {30, 32} and the pad keeps {0, 1}.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int> keyboard, pad;
  } cases[] = {
      {"pad first: the keyboard is not heard, a repeat is ignored",
       {{3, -1}, {-1, 45}, {3, -1}, {5, -1}},
       {InputState::kKeyZ, InputState::kKeyX},
       {3, 5}},
      {"a pad button wins over a key in the same step",
       {{2, 30}, {4, -1}},
       {InputState::kKeyZ, InputState::kKeyX},
       {2, 4}},
      {"keyboard first", {{-1, 30}, {7, -1}, {-1, 32}}, {30, 32}, {0, 1}},
  };
  for (const Case& c : cases) {
    InputState& input = GameSystem::Instance()->input;
    // The cases write to the same bindings, so each one starts again from known values; the device
    // that was not chosen must still hold them at the end.
    input.keyboardBindings = {InputState::kKeyZ, InputState::kKeyX};
    input.controllerBindings = {0, 1};
    WindowStack stack;
    stack.Open(KeyConfigWindow::kName, 0);
    auto* window = dynamic_cast<KeyConfigWindow*>(stack.Top());
    ASSERT_NE(window, nullptr) << c.what;
    EXPECT_EQ(window->visible, 0);
    for (const Step& s : c.steps) {
      PressRaw(s.pad, s.key);
      EXPECT_EQ(stack.Update(), 0) << c.what;
    }
    ClearPresses();
    stack.Update();  // both chosen: the window reports it is done
    ASSERT_EQ(stack.Size(), 2u) << c.what << ": the notice stands above the window";
    EXPECT_EQ(input.keyboardBindings, c.keyboard) << c.what;
    EXPECT_EQ(input.controllerBindings, c.pad) << c.what;
  }
}

TEST_F(SettingsTest, TextSpeedStartsOnTheStoredValueAndWritesTheChosenOne) {
  struct Case {
    // The stored text must match an entry in full: "ふつ" is only the beginning of ふつう, so the
    // cursor falls back to 0 as it does for an empty counter.
    const char* stored;
    int cursor;
  } cases[] = {{"", 0}, {"ふつう", 1}, {"ふつ", 0}};
  for (const Case& c : cases) {
    party_.counters["文字速度"] = c.stored;
    WindowStack stack;
    stack.Open(TextSpeedWindow::kLayout, 0);
    auto* window = dynamic_cast<TextSpeedWindow*>(stack.Top());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cursor, c.cursor) << c.stored;
  }
  party_.counters["文字速度"] = "ふつう";
  WindowStack stack;
  stack.Open(TextSpeedWindow::kLayout, 0);
  // One step left from ふつう at 1 to はやい at 0; the decision in the next update stores that entry's
  // text.
  Press(-1, 0);
  stack.Update();
  Press(0, 0, true);
  stack.Update();
  EXPECT_EQ(party_.counters["文字速度"], "はやい");
  ASSERT_EQ(stack.Size(), 2u) << "the notice";
  auto* notice = dynamic_cast<NoticeWindow*>(stack.Top());
  ASSERT_NE(notice, nullptr);
}

TEST_F(SettingsTest, TheSettingsMenuOpensItsEntryAndNothingWithoutEntries) {
  WindowStack stack;
  stack.Open(SettingsWindow::kLayout, 0);
  // Down and decide arrive in the same update, and the entry opened is the second one, so the
  // cursor moves before the decision is taken.
  Press(0, 1, true);
  stack.Update();
  ASSERT_EQ(stack.Size(), 2u);
  EXPECT_NE(dynamic_cast<TextSpeedWindow*>(stack.Top()), nullptr);
  stack.Clear();
  stack.Open(SettingsWindow::kLayout, 0);
  // With its entries gone, the menu is decided and closed by hand rather than through the stack's
  // update. The size staying at 1 shows that OnClose opened nothing.
  stack.Top()->ClearElements();
  Press(0, 0, true);
  stack.Top()->Update();
  stack.Top()->OnClose(stack);
  EXPECT_EQ(stack.Size(), 1u);
}

}  // namespace
