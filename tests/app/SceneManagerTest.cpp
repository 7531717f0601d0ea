/*
 * Drives the scene manager on a clock that moves only when a test advances it, with fake scenes
 * that write their calls into one shared log. A scene posts a request in its own request object,
 * and the manager applies it to the stack, calling Enter, Leave, Pause and Resume in a fixed
 * order. The timing tests count the steps run and drawn as the clock advances, and the drawing
 * tests record the depths handed down to scenes and layers. Clock, door and game system are
 * global, so each test that touches them has to put them back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/FrameClock.h"
#include "app/Scene.h"
#include "app/SceneManager.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/ScreenEffects.h"
#include "platform/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

// One log for all fake scenes, so that the order of calls between different scenes shows; a log in
// each scene would lose it.
std::vector<std::string> g_log;

// Logs every call; Update returns `ready` once, after filling the request with `post`.
class FakeScene : public Scene {
 public:
  int Update(const InputFrame*) override {
    ++updates;
    int r = ready;
    // Cleared as it is read, so that one posted request is signalled for one step and not again on
    // the next.
    ready = 0;
    return r;
  }
  void OnEntered() override {}
  void Enter(std::string prev, std::intptr_t param) override {
    g_log.push_back(Name() + ".Enter(" + prev + "," + std::to_string(param) + ")");
  }
  void Leave(std::string name) override { g_log.push_back(Name() + ".Leave(" + name + ")"); }
  int Draw(float depth, const float*) override {
    draws.push_back(depth);
    return 1;
  }
  void Pause(std::string name, std::intptr_t param) override {
    g_log.push_back(Name() + ".Pause(" + name + "," + std::to_string(param) + ")");
  }
  void Resume(std::string name, std::intptr_t param) override {
    g_log.push_back(Name() + ".Resume(" + name + "," + std::to_string(param) + ")");
  }
  int ready = 0;
  int updates = 0;
  std::vector<float> draws;
};

// Gives each test a manager with four registered scenes and an empty stack. The manager owns the
// scenes; the map holds plain pointers for looking into them, which are dead once TearDown has
// deleted the manager.
class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is fixed before the manager is built, so that a time read from then on moves only
    // by AdvanceFixedClock.
    platform::SetFixedClock(true, 100000);
    g_log.clear();
    manager = new SceneManager();
    for (const char* n : {"A", "B", "C", "D"}) {
      auto* s = new FakeScene();
      scenes[n] = s;
      manager->Register(n, s);
    }
  }
  void TearDown() override {
    delete manager;
    // The frame clock and the door outlive the manager; left alone, they would carry their time
    // and state into the next test.
    FrameClock::DestroyInstance();
    ScreenDoor::Reset();
    platform::SetFixedClock(false);
  }
  // Builds the stack bottom first without logging.
  void Stack(std::vector<std::string> names) {
    // Called directly, ChangeScene puts the scene on top of the current one and calls only its
    // Enter. A change posted as a request is different: it leaves every scene on the stack first.
    for (const auto& n : names) manager->ChangeScene(n, 0);
    g_log.clear();
  }
  // The front of the stack is its top. The stack must not be empty here, since front() of an empty
  // container is undefined.
  FakeScene* Top() { return scenes[manager->Stack().front()]; }
  std::vector<std::string> StackNames() { return {manager->Stack().begin(), manager->Stack().end()}; }

  SceneManager* manager = nullptr;
  std::map<std::string, FakeScene*> scenes;
};

using Log = std::vector<std::string>;

// The manager's trace of a fake scene log: the same calls without their parameters.
Log WithoutParams(const Log& log) {
  Log out;
  for (std::string line : log) {
    const std::size_t comma = line.rfind(',');
    // Erases from the last comma up to, but not including, the closing bracket: "B.Pause(C,7)" has
    // its comma at 9 and 12 characters, so 2 are erased and "B.Pause(C)" remains. Leave lines have
    // no comma and stay whole.
    if (comma != std::string::npos) line.erase(comma, line.size() - 1 - comma);
    out.push_back(line);
  }
  return out;
}

TEST_F(SceneManagerTest, EveryRequestKindCallsTheScenesInOrder) {
  struct Case {
    const char* what;
    std::function<void(SceneRequest&, Scene*)> post;
    Log log;
    std::vector<std::string> stack;  // top first
  };
  // Each case starts from B on top of A. In a push, Pause is given the name of the scene to come
  // and Enter the name of the one before; the parameter reaches both.
  const std::vector<Case> cases = {
      {"push",
       [](SceneRequest& r, Scene*) { r.SetPush("C", 0, 7); },
       {"B.Pause(C,7)", "C.Enter(B,7)"},
       {"C", "B", "A"}},
      {"push unregistered", [](SceneRequest& r, Scene*) { r.SetPush("NONE", 0, 7); }, {"B.Pause(NONE,7)"}, {"B", "A"}},
      {"change",
       [](SceneRequest& r, Scene*) { r.SetChange("C", 0, 3); },
       {"B.Leave()", "A.Leave()", "C.Enter(B,3)"},
       {"C"}},
      {"change and push",
       [](SceneRequest& r, Scene* s) {
         r.SetChangeAndPush("C", 0, 3);
         s->secondRequest.SetPush("D", 0, 9);
         // The push half travels through this link. The case after it leaves the link null: C is
         // still entered and paused, but nothing goes on top of it.
         r.next = &s->secondRequest;
       },
       {"B.Leave()", "A.Leave()", "C.Enter(B,3)", "C.Pause(B,0)", "D.Enter(B,9)"},
       {"D", "C"}},
      {"change and push without a next",
       [](SceneRequest& r, Scene*) { r.SetChangeAndPush("C", 0, 3); },
       {"B.Leave()", "A.Leave()", "C.Enter(B,3)", "C.Pause(B,0)"},
       {"C"}},
      {"pop", [](SceneRequest& r, Scene*) { r.SetPop("X", 0); }, {"B.Leave(X)", "A.Resume(X,0)"}, {"A"}},
      {"untouched request pops", [](SceneRequest&, Scene*) {}, {"B.Leave()", "A.Resume(,0)"}, {"A"}},
      {"pop all", [](SceneRequest& r, Scene*) { r.SetPopAll("X", 0); }, {"B.Leave(X)", "A.Leave(X)"}, {}},
      {"re-enter", [](SceneRequest& r, Scene*) { r.SetReenter(0, 5); }, {"B.Enter(B,5)"}, {"B", "A"}},
      {"pop to below", [](SceneRequest& r, Scene*) { r.SetPopTo("A", 0); }, {"B.Leave(B)", "A.Resume(A,0)"}, {"A"}},
      // The stack would empty and end the game: refused, stack kept.
      {"pop to a name not on the stack", [](SceneRequest& r, Scene*) { r.SetPopTo("D", 0); }, {}, {"B", "A"}},
      {"pop to itself only", [](SceneRequest& r, Scene*) { r.SetPopTo("B", 0); }, {}, {"B", "A"}},
      {"kind 4 does nothing", [](SceneRequest& r, Scene*) { r.kind = 4; }, {}, {"B", "A"}},
  };
  manager->EnableTrace(true);
  for (const Case& c : cases) {
    manager->ClearStack();
    Stack({"A", "B"});
    // Tracing is on while the stack is rebuilt, so the Enter lines of A and B are in the trace;
    // Stack empties only the fakes' log.
    manager->ClearTrace();
    Scene* top = Top();
    top->request.Reset();
    // Reset keeps the link, and B is the top scene in every case, so a link set by one case could
    // otherwise reach the next.
    top->request.next = nullptr;
    c.post(top->request, top);
    // Applies the request without going through Update, so neither the clock nor the scene's ready
    // value plays a part.
    manager->ProcessRequest();
    EXPECT_EQ(g_log, c.log) << c.what;
    EXPECT_EQ(manager->Trace(), WithoutParams(c.log)) << c.what;
    EXPECT_EQ(StackNames(), c.stack) << c.what;
    // Read through the pointer taken before the call, because B may have left the stack by now.
    // Its request has to be blank even then, or a later visit would start with the old one.
    EXPECT_EQ(top->request.kind, SceneRequest::kPop) << c.what;  // reset after applying
    EXPECT_TRUE(top->request.target.empty()) << c.what;
  }
}

TEST_F(SceneManagerTest, TraceIsKeptOnlyWhileEnabledAndRestartEmptiesIt) {
  manager->ChangeScene("A", 0);
  EXPECT_TRUE(manager->Trace().empty());  // off by default
  manager->EnableTrace(true);
  manager->ChangeScene("B", 0);
  EXPECT_EQ(manager->Trace(), Log{"B.Enter(A)"});
  manager->Restart();
  EXPECT_TRUE(manager->Trace().empty());
  manager->ChangeScene("C", 0);
  // The empty previous name shows that the restart emptied the stack as well.
  EXPECT_EQ(manager->Trace(), Log{"C.Enter()"});  // a restart keeps the switch on
  manager->ClearTrace();
  EXPECT_TRUE(manager->Trace().empty());
  manager->EnableTrace(false);
  manager->ChangeScene("D", 0);
  Top()->request.SetPop("", 0);
  manager->ProcessRequest();
  EXPECT_TRUE(manager->Trace().empty());
  // Four Enter calls for A, B, C and D, then D.Leave and C.Resume from the pop; the restart itself
  // called no scene.
  EXPECT_EQ(g_log.size(), 6u);  // the scenes themselves were called every time
}

TEST_F(SceneManagerTest, PopAllEndsTheProgramOnTheNextUpdate) {
  Stack({"A", "B"});
  Top()->request.SetPopAll("", 0);
  // A nonzero result from the scene's Update is what makes the manager apply the posted request.
  Top()->ready = 1;
  platform::AdvanceFixedClock(25);
  // The step that empties the stack still returns 0; the end is reported by the next Update, which
  // finds no scene.
  EXPECT_EQ(manager->Update(), 0);
  EXPECT_TRUE(manager->Stack().empty());
  platform::AdvanceFixedClock(25);
  EXPECT_EQ(manager->Update(), 1);
}

TEST_F(SceneManagerTest, StallsAreCaughtUpUnderOneSecondAndDroppedBeyond) {
  Stack({"A"});
  platform::AdvanceFixedClock(25);
  manager->Update();
  std::uint64_t drawn = manager->StepsDrawn();
  // 800 ms late: the steps run back to back without drawing until caught up.
  platform::AdvanceFixedClock(800);
  int calls = 0;
  while (manager->Update() == 0 && manager->LastUpdateStepped()) ++calls;
  EXPECT_GE(calls, 31);
  EXPECT_LE(calls, 33);
  EXPECT_EQ(manager->StepsDrawn() - drawn, 1u);  // only the step that is on time again
  // 3 s: one late step, then the loop resynchronises instead of fast-forwarding.
  const std::uint64_t run = manager->StepsRun();
  platform::AdvanceFixedClock(3000);
  manager->Update();
  EXPECT_EQ(manager->StepsRun() - run, 1u);
  // The next step is due now and not 25 ms after the old due time, which would leave almost 3 s of
  // steps to run.
  EXPECT_EQ(manager->NextStepTime(), platform::TimeGetTime());
  drawn = manager->StepsDrawn();
  manager->Update();  // on time again: one drawn step, then early
  EXPECT_TRUE(manager->LastUpdateStepped());
  EXPECT_EQ(manager->StepsDrawn() - drawn, 1u);
  manager->Update();
  EXPECT_FALSE(manager->LastUpdateStepped());
}

// The manager owns what it is given: a second scene under a taken name is deleted (the leak
// sanitizer of the sanitizer build sees it otherwise), and the first one stays.
TEST_F(SceneManagerTest, ASecondSceneUnderATakenNameIsDroppedAndTheFirstStays) {
  testsupport::ScopedQuietDiagnostics quiet;
  manager->Register("A", new FakeScene());
  // Dropping a newcomer without comparing pointers would delete the scene that the manager still
  // holds.
  manager->Register("A", scenes["A"]);  // the same scene again deletes nothing
  EXPECT_EQ(manager->Find("A"), scenes["A"]);
}

TEST(SceneManagerClockTest, StepsGoOnAcrossTheTimerWrap) {
  // 40 steps of 25 ms cover 1000 ms, so the timer passes zero on the eleventh: ten steps reach 250
  // ms, eleven 275. A plain "now >= due" on unsigned values would go wrong there.
  platform::SetFixedClock(true, 0xFFFFFF00u);  // 256 ms before the millisecond timer wraps
  {
    SceneManager manager;
    FakeScene* scene = new FakeScene();
    manager.Register("A", scene);
    manager.ChangeScene("A", 0);
    // Any frame clock made so far is dropped, so that the first step starts it at 0 and the other
    // 39 add 25 ms each.
    FrameClock::DestroyInstance();
    for (int i = 0; i < 40; ++i) {
      platform::AdvanceFixedClock(25);
      manager.Update();
      EXPECT_TRUE(manager.LastUpdateStepped()) << i;
    }
    EXPECT_EQ(scene->updates, 40);
    EXPECT_EQ(manager.StepsDrawn(), 40u);
    // The clock starts at its first use (the first step); it never jumps at the wrap.
    EXPECT_EQ(FrameClock::Instance()->gameTime, 39u * 25u);
  }
  FrameClock::DestroyInstance();
  platform::SetFixedClock(false);
}

TEST_F(SceneManagerTest, EarlyCallsSleepAndRunNoStep) {
  Stack({"A"});
  platform::AdvanceFixedClock(25);
  manager->Update();
  EXPECT_TRUE(manager->LastUpdateStepped());
  manager->Update();  // the next step is due 1 ms later
  EXPECT_FALSE(manager->LastUpdateStepped());
  EXPECT_EQ(Top()->updates, 1);
}

TEST_F(SceneManagerTest, ClosingDoorHoldsTheSceneStill) {
  Stack({"A"});
  ScreenDoor::state = 1;  // closing from open
  int steps = 0;
  // The limit of 100 keeps a door that never finishes from hanging the test.
  while (ScreenDoor::state != 0 && steps < 100) {
    platform::AdvanceFixedClock(25);
    manager->Update();
    ++steps;
  }
  // The step that brings the door to state 0 does not update the scene either; the scene moves
  // again from the following step.
  EXPECT_EQ(Top()->updates, 0);
  EXPECT_GE(steps, 10);
  platform::AdvanceFixedClock(25);
  manager->Update();
  EXPECT_EQ(Top()->updates, 1);
}

TEST_F(SceneManagerTest, SeeThroughScenesAreDrawnBelowAtScaledDepth) {
  Stack({"A", "B", "C"});
  scenes["C"]->seeThrough = 1;
  manager->Draw();
  EXPECT_TRUE(scenes["A"]->draws.empty());  // B is opaque
  ASSERT_EQ(scenes["B"]->draws.size(), 1u);
  ASSERT_EQ(scenes["C"]->draws.size(), 1u);
  // The lowest scene drawn gets the full depth, and the one above it 0.9 of that.
  EXPECT_FLOAT_EQ(scenes["B"]->draws[0], 1.0f);
  EXPECT_FLOAT_EQ(scenes["C"]->draws[0], 0.9f);
}

// Records the depths the layers are drawn at.
class FakeLayered : public LayeredScene {
 public:
  int Update(const InputFrame*) override { return 0; }
  void OnEntered() override {}
  void Enter(std::string, std::intptr_t) override {}
  void Leave(std::string) override {}
  void Pause(std::string, std::intptr_t) override {}
  void Resume(std::string, std::intptr_t) override {}
  void SetUp() override {}
  void DrawBackground(float d, const float*) override { depths.push_back(d); }
  void DrawField(float d, const float*) override { depths.push_back(d); }
  void DrawParty(float d, const float*) override { depths.push_back(d); }
  void DrawWindows(float d, const float*) override { depths.push_back(d); }
  std::vector<float> depths;
};

TEST(LayeredSceneTest, LayersAreDrawnAtFixedFractionsOfTheDepth) {
  for (float depth : {1.0f, 0.9f}) {
    FakeLayered s;
    // Draw calls the four layer methods from background to windows. At depth 0.9 they get 0.81,
    // 0.72, 0.63 and 0.225.
    EXPECT_EQ(s.Draw(depth, nullptr), 1);
    ASSERT_EQ(s.depths.size(), 4u);
    const float f[4] = {0.9f, 0.8f, 0.7f, 0.25f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s.depths[i], depth * f[i]);
  }
}

// A party member that notes when its battle figure is drawn.
class CountedMember : public Character {
 public:
  explicit CountedMember(std::vector<int>* order, int id) : order_(order), id_(id) {}
  int DrawStatusIcons() override {
    order_->push_back(id_);
    return 1;
  }

 private:
  // Borrowed from the test, so the vector must outlive the drawing of the members.
  std::vector<int>* order_;
  int id_;
};

// The base's own party layer, with the other layers left empty.
class PartyLayered : public FakeLayered {
 public:
  // The qualified call goes past FakeLayered's recorder to the base's own drawing.
  void DrawParty(float d, const float* o) override { LayeredScene::DrawParty(d, o); }
};

TEST(LayeredSceneTest, PartyIsPlacedAtItsBattlePositionsAndDrawnInPartyOrder) {
  GameSystem::DestroyInstance();
  GameSystem* gs = GameSystem::Instance();
  gs->party = new PartyManager();
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) {
    auto* c = new CountedMember(&order, i);
    // Values unlike the expected ones in every field, so that a field the reset misses shows up.
    c->position = FigurePoint{10, 20, 1, 7};
    c->home = FigurePoint{30, 40, 2, 9};
    c->markBits = 3;
    c->mirrored = 1;
    gs->party->party.push_back(c);
  }
  PartyLayered scene;
  scene.ResetPartyPositions();
  for (int i = 0; i < 4; ++i) {
    const Character* c = gs->party->party[i];
    SCOPED_TRACE(i);
    for (const FigurePoint* p : {&c->position, &c->home}) {
      EXPECT_FLOAT_EQ(p->x, 536);
      EXPECT_FLOAT_EQ(p->y, 128 + 60 * i);  // the fourth member at 308
      EXPECT_FLOAT_EQ(p->facing, 4.0f);
      EXPECT_FLOAT_EQ(p->time, 0);
    }
    EXPECT_EQ(c->markBits, 0);
    EXPECT_EQ(c->mirrored, 0);
  }
  scene.Draw(1.0f, nullptr);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  GameSystem::DestroyInstance();
}

TEST(SceneRequestTest, SettersOverwriteOnlyTheirFieldsAndResetKeepsTheLink) {
  SceneRequest r, second;
  // A fresh request is already a pop, which is why a scene that signals without filling its
  // request gets popped.
  EXPECT_EQ(r.kind, SceneRequest::kPop);
  // The third argument becomes param, and the pop below has no such argument, so the 5 stays.
  r.SetPush("T", 4, 5);
  r.next = &second;
  r.SetPop("U", 6);
  EXPECT_EQ(r.param, 5);  // pop leaves the parameter
  EXPECT_EQ(r.extra, 6);
  r.Reset();
  EXPECT_EQ(r.kind, SceneRequest::kPop);
  EXPECT_EQ(r.param, 0);
  EXPECT_EQ(r.next, &second);
}

}  // namespace
