// Talking to the town's people through the whole shell (needs a display: runs under
// xvfb-run). The guide's talk with the key file of the headless run (tests/play/talk.keys):
// two pages one after the other, the party free again after the last key, the other text at
// the second talk. Then a copy of the sample data whose people run broken talks: each is
// reported with its file and line, shows nothing and leaves the party walking.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/FieldScene.h"
#include "platform/Text.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/WindowActions.h"
#include "ui/windows/EventMessageWindows.h"

namespace {

using playtest::Tap;

// What one frame shows of the town and its talk.
struct Seen {
  std::string stack;
  TrailPoint head;
  std::vector<std::string> pages;  // the texts of the message windows the field's actions show
  std::size_t talks = 0;           // script actions waiting in the field's idle queue
  bool talked = false;             // the guide's event flag
};

std::string PageText(const Action* action) {
  auto* run = dynamic_cast<const RunWindowAction*>(action);
  auto* window = run ? dynamic_cast<EventPagesWindow*>(run->GetWindow()) : nullptr;
  std::string text;
  if (window && window->inner)
    for (const auto& e : window->inner->elements)
      if (e->ownedText) text += *e->ownedText;
  return text;
}

Seen Look() {
  Seen s;
  s.stack = playtest::StackText();
  PartyManager* party = GameSystem::Instance()->party;
  if (party && !party->trail.empty()) s.head = party->trail.front();
  if (party) s.talked = party->HasEventFlag("talk01");
  auto* town = dynamic_cast<FieldScene*>(SceneManager::Instance()->Find("TOWN"));
  if (town && town->fieldActions) {
    for (const ActionManager::Queue* q : {&town->fieldActions->main, &town->fieldActions->conditions})
      for (const Action* a : *q)
        if (dynamic_cast<const RunWindowAction*>(a)) s.pages.push_back(PageText(a));
    s.talks = town->fieldActions->idle.size();
  }
  return s;
}

using Pages = std::vector<std::string>;

TEST(TalkPlayTest, TheGuideTalksPageByPageThenHasOtherNews) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  ShellOptions o = playtest::SampleRun(save.Path(), 200, 3);
  std::string error;
  ASSERT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/talk.keys", &o.keys, &error)) << error;
  o.screenshots = {{75, playtest::ShotPath("talk-page1.png")},
                   {125, playtest::ShotPath("talk-page2.png")},
                   {185, playtest::ShotPath("talk-again.png")}};
  std::map<std::uint64_t, Seen> seen;
  std::string leader;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    seen[frame] = Look();
    PartyManager* party = GameSystem::Instance()->party;
    if (leader.empty() && party && !party->party.empty()) leader = party->party.front()->GetString(attr::kName);
  };
  // The key file holds the title's keys and counts every frame after them six frames later.
  ASSERT_EQ(playtest::RunFromTitle(o, true), 0);
  ASSERT_FALSE(leader.empty());

  const std::string greeting = "やあ、" + leader + "さん。\\nこの町へようこそ。";
  const std::string second = "迷宮へは北の家の入口から入れるよ。\\n準備はしっかりね。";
  const std::string again = "また会ったね。\\n北のダンジョンは今日も静かだよ。";
  EXPECT_EQ(seen[48].head, (TrailPoint{23 * 32, 9 * 32, 1})) << "below the guide, facing it";
  EXPECT_TRUE(seen[48].pages.empty());
  EXPECT_EQ(seen[52].pages, Pages{greeting}) << "the decide key starts the talk";
  EXPECT_EQ(seen[51].talks, 1u);
  EXPECT_EQ(seen[80].pages, Pages{greeting}) << "one page at a time: the second waits";
  EXPECT_TRUE(seen[85].pages.empty()) << "the wait between the pages";
  EXPECT_EQ(seen[85].talks, 1u);
  EXPECT_EQ(seen[130].pages, Pages{second});
  EXPECT_FALSE(seen[130].talked);
  EXPECT_TRUE(seen[131].pages.empty());
  EXPECT_EQ(seen[131].talks, 0u) << "the talk has ended";
  EXPECT_TRUE(seen[131].talked);
  EXPECT_EQ(seen[131].head, (TrailPoint{23 * 32, 9 * 32, 1})) << "the last key starts no new talk";
  EXPECT_EQ(seen[145].head, (TrailPoint{22 * 32, 9 * 32, 4})) << "an arrow moves the party again";
  EXPECT_EQ(seen[160].head, (TrailPoint{23 * 32, 9 * 32, 1}));
  EXPECT_EQ(seen[164].pages, Pages{again}) << "the second talk has the other text";
  EXPECT_TRUE(seen[195].pages.empty());
  EXPECT_EQ(seen[195].talks, 0u);
  for (std::uint64_t frame = 20; frame <= 200; ++frame)
    ASSERT_EQ(seen[frame].stack, "TOWN") << "frame " << frame << ": a talk pushes no scene";
}

