/*
 * Puts scripted actions into the manager's queues, calls Update by hand and checks what started,
 * ended or was deleted, and in which order. The actions write these events to one journal owned by
 * the fixture, which outlives the managers made inside a test. Time stands still unless a test
 * moves the shared frame clock, so timed starts are exact. Actions are created with new and handed
 * over: the manager deletes them when they finish, are removed, or go down with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Action.h"
#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "data/GameSystem.h"

namespace {

// Records starts, updates and deletion; finishes after `steps` updates (0: never).
struct Journal {
  std::vector<std::string> events;
};

// Deletion is recorded as well as the start, which lets a test check ownership without touching an
// action that may be gone.
class TestAction : public Action {
 public:
  TestAction(Journal* j, std::string id, int steps, int isBlocking = 1)
      : journal_(j), id_(std::move(id)), steps_(steps) {
    blocking = isBlocking;
  }
  ~TestAction() override { journal_->events.push_back("delete " + id_); }
  void Prepare() override {}
  void OnStart() override { journal_->events.push_back("start " + id_); }
  int Update() override {
    ++updates;
    // With 0 steps the first half is false, so the action runs until something removes it.
    return steps_ > 0 && updates >= steps_;
  }
  int updates = 0;

 private:
  // Not owned; it has to outlive the action, whose destructor still writes to it.
  Journal* journal_;
  std::string id_;
  int steps_;
};

// Returns whatever the test last put in result, so a condition can be switched while the manager
// holds it. The step count is ignored.
class ConditionAction : public TestAction {
 public:
  using TestAction::TestAction;
  int Update() override {
    ++updates;
    return result;
  }
  int result = 0;
};

class ActionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { FrameClock::Instance()->gameTime = 10000; }
  // The clock is shared by the whole process; destroying it keeps one test's time out of the next.
  void TearDown() override { FrameClock::DestroyInstance(); }
  void Advance(std::uint32_t ms) { FrameClock::Instance()->gameTime += ms; }
  bool Has(const std::string& e) const {
    for (const auto& x : journal.events) {
      if (x == e) return true;
    }
    return false;
  }
  Journal journal;
};

TEST_F(ActionManagerTest, BlockingActionHoldsNextStepWhileNonBlockingRunsOn) {
  ActionManager m;
  auto* wait = new TestAction(&journal, "wait", 3, 1);
  auto* side = new TestAction(&journal, "side", 0, 0);  // never finishes
  auto* later = new TestAction(&journal, "later", 1);
  m.PushOrdered(0, wait);
  m.PushOrdered(0, side);
  m.PushOrdered(1, later);
  m.Update();  // starts step 0
  EXPECT_TRUE(Has("start wait") && Has("start side"));
  // On starting, a step's actions are split up: the blocking one goes to main, where it holds
  // later steps, the other to parallel.
  EXPECT_EQ(m.main.size(), 1u);
  EXPECT_EQ(m.parallel.size(), 1u);
  m.Update();
  m.Update();
  EXPECT_FALSE(Has("start later"));  // the wait still runs
  m.Update();                        // the wait's third update ends it; step 1 starts at once
  EXPECT_TRUE(Has("delete wait"));
  EXPECT_TRUE(Has("start later"));
  EXPECT_EQ(side->updates, 3);  // started by the first update, run by the next three
}

TEST_F(ActionManagerTest, LowestKeyStartsAtOnceAndEqualKeysKeepTheirOrder) {
  ActionManager m;
  // The first key is 3: the manager goes straight to the lowest key present and does not count up
  // from 0.
  m.PushOrdered(3, new TestAction(&journal, "late", 1));
  // Many equal keys, because an unstable sort may happen to keep the order of a short list.
  for (int i = 0; i < 40; ++i) m.PushOrdered(3, new TestAction(&journal, "a" + std::to_string(i), 1));
  m.PushOrdered(5, new TestAction(&journal, "later", 1));
  m.Update();
  ASSERT_GE(journal.events.size(), 41u);
  EXPECT_EQ(journal.events[0], "start late");
  // Shifted by one, as "late" with the same key was pushed before them.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(journal.events[i + 1], "start a" + std::to_string(i));
  EXPECT_FALSE(Has("start later"));
}

TEST_F(ActionManagerTest, FinishedActionClearsTheInputFrame) {
  ActionManager m;
  GameSystem::Instance()->input.frame.buttons[0] = 1;
  GameSystem::Instance()->input.frame.moveX = 1;
  // Never finishes, so the first update has to leave the input alone. The second one ends "quick",
  // and the button and movement are wiped together.
  m.main.push_back(new TestAction(&journal, "running", 0));
  m.Update();
  EXPECT_EQ(GameSystem::Instance()->input.frame.buttons[0], 1);  // nothing finished yet
  m.main.push_back(new TestAction(&journal, "quick", 1));
  m.Update();
  EXPECT_EQ(GameSystem::Instance()->input.frame.buttons[0], 0);
  EXPECT_EQ(GameSystem::Instance()->input.frame.moveX, 0);
}

TEST_F(ActionManagerTest, FalseConditionHoldsStepsButQueuesKeepRunning) {
  ActionManager m;
  auto* cond = new ConditionAction(&journal, "cond", 0);
  m.conditions.push_back(cond);
  auto* side = new TestAction(&journal, "side", 0, 0);
  m.parallel.push_back(side);
  m.PushOrdered(0, new TestAction(&journal, "step", 1));
  auto* timed = new TestAction(&journal, "timed", 0);
  // Due 10 ms from now: the first update leaves it waiting, and the 20 ms step carries the clock
  // past it.
  timed->startTime = FrameClock::Instance()->gameTime + 10;
  m.timed.push_back(timed);
  m.Update();
  Advance(20);
  m.Update();
  EXPECT_FALSE(Has("start step"));
  EXPECT_TRUE(Has("start timed"));  // timed queues start regardless
  EXPECT_EQ(side->updates, 2);
  EXPECT_EQ(cond->updates, 2);
  cond->result = 1;
  m.RemoveParallel(side);  // keep the main queue the only thing in the way
  // Once started, the timed action sits in main. Clearing a list of plain pointers deletes
  // nothing, so it is taken out here and then deleted by hand; in the other order the list would
  // hold a dead pointer.
  m.main.clear();
  delete timed;
  m.Update();
  EXPECT_TRUE(Has("start step"));
  EXPECT_EQ(m.conditions.size(), 1u);  // conditions stay until removed
}

TEST_F(ActionManagerTest, FinishedAndUpdateReportsLookAtDifferentQueues) {
  struct Case {
    const char* queue;
    int update;
    int finished;
  };
  const Case cases[] = {
      {"timed", 1, 0}, {"ordered2", 0, 1}, {"parallel", 1, 0}, {"timed2", 0, 0}, {"idle", 0, 1},
  };
  for (const Case& c : cases) {
    ActionManager m;
    auto* a = new TestAction(&journal, c.queue, 0, 0);
    // 100 seconds ahead of a clock that stands still here.
    a->startTime = FrameClock::Instance()->gameTime + 100000;  // timed ones never start here
    std::string q = c.queue;
    if (q == "timed") m.timed.push_back(a);
    if (q == "timed2") m.timed2.push_back(a);
    if (q == "parallel") m.parallel.push_back(a);
    if (q == "idle") m.idle.push_back(a);
    if (q == "ordered2") {
      // Held back by a false condition so it stays in its queue; neither report looks at it.
      auto* cond = new ConditionAction(&journal, "cond", 0);
      m.conditions.push_back(cond);
      m.ordered2.push_back(a);
      EXPECT_EQ(m.Update(), 1) << c.queue;
      // The condition goes before IsFinished is asked, so it cannot affect the answer. No update
      // runs in between, so the held step has not started and is still in its queue.
      m.RemovePersistent(cond);
      EXPECT_EQ(m.IsFinished(), 1) << c.queue;
      EXPECT_EQ(m.ordered2.size(), 1u);
      continue;
    }
    // Timed and parallel actions show in both reports, timed2 only in IsFinished, and idle ones in
    // neither.
    EXPECT_EQ(m.Update(), c.update) << c.queue;
    EXPECT_EQ(m.IsFinished(), c.finished) << c.queue;
  }
}

TEST_F(ActionManagerTest, RemoveParallelByActionAndByKeepCount) {
  ActionManager m;
  auto* keep = new TestAction(&journal, "keep", 0, 0);
  // Spares the action from the removal without a target below, which deletes the parallel actions
  // that lack a keep count.
  keep->keepCount = 1;
  auto* drop = new TestAction(&journal, "drop", 0, 0);
  auto* target = new TestAction(&journal, "target", 0, 0);
  m.parallel = {keep, drop, target};
  // Naming an action deletes just that one; "drop" stays until the call with null.
  m.RemoveParallel(target);
  EXPECT_TRUE(Has("delete target"));
  m.RemoveParallel(nullptr);
  EXPECT_TRUE(Has("delete drop"));
  ASSERT_EQ(m.parallel.size(), 1u);
  EXPECT_EQ(m.parallel.front(), keep);
}

TEST_F(ActionManagerTest, SharedTextRendererOutlivesOneManagerAndIdleActionsGoWithTheirManager) {
  // Made with new so that the test decides when the last manager goes, and the shared renderer
  // with it.
  auto* first = new ActionManager();
  TextRenderer* shared = ActionManager::SharedTextRenderer();
  ASSERT_NE(shared, nullptr);
  {
    ActionManager second;
    EXPECT_EQ(ActionManager::SharedTextRenderer(), shared);
    second.idle.push_back(new TestAction(&journal, "script", 0));
    second.Clear();
    EXPECT_EQ(ActionManager::SharedTextRenderer(), shared);  // the first still draws through it
  }
  // Checked after the second manager has gone: its idle action went with it, though it never ran.
  EXPECT_TRUE(Has("delete script"));
  EXPECT_EQ(ActionManager::SharedTextRenderer(), shared);
  delete first;
  EXPECT_EQ(ActionManager::SharedTextRenderer(), nullptr);
}

TEST(FrameClockTest, ElapsedSecondsNeverBelowOneMillisecond) {
  FrameClock* c = FrameClock::Instance();
  c->gameTime = 5000;
  std::uint32_t stamp = 4000;
  EXPECT_FLOAT_EQ(c->ElapsedSeconds(&stamp), 1.0f);
  // The call also moves the stamp to the current time, so the next one measures from here.
  EXPECT_EQ(stamp, 5000u);
  EXPECT_FLOAT_EQ(c->ElapsedSeconds(&stamp), 0.001f);  // twice in one millisecond
  stamp = 6000;                                        // a stamp later than the game time
  // 5000 - 6000 in unsigned arithmetic would wrap to more than four million seconds; the result is
  // the minimum instead.
  EXPECT_FLOAT_EQ(c->ElapsedSeconds(&stamp), 0.001f);
  // This test has no fixture to tear the clock down, so it does so itself.
  FrameClock::DestroyInstance();
}

}  // namespace
