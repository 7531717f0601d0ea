// The sample's town talks and the broken fixtures, run as talks are: the script's function in
// the idle queue of a real manager. The sources are UTF-8 and stored as CP932, as the sample
// builder stores them.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/SceneManager.h"
#include "platform/Text.h"
#include "tests/script/ScriptTestSupport.h"

namespace {

using scripttest::ScriptFixture;

// Runs Lua files from the source tree in a real ActionManager and checks their pages, flags, scene
// requests and errors. Install converts a file and stores it under its bare name, the test then
// puts the script's function into the idle queue, and Step moves everything on. Read carries a
// talk past the page being shown. The source tree is found through QARN_SOURCE_DIR, which has to
// be set before the tests run.
std::string Source(const std::string& relative) {
  return testsupport::ReadAll(std::string(std::getenv("QARN_SOURCE_DIR")) + "/" + relative);
}

class SampleScriptsTest : public ScriptFixture {
 protected:
  void Install(const std::string& folder, const std::string& name) {
    auto text = platform::Utf8ToCp932(Source(folder + "/" + name));
    // A failed ASSERT leaves only Install, not the test that called it, which then runs on without
    // the script.
    ASSERT_TRUE(text) << name;
    WriteScript(name, *text);
  }
  std::vector<std::string> Pages() const {
    std::vector<std::string> out;
    // The main queue can hold other actions as well, such as the wait between two pages, so only
    // message actions are counted as pages.
    for (const Action* a : manager_->main)
      if (dynamic_cast<const ScriptMessageAction*>(a)) out.push_back(PageText(a));
    return out;
  }
  // Steps until the page is shown, then a key turns it.
  void Read() {
    Step(60);
    PressDecide();
    Step();
  }
};

TEST_F(SampleScriptsTest, TalkGreetsTheLeaderThenHasOtherNews) {
  Install("sample/scripts", "talk.lua");
  AddMember("山田", "太郎");
  QueueScriptFunction(manager_.get(), "talk.lua", "main");
  Step();
  ASSERT_FALSE(manager_->main.empty());
  EXPECT_EQ(manager_->main.front()->name, "決定");
  EXPECT_EQ(Pages(), std::vector<std::string>{"やあ、太郎さん。\\nこの町へようこそ。"});
  Read();
  EXPECT_TRUE(Pages().empty()) << "the wait between the pages";
  Step(14);
  EXPECT_EQ(Pages(), std::vector<std::string>{"迷宮へは北の家の入口から入れるよ。\\n準備はしっかりね。"});
  // The flag is still unset while the second page is up and is set only once that page has been
  // read. It is what sends the next run of the same file to its other text.
  EXPECT_FALSE(party_.HasEventFlag("talk01"));
  Read();
  Step();
  EXPECT_TRUE(party_.HasEventFlag("talk01"));
  EXPECT_TRUE(manager_->idle.empty());
  QueueScriptFunction(manager_.get(), "talk.lua", "main");
  Step();
  EXPECT_EQ(Pages(), std::vector<std::string>{"また会ったね。\\n北のダンジョンは今日も静かだよ。"});
}

TEST_F(SampleScriptsTest, SecondTalkUsesAFrameAndTheRequiredWords) {
  Install("sample/scripts", "talk2.lua");
  Install("sample/scripts", "words.lua");
  QueueScriptFunction(manager_.get(), "talk2.lua", "main");
  Step();
  // The frame sits in the conditions queue, not in main, so Pages would not find it.
  ASSERT_EQ(manager_->conditions.size(), 1u);
  auto* frame = dynamic_cast<ScriptMessageFrameAction*>(manager_->conditions.front());
  ASSERT_NE(frame, nullptr);
  auto* window = dynamic_cast<EventPagesWindow*>(frame->GetWindow());
  ASSERT_TRUE(window && window->inner);
  // Both halves of the text belong to one window. The tab marks a key wait inside it, which is why
  // the frame outlasts the first Read and goes after the second.
  EXPECT_EQ(windowtest::Shown(*window->inner),
            "表通りのソーダ屋で聞いたんだ。\\n森の奥に宝箱があるって。\\tでも一人で行くのはやめておきな。");
  Read();  // the key wait at "\t"
  EXPECT_EQ(manager_->conditions.size(), 1u);
  Read();  // the last key
  Step(2);
  EXPECT_TRUE(manager_->conditions.empty()) << "the frame is off";
  EXPECT_TRUE(manager_->idle.empty());
}

TEST_F(SampleScriptsTest, EventHooksStartNothingInThePlainSample) {
  Install("sample/scripts", "event.lua");
  for (const char* hook : {"inn", "gameover", "defeat"}) EXPECT_EQ(RunScriptFunction("event.lua", hook), "") << hook;
}

// A broken talk shows no page, names its file and line, and ends: play goes on.
TEST_F(SampleScriptsTest, EventScriptsLoadAndTheDebugOnesAskForTheirScenes) {
  // The scene manager is a single shared instance, so a name may already be registered; only the
  // absent ones get a fake scene.
  for (const char* name : {"FIGHTSTAR", "FIGHTSTAR2", "FIGHTBOSS", "FIGHTFIXBOSS", "BOSSINTRO"})
    if (!SceneManager::Instance()->Find(name)) SceneManager::Instance()->Register(name, new scripttest::FakeScene());
  // The scene each debug script has to push. A file not listed here only has to load and get
  // through one step.
  const std::map<std::string, std::string> pushes = {
      {"debug-fightstar.lua", "FIGHTSTAR"}, {"debug-fightstar2.lua", "FIGHTSTAR2"},
      {"debug-fightboss.lua", "FIGHTBOSS"}, {"debug-fightfixboss.lua", "FIGHTFIXBOSS"},
      {"debug-bossintro.lua", "BOSSINTRO"},
  };
  // This one is named by hand because it lives in another folder. The rest come from the directory
  // listing, so a new event script is covered without a change here.
  std::vector<std::pair<std::string, std::string>> files = {{"sample/scripts", "ending.lua"}};
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(std::getenv("QARN_SOURCE_DIR")) + "/sample/event"))
    files.push_back({"sample/event", entry.path().filename().string()});
  // Keeps the loop from passing on a nearly empty listing: ending.lua and at least ten event
  // scripts are required.
  ASSERT_GE(files.size(), 11u);
  for (const auto& [folder, name] : files) {
    SCOPED_TRACE(name);
    Install(folder, name);
    scripttest::FakeScene scene;
    ScriptBinding binding;
    binding.scene = &scene;
    ScriptAction* action = LoadScript(manager_.get(), name, "main", binding);
    manager_->idle.push_back(action);
    auto* context = dynamic_cast<ScriptContext*>(action->context.get());
    ASSERT_NE(context, nullptr);
    // Asked before the first step: a context that is finished this early has failed to load or has
    // no main.
    EXPECT_FALSE(context->Finished()) << "loaded with its main: " << context->ErrorText();
    Step();
    auto push = pushes.find(name);
    if (push != pushes.end()) {
      EXPECT_EQ(scene.words[0], 1);
      EXPECT_EQ(scene.request.kind, SceneRequest::kPush);
      EXPECT_EQ(scene.request.target, push->second);
    }
    // Replaced while scene is still in scope, since the binding points to that local; the next
    // file also starts with empty queues.
    manager_ = std::make_unique<ActionManager>();
  }
}

