/*
 * Covers the status page and the way the stack chooses between that page and a member list. The
 * page receives the address of the party list through its integer argument, Begin fills its
 * elements from the layout, and Update reads the presses to turn to another member or to close.
 * The page and the tests share party_.currentMember: tests that open the page directly set it
 * beforehand, and turning the page moves it.
 */
#include "ui/windows/StatusWindows.h"

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/PartyManager.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowStack.h"

namespace {

// The order matters, since tests address values by index: the seven 変数 entries become
// fixedElements 0 to 6, with the rank at 2, the state at 5 and the family name at 6. The 項目 and
// the ファイル go to elements 0 and 1.
const char* const kPageLayout =
    "<ステータスウインドウ x=\"40\" y=\"40\">"
    "<項目 文字列=\"前成績\"/><ファイル x=\"0\" y=\"0\"/>"
    "<変数 文字列=\"代数\"/><変数 文字列=\"精神レベル\"/><変数 文字列=\"見せかけのランク\"/>"
    "<変数 文字列=\"魔王戦のグレード2\"/><変数 文字列=\"魔王戦の成績2\"/><変数 文字列=\"状態\"/>"
    "<変数 文字列=\"%lastname\"/>"
    "</ステータスウインドウ>"
    "<パーティ選択ウインドウ x=\"32\" y=\"64\"/>";

class StatusPageTest : public windowtest::PartyFixture {
 protected:
  void SetUp() override {
    PartyFixture::SetUp();
    UseLayout(kPageLayout);
  }
  // A guest differs from a member only in the name passed and the NPC attribute, so any other
  // difference on the page comes from the guest rule. The returned pointer stays owned by the
  // party list.
  Character* AddMember(const std::string& family, bool guest) {
    auto* member = new Character;  // owned by the manager's list
    member->SetString(attr::kFamilyName, family);
    member->SetString(attr::kName, "名");
    member->SetString(attr::kGeneration, "3");
    member->SetString(attr::kSpiritLevel, "7");
    member->SetString(attr::kShownRank, "上級");
    member->SetString(attr::kDemonKingGrade2, "A");
    member->SetString(attr::kDemonKingResult2, "10");
    member->SetString(attr::kStatus, "毒");
    if (guest) member->SetString(attr::kNpc, "1");
    party_.party.push_back(member);
    return member;
  }
  // An element showing icons has no text of its own; "(none)" keeps that apart from a text that is
  // empty.
  static std::string Shown(const WindowElement& e) { return e.ownedText ? *e.ownedText : std::string("(none)"); }
};

TEST_F(StatusPageTest, AMembersPageAndAGuestsPage) {
  Character* hero = AddMember("山田", false);
  Character* guest = AddMember("旅人", true);
  party_.currentMember = hero;
  StatusWindow page;
  page.Open(StatusWindow::kLayout, reinterpret_cast<std::intptr_t>(&party_.party));
  page.Begin(0);
  ASSERT_EQ(page.fixedElements.size(), 7u);
  ASSERT_EQ(page.elements.size(), 2u);
  EXPECT_EQ(page.elements[1]->attachedObject, hero);
  // What one value shows on the member's page and then on the guest's. For a guest the generation
  // becomes "NPC" and the spirit level "-", while the two demon king values keep their text and
  // are hidden by colour 0.
  struct Row {
    std::size_t index;
    const char* member;
    std::uint32_t memberColour;
    const char* guest;
    std::uint32_t guestColour;
  };
  const Row rows[] = {
      {0, "3代目", 0xFFFFFFFFu, "NPC", 0xFFFFFFFFu},
      {1, "7", 0xFFFFFFFFu, "-", 0xFFFFFFFFu},
      {2, "上級", 0xFFFFFFFFu, "上級", 0xFFFFFFFFu},
      {3, "A", 0xFFFF0000u, "A", 0u},
      {4, "10", 0xFFFF0000u, "10", 0u},
      {5, "毒", 0xFFFFFFFFu, "毒", 0xFFFFFFFFu},
      {6, "山田", 0xFFFFFFFFu, "旅人", 0xFFFFFFFFu},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Shown(*page.fixedElements[row.index]), row.member) << row.index;
    EXPECT_EQ(page.fixedElements[row.index]->colour, row.memberColour) << row.index;
  }
  EXPECT_EQ(page.fixedElements[0]->alignment, 6);
  EXPECT_EQ(page.elements[0]->colour, 0xFFFFFFFFu);

  // Right turns from the first member to the second. The same element objects are read again
  // afterwards, now with the guest's values.
  Press(1, 0);
  EXPECT_EQ(page.Update(), 0);
  EXPECT_EQ(party_.currentMember, guest);
  for (const Row& row : rows) {
    EXPECT_EQ(Shown(*page.fixedElements[row.index]), row.guest) << row.index;
    EXPECT_EQ(page.fixedElements[row.index]->colour, row.guestColour) << row.index;
  }
  EXPECT_EQ(page.elements[0]->colour, 0u) << "the record label is hidden for a guest";
  EXPECT_EQ(guest->GetString(attr::kGeneration), "3") << "the guest keeps its attributes";
  EXPECT_EQ(guest->GetString(attr::kSpiritLevel), "7");

