// The windows that finish operations: notices on the stack, the yes/no family with the save
// window, the fades and the windows that close at once.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/SoundManager.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowStack.h"
#include "ui/windows/NoticeWindows.h"

namespace {

// Counts the refreshes it gets.
class CountingWindow : public windowtest::PanelWindow {
 public:
  // Ignores the argument and draws nothing new, so the count shows just how often the stack's
  // windows were refreshed.
  void Refresh(std::intptr_t) override { ++refreshes; }
  int refreshes = 0;
};

class NoticeWindowsTest : public windowtest::SoundRecordingFixture {
 protected:
  void SetUp() override {
    SoundRecordingFixture::SetUp();
    // Set after the base fixture is up. The notice and confirm tests need the shared records; the
    // fade also needs a record of its own to be opened by name.
    UseLayout(std::string(windowtest::kMessageAndConfirmLayout) +
              "<ブラックアウトウインドウ x=\"0\" y=\"0\" 基点=\"左上\"/>");
  }
  static std::string Shown(const MessageWindow& w) { return windowtest::Shown(w); }
};

TEST_F(NoticeWindowsTest, ANoticeClosesEveryWindowOnAKeyOnceShown) {
  WindowStack stack;
  for (int i = 0; i < 2; ++i) stack.Push(std::make_unique<windowtest::PanelWindow>());
  const std::string text = "一二三四五六七八九十";
  auto notice = std::make_unique<NoticeWindow>();
  // Open receives the address of the string, so the text has to be alive during the call.
  notice->Open(kMessageWindowLayout, reinterpret_cast<std::intptr_t>(&text));
  stack.Push(std::move(notice));
  for (int frame = 1; frame <= 10; ++frame) {
    // A direction counts as a key too. It is held from the first frame, yet must do nothing while
    // the ten characters appear at one per frame.
    Press(1, 0);
    stack.Update();
  }
  EXPECT_EQ(stack.Size(), 3u);
  // The key is still held from the loop. All ten pieces are out by now, so this eleventh frame
  // closes the notice and the two panels below it.
  stack.Update();
  EXPECT_TRUE(stack.Empty());
}

TEST_F(NoticeWindowsTest, WindowsThatCloseAtOnceOrOnAKey) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<Window>()> make;
    int withoutKey, withKey;
  } cases[] = {
      {"key close", [] { return std::make_unique<KeyCloseWindow>(); }, 0, WindowStack::kClose},
      {"close all", [] { return std::make_unique<CloseAllWindow>(); }, WindowStack::kCloseAll, WindowStack::kCloseAll},
      {"any key", [] { return std::make_unique<AnyKeyCloseAllWindow>(); }, 0, WindowStack::kCloseAll},
      {"dialogue end", [] { return std::make_unique<DialogueEndWindow>(); }, 0, WindowStack::kCloseAll},
      {"placeholder", [] { return std::make_unique<PlaceholderWindow>(); }, 0, 0},
  };
  for (const Case& c : cases) {
    // A new window per row, but the same one gets both frames: first without a key, then with one.
    // No stack is involved, so the codes are merely returned and a closing window can be asked
    // again.
    std::unique_ptr<Window> w = c.make();
    Press(0, 0);
    EXPECT_EQ(w->Update(), c.withoutKey) << c.what;
    Press(0, 0, true);
    EXPECT_EQ(w->Update(), c.withKey) << c.what;
  }
  EXPECT_TRUE(sounds_.empty());

  // Four windows and a close-all on top: empty on the next frame.
  WindowStack stack;
  for (int i = 0; i < 4; ++i) stack.Push(std::make_unique<windowtest::PanelWindow>());
  stack.Push(std::make_unique<CloseAllWindow>());
  Press(0, 0);
  stack.Update();
  EXPECT_TRUE(stack.Empty());
}

