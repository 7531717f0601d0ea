// The window stack's return codes and drawing, and the cursor lists.
#include <gtest/gtest.h>

#include <functional>

#include "data/GameSystem.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/CursorListWindow.h"
#include "ui/WindowStack.h"
#include "ui/windows/CompositeWindows.h"
#include "ui/windows/MenuWindows.h"

namespace {

// A window that returns a scripted code and logs what the stack does with it.
class ScriptedWindow : public Window {
 public:
  // The log is borrowed and is written to even from the destructor, so it has to outlive the
  // window. Here it belongs to the fixture and the stacks are local to the tests.
  ScriptedWindow(std::string tag, std::vector<std::string>* log) : tag_(std::move(tag)), log_(log) {}
  ~ScriptedWindow() override { log_->push_back(tag_ + ".delete"); }
  int Update() override { return code; }
  void Begin(std::intptr_t) override {}
  // The entry is logged before the hook runs, so whatever the hook does to the stack comes later
  // in the log.
  void OnClose(WindowStack& stack) override {
    log_->push_back(tag_ + ".close");
    if (onClose) onClose(stack);
  }
  void OnResume(WindowStack&) override { log_->push_back(tag_ + ".resume"); }

  // The code stays set, so each Update returns it again until a test changes it.
  int code = 0;
  std::function<void(WindowStack&)> onClose;

