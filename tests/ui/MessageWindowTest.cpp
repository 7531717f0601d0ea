// Message windows: pieces, the reveal and how each class ends, drawing along the pen, the
// event pages and the message macros.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/PartyManager.h"
#include "media/SoundManager.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/MessageMacros.h"
#include "ui/MessageWindow.h"
#include "ui/WindowStack.h"
#include "ui/windows/EventMessageWindows.h"

namespace {

std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> out;
  SplitMessagePieces(text, &out);
  return out;
}

TEST(SplitMessagePieces, CutsCharactersMarksAndSkipsWhatIsNoCharacter) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"あい\\nう", {"あ", "い", "\\n", "う"}},
      {"a\\b", {"a", "", "b"}},
      {"ソn", {"ソ", "n"}},  // the trail byte of ソ is a backslash: no mark
      {"\\t", {"\\t"}},
      {"x\\", {"x", ""}},
      {"a\x80"
       "b\xA0"
       "c\xFD\xFE\xFF",
       {"a", "b", "c"}},
      {"a\x82", {"a"}},  // a lead byte without its trail byte at the end
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pieces(c.text), c.pieces) << c.text;
}

class MessageWindowTest : public windowtest::SoundRecordingFixture {
 protected:
  void SetUp() override {
    SoundRecordingFixture::SetUp();
    UseLayout(
        "<メッセージウインドウ x=\"40\" y=\"344\" 基点=\"左\" 幅=\"560\" 高さ=\"112\"/>"
        "<イベントメッセージウインドウ x=\"40\" y=\"344\" 基点=\"左\" 幅=\"560\" 高さ=\"112\"/>");
  }
  template <class W>
  static void OpenWith(W& w, const std::string& text) {
    w.Open(kMessageWindowLayout, reinterpret_cast<std::intptr_t>(&text));
  }
  static std::string Shown(const MessageWindow& w) { return windowtest::Shown(w); }
};

TEST_F(MessageWindowTest, NoticeIgnoresKeysUntilEveryPieceIsShown) {
  NoticeWindow w;
  OpenWith(w, "一二三四五六七八九十");
  ASSERT_EQ(w.PieceCount(), 10);
  for (int frame = 1; frame <= 10; ++frame) {
    Press(0, 0, true);
    EXPECT_EQ(w.Update(), 0) << frame;
  }
  Press(0, 0);
  EXPECT_EQ(w.Update(), 0);
  Press(0, 0, false, true);
  EXPECT_EQ(w.Update(), WindowStack::kCloseAll);

  GameSystem::Instance()->flags[0] = 0;
  EscapeNoticeWindow escape;
  OpenWith(escape, "あ");
  Press(0, 1);
  EXPECT_EQ(escape.Update(), 0);
  EXPECT_EQ(GameSystem::Instance()->flags[0], 0);
  EXPECT_EQ(escape.Update(), WindowStack::kCloseAll);
  EXPECT_EQ(GameSystem::Instance()->flags[0], 1);
  GameSystem::Instance()->flags[0] = 0;
}

TEST_F(MessageWindowTest, AutoIsDoneOneFrameAfterItsLastPieceAndPlaysItsDirectives) {
  AutoMessageWindow w;
  OpenWith(w, "%play[決定]いらっしゃい%play[セーブ]ませ");
  EXPECT_EQ(sounds_, (std::vector<std::string>{"決定", "セーブ"}));
  EXPECT_EQ(Shown(w), "いらっしゃいませ");
  for (int frame = 1; frame <= 8; ++frame) EXPECT_EQ(w.Update(), 0) << frame;
  EXPECT_EQ(w.Update(), 1);

  // An unclosed directive ends the search and stays as text.
  sounds_.clear();
  OpenWith(w, "%play[決定]あ%play[不可");
  EXPECT_EQ(sounds_, (std::vector<std::string>{"決定"}));
  EXPECT_EQ(Shown(w), "あ%play[不可");
}

