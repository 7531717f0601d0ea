// The event-script scene over a fake previous scene, run through the scene manager's requests
// by hand: how the parameter is split, when the scene ends (the request flag, the queues that
// hold it, the last scene of the stack) and what leaving takes with it.
#include <gtest/gtest.h>

#include <string>

#include "app/SceneManager.h"
#include "app/actions/ControlActions.h"
#include "app/actions/SpriteActions.h"
#include "data/GameSystem.h"
#include "field/FieldScene.h"
#include "media/ScreenEffects.h"
#include "script/EventScriptScene.h"
#include "tests/script/ScriptTestSupport.h"

namespace {

using scripttest::FakeScene;

class EventScriptSceneTest : public scripttest::ScriptFixture {
 protected:
  static void SetUpTestSuite() {
    SceneManager* sm = SceneManager::Instance();
    for (const char* name : {"PREVIOUS", "TOWN"})
      if (!sm->Find(name)) sm->Register(name, new FakeScene());
    for (const char* name : {"EVENTSCRIPT", "ENDING"})
      if (!sm->Find(name)) sm->Register(name, new EventScriptScene());
  }
  void SetUp() override {
    ScriptFixture::SetUp();
    SceneManager* sm = SceneManager::Instance();
    sm->ClearStack();
    sm->ChangeScene("PREVIOUS", 0);
  }
  void TearDown() override {
    SceneManager* sm = SceneManager::Instance();
    // The scenes' managers go before the fixture's script host.
    for (const std::string& name : sm->Stack()) sm->Find(name)->Leave(std::string());
    sm->ClearStack();
    ScriptFixture::TearDown();
  }

  EventScriptScene* Scene(const char* name = "EVENTSCRIPT") {
    return static_cast<EventScriptScene*>(SceneManager::Instance()->Find(name));
  }
  // The previous scene pushes the event scene with the parameter.
  void Push(const std::string& parameter, const char* name = "EVENTSCRIPT") {
    parameter_ = parameter;
    SceneManager* sm = SceneManager::Instance();
    sm->Find(sm->Stack().front())->request.SetPush(name, 0, reinterpret_cast<std::intptr_t>(&parameter_));
    sm->ProcessRequest();
  }
  // One 25 ms step of the top scene, its request applied when it reports one.
  void StepScene(int count = 1) {
    SceneManager* sm = SceneManager::Instance();
    for (int i = 0; i < count && !sm->Stack().empty(); ++i) {
      FrameClock::Instance()->gameTime += 25;
      if (sm->Find(sm->Stack().front())->Update(nullptr)) sm->ProcessRequest();
    }
  }
  // Steps until the event scene is gone from the top; the steps it took (limit + 1: never).
  int StepsUntilLeft(int limit = 40) {
    for (int i = 1; i <= limit; ++i) {
      StepScene();
      const auto& stack = SceneManager::Instance()->Stack();
      if (stack.empty() || (stack.front() != "EVENTSCRIPT" && stack.front() != "ENDING")) return i;
    }
    return limit + 1;
  }
  static std::string StackText() {
    std::string s;
    for (const auto& n : SceneManager::Instance()->Stack()) s += (s.empty() ? "" : " ") + n;
    return s;
  }
  std::string parameter_;
};

TEST(EventParameterTest, SplitsAtTheFirstSemicolon) {
  const struct {
    const char* parameter;
    const char* file;
    const char* function;
  } cases[] = {
      {"door.lua;main", "door.lua", "main"},
      {"door.lua", "door.lua", "main"},
      {"065.lua;a;b", "065.lua", "a;b"},
      {";main", "", "main"},
      {"door.lua;", "door.lua", ""},
      {"", "", "main"},
      {"イベント.lua;始まり", "イベント.lua", "始まり"},
  };
  for (const auto& c : cases) {
    const EventParameter p = SplitEventParameter(c.parameter);
    EXPECT_EQ(p.file, c.file) << c.parameter;
    EXPECT_EQ(p.function, c.function) << c.parameter;
  }
}

TEST_F(EventScriptSceneTest, TheParameterNamesTheFileAndFunctionThatRun) {
  WriteScript("e.lua",
              "function main() Party.Event(\"main\") end\n"
              "function second() Party.Event(\"second\") end\n");
  const struct {
    const char* parameter;
    const char* ran;  // the event flag the run left, empty: none
  } cases[] = {
      {"e.lua;second", "second"}, {"e.lua", "main"}, {"e.lua;main", "main"}, {";main", ""}, {"none.lua;main", ""},
      {"e.lua;absent", ""},       {"e.lua;", ""},    {"../e.lua;main", ""},  {"", ""},
  };
  testsupport::ScopedQuietDiagnostics quiet;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameter);
    party_.eventFlags.clear();
    Push(c.parameter);
    ASSERT_EQ(StackText(), "EVENTSCRIPT PREVIOUS");
    EXPECT_EQ(Scene()->paramText, c.parameter);
    // Nothing else is queued: the scene ends on its first frame, whatever ran.
    EXPECT_EQ(StepsUntilLeft(), 1);
    EXPECT_EQ(StackText(), "PREVIOUS");
    const std::string ran = c.ran;
    EXPECT_EQ(party_.eventFlags.size(), ran.empty() ? 0u : 1u);
    if (!ran.empty()) {
      EXPECT_TRUE(party_.HasEventFlag(ran));
    }
    EXPECT_EQ(Scene()->actions, nullptr) << "left with its manager";
  }
}