// The sample data with a town of its own beside the archives (loose files win over them): three
// people around the start cell, each with one of the broken talks of the script fixtures.
void WriteBrokenTown(const testsupport::ScratchFolder& data) {
  const std::string sample = std::string(QARN_BINARY_DIR) + "/sample-data";
  for (const auto& entry : std::filesystem::directory_iterator(sample))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), data.Path() + "/" + entry.path().filename().string());
  for (const char* file : {"syntax.lua", "runtime.lua", "loop.lua"}) {
    auto text =
        platform::Utf8ToCp932(testsupport::ReadAll(std::string(QARN_SOURCE_DIR) + "/tests/script/fixtures/" + file));
    ASSERT_TRUE(text) << file;
    data.Write(file, *text);
  }
  data.Write("town.xml",
             "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
             "<ROOT><町 ファイル名=\"town.map\" x=\"20\" y=\"10\" d=\"3\"><パッシブ/><アクティブ/><人>\n"
             "<構文 x=\"20\" y=\"11\" z=\"1\" イベントスクリプト=\"syntax.lua\" イベントファンクション=\"main\"/>\n"
             "<実行 x=\"21\" y=\"10\" z=\"4\" イベントスクリプト=\"runtime.lua\" イベントファンクション=\"main\"/>\n"
             "<無限 x=\"19\" y=\"10\" z=\"2\" イベントスクリプト=\"loop.lua\" イベントファンクション=\"main\"/>\n"
             "</人></町></ROOT>\n");
}

TEST(TalkPlayTest, BrokenTalksAreReportedShowNothingAndThePartyWalksOn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save, data;
  WriteBrokenTown(data);
  ShellOptions o = playtest::SampleRun(save.Path(), 90, 3);
  o.dataDir = data.Path();
  // The title's keys come first (playtest::RunFromTitle): the town is on top from frame 12,
  // facing the syntax error below.
  Tap(&o.keys, 25, "Z");      // talks to it
  Tap(&o.keys, 35, "Right");  // turns to the runtime error (it blocks the way)
  Tap(&o.keys, 40, "Z");
  Tap(&o.keys, 50, "Left");  // turns to the endless loop
  Tap(&o.keys, 55, "Z");
  Tap(&o.keys, 65, "Up");  // and walks on
  std::map<std::uint64_t, Seen> seen;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) { seen[frame] = Look(); };
  int rc = -1;
  const std::string printed = testsupport::PrintedDiagnostics([&] { rc = playtest::RunFromTitle(o); });
  EXPECT_EQ(rc, 0);

  for (const char* place : {"syntax.lua:4:", "runtime.lua:4:", "loop.lua:3:"})
    EXPECT_NE(printed.find(place), std::string::npos) << place << " in:\n" << printed;
  EXPECT_EQ(seen[36].head.facing, 2);
  EXPECT_EQ(seen[51].head.facing, 4);
  for (std::uint64_t frame = 20; frame <= 90; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(seen[frame].pages.empty()) << "no page shows";
    ASSERT_EQ(seen[frame].stack, "TOWN");
  }
  for (std::uint64_t frame : {27, 42, 57}) EXPECT_EQ(seen[frame].talks, 0u) << frame << ": the talk has ended";
  EXPECT_EQ(seen[75].head, (TrailPoint{20 * 32, 9 * 32, 1})) << "the party walks on";
}

}  // namespace