TEST_F(MessageWindowTest, KeyWaitStopsAtTheWaitMarkAndEndsOnAKey) {
  // frame by frame: the key pressed, the answer, the revealed count and the more-mark
  struct Step {
    bool key;
    int result, revealed, mark;
  } steps[] = {{false, 0, 1, 0}, {false, 0, 2, 0}, {false, 0, 2, 1}, {false, 0, 2, 1}, {true, 0, 3, 1},
               {false, 0, 4, 0}, {false, 0, 5, 0}, {false, 0, 5, 1}, {true, 1, 5, 1}};
  KeyWaitMessageWindow w;
  OpenWith(w, "あい\\tうえ");
  int frame = 0;
  for (const Step& s : steps) {
    ++frame;
    Press(0, 0, s.key);
    EXPECT_EQ(w.Update(), s.result) << frame;
    EXPECT_EQ(w.revealed, s.revealed) << frame;
    EXPECT_EQ(w.moreMark, s.mark) << frame;
  }

  FrameMessageWindow frameWindow;
  OpenWith(frameWindow, "あ");
  Press(0, 0);
  frameWindow.Update();
  Press(0, 0, true);
  EXPECT_EQ(frameWindow.Update(), 1);
  EXPECT_EQ(frameWindow.PieceCount(), 0);  // nothing more to draw
}

TEST_F(MessageWindowTest, DrawingWrapsBeforeTheEdgeAndMarksStepDownByTheLastPiece) {
  PassiveMessageWindow w;
  OpenWith(w, "あいう\\nえ");
  const TextSize one = w.textRenderer->MeasureHalfExtent("あ");
  ASSERT_GT(one.width, 0);
  // Two characters reach width - 16: the third goes to the next line, and the mark after it
  // steps down once more.
  w.width = static_cast<int>(2 * one.width) + 16;
  w.revealed = 100;
  text_.quads.clear();
  w.DrawElements(0.5f, nullptr);
  ASSERT_EQ(text_.quads.size(), 4u);  // one per drawn piece, none for the mark
  auto left = [&](int i) { return text_.quads[static_cast<std::size_t>(i)].corners[0].x; };
  auto top = [&](int i) { return text_.quads[static_cast<std::size_t>(i)].corners[0].y; };
  EXPECT_FLOAT_EQ(left(1) - left(0), one.width);
  EXPECT_FLOAT_EQ(left(2), left(0));
  EXPECT_FLOAT_EQ(top(2) - top(0), one.height);
  EXPECT_FLOAT_EQ(left(3), left(0));
  EXPECT_FLOAT_EQ(top(3) - top(0), 2 * one.height);

  // Only the revealed pieces are drawn.
  w.revealed = 2;
  text_.quads.clear();
  w.DrawElements(0.5f, nullptr);
  EXPECT_EQ(text_.quads.size(), 2u);

  // SetText: new pieces in the colour, the reveal restarted.
  w.SetText("か\\nき", 0x80FF0000u);
  EXPECT_EQ(w.revealed, 0);
  ASSERT_EQ(w.PieceCount(), 3);
  EXPECT_EQ(w.elements[2]->colour, 0x80FF0000u);
}

TEST_F(MessageWindowTest, EventPagesPlaySoundPagesAndShowTheNextTextInOneFrame) {
  EventMessageWindow w;
  w.Open(kEventMessageLayout, 0);
  std::vector<std::string> pages = {"あ", "\\sound宝箱取得", "い", "う\\soundえ", "\\soundセーブ"};
  w.Begin(reinterpret_cast<std::intptr_t>(&pages));
  EXPECT_TRUE(pages.empty());
  EXPECT_EQ(w.inner->text, "あ");
  Press(0, 0);
  EXPECT_EQ(w.Update(), 0);  // あ appears
  Press(0, 0, true);
  EXPECT_EQ(w.Update(), 0);  // the key: the sound page plays and い shows, same frame
  EXPECT_EQ(sounds_, (std::vector<std::string>{"宝箱取得"}));
  EXPECT_EQ(w.inner->text, "い");
  w.Update();
  EXPECT_EQ(w.Update(), 0);
  // A page that only mentions the mark is a text page.
  EXPECT_EQ(w.inner->text, "う\\soundえ");
  EXPECT_EQ(sounds_.size(), 1u);
  for (int i = 0; i < 12; ++i) {
    Press(0, 0);
    EXPECT_EQ(w.Update(), 0);
  }
  // The queue ends with a sound page: it plays, and the window closes.
  Press(0, 0, true);
  EXPECT_EQ(w.Update(), WindowStack::kCloseAll);
  EXPECT_EQ(sounds_.back(), "セーブ");
}

