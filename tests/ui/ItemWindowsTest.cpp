// The item lists and the item menu over fixture tables: the equipment mark, unappraised
// names, the three-line descriptions and their panels, the two steps of the menu and the
// cursed-item list.
#include "ui/windows/ItemWindows.h"

#include "tests/ui/MenuTestSupport.h"
#include "ui/windows/CompositeWindows.h"
#include "ui/windows/ItemOperations.h"

namespace {

using menutest::MenuFixture;

// Builds item lists from the fixture's tables and party, then checks the rows, the description
// panel and the place of each window. Items come in through Give, and a list reads them from the
// Character whose pointer is passed as an integer to Open or Refresh. Row order follows inventory
// order, so a cursor position also picks the item to describe. Most tests drive a window directly
// and must call Refresh or HandleInput themselves; the menu test goes through the fixture's stack,
// one frame per step. The party's owner and selectedItem carry the choice from the menu to the
// operations.
class ItemWindowsTest : public MenuFixture {};

TEST_F(ItemWindowsTest, AppraisedItemsCarryTheEquipmentMarkAndUnappraisedOnesTheirUnappraisedName) {
  Character* owner = Member(0);
  InventoryItem* sword = Give(owner, "鋼の剣");
  Give(owner, "木の盾");
  InventoryItem* unknown = Give(owner, "細い剣", false);
  InventoryItem* nameless = Give(owner, "どこにもない品", false);
  // A slot holds the item's GUID, not its name; this link is what puts the mark on the sword's
  // row.
  owner->SetString("武器", sword->GetString(attr::kGuid));
  ShopItemSelectWindow list;
  list.Open(ShopItemSelectWindow::kLayout, reinterpret_cast<std::intptr_t>(owner));
  // An unequipped appraised item gets a full-width space, so its name lines up with the marked
  // ones. Unappraised rows have no prefix, and an item missing from the table keeps an empty row,
  // so row numbers still match the inventory.
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Ｅ鋼の剣", "　木の盾", "？剣", ""}));
  EXPECT_EQ(unknown->GetString(attr::kUnappraisedName), "？剣") << "the record is told its unappraised name";
  EXPECT_FALSE(nameless->Has(attr::kUnappraisedName)) << "nothing to tell without a definition";
  EXPECT_EQ(list.rows, 4);
  EXPECT_EQ(list.cancelCode, -2);
  // Equipping the shield shows on the next build.
  owner->SetString("盾", owner->GetItem(1)->GetString(attr::kGuid));
  // The equipment change is not watched: the rows are rebuilt when Refresh is called with the
  // owner again.
  list.Refresh(reinterpret_cast<std::intptr_t>(owner));
  EXPECT_EQ(Texts(list)[1], "Ｅ木の盾");
}

TEST_F(ItemWindowsTest, ADescriptionKeepsItsFirstThreeNonEmptyLines) {
  struct Case {
    const char* description;
    const char* shown;
  } cases[] = {
      {"一\r\n二\r\n三\r\n四\r\n五\r\n", "一\\n二\\n三\\n"},
      {"上\r\n\r\n下\r\n", "上\\n下\\n"},
      {"ソ\n表\r", "ソ\\n表\\n"},  // trail bytes 0x5C are no line break
      {"", ""},
  };
  // The result holds the two-character mark, a backslash and an n, after every kept line including
  // the last. An empty line uses up none of the three places: 上, empty, 下 gives two lines.
  for (const Case& c : cases) EXPECT_EQ(itemlists::DescriptionLines(c.description), c.shown) << c.description;
  // Through the item table: the five-line book and the book with an empty line.
  Character* owner = Member(0);
  Give(owner, "五巻本");
  Give(owner, "空行本");
  // Same name as item 0, so the appraisal flag alone makes the difference in the result.
  Give(owner, "五巻本", false);
  EXPECT_EQ(itemlists::DescribeItem(owner, 0), "一\\n二\\n三\\n");
  EXPECT_EQ(itemlists::DescribeItem(owner, 1), "上\\n下\\n");
  EXPECT_EQ(itemlists::DescribeItem(owner, 2), "") << "not appraised: nothing to tell";
  // Three items take places 0 to 2. Index 3 is one past the end and -1 is a list without a cursor;
  // both must give an empty text.
  EXPECT_EQ(itemlists::DescribeItem(owner, 3), "");
  EXPECT_EQ(itemlists::DescribeItem(owner, -1), "");
}

TEST_F(ItemWindowsTest, TheFieldPanelIsAtLeast400WideAtItsLayoutPointAndTheBattlePanelKeepsItsCorner) {
  Character* owner = Member(0);
  Give(owner, "五巻本");
  ItemSelectWindow field;
  field.Open(ItemSelectWindow::kLayout, 0);
  EXPECT_EQ(field.cursor, -1);
  EXPECT_EQ(field.cursorShown, 0);
  // The list was opened without a character, so the owner arrives here. The cursor is still -1,
  // which leaves the panel empty.
  field.Refresh(reinterpret_cast<std::intptr_t>(owner));
  ASSERT_TRUE(field.panel);
  EXPECT_EQ(field.panel->text, "") << "no item under a cursor at -1";
  EXPECT_EQ(field.panel->innerRect[2], field.panel->innerRect[0]) << "an empty panel has no frame";
  field.cursor = 0;
  field.Refresh(reinterpret_cast<std::intptr_t>(owner));
  EXPECT_EQ(field.panel->text, "一\\n二\\n三\\n");
  // Six pieces, three characters and three line marks, count as revealed without any Update.
  EXPECT_EQ(field.panel->revealed, field.panel->PieceCount()) << "shown at once";
  EXPECT_FLOAT_EQ(field.panel->x, 120);
  EXPECT_FLOAT_EQ(field.panel->y, 380);
  EXPECT_GE(field.panel->innerRect[2] - field.panel->innerRect[0], 400 + 8) << "at least 400 wide, 4 each side";
  EXPECT_FLOAT_EQ(field.panel->alpha, 0.75f);
  EXPECT_FLOAT_EQ(field.panel->backgroundColour[0], 0.0f);

  BattleItemSelectWindow battle;
  battle.Open(BattleItemSelectWindow::kLayout, reinterpret_cast<std::intptr_t>(owner));
  // Unlike the field list, this one takes its owner on opening and starts with a cursor on the
  // first row.
  EXPECT_EQ(battle.unit, owner);
  EXPECT_EQ(battle.cursor, 0);
  EXPECT_EQ(battle.cancelCode, -2);
  EXPECT_EQ(Texts(battle), (std::vector<std::string>{"　五巻本"}));
  EXPECT_FLOAT_EQ(battle.backgroundColour[1], 0.25f);
  EXPECT_FLOAT_EQ(battle.alpha, 0.5f);
  battle.Refresh(reinterpret_cast<std::intptr_t>(owner));
  EXPECT_EQ(battle.panel->text, "一\\n二\\n三\\n");
  EXPECT_FLOAT_EQ(battle.panel->innerRect[2], 632 + 4) << "the frame's right edge, 4 outside the text";
  // The bottom edge is what stays fixed, so the check holds whatever height the font gives three
  // lines.
  EXPECT_FLOAT_EQ(battle.panel->y + static_cast<float>(battle.panel->height), 416);
  EXPECT_GT(battle.panel->width, 0);
  EXPECT_FLOAT_EQ(battle.panel->alpha, 0.5f);
  // A cursor move describes the item under it.
  Give(owner, "空行本");
  // Opening again builds the second row; without it the cursor would have nowhere to move. The
  // panel must then follow from HandleInput alone, with no Refresh.
  battle.Open(BattleItemSelectWindow::kLayout, reinterpret_cast<std::intptr_t>(owner));
  Press(0, 1);
  battle.HandleInput();
  EXPECT_EQ(battle.cursor, 1);
  EXPECT_EQ(battle.panel->text, "上\\n下\\n");
}

TEST_F(ItemWindowsTest, AOneLineDescriptionStaysOnItsRowInsideTheFrameInBothPanels) {
  // The pen wraps against the panel's width: fitted to the text alone, the width sent the
  // last character onto a row of its own under the one-row frame.
  Character* owner = Member(0);
  Give(owner, "一行本");
  ItemSelectWindow field;
  field.Open(ItemSelectWindow::kLayout, 0);
  field.cursor = 0;
  field.Refresh(reinterpret_cast<std::intptr_t>(owner));
  BattleItemSelectWindow battle;
  battle.Open(BattleItemSelectWindow::kLayout, reinterpret_cast<std::intptr_t>(owner));
  battle.Refresh(reinterpret_cast<std::intptr_t>(owner));
  for (MessageWindow* panel :
       {static_cast<MessageWindow*>(field.panel.get()), static_cast<MessageWindow*>(battle.panel.get())}) {
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->text, "おにぎりを包んだ一行の説明。\\n");
    // Both panels draw into the same list, so it is emptied to count this panel's quads alone. The
    // text has 14 characters and a line mark, which draws nothing.
    text_.quads.clear();
    panel->DrawElements(0.5f, nullptr);
    ASSERT_EQ(text_.quads.size(), 14u) << "one quad per character";
    for (const SpriteQuad& q : text_.quads) {
      EXPECT_FLOAT_EQ(q.corners[0].y, text_.quads.front().corners[0].y) << "one row";
      EXPECT_GE(q.corners[0].x, panel->innerRect[0]);
      // Corner 3 is on the right side of the quad, so the whole last character must fit, not just
      // its left edge.
      EXPECT_LE(q.corners[3].x, panel->innerRect[2]) << "inside the frame";
    }
  }
}