 private:
  std::string tag_;
  std::vector<std::string>* log_;
};

class WindowStackTest : public windowtest::WindowFixture {
 protected:
  std::vector<std::string> log_;
  // Windows a (bottom) to the last tag (top); the top returns code.
  ScriptedWindow* Fill(WindowStack& stack, const std::string& tags, int code) {
    ScriptedWindow* top = nullptr;
    for (char t : tags) {
      auto w = std::make_unique<ScriptedWindow>(std::string(1, t), &log_);
      w->Open(std::string(1, t), 0);  // no layout: the name only
      top = static_cast<ScriptedWindow*>(stack.Push(std::move(w)));
    }
    top->code = code;
    return top;
  }
  // Windows are listed from the top down, so filling with "abcd" reads back as "dcba".
  static std::string Tags(const WindowStack& stack) {
    std::string s;
    for (const auto& w : stack.Windows()) s += w->GetName();
    return s;
  }
};

// One Update is run per code over four windows. The log tells a close from a plain removal: 1
// closes without deleting, -1 deletes without closing, 3 closes the top and deletes two more
// before resuming the next. Codes such as 666 and -999 are handed on to the caller, while the
// unknown 5 gives 0 and changes nothing.
TEST_F(WindowStackTest, EveryCode) {
  struct Case {
    int code;
    int result;
    const char* left;  // the tags left, top first
    std::vector<std::string> log;
  } cases[] = {
      {0, 0, "dcba", {}},
      {1, 0, "dcba", {"d.close"}},
      {2, 0, "cba", {"d.close", "d.delete"}},
      {3, 0, "a", {"d.close", "d.delete", "c.delete", "b.delete", "a.resume"}},
      {4, 0, "cba", {"d.close", "d.delete"}},
      {-1, 0, "cba", {"d.delete"}},
      {-2, 0, "", {"d.delete", "c.delete", "b.delete", "a.delete"}},
      {666, 666, "cba", {"d.close", "d.delete"}},
      {667, 667, "dcba", {}},
      {996, 996, "cba", {"d.close", "d.delete"}},
      {998, 998, "cba", {"d.close", "d.delete"}},
      {-999, -999, "dcba", {}},
      {5, 0, "dcba", {}},
  };
  for (const Case& c : cases) {
    // The previous stack logged its remaining windows as it was destroyed, so the log is emptied
    // for each case.
    log_.clear();
    WindowStack stack;
    Fill(stack, "abcd", c.code);
    EXPECT_EQ(stack.Update(), c.result) << c.code;
    EXPECT_EQ(Tags(stack), c.left) << c.code;
    EXPECT_EQ(log_, c.log) << c.code;
  }
}

TEST_F(WindowStackTest, AFollowUpWindowSurvivesCodeFourButNotCodeTwo) {
  for (int code : {2, 4}) {
    log_.clear();
    WindowStack stack;
    ScriptedWindow* top = Fill(stack, "a", code);
    // The hook pushes a window while the stack is still handling the close, which is where the two
    // codes part: 4 removes the window that closed, 2 the one now on top.
    top->onClose = [this](WindowStack& s) {
      auto next = std::make_unique<ScriptedWindow>("n", &log_);
      next->Open("n", 0);
      s.Push(std::move(next));
    };
    stack.Update();
    // Code 2 deletes whatever is on top after OnClose: the new window.
    EXPECT_EQ(Tags(stack), code == 4 ? "n" : "a") << code;
  }
}

TEST_F(WindowStackTest, CodeThreeRemovesNoMoreThanTheStackHolds) {
  // Code 3 would take three windows, but two or one are there. Removal stops at the empty stack,
  // and no window is left to resume.
  for (const char* tags : {"ab", "a"}) {
    log_.clear();
    WindowStack stack;
    Fill(stack, tags, 3);
    EXPECT_EQ(stack.Update(), 0);
    EXPECT_TRUE(stack.Empty()) << tags;
    for (const std::string& line : log_) EXPECT_EQ(line.find("resume"), std::string::npos) << tags;
  }
}

TEST_F(WindowStackTest, WindowsAboveDrawNearer) {
  WindowStack stack;
  // All three windows share one rectangle, so depth is the sole difference between them.
  for (int i = 0; i < 3; ++i) {
    auto w = std::make_unique<windowtest::PanelWindow>();
    const int rect[4] = {10, 10, 100, 100};
    w->SetFrameRect(rect);
    stack.Push(std::move(w));
  }
  stack.Draw(0.5f);
  std::vector<float> depths;
  // Neighbouring bands of equal depth are counted once, leaving one depth per frame and one per
  // background: six for three windows.
  for (const DrawRecord& r : Bands())
    if (depths.empty() || depths.back() != r.vertices[0].z) depths.push_back(r.vertices[0].z);
  // Frames at d, 0.99 d and 0.9801 d, each followed by its background at 0.999 times that.
  ASSERT_EQ(depths.size(), 6u);
  EXPECT_FLOAT_EQ(depths[0], 0.5f);
  EXPECT_FLOAT_EQ(depths[1], 0.5f * 0.999f);
  EXPECT_FLOAT_EQ(depths[2], 0.5f * 0.99f);
  // The third window's frame is at 0.5 * 0.9801 = 0.49005, nearer than the 0.5 of the bottom one.
  EXPECT_FLOAT_EQ(depths[4], 0.5f * 0.99f * 0.99f);

  // The first drawing is still queued and would be counted again.
  Graphics::Instance()->ClearDrawQueue();
  // Index 1 counted from the top is the middle window. It and the one above still draw, five bands
  // each, which makes ten.
  stack.Windows()[1]->hideBelow = 1;
  stack.Draw(0.5f);
  EXPECT_EQ(Bands().size(), 10u) << "the bottom window is hidden";
}

TEST_F(WindowStackTest, TheMainCommandMenuOpensByNameAndItsEntryOpensTheNext) {
  UseLayout(
      "<メインコマンドウインドウ x=\"24\" y=\"24\" 基点=\"左\" 配置=\"自動\" 列=\"1\">"
      "<項目 文字列=\"ない\" 次=\"ないウインドウ\"/><項目 文字列=\"もう一つ\" 次=\"メインコマンドウインドウ\"/>"
      "</メインコマンドウインドウ>");
  WindowStack stack;
  stack.Open("ないウインドウ", 0);
  EXPECT_TRUE(stack.Empty());
  stack.Open("メインコマンドウインドウ", 0);
  ASSERT_EQ(stack.Size(), 1u);
  auto* menu = dynamic_cast<MainCommandWindow*>(stack.Top());
  ASSERT_NE(menu, nullptr);
  // The menu gets the stack itself as its argument.
  EXPECT_EQ(menu->openParameter, stack.AsArgument());
  ASSERT_EQ(menu->elements.size(), 2u);
  EXPECT_EQ(menu->elements[0]->x, 32) << "the cursor column";
  Press(0, 0, true);
  EXPECT_EQ(stack.Update(), 0);
  EXPECT_EQ(stack.Size(), 1u) << "ないウインドウ has no class: nothing opens";
  // The move is applied before the decision in the same frame, so the second entry is the one that
  // opens. It names this same menu, and a second copy goes on top.
  Press(0, 1, true);
  stack.Update();
  EXPECT_EQ(stack.Size(), 2u);
  menu->ClearElements();
  Press(0, 0, true);
  // Called on the window and not through the stack, so its return code is not acted on and nothing
  // opens.
  stack.Top()->Update();
  menu->OnClose(stack);  // decide on an empty menu: nothing under the cursor
  EXPECT_EQ(stack.Size(), 2u);
  // The cancel removes the upper copy and leaves the first menu.
  Press(0, 0, false, true);
  stack.Update();
  EXPECT_EQ(stack.Size(), 1u);
}

TEST_F(WindowStackTest, TheGameSystemOwnsAnEmptyStack) {
  GameSystem* game = GameSystem::Instance();
  game->Initialize(nullptr);
  ASSERT_TRUE(game->windowStack);
  EXPECT_TRUE(game->windowStack->Empty());
  EXPECT_EQ(CurrentWindowLayer(), game->windowStack.get());
  // Shutdown releases the stack, and the current layer must become null with it instead of
  // pointing at the deleted one.
  game->Shutdown();
  EXPECT_FALSE(game->windowStack);
  EXPECT_EQ(CurrentWindowLayer(), nullptr);
}

// ---- cursor lists ----

class ListWindow : public CursorListWindow {
 public:
  // The column count is set here because up and down move by it; the elements are identical, as
  // the tests care about positions alone.
  explicit ListWindow(int count, int cols = 1) {
    columns = cols;
    for (int i = 0; i < count; ++i) AddTextElement("項目", 0, 0, 0xFFFFFFFF, 5);
  }
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
  void OnCursorMoved() override { ++moves; }
  int moves = 0;
};

class CursorListTest : public windowtest::WindowFixture {};

TEST_F(CursorListTest, TheCursorWrapsByTheRemainder) {
  // The new position is start + moveX + moveY * columns, taken modulo the count. From 0 in five
  // entries and two columns, up gives -2 and so 3, while right and down together give 3.
  struct Case {
    int count, columns, start, moveX, moveY, end;
  } cases[] = {
      {5, 2, 4, 0, 1, 1},   // (4 + 2) mod 5
      {5, 2, 0, 0, -1, 3},  // the column is not kept
      {3, 1, 0, -1, 0, 2}, {3, 1, 2, 1, 0, 0}, {5, 2, 0, 1, 1, 3},
      {0, 1, 0, -1, 0, 1}, {0, 1, 1, 1, 0, 2},  // an empty list keeps counting up
  };
  for (const Case& c : cases) {
    ListWindow w(c.count, c.columns);
    w.cursor = c.start;
    Press(c.moveX, c.moveY);
    EXPECT_EQ(w.HandleInput(), 0);
    EXPECT_EQ(w.cursor, c.end) << c.count << " " << c.start << " " << c.moveX << "," << c.moveY;
    // A move on both axes at once still reports one cursor change.
    EXPECT_EQ(w.moves, c.end != c.start ? 1 : 0);
  }
  ListWindow empty(0);
  // Without elements there is nothing to select, whatever the cursor holds.
  EXPECT_EQ(empty.GetSelectedElement(), nullptr);
  Press(0, 0, true);
  EXPECT_EQ(empty.HandleInput(), 1) << "decide on an empty list still decides";
}

TEST_F(CursorListTest, DecidePlaysTheSoundOnlyOnAPositiveResult) {
  KeyedList& sounds = GameSystem::Instance()->soundNames;
  struct Case {
    int decideCode;
    bool decide, cancel;
    int result;
    bool sound;
  } cases[] = {{4, true, false, 4, true},
               {1, true, false, 1, true},
               {1, false, true, -1, false},
               {-2, true, false, -2, false},
               {1, false, false, 0, false}};
  for (const Case& c : cases) {
    // The name is removed before each case, so finding it afterwards proves that this case played
    // the sound.
    sounds.attributes.erase("決定");
    ListWindow w(2);
    w.decideCode = c.decideCode;
    Press(0, 0, c.decide, c.cancel);
    // Cancel gives -1, and a decide code of -2 is negative as well; both stay silent, as does 0.
    EXPECT_EQ(w.Update(), c.result);
    // PlaySoundEffect puts a name the list lacks into it.
    EXPECT_EQ(sounds.attributes.count("決定") == 1, c.sound) << c.decideCode << c.decide << c.cancel;
  }
}

TEST_F(CursorListTest, TheMarkPointsRightBeforeTheElement) {
  for (int alignment : {5, 4, 6}) {
    ListWindow w(2);
    w.x = 100;
    w.y = 50;
    w.elements[1]->x = 40;
    w.elements[1]->y = 30;
    w.elements[1]->alignment = alignment;
    w.cursor = 1;
    text_.quads.clear();
    w.DrawElements(0.5f, nullptr);
    ASSERT_EQ(text_.quads.size(), 3u);  // two elements and the mark before the second
    // Copied, because the quads are cleared before the comparison. It is at index 1: first
    // element, mark, second element.
    const SpriteQuad mark = text_.quads[1];
    text_.quads.clear();
    // The mark stands 24 left of its element: 100 + 40 - 24 = 116, on the height 50 + 30 = 80.
    const float at[2] = {116, 80};
    const int anchor = alignment == 4 ? 6 : alignment;  // centred: the mark ends at the point
    // The same triangle, turned by 270 degrees, is drawn on its own as the reference; comparing
    // corners checks place and rotation together.
    w.textRenderer->DrawText("▲", 0.5f, anchor, at, 1.0f, 0xFFFFFF, 270, nullptr);
    ASSERT_EQ(text_.quads.size(), 1u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(mark.corners[i].x, text_.quads[0].corners[i].x) << alignment;
      EXPECT_FLOAT_EQ(mark.corners[i].y, text_.quads[0].corners[i].y) << alignment;
    }
    w.cursorShown = 0;
    text_.quads.clear();
    w.DrawElements(0.5f, nullptr);
    // Hiding the cursor removes the mark and leaves both elements.
    EXPECT_EQ(text_.quads.size(), 2u);
  }
}

TEST_F(CursorListTest, GridsKeepACursorColumn) {
  ListWindow w(5, 2);
  w.ArrangeGrid();
  // Each column is an element's width plus 32 for the mark, so texts start at 32 and at cell + 32.
  // The fifth of five entries falls in the third row, two heights down.
  const float cell = w.elements[0]->width + 32;
  EXPECT_EQ(w.elements[0]->x, 32);
  EXPECT_EQ(w.elements[1]->x, cell + 32);
  EXPECT_EQ(w.elements[4]->x, 32);
  EXPECT_EQ(w.elements[4]->y, 2 * static_cast<int>(w.elements[0]->height));

  ListWindow centred(5, 2);
  centred.anchor = 1;
  centred.ArrangeGridCentred();
  EXPECT_EQ(centred.elements[4]->alignment, 4);
  // The fifth entry has no neighbour in its row, so it is centred at half the width.
  EXPECT_EQ(centred.elements[4]->x, centred.width / 2);
}

class Catalogue : public PagedListWindow {
 public:
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
  // Counting replaces the rebuilding of a page, so a test can see how often the list asked for
  // one.
  void Refresh(std::intptr_t) override { ++refreshes; }
  int refreshes = 0;
};

TEST_F(CursorListTest, PagesWrapAround) {
  Catalogue c;
  c.pageCount = 3;
  std::vector<int> pages;
  for (int i = 0; i < 3; ++i) {
    Press(1, 0);
    c.HandleInput();
    pages.push_back(c.page);
  }
  // Right from the last of three pages returns to 0, and left from 0 goes to 2. Those four changes
  // account for the four refreshes.
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 0}));
  Press(-1, 0);
  c.HandleInput();
  EXPECT_EQ(c.page, 2);
  EXPECT_EQ(c.refreshes, 4);

  // The page count is left as it starts, without pages, and must not be used as a divisor; page
  // and cursor both stay at 0.
  Catalogue none;
  Press(-1, -1);
  none.HandleInput();
  EXPECT_EQ(none.page, 0) << "no pages: stays on page 0";
  EXPECT_EQ(none.cursor, 0);
}