TEST_F(EventScriptSceneTest, ARequestEndsTheSceneAndDeletesTheRestOfTheScript) {
  WriteScript("e.lua",
              "function main()\n"
              "  System.Change(\"TOWN\")\n"
              "  Party.Event(\"same\")\n"
              "  Script.Wait(1000)\n"
              "  Script.Run()\n"
              "  Party.Event(\"later\")\n"
              "end\n");
  Push("e.lua;main");
  StepScene();  // the script runs up to its Script.Run, the flag set
  EXPECT_EQ(Scene()->words[0], 1);
  EXPECT_TRUE(party_.HasEventFlag("same"));
  EXPECT_EQ(Host()->LiveCoroutines(), 1u);
  StepScene();  // the next update ends it with the script's request
  EXPECT_EQ(StackText(), "TOWN");
  EXPECT_EQ(Scene()->words[0], 0);
  EXPECT_EQ(Scene()->actions, nullptr);
  EXPECT_EQ(Host()->LiveCoroutines(), 0u) << "the coroutine went with the idle queue";
  StepScene(60);
  EXPECT_FALSE(party_.HasEventFlag("later"));
}

TEST_F(EventScriptSceneTest, PushedScenesReturnToTheScriptWithTheFlagCleared) {
  WriteScript("e.lua",
              "function main()\n"
              "  System.Push(\"TOWN\")\n"
              "  Script.Wait(0)\n"
              "  Script.Run()\n"
              "  Party.Event(\"back\")\n"
              "end\n");
  Push("e.lua");
  StepScene(2);
  EXPECT_EQ(StackText(), "TOWN EVENTSCRIPT PREVIOUS");
  // A flag standing when the scene is paused or resumed belongs to no request of its own.
  for (bool pause : {true, false}) {
    Scene()->words[0] = 1;
    if (pause)
      Scene()->Pause("TOWN", 0);
    else
      Scene()->Resume("TOWN", 0);
    EXPECT_EQ(Scene()->words[0], 0) << (pause ? "Pause" : "Resume");
  }
  Scene()->words[0] = 1;
  FakeScene* town = static_cast<FakeScene*>(SceneManager::Instance()->Find("TOWN"));
  town->request.SetPop(std::string(), 0);
  SceneManager::Instance()->ProcessRequest();
  EXPECT_EQ(Scene()->words[0], 0);
  EXPECT_EQ(StepsUntilLeft(), 1) << "the wait, the rest of the script and the end in one step";
  EXPECT_TRUE(party_.HasEventFlag("back"));
  EXPECT_EQ(StackText(), "PREVIOUS");
}

