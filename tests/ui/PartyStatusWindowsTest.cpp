/*
 * Builds the windows that draw the party as rows, and the cursor lists that pick a member or a
 * stone, over a party held by the game's party manager. A test fills the manager first, because
 * the windows take their rows from party_.party; it then builds a window through Begin, Open or a
 * builder function and reads back its elements, the quads it draws or the manager's current and
 * selected pointers. Some panels follow the attributes live while others hold copies until
 * Refresh, so tests change an attribute after building to tell the two apart.
 */
#include "ui/windows/PartyStatusWindows.h"

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/PartyManager.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/windows/MenuWindows.h"

namespace {

// A party of the given size in the game's party manager, restored afterwards.
class PartyWindowTest : public windowtest::PartyFixture {
 protected:
  // Members can be told apart by index: member i is named 姓i名 and has 10 + i HP, so member 0 shows
  // "10". A size of at least 3 is needed to cover the three kinds of state set below.
  void MakeParty(int size) {
    for (int i = 0; i < size; ++i) {
      auto* member = new Character;  // owned by the manager's list
      member->SetString(attr::kFamilyName, "姓" + std::to_string(i));
      member->SetString(attr::kName, "名");
      member->SetString(attr::kHp, std::to_string(10 + i));
      member->SetString(attr::kMaxHp, "20");
      member->SetString(attr::kMp, "3");
      member->SetString(attr::kMaxMp, "5");
      // Member 1 has a state that is shown as text, member 2 an empty one, and the rest are 正常.
      member->SetString(attr::kStatus, i == 1 ? "毒" : (i == 2 ? "" : status_text::kNormal));
      member->SetString(attr::kStars, "2");
      party_.party.push_back(member);
    }
  }
  // The heights of the name elements (those at x 32), in order.
  static std::vector<float> NameRows(const Window& window) {
    // The comparison is exact, so this relies on x 32 being given to the names and to no other
    // element of the panel.
    std::vector<float> rows;
    for (const auto& e : window.elements)
      if (e->x == 32) rows.push_back(e->y);
    return rows;
  }
};

TEST_F(PartyWindowTest, FourMembersGiveRowsStepping24WithTheLineLaidOutFromX32) {
  MakeParty(4);
  PartyStatusWindow panel;
  panel.Begin(0);
  EXPECT_EQ(NameRows(panel), (std::vector<float>{16, 40, 64, 88}));
  ASSERT_GE(panel.elements.size(), 7u);
  struct Expected {
    float x;
    int alignment;
    const char* text;  // null: a bound or picture element
  };
  // The eight elements of the first row in build order: the name, value, slash and value twice
  // over, and the state last at index 7. The next row begins at index 8, and the later checks of
  // other members count on that.
  const Expected line[] = {{32, 5, "姓0名"},  {224, 6, nullptr}, {224, 5, "/"},     {232, 5, nullptr},
                           {360, 6, nullptr}, {360, 5, "/"},     {368, 5, nullptr}, {448, 5, nullptr}};
  ASSERT_GE(panel.elements.size(), std::size(line));
  for (std::size_t i = 0; i < std::size(line); ++i) {
    const WindowElement& e = *panel.elements[i];
    EXPECT_EQ(e.x, line[i].x) << i;
    EXPECT_EQ(e.y, 16) << i;
    EXPECT_EQ(e.alignment, line[i].alignment) << i;
    if (line[i].text) {
      ASSERT_TRUE(e.ownedText) << i;
      EXPECT_EQ(*e.ownedText, line[i].text) << i;
    }
  }
  // The field panel shows the live values: a change after building shows through.
  ASSERT_NE(panel.elements[1]->boundValue, nullptr);
  // No Refresh follows, so the new value can only arrive through the pointer the element already
  // holds.
  party_.party[0]->SetString(attr::kHp, "1");
  EXPECT_EQ(*panel.elements[1]->boundValue, "1");
  // 正常 and an empty state show the stars; another state shows its text.
  const WindowElement& normal = *panel.elements[7];
  EXPECT_EQ(normal.iconName, "star.png");
  EXPECT_EQ(normal.iconCount, 2);
  EXPECT_EQ(normal.colour, 0xFFFFD400u);
  EXPECT_EQ(normal.boundValue, nullptr);
  // With eight elements a row, the state of member i is at 8 * i + 7: 15 for the poisoned member
  // 1, 23 for member 2 with the empty state.
  EXPECT_EQ(*panel.elements[15]->boundValue, "毒");
  EXPECT_EQ(panel.elements[23]->iconName, "star.png");
}

TEST_F(PartyWindowTest, TheBattlePanelCopiesTheValuesWhenBuilt) {
  MakeParty(1);
  BattlePartyStatusWindow panel;
  panel.Begin(0);
  ASSERT_TRUE(panel.elements[1]->ownedText);
  EXPECT_EQ(panel.elements[1]->boundValue, nullptr);
  // HP drops from 10 to 1 after the panel is built. The element's own text still reads 10 and
  // takes the 1 when Refresh runs.
  party_.party[0]->SetString(attr::kHp, "1");
  EXPECT_EQ(*panel.elements[1]->ownedText, "10");
  panel.Refresh(0);
  EXPECT_EQ(*panel.elements[1]->ownedText, "1");
}

TEST_F(PartyWindowTest, TheBossPanelShowsOneRowInItsPlaceAndTheStarPanelAtTheTop) {
  MakeParty(4);
  // The member is handed to Begin as a pointer inside its integer argument; a 0 there, or in
  // Refresh, asks for the whole party.
  const auto third = reinterpret_cast<std::intptr_t>(party_.party[2]);
  BossIntroPartyStatusWindow boss;
  boss.Begin(third);
  // The single row keeps the place it has in the full panel: index 2 gives 16 + 2 * 24 = 64.
  EXPECT_EQ(NameRows(boss), (std::vector<float>{64}));
  boss.Refresh(0);
  EXPECT_EQ(NameRows(boss), (std::vector<float>{16, 40, 64, 88}));
  StarPartyStatusWindow star;
  star.Begin(third);
  EXPECT_EQ(NameRows(star), (std::vector<float>{16}));
  star.Begin(0);
  // For the whole party the star panel puts the four rows at the same y. There are four and not
  // five, so the second Begin replaced the row of the first.
  EXPECT_EQ(NameRows(star), (std::vector<float>{16, 16, 16, 16}));
}

TEST_F(PartyWindowTest, MemberListsFollowTheCursorWithinTheParty) {
  MakeParty(3);
  TargetListWindow targets;
  BuildPartyMemberList(targets);
  ASSERT_EQ(targets.elements.size(), 3u);
  EXPECT_EQ(*targets.elements[1]->ownedText, "姓1名");
  EXPECT_EQ(party_.currentMember, party_.party[0]) << "building sets the member under the cursor";
  // Polling with the cursor at 2 selects party[2] and also clears the current member that building
  // had set.
  targets.cursor = 2;
  targets.OnInputPolled();
  EXPECT_EQ(party_.selectedMember, party_.party[2]);
  EXPECT_EQ(party_.currentMember, nullptr);
  targets.cursor = 5;
  targets.OnInputPolled();
  EXPECT_EQ(party_.selectedMember, party_.party[2]) << "outside the party the selection stays";

  // This list is never opened or filled, so the range it accepts comes from the party and not from
  // its elements. It sets the current member, and a cursor outside the party clears it, whereas
  // the target list above keeps its old selection.
  PartyListWindow members;
  members.cursor = 1;
  members.OnInputPolled();
  EXPECT_EQ(party_.currentMember, party_.party[1]);
  EXPECT_EQ(members.GetSelected(), party_.party[1]);
  members.cursor = -1;
  members.OnInputPolled();
  EXPECT_EQ(party_.currentMember, nullptr);
  EXPECT_EQ(members.GetSelected(), nullptr);
}

TEST_F(PartyWindowTest, TargetMarksStandBesideThePanelRowsWithoutTheNames) {
  MakeParty(3);
  UseLayout("<パーティ状態ウインドウ x=\"16\" y=\"336\" 基点=\"左\"/>");
  // The mean of the four corners gives the middle of a mark, whatever order the corners come in.
  auto centreY = [](const SpriteQuad& q) {
    float sum = 0;
    for (const QuadCorner& c : q.corners) sum += c.y;
    return sum / 4;
  };
  LeaderTargetWindow everyone;
  everyone.Open(LeaderTargetWindow::kLayout, 0);
  EXPECT_EQ(everyone.cancelCode, -2);
  ASSERT_EQ(everyone.elements.size(), 3u);
  // Quads recorded so far are dropped, so the count below belongs to this one draw.
  text_.quads.clear();
  everyone.DrawElements(0.5f, nullptr);
  ASSERT_EQ(text_.quads.size(), 3u) << "one mark per row and no names";
  // Kept as the reference for both windows: only distances from it are compared, so the test does
  // not depend on where the layout puts the panel.
  const float firstRow = centreY(text_.quads[0]);
  EXPECT_NEAR(centreY(text_.quads[1]) - firstRow, 24, 0.01f);
  EXPECT_NEAR(centreY(text_.quads[2]) - firstRow, 48, 0.01f);

  MemberTargetWindow one;
  one.Open(MemberTargetWindow::kLayout, 0);
  EXPECT_EQ(one.alpha, 0.0f) << "the panel below shows through";
  one.cursor = 2;
  text_.quads.clear();
  one.DrawElements(0.5f, nullptr);
  ASSERT_EQ(text_.quads.size(), 1u);
  // The mark for cursor 2 stands where the third mark of the other window stood, 2 * 24 = 48 below
  // the first.
  EXPECT_NEAR(centreY(text_.quads[0]) - firstRow, 48, 0.01f);
  one.OnInputPolled();
  EXPECT_EQ(party_.selectedMember, party_.party[2]);
  // With three members, 3 is the first index past the party.
  one.cursor = 3;
  text_.quads.clear();
  one.DrawElements(0.5f, nullptr);
  EXPECT_TRUE(text_.quads.empty()) << "no mark outside the party";
  one.visible = 0;
  // The cursor is back on a valid member, so the missing mark can only be due to visible being 0.
  one.cursor = 0;
  one.DrawElements(0.5f, nullptr);
  EXPECT_TRUE(text_.quads.empty());

  // The other member lists of the menus: built from the party, cancel closes every window.
  PartyMemberListWindow members;
  members.Open(PartyMemberListWindow::kLayout, 0);
  TradeTargetSelectWindow receivers;
  receivers.Open(TradeTargetSelectWindow::kLayout, 0);
  // The casts are needed because a braced list in a range-for must have one element type, and
  // these pointers have two.
  for (const CursorListWindow* list :
       {static_cast<const CursorListWindow*>(&members), static_cast<const CursorListWindow*>(&receivers)}) {
    EXPECT_EQ(list->elements.size(), 3u);
    EXPECT_EQ(list->cancelCode, -2);
  }
}

TEST_F(PartyWindowTest, StoneListsFollowTheCursorOverTheStones) {
  party_.stones.push_back(new Character);
  party_.stones.push_back(new Character);
  StoneListWindow stones;
  stones.cursor = 1;
  // Starts on the other stone, so that the poll has a change to show.
  party_.currentMember = party_.stones[0];
  stones.OnInputPolled();
  EXPECT_EQ(party_.currentMember, party_.stones[1]);
  EXPECT_EQ(stones.GetSelected(), party_.stones[1]);
  // Two stones make 2 the first index outside the list; both the current member and the list's
  // selection become null.
  stones.cursor = 2;
  stones.OnInputPolled();
  EXPECT_EQ(party_.currentMember, nullptr);
  EXPECT_EQ(stones.GetSelected(), nullptr);
}

TEST_F(PartyWindowTest, TheCounterPanelShowsZeroForAnUnsetCounterAndCreatesIt) {
  // One 変数 and one 項目, to see that the first goes to fixedElements and the second to the main
  // list.
  UseLayout("<所持金 x=\"488\" y=\"16\"><変数 文字列=\"所持金\" サフィックス=\"円\"/><項目 文字列=\"他\"/></所持金>");
  CounterPanelWindow money;
  money.Open(CounterPanelWindow::kMoneyLayout, 0);
  money.Begin(0);
  ASSERT_EQ(money.fixedElements.size(), 1u);
  EXPECT_EQ(money.elements.size(), 1u) << "other elements stay in the main list";
  EXPECT_EQ(*money.fixedElements[0]->ownedText, "0円");
  EXPECT_EQ(party_.counters.count("所持金"), 1u);
  party_.SetCounter("所持金", 120);
  money.Refresh(0);
  EXPECT_EQ(*money.fixedElements[0]->ownedText, "120円");
  // Clearing the counters makes the amount unset again, so the value falls from 120 to 0, and
  // fullWidth turns that digit into ０.
  money.fixedElements[0]->fullWidth = 1;
  party_.counters.clear();
  money.Refresh(0);
  EXPECT_EQ(*money.fixedElements[0]->ownedText, "０円");
}

TEST_F(PartyWindowTest, TheMainMenuShowsThePartyPanelAndTheMoney) {
  MakeParty(4);
  UseLayout(
      "<メインコマンドウインドウ x=\"24\" y=\"24\"><項目 文字列=\"a\"/></メインコマンドウインドウ>"
      "<パーティ状態ウインドウ x=\"16\" y=\"336\"/>"
      "<所持金 x=\"488\" y=\"16\"><変数 文字列=\"所持金\" サフィックス=\"円\"/></所持金>");
  MainCommandWindow menu;
  menu.Open(MainCommandWindow::kLayout, 0);
  // Open alone builds both children, the party panel first and the money second; no Begin or
  // Refresh is called on them here.
  ASSERT_EQ(menu.children.size(), 2u);
  EXPECT_EQ(NameRows(*menu.children[0]), (std::vector<float>{16, 40, 64, 88}));
  EXPECT_EQ(*menu.children[1]->fixedElements[0]->ownedText, "0円");
}

}  // namespace