TEST_F(CursorListTest, TheSmallInfoWindowClosesOnAnyKey) {
  SmallInfoWindow w;
  // On the stack this code removes all windows, not just this one.
  EXPECT_EQ(w.cancelCode, -2);
  Press(0, 0);
  EXPECT_EQ(w.Update(), 0);
  // Each row is moveX, moveY, decide and cancel; even a direction key closes the box.
  const int presses[][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (const auto& p : presses) {
    Press(p[0], p[1], p[2] != 0, p[3] != 0);
    EXPECT_EQ(w.Update(), -2);
  }
}

// The facilities are the field's: the stack opens them only through the makers the field
// registers, and holds no stand-in of its own for them.
TEST_F(WindowStackTest, AFacilityWithoutItsMakerOpensNothing) {
  for (const char* name : {"ホテル", "寺院A", "寺院B", "ジャンク屋", "酒場", "武器屋"}) {
    // Makers are registered for all stacks together, so the name is cleared here in case one was
    // set before.
    WindowStack::RegisterMaker(name, nullptr);
    EXPECT_FALSE(WindowStack::HasMaker(name));
    WindowStack stack;
    // The failed open is reported in the printed diagnostics and leaves the stack empty, so both
    // are checked.
    const std::string printed = testsupport::PrintedDiagnostics([&] { stack.Open(name, 0); });
    EXPECT_TRUE(stack.Empty()) << name;
    EXPECT_NE(printed.find("no window class"), std::string::npos) << name;
  }
}

}  // namespace
