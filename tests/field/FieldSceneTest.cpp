// The field scene base through a test subclass on a 12 x 10 room: the order of its update,
// the window codes, the decide button, walking into walls, people and chests, and the events
// at the end of a step.
#include "tests/field/FieldFixture.h"
#include "ui/TreasureMessages.h"
#include "ui/windows/NoticeWindows.h"

namespace {

using fieldtest::CodeWindow;
using fieldtest::EndlessAction;
using fieldtest::FieldFixture;
using fieldtest::StandingPerson;

using FieldSceneTest = FieldFixture;

// Enter has already run in the fixture's SetUp, so this looks at what it left behind. The width
// comes from room.map, which the fixture loads after entering.
TEST_F(FieldSceneTest, EnterMakesAFreshMapAndManagers) {
  EXPECT_EQ(field.entered, 1);
  EXPECT_EQ(field.enteredFrom, "TITLE");
  EXPECT_EQ(field.drawEnabled, 1);
  ASSERT_NE(field.fieldActions, nullptr);
  ASSERT_NE(field.encounterActions, nullptr);
  EXPECT_EQ(field.tileMap->width, 12);
}

// Fixes the order of one update: the field's own actions, then the escape, then the windows, then
// the input. While the first of these is busy, the update returns 0 and touches none of the rest.
TEST_F(FieldSceneTest, BusyFieldActionsHoldBackEverythingElse) {
  field.fieldActions->main.push_back(new EndlessAction());
  gs->flags[sceneflag::kEscape] = 1;
  // This window answers on its first update, so finding it still on the stack shows that the stack
  // was not run.
  Stack().Push(std::make_unique<CodeWindow>(WindowStack::kCircle));
  EXPECT_EQ(Step(0, 1), 0);
  EXPECT_EQ(gs->flags[sceneflag::kEscape], 1) << "the escape waits";
  EXPECT_EQ(Stack().Size(), 1u) << "the windows wait";
  EXPECT_TRUE(party_.IsWalkQueueEmpty()) << "the input waits";

  field.fieldActions->Clear();
  // The waiting window would ask for a plain pop. Getting kPopTo with TOWN shows that the escape
  // was handled before it.
  EXPECT_EQ(Step(), 1) << "then the escape goes first";
  EXPECT_EQ(field.request.kind, SceneRequest::kPopTo);
  EXPECT_EQ(field.request.target, "TOWN");
  EXPECT_EQ(gs->flags[sceneflag::kEscape], 0);
}

// Unlike busy field actions, a busy encounter manager holds back only the posted request, and the
// party can still queue steps. Once the manager is idle, the next update disarms the request and
// returns 1 to hand it over.
TEST_F(FieldSceneTest, AnArmedRequestWaitsForTheEncounterPresentation) {
  field.PostRequest("FIGHT", 0);
  field.encounterActions->main.push_back(new EndlessAction());
  EXPECT_EQ(Step(0, 1), 0) << "the party walks on meanwhile";
  EXPECT_FALSE(party_.IsWalkQueueEmpty());
  field.encounterActions->Clear();
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(field.requestArmed, 0);
  EXPECT_EQ(field.request.kind, SceneRequest::kPush);
  EXPECT_EQ(field.request.target, "FIGHT");
}

// The script codes push EVENTSCRIPT with the text found in the party's counter or in the game
// value; without that text they end in a pop. Since kPop is also the request's default kind, the
// result tells the rows apart: kNotifyCloseField returns 0 and leaves nothing to carry out.
TEST_F(FieldSceneTest, WindowCodes) {
  struct Case {
    int code;
    bool counter, event;
    int result;
    int kind;
    const char* target;
    const char* param;
  } cases[] = {
      {WindowStack::kDebugScript, true, false, 1, SceneRequest::kPush, "EVENTSCRIPT", "debug.lua;main"},
      {WindowStack::kDebugScript, false, false, 1, SceneRequest::kPop, "", nullptr},
      {WindowStack::kEventScript, false, true, 1, SceneRequest::kPush, "EVENTSCRIPT", "inn.lua;main"},
      {WindowStack::kEventScript, false, false, 1, SceneRequest::kPop, "", nullptr},
      {WindowStack::kCircle, false, false, 1, SceneRequest::kPop, "", nullptr},
      {WindowStack::kQuit, false, false, 0, SceneRequest::kPopAll, "", nullptr},
      {WindowStack::kNotifyCloseField, false, false, 0, SceneRequest::kPop, "", nullptr},
  };
  for (const Case& c : cases) {
    // The cases share one field, so the request, the script texts, the fade and the stack are put
    // back each time. Otherwise a row expecting no script would find the text of the row before.
    field.request.Reset();
    field.requestArmed = 0;
    party_.counters.erase("スクリプトデバッグ");
    gs->values.erase("event");
    if (c.counter) party_.SetCounterText("スクリプトデバッグ", "debug.lua;main");
    if (c.event) gs->SetValue("event", "inn.lua;main");
    ScreenFade::Stop();
    Stack().Clear();
    Stack().Push(std::make_unique<CodeWindow>(c.code));
    EXPECT_EQ(Step(), c.result) << c.code;
    EXPECT_EQ(field.request.kind, c.kind) << c.code;
    EXPECT_EQ(field.request.target, c.target) << c.code;
    // The parameter travels as an integer holding the address of a string, so that string must
    // still be alive after the update that set it.
    if (c.param) {
      ASSERT_NE(field.request.param, 0);
      EXPECT_EQ(*reinterpret_cast<const std::string*>(field.request.param), c.param);
    }
    if (c.code == WindowStack::kCircle) {
      EXPECT_EQ(ScreenFade::state, 2) << "the circle fades out";
    }
    // Quitting goes through an armed request, so the first update returns 0 and a later one hands
    // it over. The window is cleared because it would answer the same code at every update.
    if (c.code == WindowStack::kQuit) {
      EXPECT_EQ(field.requestArmed, 1);
      Stack().Clear();
      EXPECT_EQ(Step(), 1) << "the game ends once the encounter manager is idle";
    }
  }
}

// The member has no hit points but keeps the normal status until the stack runs empty. The first
// update closes only the top window; the second closes the other, and the check then marks the
// death and opens a window of its own.
TEST_F(FieldSceneTest, TheDeathCheckRunsWhenTheLastWindowCloses) {
  party_.party[0]->SetInt(attr::kHp, 0);
  Stack().Push(std::make_unique<CodeWindow>(WindowStack::kCloseNotify));
  Stack().Push(std::make_unique<CodeWindow>(WindowStack::kClose));
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(Stack().Size(), 1u) << "one window still open: no check";
  EXPECT_EQ(party_.party[0]->GetString(attr::kStatus), status_text::kNormal);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(party_.party[0]->GetString(attr::kStatus), status_text::kDead);
  EXPECT_EQ(TopPages(), std::vector<std::string>{"山田太郎は死んでしまった！"});
}

// Sleep alone is enough: the member still has its hit points, but nobody else is there to act. The
// held direction must not reach the walk queue.
TEST_F(FieldSceneTest, NobodyAbleToActMeansGameOverWithoutInput) {
  party_.party[0]->SetString(attr::kStatus, status_text::kSleep);
  EXPECT_EQ(Step(0, 1), 1);
  EXPECT_EQ(field.request.kind, SceneRequest::kPush);
  EXPECT_EQ(field.request.target, "GAMEOVER");
  EXPECT_TRUE(party_.IsWalkQueueEmpty());
}

// Both elements lie on the party's own cell. Direction 0 fits any facing and 4 is left, so a party
// facing left matches both, and the exact one must win.
TEST_F(FieldSceneTest, DecideOpensTheFacingElementBeforeTheAnyFacingOne) {
  UseArea(
      "<アクティブ><ブラックアウトウインドウ x=\"3\" y=\"3\" d=\"4\" キャラクター=\"店主\"/>"
      "<メインコマンドウインドウ x=\"3\" y=\"3\" d=\"0\"/></アクティブ>");
  // The keeper stands far from the party, so it can only be found by the name in the element's
  // attribute.
  auto person = std::make_unique<StandingPerson>("店主", 8, 8);
  StandingPerson* keeper = person.get();
  field.mapCharacters.push_back(std::move(person));
  party_.PlaceAtTile(3, 3, 4);
  EXPECT_EQ(Step(0, 0, true), 0);
  EXPECT_EQ(TopName(), "ブラックアウトウインドウ");
  EXPECT_EQ(keeper->resets, 1) << "the element's character goes back to its place";

  Stack().Clear();
  party_.PlaceAtTile(3, 3, 1);  // facing up: only the any-facing element
  Step(0, 0, true);
  EXPECT_EQ(TopName(), "メインコマンドウインドウ");
  // The second element names no character, so the count stays at 1.
  EXPECT_EQ(keeper->resets, 1);
}

// The decide button tries the chest, then the person, then the menu, and stops at the first that
// answers. The stages build on each other: each removes what answered before, so that the next in
// line is reached.
TEST_F(FieldSceneTest, DecideTakesAChestThenTalksThenOpensTheMenu) {
  field.treasureAhead = true;
  Character* member = party_.party[0];
  // Fifteen items fill the only member's inventory.
  for (int i = 0; i < 15; ++i) member->AddItem(new InventoryItem());
  // Kind 3 is a chest here. It lies at (3, 4), the cell below the party, which the fixture placed
  // at (3, 3) facing down.
  MapObject* chest = field.AddMapObject(3, 3, 4, std::string());
  ASSERT_EQ(field.FindChestAhead(Head()), chest);
  Step(0, 0, true);
  EXPECT_EQ(TopPages(), std::vector<std::string>{kTreasureNoRoomText});
  EXPECT_EQ(field.FindChestAhead(Head()), chest) << "nobody had room: the chest stays";
  Stack().Clear();

  // Frees one place, so taking the treasure brings the count from 14 back to 15.
  member->inventory.pop_back();
  Step(0, 0, true);
  EXPECT_EQ(member->GetItemCount(), 15u);
  EXPECT_EQ(TopName(), kEventMessageLayout) << "the treasure message";
  EXPECT_TRUE(field.mapObjects.empty());
  EXPECT_TRUE(field.objectIndex.empty()) << "no index entry left pointing at the deleted chest";
  EXPECT_EQ(field.FindChestAhead(Head()), nullptr);
  Stack().Clear();

  // The villager takes the cell the chest has left. The chest search is still switched on but
  // finds nothing, so the button goes on to the person.
  auto villager = std::make_unique<StandingPerson>("村人", 3, 4);
  StandingPerson* talker = villager.get();
  field.mapCharacters.push_back(std::move(villager));
  Step(0, 0, true);
  EXPECT_EQ(talker->talks, 1) << "the person ahead is talked to";
  EXPECT_EQ(talker->talkedIn, field.fieldActions.get()) << "in the field's own actions";
  EXPECT_TRUE(Stack().Empty()) << "and no menu opens";

  field.mapCharacters.clear();
  // The villager wrote itself into the index during its update; its entry goes together with the
  // person it points to.
  field.cellIndex.clear();
  ScreenDoor::closure = 1;
  Step(0, 0, true);
  EXPECT_TRUE(Stack().Empty()) << "no menu behind a closed door";
  // The door's state is static and outlasts the scene, so it is opened again here for the menu
  // check and for later tests.
  ScreenDoor::OpenImmediately();
  Step(0, 0, true);
  EXPECT_EQ(TopName(), "メインコマンドウインドウ");
}

TEST_F(FieldSceneTest, WalkingTurnsFirstAndIsStoppedByWallsPeopleAndChests) {
  // Vertical wins over horizontal.
  Step(1, -1);
  // The party was placed facing down, so this first update already shows the turn.
  EXPECT_EQ(Head().facing, 1);
  for (int i = 0; i < 3; ++i) Step(1, -1);
  // Cells are 32 wide: from (3, 3), which is (96, 96), one cell up gives (96, 64). The x stays put
  // although right was held all along.
  EXPECT_EQ(Head().x, 96);
  EXPECT_EQ(Head().y, 64);
  EXPECT_EQ(field.steps, 1) << "one cell, one step";
  // The party enters itself in the index under its new cell, column 3, row 2.
  EXPECT_TRUE(field.cellIndex.count(FieldScene::CellKey(3, 2)));

  // From (3, 1) upwards lies row 0 of the surrounding wall, and from (4, 3) to the right lies the
  // single wall cell in the room.
  struct Case {
    const char* what;
    int column, row, dir;
  } blocked[] = {
      {"the outer wall", 3, 1, 1},
      {"the wall at (5, 3)", 4, 3, 2},
  };
  for (const Case& c : blocked) {
    party_.PlaceAtTile(static_cast<float>(c.column), static_cast<float>(c.row), 3);
    // The facing codes are 1 up, 2 right, 3 down and 4 left, turned here into held directions with
    // y growing downwards.
    const int x = c.dir == 2 ? 1 : c.dir == 4 ? -1 : 0, y = c.dir == 3 ? 1 : c.dir == 1 ? -1 : 0;
    for (int i = 0; i < 4; ++i) Step(x, y);
    EXPECT_EQ(Head().facing, c.dir) << c.what;
    // A blocked party still turns but does not move by even a pixel: column 4 stays at 128.
    EXPECT_EQ(Head().x, c.column * 32.0f) << c.what;
    EXPECT_EQ(Head().y, c.row * 32.0f) << c.what;
  }

  party_.PlaceAtTile(6, 6, 3);
  field.mapCharacters.push_back(std::make_unique<StandingPerson>("村人", 7, 6));
  for (int i = 0; i < 4; ++i) Step(1, 0);
  EXPECT_EQ(Head().x, 192) << "a person ahead";
  EXPECT_EQ(Head().facing, 2);

  // Kind 2 blocks like a chest as well. It lies at (6, 7), right below the party, which stays at
  // row 6, so 192.
  field.AddMapObject(2, 6, 7, std::string());
  for (int i = 0; i < 4; ++i) Step(0, 1);
  EXPECT_EQ(Head().y, 192) << "a chest ahead";
  EXPECT_EQ(Head().facing, 3);
}

// Kind 5 is the exit circle. Unlike a chest it can be walked onto: the party reaches row 4, so
// 128, and the question opens in place of the step event.
TEST_F(FieldSceneTest, TheExitCircleAsksFirstAndOnlyYesLeaves) {
  field.AddMapObject(5, 3, 4, std::string());
  for (int i = 0; i < 4; ++i) Step(0, 1);
  EXPECT_EQ(Head().y, 128);
  EXPECT_EQ(field.steps, 0) << "no step on the circle";
  ASSERT_EQ(TopName(), "確認ウインドウ");
  auto* confirm = dynamic_cast<ConfirmWindow*>(Stack().Top());
  ASSERT_NE(confirm, nullptr);
  ASSERT_NE(confirm->question, nullptr);
  EXPECT_EQ(confirm->question->text, FieldScene::kCircleQuestion);

  // No: the window closes and the party stays.
  confirm->cursor = 1;
  // Decide is held until the window takes the answer, and the limit keeps a failure from looping
  // for ever. The loop has to stop as soon as the stack is empty, since one more decide would open
  // the main menu.
  for (int i = 0; i < 300 && !Stack().Empty(); ++i) EXPECT_EQ(Step(0, 0, true), 0);
  EXPECT_TRUE(Stack().Empty());

  // Onto the circle again, and yes.
  party_.PlaceAtTile(3, 3, 3);
  // The question comes on arriving at the circle, so the party walks onto it anew from the cell
  // above.
  for (int i = 0; i < 4; ++i) Step(0, 1);
  ASSERT_EQ(TopName(), "確認ウインドウ");
  int result = 0;
  // The new window's cursor is left where it starts, on yes. The loop ends at the first non-zero
  // result, because a further update would run past the request being checked.
  for (int i = 0; i < 300 && result == 0; ++i) result = Step(0, 0, true);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(field.request.kind, SceneRequest::kPop) << "the default request: back to the town";
  EXPECT_EQ(ScreenFade::state, 2);
}

// The escape flag raised while the circle's question is open: the field pops to the town and
// the question goes with the floor instead of staying on the game's window stack.
TEST_F(FieldSceneTest, TheEscapeClosesTheOpenQuestionBeforeThePop) {
  field.AddMapObject(5, 3, 4, std::string());
  for (int i = 0; i < 4; ++i) Step(0, 1);
  ASSERT_EQ(TopName(), "確認ウインドウ");
  gs->flags[sceneflag::kEscape] = 1;
  // No button is pressed, so the question cannot have closed by an answer; the escape itself has
  // to clear it.
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(field.request.kind, SceneRequest::kPopTo);
  EXPECT_EQ(field.request.target, "TOWN");
  EXPECT_EQ(gs->flags[sceneflag::kEscape], 0);
  EXPECT_TRUE(Stack().Empty()) << "no question left over the town";
}

// Kind 1 is the stairs: arriving calls OnStairs in place of OnStep, and its 1 becomes the result
// of the update. A dungeon door needs both a matching element in the area record and an object on
// its cell.
TEST_F(FieldSceneTest, StairsFireWithoutAStepAndTheDungeonDoorNeedsItsObject) {
  field.AddMapObject(1, 3, 4, std::string());
  int result = 0;
  // Only the result of the fourth update is kept, the one in which the party arrives on the next
  // cell.
  for (int i = 0; i < 4; ++i) result = Step(0, 1);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(field.stairs, 1);
  EXPECT_EQ(field.steps, 0);

  UseArea(
      "<パッシブ><ダンジョン x=\"6\" y=\"6\" d=\"0\" 面=\"3\"/><看板 x=\"6\" y=\"7\" d=\"0\"/>"
      "<ダンジョン x=\"7\" y=\"6\" d=\"0\" 面=\"4\"/></パッシブ>");
  field.PopulateArea();
  // Takes away the object at (7, 6) but leaves its element in the record, which makes the first
  // case below.
  field.RemoveMapObject(field.objectIndex.at(FieldScene::CellKey(7, 6)));
  // Both counters start above zero so that their reset on entering the dungeon can be seen.
  party_.SetCounter("EXP", 50);
  party_.SetCounter("RT", 2);
  struct Case {
    int fromColumn, fromRow, heldX, heldY;
    int result;
  } cases[] = {
      {7, 5, 0, 1, 0},   // a door element without its object
      {6, 8, 0, -1, 0},  // an object that is no dungeon door
      {5, 6, 1, 0, 1},
  };
  // The one case that succeeds comes last, because the checks after the loop read the request it
  // leaves.
  for (const Case& c : cases) {
    field.request.Reset();
    party_.PlaceAtTile(static_cast<float>(c.fromColumn), static_cast<float>(c.fromRow), 3);
    for (int i = 0; i < 4; ++i) result = Step(c.heldX, c.heldY);
    EXPECT_EQ(result, c.result) << c.fromColumn << "," << c.fromRow;
  }
  EXPECT_EQ(field.request.kind, SceneRequest::kPush);
  EXPECT_EQ(field.request.target, "DUNGEON");
  // The value is copied from the 面 attribute of the door walked onto, so it is 3 and not the 4 of
  // the other door.
  EXPECT_EQ(party_.GetCounterText("面"), "3");
  EXPECT_EQ(party_.GetCounter("EXP"), 0);
  EXPECT_EQ(party_.GetCounter("RT"), 0);
}

}  // namespace
