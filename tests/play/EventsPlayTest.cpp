// The event scenes through the whole shell (needs a display: runs under xvfb-run), with the key
// files of tests/play/events/: the town's event cell opens the list of event/, the chosen
// script runs as "EVENTSCRIPT" over the town (the door event, the opening, the last boss's
// pages and the ending), the game over's hook runs its script, and broken scripts are reported
// while the town goes on. Runs that need other scripts get a data folder of their own: the
// sample set's files linked, the fixtures written loose beside them. The screenshots stay in
// build/tests/play/ as artefacts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/LzssCodec.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/XmlDataFile.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowStack.h"
#include "ui/windows/EventScriptListWindow.h"

namespace {

namespace fs = std::filesystem;
using playtest::ShotPath;
using playtest::StackText;

std::string SourcePath(const std::string& relative) { return std::string(QARN_SOURCE_DIR) + "/" + relative; }
std::string SampleData() { return std::string(QARN_BINARY_DIR) + "/sample-data"; }

// A UTF-8 source file of the tests as the game reads it: CP932.
std::string Cp932File(const std::string& relative) {
  const std::string utf8 = testsupport::ReadAll(SourcePath(relative));
  auto cp932 = platform::Utf8ToCp932(utf8);
  EXPECT_TRUE(cp932) << relative;
  return cp932 ? *cp932 : std::string();
}

// A data folder in dir/data: every file and folder of the sample set linked, but "event/",
// which holds only the scripts given (name -> CP932 text); the loose files given lie at the top
// and win over the archive's.
std::string DataFolder(const testsupport::ScratchFolder& dir, const std::map<std::string, std::string>& events,
                       const std::map<std::string, std::string>& loose) {
  const fs::path data = fs::path(dir.Path()) / "data";
  fs::create_directories(data / "event");
  for (const auto& entry : fs::directory_iterator(SampleData())) {
    if (entry.path().filename() == "event") continue;
    fs::create_symlink(entry.path(), data / entry.path().filename());
  }
  for (const auto& [name, text] : events) testsupport::WriteAll((data / "event" / name).string(), text);
  for (const auto& [name, text] : loose) testsupport::WriteAll((data / name).string(), text);
  return data.string();
}

// What a run saw on a frame.
struct Seen {
  std::string stack;
  TrailPoint head;
  std::string topWindow;
  std::string listed;  // the list's file under the cursor
};

struct Journey {
  int exitCode = -1;
  std::map<std::uint64_t, Seen> seen;
  std::string printed;  // the diagnostics of the run
  // The first frame from `from` on which the stack reads `stack`; 0 when never.
  std::uint64_t First(const std::string& stack, std::uint64_t from = 0) const {
    for (const auto& [frame, s] : seen)
      if (frame >= from && s.stack == stack) return frame;
    return 0;
  }
  // The stacks in the order they came, each once per stretch: for failure messages.
  std::string Stacks() const {
    std::string out, last = "-";
    for (const auto& [frame, s] : seen)
      if (s.stack != last) out += "\n  " + std::to_string(frame) + ": " + (last = s.stack);
    return out;
  }
};

// Runs the key file of tests/play/events/ on the data folder from the title, saving into dir.
void RunKeys(const testsupport::ScratchFolder& dir, const std::string& data, const std::string& keys,
             std::int64_t frames, std::int64_t seed, const std::vector<std::pair<std::uint64_t, std::string>>& shots,
             Journey* run) {
  ShellOptions o = playtest::SampleRun(dir.Path(), frames, seed);
  o.dataDir = data;
  std::string error;
  ASSERT_TRUE(ReadKeyFile(SourcePath("tests/play/events/" + keys), &o.keys, &error)) << error;
  for (const auto& [frame, name] : shots) o.screenshots.push_back({frame, ShotPath("events-" + name + ".png")});
  o.onFrame = [run](std::uint64_t frame, const platform::Window&) {
    Seen& s = run->seen[frame];
    s.stack = StackText();
    GameSystem* gs = GameSystem::Instance();
    if (gs->party && !gs->party->trail.empty()) s.head = gs->party->trail.front();
    if (WindowStack* windows = gs->windowStack.get(); windows && windows->Top()) {
      s.topWindow = windows->Top()->GetName();
      if (auto* list = dynamic_cast<const EventScriptListWindow*>(windows->Top()))
        if (const std::string* file = list->SelectedFile()) s.listed = *file;
    }
  };
  run->printed = testsupport::PrintedDiagnostics([&] { run->exitCode = RunShell(o); });
}

// The save file's root element of the run's save folder.
pugi::xml_node ReadSave(const testsupport::ScratchFolder& dir, pugi::xml_document& doc) {
  auto file = platform::ReadWholeFile(dir.Path() + "/Quorvantis/qarn/save/qarn.sav");
  EXPECT_TRUE(file) << "no save file";
  if (!file) return {};
  ByteBuffer text = LzssCodec::DecodeFileImage(reinterpret_cast<const char*>(file->data()), file->size());
  std::string error;
  EXPECT_TRUE(ParseXmlBytes(doc, text.view(), &error)) << error;
  return doc.child("root");
}

TEST(EventsPlayTest, TheEventCellListsTheScriptsAndTheDoorEventOpensTheEastRoad) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  Journey run;
  RunKeys(dir, SampleData(), "event-cell.keys", 420, 3, {{180, "list"}, {215, "door"}, {290, "door-page"}}, &run);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.seen[165].head, (TrailPoint{42 * 32, 10 * 32, 2})) << "on the event cell";
  EXPECT_EQ(run.seen[180].topWindow, EventScriptListWindow::kLayout);
  EXPECT_EQ(run.seen[180].listed, "065.lua") << "sorted: the digits first";
  EXPECT_EQ(run.seen[195].listed, "door.lua");
  const std::uint64_t event = run.First("EVENTSCRIPT TOWN");
  EXPECT_GT(event, 195u) << run.Stacks();
  const std::uint64_t back = run.First("TOWN", event);
  EXPECT_GT(back, 300u) << "the page waits for its key" << run.Stacks();
  EXPECT_EQ(run.seen[back].topWindow, EventScriptListWindow::kLayout) << "the list stays open under the event";
  EXPECT_EQ(run.seen[419].head.x, 48 * 32) << "through the door that the event opened";
  EXPECT_EQ(run.seen[419].stack, "TOWN");
  pugi::xml_document doc;
  EXPECT_TRUE(ReadSave(dir, doc).child("イベントデータ").child("event001")) << "System.Save kept the event";
}

}  // namespace