TEST_F(MessageWindowTest, PlainPagesTurnOnAKeyAndCloseAfterTheLast) {
  WindowStack stack;
  std::vector<std::string> pages = {"あ", "い"};
  stack.Open(kEventMessageLayout, reinterpret_cast<std::intptr_t>(&pages));
  ASSERT_EQ(stack.Size(), 1u);
  EXPECT_TRUE(pages.empty());
  auto* w = static_cast<PlainEventMessageWindow*>(stack.Top());
  Press(0, 0, true);
  EXPECT_EQ(w->Update(), 0);  // あ appears; not done yet
  EXPECT_EQ(w->Update(), 0);  // done, key: い
  EXPECT_EQ(w->inner->text, "い");
  Press(0, 0);
  EXPECT_EQ(w->Update(), 0);
  EXPECT_EQ(w->Update(), 0);  // done, but no key
  Press(0, 0, true);
  stack.Update();
  EXPECT_TRUE(stack.Empty());

  // Without a page it shows an empty text and closes on the next key.
  std::vector<std::string> none;
  stack.Open(kEventMessageLayout, reinterpret_cast<std::intptr_t>(&none));
  Press(0, 0);
  stack.Update();
  EXPECT_EQ(stack.Size(), 1u);
  Press(0, 0, true);
  stack.Update();
  EXPECT_TRUE(stack.Empty());
}

using MessageMacroTest = windowtest::PartyFixture;

TEST_F(MessageMacroTest, PlaceholdersFollowTheirArguments) {
  Character who;
  who.SetString(attr::kFamilyName, "山田");
  who.SetString(attr::kName, "太郎");
  InventoryItem appraised, unappraised;
  appraised.SetString(attr::kItemName, "銅の剣");
  appraised.SetString(attr::kAppraised, status_text::kAppraised);
  unappraised.SetString(attr::kItemName, "銅の剣");
  unappraised.SetString(attr::kUnappraisedName, "剣");

  struct Case {
    const char* text;
    Character* who;
    InventoryItem* item;
    const char* skill;
    const char* state;
    const char* expected;
  } cases[] = {
      {"%lastname%firstnameは%statusいる", &who, nullptr, nullptr, "死", "山田太郎は死んでいる"},
      {"%statusいた", &who, nullptr, nullptr, "石", "石化していた"},
      {"%status", &who, nullptr, nullptr, "正常", "%status"},
      {"%firstnameと%firstname", &who, nullptr, nullptr, "", "太郎と太郎"},
      {"%firstname%lim", nullptr, nullptr, nullptr, "", "%firstname0"},
      {"[%weapon]", &who, nullptr, nullptr, "", "[]"},
      {"%item/%item", nullptr, &appraised, nullptr, "", "銅の剣/銅の剣"},
      {"%item", nullptr, &unappraised, nullptr, "", "剣"},
      {"%skillを覚えた", nullptr, nullptr, "ファイア", "", "ファイアを覚えた"},
      {"%item%skill", nullptr, nullptr, nullptr, "", "%item%skill"},
  };
  for (const Case& c : cases) {
    who.SetString(attr::kStatus, c.state);
    std::string text = c.text;
    EXPECT_EQ(ExpandMessageMacros(&text, c.who, c.item, c.skill), &text);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST_F(MessageMacroTest, ValuesHoldingPlaceholdersAreNotExpandedAgain) {
  Character who;
  who.SetString(attr::kName, "%firstname");  // a name edited into a save
  std::string text = "%firstname:%firstname:%lim";
  party_.SetCounter("LIM", 12);
  ExpandMessageMacros(&text, &who, nullptr, nullptr);
  EXPECT_EQ(text, "%firstname:%firstname:12");

  std::string treasure = "%lim%firstname";
  ExpandTreasureMessageMacros(&treasure, &who, nullptr, nullptr);
  EXPECT_EQ(treasure, "%lim%firstname");
}

}  // namespace