TEST_F(ItemWindowsTest, TheItemMenuFollowsTheMemberCursorAndOpensTheOperationsOnAnItem) {
  Give(Member(0), "鋼の剣");
  Give(Member(1), "木の盾");
  Give(Member(1), "薬草");
  stack_.Open(PartySelectWindow::kLayout, 0);
  ASSERT_EQ(TopName(), PartySelectWindow::kLayout);
  auto* menu = dynamic_cast<PartySelectWindow*>(stack_.Top());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->steps.size(), 2u);
  EXPECT_EQ(Texts(*menu->SecondChild()), (std::vector<std::string>{"　鋼の剣"}));
  Step(0, 1);  // the second member
  EXPECT_EQ(party_.currentMember, Member(1));
  EXPECT_EQ(Texts(*menu->SecondChild()), (std::vector<std::string>{"　木の盾", "　薬草"})) << "at once";
  Step(0, 1);  // the third, who holds nothing: decide only sounds
  // Drops the sounds of the cursor moves, leaving those of the decide. The step stays 0 because an
  // empty list cannot be entered.
  sounds_.clear();
  Decide();
  EXPECT_EQ(menu->step, 0);
  EXPECT_EQ(sounds_, std::vector<std::string>{"決定"});
  Step(0, -1);
  Decide();
  EXPECT_EQ(menu->step, 1);
  // Entering the item step records whose items are shown; the operations depend on this owner.
  EXPECT_EQ(party_.owner, Member(1));
  EXPECT_EQ(menu->SecondChild()->cursor, 0);
  Step(0, 1);
  EXPECT_EQ(dynamic_cast<ItemSelectWindow*>(menu->SecondChild())->panel->text, "") << "the herb has no description";
  Decide();
  // Row 1 of the list is item 1 of the inventory, and the very same object is handed over, not a
  // copy.
  EXPECT_EQ(party_.selectedItem, Member(1)->GetItem(1));
  EXPECT_EQ(TopName(), ItemOperationWindow::kLayout);
  EXPECT_EQ(stack_.Size(), 2u);
  Cancel();  // the operations alone go
  EXPECT_EQ(TopName(), PartySelectWindow::kLayout);
  Step();  // back on top: the item list is active again
  EXPECT_EQ(menu->step, 1);
  Cancel();  // either step closes every window
  EXPECT_TRUE(stack_.Empty());

  stack_.Open(PartySelectWindow::kLayout, 0);
  Cancel();
  EXPECT_TRUE(stack_.Empty()) << "cancel in the member list too";
}

TEST_F(ItemWindowsTest, TheCursedListKeepsEachCursedItemsGuidAndPlace) {
  Character* owner = Member(0);
  // Each of the other two items fails one condition: the sword is appraised but not cursed, the
  // last shield cursed but not appraised.
  Give(owner, "鋼の剣");
  InventoryItem* shield = Give(owner, "呪いの盾");
  Give(owner, "呪いの盾", false);
  CursedItemListWindow list;
  list.Open(CursedItemListWindow::kLayout, reinterpret_cast<std::intptr_t>(owner));
  ASSERT_EQ(Texts(list), std::vector<std::string>{"呪いの盾"}) << "only the appraised cursed item";
  // Two shields share the name, so the row carries the GUID to tell which one is meant.
  EXPECT_EQ(list.elements[0]->next, shield->GetString(attr::kGuid));
  // The icon count holds the inventory place: the shield is row 0 here but item 1, after the
  // sword.
  EXPECT_EQ(list.elements[0]->iconCount, 1);
}

}  // namespace
