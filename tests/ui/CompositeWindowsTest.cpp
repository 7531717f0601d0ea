/*
 * Checks how the container windows steer their children, using scripted step windows in place of
 * real lists. A test sets a child's next code or cursor move, calls the container's Update, and
 * then reads the returned code, the active step, the contexts passed to Refresh and the selection
 * kept in the party manager. The owner and the selected item live in that shared manager, so a
 * choice made in one step decides what the next one shows. The drawing tests instead give each
 * child its own place on the screen and recover order and depth from the queued records.
 */
#include "ui/windows/CompositeWindows.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/Character.h"
#include "tests/ui/WindowTestSupport.h"

namespace {

// A step window whose next code is set by the test; a move shifts its cursor during the
// update, as the direction keys would.
class FakeStep : public CursorListWindow {
 public:
  explicit FakeStep(int cancel) { cancelCode = cancel; }
  // Code and move each last for one call: the next Update returns 0 and leaves the cursor alone
  // unless the test sets them again. That lets a test follow a choice with an idle frame simply by
  // calling Update once more.
  int Update() override {
    cursor += move;
    const int result = code;
    code = 0;
    move = 0;
    return result;
  }
  // Only the context is recorded, so a test can tell both how often a child was refreshed and with
  // what.
  void Refresh(std::intptr_t context) override { refreshes.push_back(context); }
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
  int code = 0, move = 0;
  std::vector<std::intptr_t> refreshes;
};

class CompositeWindowTest : public windowtest::PartyFixture {
 protected:
  void SetUp() override {
    PartyFixture::SetUp();
    // The loop variable is a reference, so it fills members_ itself. Those pointers only observe
    // and must not be deleted here.
    for (Character*& member : members_) {
      member = new Character;  // owned by the manager's list
      party_.party.push_back(member);
    }
    party_.currentMember = members_[0];
  }
  template <class Container>
  static std::vector<FakeStep*> AddSteps(Container& container, int cancel, int count = 2) {
    std::vector<FakeStep*> out;
    for (int i = 0; i < count; ++i) {
      auto step = std::make_unique<FakeStep>(cancel);
      // The plain pointer is taken before the move. Moving a unique_ptr does not move the window,
      // so it stays valid as long as the container keeps its steps.
      out.push_back(step.get());
      container.steps.push_back(std::move(step));
    }
    // The last step starts without a cursor, which lets a test see the container give it one.
    out.back()->cursor = -1;
    return out;
  }
  static std::intptr_t Arg(const void* p) { return reinterpret_cast<std::intptr_t>(p); }
  Character* members_[2] = {};
};

TEST_F(CompositeWindowTest, CancelClosesEverythingOrGoesBackOneStepByTheStepWindowsCode) {
  // Each row gives the step window's cancel code and the active step, then the expected result and
  // step. With -1 the step goes down by one: from 1 to 0 the container stays open and returns 0,
  // while from 0 to -1 it returns -1. With -2 the step is left as it was.
  struct Case {
    int cancel, step;
    int code, stepAfter;
  } cases[] = {
      {-2, 0, -2, 0},  // the item menu: cancel in either step closes every window
      {-2, 1, -2, 1},
      {-1, 0, -1, -1},  // the skill menus: the first step gives the container up
      {-1, 1, 0, 0},    // a later step goes back one
  };
  for (const Case& c : cases) {
    // A fresh menu for each row, since Update changes the step.
    SkillSelectWindow menu;
    auto steps = AddSteps(menu, c.cancel);
    menu.step = c.step;
    steps[static_cast<std::size_t>(c.step)]->code = c.cancel;
    EXPECT_EQ(menu.Update(), c.code) << c.cancel << " in step " << c.step;
    EXPECT_EQ(menu.step, c.stepAfter) << c.cancel << " in step " << c.step;
  }
}

TEST_F(CompositeWindowTest, TheItemMenuIgnoresAMemberWithoutItemsWhereTheSkillMenuGoesOn) {
  PartySelectWindow items;
  auto itemSteps = AddSteps(items, -2);
  // A code of 1 stands for a decision in the member list. The members are new and carry nothing,
  // so the item menu has nothing to show in its second step.
  itemSteps[0]->code = 1;
  EXPECT_EQ(items.Update(), 0);
  EXPECT_EQ(items.step, 0);
  EXPECT_EQ(party_.owner, nullptr) << "an ignored choice changes nothing";

  SkillSelectWindow skills;
  auto skillSteps = AddSteps(skills, -1);
  skillSteps[0]->code = 1;
  EXPECT_EQ(skills.Update(), 0);
  EXPECT_EQ(skills.step, 1);
  EXPECT_EQ(party_.owner, members_[0]);
  EXPECT_EQ(skillSteps[1]->cursor, 0) << "the second list gets a cursor";
  ASSERT_FALSE(skillSteps[1]->refreshes.empty());
  EXPECT_EQ(skillSteps[1]->refreshes.back(), Arg(members_[0]));
}

TEST_F(CompositeWindowTest, TheLastStepSelectsTheOwnersItemAndTheMenuComesBackToTheSecondStep) {
  // Two items make indexes 0 and 1 valid: the test first picks 1 and later tries 5.
  members_[1]->AddItem(new InventoryItem());
  members_[1]->AddItem(new InventoryItem());
  party_.currentMember = members_[1];
  PartySelectWindow menu;
  auto steps = AddSteps(menu, -2);
  steps[0]->code = 1;
  ASSERT_EQ(menu.Update(), 0);
  ASSERT_EQ(menu.step, 1);
  EXPECT_EQ(steps[1]->cursorShown, 1);
  steps[1]->cursor = 1;
  steps[1]->code = 1;
  EXPECT_EQ(menu.Update(), 1) << "the stack then calls the menu's OnClose";
  EXPECT_EQ(party_.selectedItem, members_[1]->GetItem(1));
  EXPECT_EQ(party_.selectedMember, members_[1]);
  EXPECT_EQ(party_.owner, members_[1]);
  // On top again after the choice: the second step is active once more.
  EXPECT_EQ(menu.Update(), 0);
  EXPECT_EQ(menu.step, 1);

  // An index outside the owner's items selects none.
  menu.step = 1;
  // The menu still answers 1 here, so that code alone does not mean an item was selected.
  steps[1]->cursor = 5;
  steps[1]->code = 1;
  EXPECT_EQ(menu.Update(), 1);
  EXPECT_EQ(party_.selectedItem, nullptr);
}

TEST_F(CompositeWindowTest, AMovedCursorRefreshesTheActiveStepAndThoseAfterIt) {
  SkillSelectWindow menu;
  // Three steps are needed to tell "the active one and all after it" from "the next one only".
  auto steps = AddSteps(menu, -1, 3);
  steps[0]->move = 1;
  EXPECT_EQ(menu.Update(), 0);
  EXPECT_EQ(steps[1]->cursorShown, 0) << "the second list's cursor is hidden in the first step";
  for (FakeStep* step : steps) EXPECT_EQ(step->refreshes, std::vector<std::intptr_t>{Arg(members_[0])});

  menu.step = 1;
  for (FakeStep* step : steps) step->refreshes.clear();
  EXPECT_EQ(menu.Update(), 0) << "no move, no refresh";
  EXPECT_EQ(steps[1]->cursorShown, 1);
  steps[1]->move = 1;
  EXPECT_EQ(menu.Update(), 0);
  EXPECT_TRUE(steps[0]->refreshes.empty());
  // The list was cleared before the idle Update, so a count of exactly one also shows that the
  // idle call refreshed nothing.
  EXPECT_EQ(steps[1]->refreshes.size(), 1u);
  EXPECT_EQ(steps[2]->refreshes.size(), 1u);

  // Refresh: the first with the context, the second with the owner only when there is one.
  for (FakeStep* step : steps) step->refreshes.clear();
  // The step was set by hand above and no choice was made, so there is no owner yet and the second
  // step gets no refresh. The 7 is just a recognisable context.
  menu.Refresh(7);
  EXPECT_EQ(steps[0]->refreshes, std::vector<std::intptr_t>{7});
  EXPECT_TRUE(steps[1]->refreshes.empty());
  party_.owner = members_[1];
  menu.Refresh(7);
  EXPECT_EQ(steps[1]->refreshes, std::vector<std::intptr_t>{Arg(members_[1])});
  EXPECT_TRUE(steps[2]->refreshes.empty());
}

TEST_F(CompositeWindowTest, TheBattleCommandSetupTurnsEveryChoiceIntoOne) {
  // Of the codes tried, -1, -2 and 0 pass through unchanged. All the others become 1, even the
  // negative -3 and the large 998.
  struct Case {
    int child, container;
  } cases[] = {{3, 1}, {1, 1}, {998, 1}, {-3, 1}, {-1, -1}, {-2, -2}, {0, 0}};
  BattleCommandWindow setup;
  EXPECT_EQ(setup.cancelCode, -2);
  auto first = std::make_unique<FakeStep>(-2);
  auto second = std::make_unique<FakeStep>(-2);
  FakeStep* list = first.get();
  FakeStep* detail = second.get();
  setup.first = std::move(first);
  setup.second = std::move(second);
  for (const Case& c : cases) {
    list->code = c.child;
    EXPECT_EQ(setup.Update(), c.container) << c.child;
  }
  // None of the codes above came with a cursor move, and a code alone does not refresh the detail.
  EXPECT_TRUE(detail->refreshes.empty());
  list->move = 1;
  // The fake list does not choose a member when its cursor moves, so the test sets the current one
  // itself. The detail is then refreshed with that member.
  party_.currentMember = members_[1];
  EXPECT_EQ(setup.Update(), 0);
  EXPECT_EQ(detail->refreshes, std::vector<std::intptr_t>{Arg(members_[1])});

  setup.Refresh(5);
  EXPECT_EQ(list->refreshes, std::vector<std::intptr_t>{5});
  EXPECT_EQ(detail->refreshes.back(), Arg(members_[1]));

  BattleCommandSelectWindow select;
  EXPECT_EQ(select.cancelCode, -2);
  select.Begin(4);
  EXPECT_EQ(select.beginValue, 4);
  select.commands = {"通常攻撃"};
  auto commands = std::make_unique<FakeStep>(-2);
  FakeStep* commandList = commands.get();
  select.second = std::move(commands);
  select.Refresh(5);
  // The second child receives the address of the window's own commands and not the 5. The first
  // and third children are not set, so Refresh has to cope with their absence.
  EXPECT_EQ(commandList->refreshes, std::vector<std::intptr_t>{Arg(&select.commands)});
}

// Framed windows told apart by their place: child k stands at x = 100 k.
class CompositeDrawTest : public windowtest::WindowFixture {
 protected:
  static std::unique_ptr<Window> Child(int k) {
    auto child = std::make_unique<windowtest::PanelWindow>();
    const int rect[4] = {100 * k, 0, 100 * k + 10, 10};
    child->SetFrameRect(rect);
    return child;
  }
  // Same placing as Child, but with the type that the step list and the setup's first window
  // require.
  static std::unique_ptr<CursorListWindow> StepChild(int k) {
    auto child = std::make_unique<FakeStep>(-2);
    const int rect[4] = {100 * k, 0, 100 * k + 10, 10};
    child->SetFrameRect(rect);
    return child;
  }
  struct Drawn {
    int child;
    float depth;
  };
  // The queue keeps records by depth, those of one depth newest first: reversed, the
  // records of one depth stand in the order they were drawn. Each child's frame is its
  // deepest record (the background lies one step in front).
  static void ExpectDrawn(const std::vector<Drawn>& expected, const char* what) {
    std::vector<DrawRecord> bands = Bands();
    std::reverse(bands.begin(), bands.end());
    std::map<int, float> frameDepth;
    for (const DrawRecord& band : bands) {
      // Adding 50 before dividing makes 100 k the middle of its band, so a frame edge drawn
      // slightly left or right of the rectangle still counts for child k. For example, x = 197
      // gives 247 / 100, rounded down to 2.
      const int k = static_cast<int>(std::floor((band.vertices[0].x + 50) / 100));
      auto [it, added] = frameDepth.emplace(k, band.vertices[0].z);
      // A larger z lies deeper, so the maximum over a child's records is the depth of its frame.
      if (!added) it->second = std::max(it->second, band.vertices[0].z);
    }
    std::map<int, std::size_t> drawnAt;
    for (std::size_t i = 0; i < bands.size(); ++i) {
      const int k = static_cast<int>(std::floor((bands[i].vertices[0].x + 50) / 100));
      // Exact comparison works because the stored depth is a copy of one of these same values.
      // emplace keeps the first index found, which is where the child's frame began to be drawn.
      if (bands[i].vertices[0].z == frameDepth[k]) drawnAt.emplace(k, i);
    }
    // Comparing the sizes first also catches a child that was drawn but not expected.
    ASSERT_EQ(frameDepth.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(frameDepth.count(expected[i].child), 1u) << what << ": child " << expected[i].child;
      EXPECT_NEAR(frameDepth[expected[i].child], expected[i].depth, 1e-6f) << what << ": child " << expected[i].child;
      // At one depth the queue keeps the drawing order.
      if (i > 0 && expected[i - 1].depth == expected[i].depth) {
        EXPECT_LT(drawnAt[expected[i - 1].child], drawnAt[expected[i].child])
            << what << ": child " << expected[i - 1].child << " before " << expected[i].child;
      }
    }
    // A test calls this several times, and records left in the queue would be counted for the next
    // container.
    Graphics::Instance()->ClearDrawQueue();
  }
};

TEST_F(CompositeDrawTest, ContainersDrawTheirChildrenInTheirOrderAndDepths) {
  const float d = 0.5f;
  {
    PartySelectWindow menu;
    for (int k = 1; k <= 3; ++k) menu.steps.push_back(StepChild(k));
    EXPECT_EQ(menu.Draw(d, nullptr), 0);
    // Each further step lies one factor of 0.999 nearer: 0.5, then 0.4995, then about 0.4990.
    ExpectDrawn({{1, d}, {2, d * 0.999f}, {3, d * 0.999f * 0.999f}}, "step windows");
  }
  {
    BattleCommandWindow setup;
    setup.first = StepChild(1);
    setup.second = Child(2);
    setup.Draw(d, nullptr);
    ExpectDrawn({{1, d}, {2, d * 0.999f}}, "battle command setup");
  }
  {
    // Its own frame is empty here: only the children, in place of its elements.
    BattleCommandSelectWindow select;
    select.first = Child(1);
    select.second = Child(2);
    select.third = Child(3);
    EXPECT_EQ(select.Draw(d, nullptr), 0);
    // The children begin two factors in, at about 0.4990. The second and third share about 0.4985,
    // so between those two only the drawing order is left to check.
    const float elements = d * 0.999f * 0.999f;
    ExpectDrawn({{1, elements}, {2, elements * 0.999f}, {3, elements * 0.999f}}, "battle command choice");
    select.third.reset();
    select.Draw(d, nullptr);
    ExpectDrawn({{1, elements}, {2, elements * 0.999f}}, "battle command choice without a third child");
  }
}

}  // namespace
