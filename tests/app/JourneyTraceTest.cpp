/*
 * Checks that a JourneyTrace writes each newly entered scene and each missing name to its file as
 * they happen, and gives back the observers it took over. A trace hooks into the scene manager and
 * the missing-name sink while it lives, so two tests put it in an inner block to see what happens
 * once it is gone. The fixture supplies a fixed clock, three registered scenes and Request, which
 * drives the manager through a scene's own request.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/FrameClock.h"
#include "app/JourneyTrace.h"
#include "app/MissingNames.h"
#include "app/Scene.h"
#include "app/SceneManager.h"
#include "media/ScreenEffects.h"
#include "platform/Clock.h"
#include "tests/support/IdleScene.h"
#include "tests/support/TestSupport.h"

namespace {

using PlainScene = testsupport::IdleScene;

// Opens the file afresh on each call, so it sees only what the trace has already flushed.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class JourneyTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetFixedClock(true, 100000);
    manager = new SceneManager();
    for (const char* n : {"TITLE", "TOWN", "FIGHT"}) manager->Register(n, new PlainScene());
  }
  void TearDown() override {
    // Traces are locals of the test bodies and have ended by now. They put the manager's former
    // observer back as they end, so the manager has to be deleted after them.
    delete manager;
    FrameClock::DestroyInstance();
    ScreenDoor::Reset();
    platform::SetFixedClock(false);
  }
  // The top scene asks for `target` the way a scene does, and the manager carries it out.
  void Request(SceneRequest::Kind kind, const std::string& target) {
    // The stack's front is the top scene, so a test has to enter one with ChangeScene before its
    // first Request.
    SceneRequest* r = manager->Find(manager->Stack().front())->GetRequest();
    r->kind = kind;
    r->target = target;
    manager->ProcessRequest();
  }

  testsupport::ScratchFolder dir;
  SceneManager* manager = nullptr;
};

TEST_F(JourneyTraceTest, AppendsEachSceneAndMissingNameOnceAsItHappens) {
  dir.Write("run.trace", "scene EARLIER\n");  // a former run's lines stay
  const std::string path = dir.Native("run.trace");
  {
    JourneyTrace trace(path, manager);
    ASSERT_TRUE(trace.IsOpen());
    manager->ChangeScene("TITLE", 0);
    Request(SceneRequest::kChange, "TOWN");
    EXPECT_EQ(Read(path), "scene EARLIER\nscene TITLE\nscene TOWN\n") << "written at once, not at the end";
    Request(SceneRequest::kPush, "FIGHT");
    Request(SceneRequest::kPop, "");
    Request(SceneRequest::kPush, "FIGHT");  // entered again: no second line
    ReportMissingName(missing::kPicture, "勝利！.png");
    ReportMissingName(missing::kPicture, "勝利！.png");
    ReportMissingName(missing::kRecord, "monster 900");
  }
  ReportMissingName(missing::kSound, "after");  // the trace has gone: nothing more is written
  manager->ChangeScene("TITLE", 0);
  EXPECT_EQ(Read(path),
            "scene EARLIER\nscene TITLE\nscene TOWN\nscene FIGHT\n"
            "missing picture " +
                std::string(reinterpret_cast<const char*>(u8"勝利！.png")) + "\nmissing record monster 900\n")
      << "names in UTF-8";
}

TEST_F(JourneyTraceTest, ObserversItReplacedAreStillToldAndComeBack) {
  std::vector<std::string> seen;
  manager->SetEnterObserver([&](const std::string& scene) { seen.push_back("enter " + scene); });
  SetMissingNameSink(
      [&](std::string_view kind, const std::string& name) { seen.push_back(std::string(kind) + " " + name); });
  {
    JourneyTrace outer(dir.Native("outer.trace"), manager);
    // inner takes the hooks over from outer, which took them from the lambdas; each passes an
    // event on, so one event reaches both files and seen.
    JourneyTrace inner(dir.Native("inner.trace"), manager);  // a shell run inside a traced test
    manager->ChangeScene("TITLE", 0);
    ReportMissingName(missing::kMusic, "x.ogg");
  }
  manager->ChangeScene("TOWN", 0);
  ReportMissingName(missing::kMusic, "y.ogg");
  EXPECT_EQ(seen, (std::vector<std::string>{"enter TITLE", "music x.ogg", "enter TOWN", "music y.ogg"}));
  EXPECT_EQ(Read(dir.Native("outer.trace")), "scene TITLE\nmissing music x.ogg\n");
  EXPECT_EQ(Read(dir.Native("inner.trace")), "scene TITLE\nmissing music x.ogg\n");
  // The lambdas refer to seen, a local of this test, so both are taken out before it goes.
  manager->SetEnterObserver(nullptr);
  SetMissingNameSink(nullptr);
}

TEST_F(JourneyTraceTest, AFileThatCannotBeOpenedObservesNothing) {
  JourneyTrace trace(dir.Native("no/such/folder/run.trace"), manager);
  EXPECT_FALSE(trace.IsOpen());
  // Each setter returns what it replaces, so an empty result means that nothing had been
  // installed.
  EXPECT_FALSE(manager->SetEnterObserver(nullptr)) << "no observer installed";
  EXPECT_FALSE(SetMissingNameSink(nullptr));
}

}  // namespace