TEST_F(NoticeWindowsTest, ConfirmFamilyAnswersWithElementZeroAsYes) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<ConfirmWindow>()> make;
    int cancel;
  } cases[] = {
      {"confirm", [] { return std::make_unique<ConfirmWindow>(); }, WindowStack::kClose},
      {"save", [] { return std::make_unique<SaveWindow>(); }, WindowStack::kClose},
      {"discard", [] { return std::make_unique<DiscardConfirmWindow>(); }, WindowStack::kCloseAll},
      {"forget", [] { return std::make_unique<ForgetSkillConfirmWindow>(); }, WindowStack::kCloseAll},
      {"text speed", [] { return std::make_unique<TextSpeedWindow>(); }, WindowStack::kCloseAll},
  };
  const std::string question = "よろしいですか？";
  for (const Case& c : cases) {
    std::unique_ptr<ConfirmWindow> w = c.make();
    // The question's address is passed in; the window shows it in a message window of its own,
    // beside the two answers.
    w->Open(ConfirmWindow::kLayout, reinterpret_cast<std::intptr_t>(&question));
    ASSERT_EQ(w->elements.size(), 2u) << c.what;
    EXPECT_EQ(*w->elements[0]->ownedText, "はい");
    ASSERT_TRUE(w->question);
    EXPECT_EQ(w->question->text, question);
    Press(0, 0);
    EXPECT_EQ(w->Update(), 0);
    EXPECT_EQ(w->question->revealed, 1) << "the question reveals as the window runs";
    // The question has eight characters and has barely begun to appear. Unlike a notice, the
    // window takes an answer without waiting for the rest.
    Press(0, 0, false, true);
    EXPECT_EQ(w->Update(), c.cancel) << c.what;
  }
  // Decide on "いいえ" gives the decide code with the decide sound; nothing is saved.
  SaveWindow save;
  save.Open(ConfirmWindow::kLayout, reinterpret_cast<std::intptr_t>(&question));
  // Element 1 is the no answer. The decide code is the same as for yes, so whoever handles it must
  // look at the cursor.
  save.cursor = 1;
  Press(0, 0, true);
  EXPECT_EQ(save.Update(), WindowStack::kNotifyClose);
  // The list was not cleared since the start of the test, so this also shows that the five cancels
  // above were silent.
  EXPECT_EQ(sounds_, (std::vector<std::string>{"決定"}));
}

TEST_F(NoticeWindowsTest, BlackoutFadesRefreshesOnceAtTheBlackFrameAndClosesAfter180) {
  // This stack belongs to the shared GameSystem. It is created if absent and emptied below, so no
  // window is left for a later test.
  WindowStack* stack = GameSystem::Instance()->windowStack.get();
  if (!stack) {
    GameSystem::Instance()->windowStack = std::make_unique<WindowStack>();
    stack = GameSystem::Instance()->windowStack.get();
  }
  // The stack owns the window; this pointer is good until the stack is cleared.
  auto* below = static_cast<CountingWindow*>(stack->Push(std::make_unique<CountingWindow>()));
  stack->Open(BlackoutWindow::kLayout, 0);
  ASSERT_EQ(stack->Size(), 2u);
  auto* blackout = static_cast<BlackoutWindow*>(stack->Top());
  // The frame lies 4 outside a 640 by 480 screen: -4 on the left, 640 + 4 on the right and 480 + 4
  // at the bottom.
  EXPECT_FLOAT_EQ(blackout->innerRect[0], -4);
  EXPECT_FLOAT_EQ(blackout->innerRect[2], 644);  // the whole screen and its margin
  EXPECT_FLOAT_EQ(blackout->innerRect[3], 484);
  for (int frame = 1; frame <= 180; ++frame) {
    stack->Update();
    ASSERT_EQ(stack->Size(), 2u) << frame;
    // Nothing up to frame 89, then one refresh at frame 90 and no second one through frame 180.
    // The change below must happen while the screen is fully black.
    EXPECT_EQ(below->refreshes, frame < 90 ? 0 : 1) << frame;
    if (frame == 30) {
      // Half black at frame 30 means the fade is not spread evenly over the 90 frames, which would
      // give a third here.
      EXPECT_NEAR(blackout->alpha, 0.5f, 1e-5);
    }
    if (frame == 90) {
      EXPECT_FLOAT_EQ(blackout->alpha, 1.0f);
    }
  }
  // Frame 181 removes the fade alone; the counting window stays.
  stack->Update();
  EXPECT_EQ(stack->Size(), 1u);
  stack->Clear();

  HotelBlackoutWindow hotel;
  // Run without a stack, so the test calls Begin itself and reads each code directly.
  hotel.Begin(0);
  for (int frame = 1; frame <= 181; ++frame) {
    const int code = hotel.Update();
    // The event script is asked for at the black frame, 90, and the window closes at 181, like the
    // plain fade.
    EXPECT_EQ(code, frame == 90 ? WindowStack::kEventScript : frame == 181 ? WindowStack::kClose : 0) << frame;
    const bool played = !sounds_.empty();
    // The sound starts one frame after the script code. The list is not cleared in the loop, so it
    // stays filled from frame 91 on, and the check after the loop proves a single play.
    EXPECT_EQ(played, frame >= 91) << frame;
  }
  EXPECT_EQ(sounds_, (std::vector<std::string>{"ホテル宿泊"}));
}