// Entered over the snapshot of the scene left, the script's first step runs as the snapshot
// starts to fade (the picture over it is tested in tests/play/ActionsPlayTest.cpp).
TEST_F(EventScriptSceneTest, TheScriptStartsUnderTheFadeOfTheSceneLeft) {
  WriteScript("e.lua",
              "function main()\n"
              "  Party.Event(\"first\")\n"
              "  Script.Run()\n"
              "  Party.Event(\"after\")\n"
              "end\n");
  GameSystem* gs = GameSystem::Instance();
  gs->flags[sceneflag::kCrossFadeOnReturn] = 1;
  Push("e.lua");
  EXPECT_EQ(gs->flags[sceneflag::kCrossFadeOnReturn], 0);
  EXPECT_TRUE(party_.HasEventFlag("first")) << "the first step before the first frame is drawn";
  ActionManager* m = Scene()->actions.get();
  ASSERT_EQ(m->main.size(), 1u);
  EXPECT_NE(dynamic_cast<TextureFadeOutAction*>(m->main.front()), nullptr) << "the fade runs from the first frame";

  StepScene(70);
  EXPECT_FALSE(party_.HasEventFlag("after")) << "the fade holds the script's next step";
  EXPECT_LT(StepsUntilLeft(20), 20) << "two seconds after the start";
  EXPECT_TRUE(party_.HasEventFlag("after"));
}

TEST_F(EventScriptSceneTest, DoneWhenOnlyParallelWorkIsLeft) {
  WriteScript("e.lua", "function main() end\n");
  // A never-ending wait in each queue: displays in the parallel queue do not hold the scene.
  const struct {
    const char* queue;
    bool holds;
  } cases[] = {{"parallel", false}, {"main", true}, {"timed2", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    Push("e.lua");
    ActionManager* m = Scene()->actions.get();
    auto* wait = new WaitAction();
    wait->params[0] = 0xFFFFFFFF;  // never ends
    wait->startTime = GameTime() + 1000000;
    const std::string q = c.queue;
    (q == "parallel" ? m->parallel : q == "main" ? m->main : m->timed2).push_back(wait);
    ScreenDoor::Close();
    if (c.holds) {
      EXPECT_EQ(StepsUntilLeft(20), 21);
      EXPECT_FALSE(ScreenDoor::IsOpen());
      SceneManager* sm = SceneManager::Instance();
      sm->Find("EVENTSCRIPT")->Leave(std::string());
      sm->ClearStack();
      sm->ChangeScene("PREVIOUS", 0);
    } else {
      EXPECT_EQ(StepsUntilLeft(20), 1);
      EXPECT_TRUE(ScreenDoor::IsOpen()) << "opened at once when done";
    }
  }
  ScreenDoor::Reset();
}

TEST_F(EventScriptSceneTest, AloneOnTheStackTheEventGoesToTheTownAndTheEndingEnds) {
  WriteScript("e.lua", "function main() end\n");
  SceneManager* sm = SceneManager::Instance();
  for (const char* name : {"EVENTSCRIPT", "ENDING"}) {
    SCOPED_TRACE(name);
    sm->ClearStack();
    parameter_ = "e.lua";
    const std::string printed = testsupport::PrintedDiagnostics([&] {
      sm->ChangeScene(name, reinterpret_cast<std::intptr_t>(&parameter_));
      StepScene();
    });
    if (std::string(name) == "EVENTSCRIPT") {
      EXPECT_EQ(StackText(), "TOWN");
      EXPECT_NE(printed.find("the town follows"), std::string::npos) << printed;
    } else {
      EXPECT_EQ(StackText(), "") << "the ending pops the last scene: the game ends";
    }
  }
  ScreenDoor::Reset();
}

TEST_F(EventScriptSceneTest, EndingPlaysLikeTheEventScene) {
  WriteScript("e.lua", "function main() Party.Event(\"end\") Script.Wait(100) Script.Run() end\n");
  Push("e.lua;main", "ENDING");
  EXPECT_EQ(StackText(), "ENDING PREVIOUS");
  const int steps = StepsUntilLeft();
  EXPECT_GE(steps, 4);
  EXPECT_LE(steps, 6);
  EXPECT_TRUE(party_.HasEventFlag("end"));
  EXPECT_EQ(StackText(), "PREVIOUS");
  ScreenDoor::Reset();
}

}  // namespace
