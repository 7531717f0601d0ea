// The actions that run windows: event pages until read, the information box for 1.5 s or
// until a key, and the visible and refresh steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "media/SoundManager.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowActions.h"
#include "ui/windows/EventMessageWindows.h"
#include "ui/windows/MenuWindows.h"

namespace {

// Runs window actions by hand-set keys and clock time and checks when they finish. Actions given
// to an ActionManager start and advance through its Update, while those used alone are prepared or
// updated directly. The layouts installed in SetUp are needed before an action makes its window.
class WindowActionsTest : public windowtest::SoundRecordingFixture {
 protected:
  void SetUp() override {
    SoundRecordingFixture::SetUp();
    UseLayout(
        "<メッセージウインドウ x=\"40\" y=\"344\" 基点=\"左\" 幅=\"560\" 高さ=\"112\"/>"
        "<イベントメッセージウインドウ x=\"40\" y=\"344\" 基点=\"左\" 幅=\"560\" 高さ=\"112\"/>"
        "<インフォメーションウインドウ小 x=\"200\" y=\"200\" 基点=\"左\" 列=\"1\"/>");
  }
};

TEST_F(WindowActionsTest, EventPagesRunUntilReadAndDrawAtTheirOwnDepth) {
  struct Case {
    const char* what;
    RunWindowAction* action;
  } cases[] = {{"key wait", new RunWindowAction()},
               {"plain", new ScriptMessageAction()},
               {"frame", new ScriptMessageFrameAction()}};
  for (const Case& c : cases) {
    std::vector<std::string> pages = {"あ"};
    c.action->Open(pages);
    // Open takes the pages over and leaves the caller's list empty, so each case builds a new one.
    EXPECT_TRUE(pages.empty()) << c.what;
    ASSERT_NE(c.action->GetWindow(), nullptr);
    EXPECT_EQ(c.action->GetWindow()->GetName(), kEventMessageLayout);
    ActionManager manager;
    manager.PushOrdered(0, c.action);
    int frames = 0;
    // The limit of ten keeps an action that does not finish from hanging the test.
    for (; frames < 10 && !manager.IsFinished(); ++frames) {
      // Frames 0 and 1 have no key; decide comes from frame 2 on, enough for the kind that waits
      // for a key.
      Press(0, 0, frames >= 2);
      text_.quads.clear();
      manager.Draw(0.7f, nullptr);
      // The manager passes 0.7, yet the quads must lie at 0.1 or nearer, so the passed depth is
      // not used. The small addition allows for float rounding.
      for (const SpriteQuad& q : text_.quads) EXPECT_LT(q.corners[0].z, 0.1f + 1e-6f) << c.what;
      manager.Update();
    }
    EXPECT_TRUE(manager.IsFinished()) << c.what;
    EXPECT_LE(frames, 4) << c.what;
  }
}

TEST_F(WindowActionsTest, InfoBoxShowsItsTextForOneAndAHalfSeconds) {
  FrameClock::Instance()->gameTime = 1000;
  auto* info = new InfoWindowAction("先手を取った！");
  ActionManager manager;
  manager.PushOrdered(0, info);
  manager.Update();  // started: the box is made
  ASSERT_NE(info->GetWindow(), nullptr);
  ASSERT_EQ(info->GetWindow()->elements.size(), 1u);
  EXPECT_EQ(*info->GetWindow()->elements[0]->ownedText, "先手を取った！");
  Press(0, 0, true);  // keys do not close it
  // The box started at 1000, so 2500 is exactly 1.5 s later and still counts as running; 2501 is
  // the first time past it.
  FrameClock::Instance()->gameTime = 2500;
  manager.Update();
  EXPECT_FALSE(manager.IsFinished());
  FrameClock::Instance()->gameTime = 2501;
  manager.Update();
  EXPECT_TRUE(manager.IsFinished());

  InfoWindowWaitAction wait("待つ");
  // No manager runs this action, so its preparation is called by hand.
  wait.Prepare();
  Press(0, 0);
  // Eight seconds on it still runs, because this kind ends by a key and not by time.
  FrameClock::Instance()->gameTime = 9000;
  EXPECT_EQ(wait.Update(), 0);
  Press(0, 0, false, true);
  EXPECT_NE(wait.Update(), 0);
}

TEST_F(WindowActionsTest, VisibleAndRefreshStepsFinishAtOnceAlsoWithoutAWindow) {
  struct Counting : windowtest::PanelWindow {
    void Refresh(std::intptr_t) override { ++refreshes; }
    int refreshes = 0;
  } window;
  SetWindowVisibleAction hide;
  // The window lives on the test's own stack; the action merely points at it and must not delete
  // it.
  hide.target = &window;
  hide.params[0] = 0;
  EXPECT_EQ(hide.Update(), 1);
  EXPECT_EQ(window.visible, 0);
  RefreshWindowAction refresh;
  refresh.owner = &window;
  EXPECT_EQ(refresh.Update(), 1);
  EXPECT_EQ(window.refreshes, 1);
  SetWindowVisibleAction noTarget;
  RefreshWindowAction noOwner;
  // A step without its window still reports 1, so it cannot hold up the steps queued after it.
  EXPECT_EQ(noTarget.Update(), 1);
  EXPECT_EQ(noOwner.Update(), 1);
}

}  // namespace