  // Right on the last member wraps to the first; decide closes every window.
  Press(1, 0);
  page.Update();
  EXPECT_EQ(party_.currentMember, hero);
  EXPECT_EQ(page.cursor, 0);
  Press(0, 0, true);
  // The page does not remove itself: it returns the code that asks the stack to close everything.
  EXPECT_EQ(page.Update(), WindowStack::kCloseAll);
}

TEST_F(StatusPageTest, RankStarsAndASingleMember) {
  Character* hero = AddMember("山田", false);
  party_.currentMember = hero;
  // A rank of （なし） and the job 無職 both blank the line; another job leaves the rank visible.
  struct Case {
    const char* rank;
    const char* job;  // null: no job attribute
    const char* shown;
  } cases[] = {{"上級", nullptr, "上級"}, {"（なし）", nullptr, ""}, {"上級", "無職", ""}, {"上級", "戦士", "上級"}};
  for (const Case& c : cases) {
    hero->SetString(attr::kShownRank, c.rank);
    // The job stays on the hero for the following cases, since a null one does not remove it. The
    // cases without a job therefore have to come first.
    if (c.job) hero->SetString(attr::kCurrentJob, c.job);
    StatusWindow page;
    page.Open(StatusWindow::kLayout, reinterpret_cast<std::intptr_t>(&party_.party));
    page.Begin(0);
    EXPECT_EQ(Shown(*page.fixedElements[2]), c.shown) << c.rank << " " << (c.job ? c.job : "-");
  }
  // From here the hero is 正常 with three stars, so the state line must change from text to icons.
  hero->SetString(attr::kStatus, status_text::kNormal);
  hero->SetString(attr::kStars, "3");
  StatusWindow page;
  page.Open(StatusWindow::kLayout, reinterpret_cast<std::intptr_t>(&party_.party));
  page.Begin(0);
  EXPECT_EQ(page.fixedElements[5]->iconName, "star.png");
  EXPECT_EQ(page.fixedElements[5]->iconCount, 3);
  // A single member ignores the directions; cancel closes every window.
  Press(1, 0);
  EXPECT_EQ(page.Update(), 0);
  EXPECT_EQ(page.cursor, 0);
  Press(0, 0, false, true);
  EXPECT_EQ(page.Update(), WindowStack::kCloseAll);
}

// The stars are cleared on every rebuild, so paging on from a member with stars shows the
// next member's poison, and paging back shows the stars again.
TEST_F(StatusPageTest, PagingFromStarsToAPoisonedMemberShowsThePoison) {
  Character* hero = AddMember("山田", false);
  AddMember("田中", false);  // poisoned
  hero->SetString(attr::kStatus, status_text::kNormal);
  hero->SetString(attr::kStars, "3");
  party_.currentMember = hero;
  StatusWindow page;
  page.Open(StatusWindow::kLayout, reinterpret_cast<std::intptr_t>(&party_.party));
  page.Begin(0);
  // The reference is held while pages turn, so the test counts on a rebuild refilling this element
  // rather than replacing it.
  const WindowElement& status = *page.fixedElements[5];
  for (int turn = 0; turn < 3; ++turn) {
    // With two members each press to the right changes sides: turns 0 and 2 show the hero's stars,
    // turn 1 the poisoned member.
    const bool stars = turn % 2 == 0;
    SCOPED_TRACE(turn);
    EXPECT_EQ(status.iconCount, stars ? 3 : 0);
    EXPECT_EQ(status.iconName, stars ? "star.png" : "");
    EXPECT_EQ(Shown(status), stars ? "(none)" : "毒");
    Press(1, 0);
    page.Update();
  }
}

TEST_F(StatusPageTest, TheStackOpensTheListOrThePageAndAnEmptyPartyBuildsNothing) {
  WindowStack stack;
  // Opened with 0, the stack makes the choice by party size: the list for an empty party or for
  // two members, the page itself for a single one.
  stack.Open(StatusWindow::kLayout, 0);
  ASSERT_EQ(stack.Size(), 1u);
  ASSERT_NE(dynamic_cast<StatusMemberSelectWindow*>(stack.Top()), nullptr);
  Press(0, 0, true);
  stack.Update();
  EXPECT_TRUE(stack.Empty()) << "decide on an empty party opens no page";

  Character* only = AddMember("山田", false);
  stack.Open(StatusWindow::kLayout, 0);
  ASSERT_NE(dynamic_cast<StatusWindow*>(stack.Top()), nullptr);
  EXPECT_EQ(party_.currentMember, only);
  stack.Clear();

  Character* second = AddMember("佐藤", false);
  stack.Open(StatusWindow::kLayout, 0);
  ASSERT_NE(dynamic_cast<StatusMemberSelectWindow*>(stack.Top()), nullptr);
  // Down and decide in one update: the cursor moves first, so the page opens on the second member,
  // and its cursor carries that index on.
  Press(0, 1, true);
  stack.Update();
  ASSERT_EQ(stack.Size(), 1u) << "the page replaces the list";
  auto* page = dynamic_cast<StatusWindow*>(stack.Top());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->cursor, 1);
  EXPECT_EQ(party_.currentMember, second);
}

}  // namespace