class SaveWindowTest : public NoticeWindowsTest {
 protected:
  void SetUp() override {
    NoticeWindowsTest::SetUp();
    // The global pointer is borrowed for the test and put back in TearDown, because party_ dies
    // with the fixture and the pointer would otherwise dangle.
    old_ = GameSystem::Instance()->party;
    GameSystem::Instance()->party = &party_;
  }
  void TearDown() override {
    GameSystem::Instance()->party = old_;
    platform::SetAppDataFolder("");
    NoticeWindowsTest::TearDown();
  }
  // The save window as the stack opens it, answered yes.
  SaveWindow* OpenAndSayYes(WindowStack& stack) {
    // Opened by name with no question passed: the stack's way of opening supplies the question and
    // the decide code checked below.
    stack.Open(SaveWindow::kName, 0);
    auto* w = static_cast<SaveWindow*>(stack.Top());
    EXPECT_EQ(w->question->text, SaveWindow::kQuestion);
    EXPECT_EQ(w->decideCode, WindowStack::kNotifyClose);
    Press(0, 0, true);
    // The cursor starts on yes, so one frame with decide is enough. Decide remains pressed
    // afterwards, and callers must set their own input before the next frame. The returned pointer
    // holds only while the window is on the stack.
    stack.Update();
    return w;
  }
  std::string SavePath() const { return folder_.Path() + "/Quorvantis/qarn/save/qarn.sav"; }
  PartyManager party_;
  PartyManager* old_ = nullptr;
  testsupport::ScratchFolder folder_;
};

TEST_F(SaveWindowTest, YesSavesThenSaysSoAndDecideClosesOrCancelQuits) {
  platform::SetAppDataFolder(folder_.Path());
  for (bool decide : {true, false}) {
    // Removes the file of the previous round, so that finding one below proves this round wrote
    // it. A missing file is no error here.
    std::filesystem::remove(SavePath());
    sounds_.clear();
    WindowStack stack;
    SaveWindow* w = OpenAndSayYes(stack);
    // The notify-close code does not take the window away: it stays to show the outcome in place
    // of the question.
    ASSERT_EQ(stack.Size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(sounds_, (std::vector<std::string>{"セーブ"}));
    EXPECT_EQ(Shown(*w->question), SaveWindow::kSaved);
    // The new text starts its reveal over.
    EXPECT_EQ(w->question->revealed, 0);
    Press(0, 0);
    EXPECT_EQ(stack.Update(), 0);
    Press(0, 0, decide, !decide);
    // After a successful save the two keys part: decide closes the window and returns 0, cancel
    // returns the quit code and leaves the window on the stack.
    EXPECT_EQ(stack.Update(), decide ? 0 : WindowStack::kQuit);
    EXPECT_EQ(stack.Empty(), decide);
  }
}

TEST_F(SaveWindowTest, TheLeadersBonusExperienceGoesToTheDiagnosticsLabelled) {
  platform::SetAppDataFolder(folder_.Path());
  auto* leader = new Character;  // owned by the manager's list
  // The first member of the party is the leader whose value is printed.
  party_.party.push_back(leader);
  const struct {
    const char* bonus;  // null: the attribute is absent
    const char* line;
  } cases[] = {{"1250", "save: leader BEXP 1250\n"}, {nullptr, "save: leader BEXP 0\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    if (c.bonus) {
      leader->SetString(attr::kBonusExp, c.bonus);
    } else {
      // The same leader serves both rounds, so the 1250 of the first must be taken out to test the
      // absent attribute.
      leader->attributes.erase(attr::kBonusExp);
    }
    WindowStack stack;
    // The fixture keeps diagnostics quiet; this one is what the test reads.
    const bool quiet = !platform::DebugOutputEnabled();
    platform::SetDebugOutputEnabled(true);
    // Capturing must begin before the save, since the line is printed while the yes answer is
    // handled.
    testing::internal::CaptureStderr();
    OpenAndSayYes(stack);
    const std::string printed = testing::internal::GetCapturedStderr();
    // Puts back the earlier setting before the checks, so a failing one does not leave the output
    // switched on.
    platform::SetDebugOutputEnabled(!quiet);
    // Searches for the line instead of comparing the whole output, which may hold other
    // diagnostics.
    EXPECT_NE(printed.find(c.line), std::string::npos) << printed;
    EXPECT_EQ(leader->FindString(attr::kBonusExp) != nullptr, c.bonus != nullptr) << "the line adds no attribute";
  }
}

TEST_F(SaveWindowTest, NothingWrittenSaysSoAndNeverEndsTheGame) {
  // A plain file takes the place of the app data folder. No directory can be made beneath it, so
  // the save fails on any account.
  folder_.Write("plain", "a file where the folder should be");
  platform::SetAppDataFolder(folder_.Native("plain"));
  for (bool decide : {true, false}) {
    sounds_.clear();
    WindowStack stack;
    SaveWindow* w = OpenAndSayYes(stack);
    ASSERT_EQ(stack.Size(), 1u);
    EXPECT_EQ(sounds_, (std::vector<std::string>{"不可"}));
    EXPECT_EQ(Shown(*w->question), SaveWindow::kNotSaved);
    // Cancel is the telling round: after a good save it would quit, but here it must close the
    // window just as decide does, so that an unsaved game is not lost.
    Press(0, 0, decide, !decide);
    EXPECT_EQ(stack.Update(), 0);  // not -999: the field goes on
    EXPECT_TRUE(stack.Empty());
  }
}

}  // namespace
