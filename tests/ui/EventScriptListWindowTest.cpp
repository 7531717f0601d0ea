// The event-script list over folders of its own: 25 scripts in three pages with wrap-around,
// the cursor pulled onto a short page, the stored choice, and an empty or missing folder.
#include "ui/windows/EventScriptListWindow.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowStack.h"

namespace {

class EventScriptListWindowTest : public windowtest::PartyFixture {
 protected:
  void SetUp() override {
    PartyFixture::SetUp();
    UseLayout("<イベントウインドウ x=\"64\" y=\"64\" 列=\"2\" 幅=\"256\"/>");
    party_.counters.erase(EventScriptListWindow::kCounter);
  }
  // Opens the list as the window stack does: begun, it lists "event/" of the working folder.
  void Open() {
    window_.Open(EventScriptListWindow::kLayout, 0);
    window_.Begin(0);
  }
  int Key(int moveX, int moveY, bool decide = false, bool cancel = false) {
    Press(moveX, moveY, decide, cancel);
    return window_.HandleInput();
  }
  std::string PageText() const { return *window_.fixedElements.back()->ownedText; }
  std::string Entry(std::size_t i) const { return *window_.elements[i]->ownedText; }
  // The counter the decide stores into, empty when none.
  std::string Stored() {
    return party_.HasCounter(EventScriptListWindow::kCounter) ? party_.GetCounterText(EventScriptListWindow::kCounter)
                                                              : std::string();
  }

  testsupport::ScratchFolder folder_{true};
  EventScriptListWindow window_;
};

// 25 scripts written in reverse order ("s25.lua" first), besides what the list leaves out.
void WriteTwentyFive(const testsupport::ScratchFolder& folder) {
  for (int i = 25; i >= 1; --i) {
    char name[32];
    std::snprintf(name, sizeof name, "event/s%02d.lua", i);
    folder.Write(name, "function main() end\n");
  }
  folder.Write("event/notes.txt", "");
  folder.Write("event/folder.lua/inside.lua", "");
  folder.Write("other.lua", "");
}

TEST_F(EventScriptListWindowTest, TwentyFiveScriptsGivePagesOfTenTenAndFiveWithWrapAround) {
  WriteTwentyFive(folder_);
  Open();
  ASSERT_EQ(window_.FileNames().size(), 25u) << "files of event/ only, no folder, no other extension";
  EXPECT_EQ(window_.pageCount, 3);
  ASSERT_EQ(window_.elements.size(), 10u);
  EXPECT_EQ(Entry(0), "s01.lua") << "sorted by name, whatever the folder's order";
  EXPECT_FLOAT_EQ(window_.elements[0]->x, 32);
  EXPECT_FLOAT_EQ(window_.elements[9]->y, 16 + 24 * 9);
  EXPECT_EQ(PageText(), "( 1/ 3)");
  EXPECT_FLOAT_EQ(window_.fixedElements.back()->y, 256);
  EXPECT_FLOAT_EQ(window_.fixedElements.back()->x, static_cast<float>(static_cast<int>(window_.width) / 2));
  const struct {
    int moveX;
    int page;
    std::size_t entries;
    const char* first;
    const char* caption;
  } turns[] = {
      {1, 1, 10, "s11.lua", "( 2/ 3)"},
      {1, 2, 5, "s21.lua", "( 3/ 3)"},
      {1, 0, 10, "s01.lua", "( 1/ 3)"},  // right from the last page shows the first
      {-1, 2, 5, "s21.lua", "( 3/ 3)"},  // left from the first, the last
  };
  for (const auto& t : turns) {
    EXPECT_EQ(Key(t.moveX, 0), 0);
    EXPECT_EQ(window_.page, t.page);
    ASSERT_EQ(window_.elements.size(), t.entries);
    EXPECT_EQ(Entry(0), t.first);
    EXPECT_EQ(PageText(), t.caption);
  }
  // Up and down wrap on the page.
  EXPECT_EQ(window_.cursor, 0);
  Key(0, -1);
  EXPECT_EQ(window_.cursor, 4);
  Key(0, 1);
  EXPECT_EQ(window_.cursor, 0);
}

TEST_F(EventScriptListWindowTest, TheCursorMovesOntoTheLastEntryOfAShortPageAndDecideStoresIt) {
  WriteTwentyFive(folder_);
  folder_.Write("event/Opening.LUA", "function main() end\n");
  Open();
  ASSERT_EQ(window_.FileNames().size(), 26u) << "the extension in any case";
  EXPECT_EQ(Entry(0), "Opening.LUA") << "capitals sort first";
  window_.cursor = 7;  // the 8th entry of the first page
  Key(-1, 0);
  EXPECT_EQ(window_.page, 2);
  ASSERT_EQ(window_.elements.size(), 6u);
  EXPECT_EQ(window_.cursor, 5) << "the 6th, the page's last";
  EXPECT_EQ(Key(0, 0, false, true), WindowStack::kClose);
  EXPECT_EQ(Stored(), "") << "cancel stores nothing";
  Key(1, 0);
  window_.cursor = 0;
  EXPECT_EQ(Key(0, 0, true), WindowStack::kDebugScript);
  WindowStack stack;
  window_.OnClose(stack);
  EXPECT_EQ(Stored(), "Opening.LUA;main") << "the name as found on disk, case kept";
}

TEST_F(EventScriptListWindowTest, AnEmptyOrMissingFolderListsNothingAndDecideCancels) {
  for (bool make : {true, false}) {
    SCOPED_TRACE(make ? "empty event/" : "no event/");
    if (make) platform::CreateFolder(folder_.Native("event"));
    party_.SetCounterText(EventScriptListWindow::kCounter, "old.lua;main");
    Open();
    EXPECT_TRUE(window_.FileNames().empty());
    EXPECT_EQ(window_.pageCount, 0);
    EXPECT_TRUE(window_.elements.empty());
    EXPECT_EQ(PageText(), "( 1/ 0)");
    for (int moveX : {-1, 1}) {
      EXPECT_EQ(Key(moveX, 0), 0);
      EXPECT_EQ(window_.page, 0) << "no page " << moveX;
    }
    Key(0, 1);
    EXPECT_EQ(window_.cursor, 0);
    // Decide would hand 666 to the field, which would start the old counter's script.
    EXPECT_EQ(Key(0, 0, true), WindowStack::kClose);
    EXPECT_EQ(Stored(), "old.lua;main");
    std::filesystem::remove_all(folder_.Native("event"));
  }
}

}  // namespace