TEST_F(SampleScriptsTest, BrokenTalksNameTheirPlaceAndEnd) {
  const std::pair<const char*, const char*> cases[] = {
      {"syntax.lua", "syntax.lua:4:"},
      {"runtime.lua", "runtime.lua:4:"},
      {"loop.lua", "loop.lua:3: script ran past its budget"},
      {"selfreq.lua", "selfreq.lua:2:"},
      {"dumped.lua", "dumped.lua: precompiled chunks are not accepted"},
  };
  for (const auto& [file, place] : cases) {
    SCOPED_TRACE(file);
    // The dumped chunk is binary, so it is copied byte for byte; passing it through the text
    // conversion could fail or change it.
    if (std::string(file) == "dumped.lua") {
      WriteScript(file, Source(std::string("tests/script/fixtures/") + file));
    } else {
      Install("tests/script/fixtures", file);
    }
    const std::string printed = testsupport::PrintedDiagnostics([&] {
      QueueScriptFunction(manager_.get(), file, "main");
      // A few steps have to be enough even for the endless loop, which is cut off by its budget
      // and does not hold up the queue.
      Step(3);
    });
    // Only the place is searched for, because the wording after the line number is not fixed by
    // the table.
    EXPECT_NE(printed.find(place), std::string::npos) << printed;
    EXPECT_TRUE(Pages().empty());
    EXPECT_TRUE(manager_->idle.empty());
  }
}

}  // namespace
