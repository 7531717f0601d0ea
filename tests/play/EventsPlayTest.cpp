// The event scenes through the whole shell (needs a display: runs under xvfb-run), with the key
// files of tests/play/events/: the town's event cell opens the list of event/, the chosen
// script runs as "EVENTSCRIPT" over the town (the door event, the opening, the last boss's
// pages and the ending), the game over's hook runs its script, and broken scripts are reported
// while the town goes on. Runs that need other scripts get a data folder of their own: the
// sample set's files linked, the fixtures written loose beside them. The screenshots stay in
// build/tests/play/ as artefacts.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/ActionManager.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "app/actions/SpriteActions.h"
#include "app/main/GameShell.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/FieldScene.h"
#include "media/Graphics.h"
#include "platform/Text.h"
#include "script/EventScriptScene.h"
#include "script/ScriptDisplayActions.h"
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
    return playtest::FirstFrame(seen, from, [&](const Seen& s) { return s.stack == stack; });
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
// counters are the --counters hooks the key file's replay command names.
void RunKeys(const testsupport::ScratchFolder& dir, const std::string& data, const std::string& keys,
             std::int64_t frames, std::int64_t seed, const std::vector<std::pair<std::uint64_t, std::string>>& shots,
             Journey* run, const std::vector<CounterHook>& counters = {}) {
  ShellOptions o = playtest::SampleRun(dir.Path(), frames, seed);
  o.dataDir = data;
  o.counters = counters;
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

TEST(EventsPlayTest, TheEventFadesOutTheSnapshotOfTheSceneItWasStartedFrom) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  ShellOptions o = playtest::SampleRun(dir.Path(), 280, 3);
  std::string error;
  ASSERT_TRUE(ReadKeyFile(SourcePath("tests/play/events/opening.keys"), &o.keys, &error)) << error;
  // "opening.lua" is chosen at frame 191 and entered in 192. After the town's last frame the
  // town is drawn and caught into the snapshot texture with the cross-fade flag up, as a field
  // scene snapshots itself when it leaves; the event then fades that picture out.
  const std::uint64_t chosen = 191;
  const std::vector<std::uint64_t> shots = {chosen, chosen + 1, chosen + 2, chosen + 40, chosen + 85};
  for (std::uint64_t f : shots)
    o.screenshots.push_back({f, ShotPath("events-fade-" + std::to_string(f - chosen) + ".png")});
  std::map<std::uint64_t, std::string> stacks;
  // What the event's manager holds half-way through the fade: the script's scenery (its first
  // step) already runs under the snapshot.
  bool fading = false, scenery = false;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    stacks[frame] = StackText();
    if (frame == chosen + 40) {
      if (auto* event = dynamic_cast<EventScriptScene*>(SceneManager::Instance()->Find("EVENTSCRIPT"));
          event && event->actions) {
        for (Action* a : event->actions->main) fading |= dynamic_cast<TextureFadeOutAction*>(a) != nullptr;
        for (Action* a : event->actions->parallel) scenery |= dynamic_cast<MapViewAction*>(a) != nullptr;
      }
    }
    if (frame != chosen) return;
    Scene* town = SceneManager::Instance()->Find("TOWN");
    ASSERT_NE(town, nullptr);
    Graphics* graphics = Graphics::Instance();
    graphics->ClearDrawQueue();
    town->Draw(0, nullptr);
    ASSERT_EQ(graphics->CaptureFrameToTexture(FieldScene::kSnapshotTexture), 0);
    graphics->ClearDrawQueue();
    GameSystem::Instance()->flags[sceneflag::kCrossFadeOnReturn] = 1;
  };
  ASSERT_EQ(RunShell(o), 0);
  EXPECT_EQ(stacks[chosen], "TOWN");
  EXPECT_EQ(stacks[chosen + 1], "EVENTSCRIPT TOWN");
  EXPECT_TRUE(fading) << "one second into the event the snapshot still fades";
  EXPECT_TRUE(scenery) << "and the script's first step has begun under it";
  const std::array<int, 3> left = playtest::CentrePixel(ShotPath("events-fade-0.png"));
  for (std::uint64_t f : {shots[1], shots[2]}) {
    const auto seen = playtest::CentrePixel(ShotPath("events-fade-" + std::to_string(f - chosen) + ".png"));
    EXPECT_TRUE(playtest::NearColour(seen, left))
        << "frame " << f - chosen << " of the event shows the scene left: " << seen[0] << "," << seen[1] << ","
        << seen[2] << " against " << left[0] << "," << left[1] << "," << left[2];
  }
  EXPECT_FALSE(playtest::NearColour(playtest::CentrePixel(ShotPath("events-fade-85.png")), left))
      << "the script's scenery once the fade is over";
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
  EXPECT_EQ(run.seen[event].topWindow, "") << "the list closed when the script was chosen";
  EXPECT_EQ(run.seen[back].topWindow, "") << "no list left to run the script again";
  EXPECT_EQ(run.seen[419].head.x, 48 * 32) << "through the door that the event opened";
  EXPECT_EQ(run.seen[419].stack, "TOWN");
  pugi::xml_document doc;
  EXPECT_TRUE(playtest::SavedRoot(dir, doc).child("イベントデータ").child("event001")) << "System.Save kept the event";
}

TEST(EventsPlayTest, TheOpeningShowsItsSceneryFigureAndFrameThenTheTown) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  Journey run;
  RunKeys(dir, SampleData(), "opening.keys", 700, 3,
          {{280, "opening-scenery"}, {400, "opening-figure"}, {540, "opening-frame"}}, &run);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.seen[190].listed, "opening.lua");
  const std::uint64_t event = run.First("EVENTSCRIPT TOWN");
  const std::uint64_t back = run.First("TOWN", event);
  EXPECT_GT(event, 190u) << run.Stacks();
  EXPECT_GT(back, 540u) << run.Stacks();
  EXPECT_EQ(run.seen[699].stack, "TOWN") << run.Stacks();
}

TEST(EventsPlayTest, TheLastBossPagesEndInTheEndingAloneAndThenTheTitle) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  Journey run;
  RunKeys(dir, SampleData(), "ending.keys", 700, 3,
          {{240, "ending-page"}, {420, "ending-credits"}, {690, "ending-title"}}, &run);
  ASSERT_EQ(run.exitCode, 0);
  const std::uint64_t event = run.First("EVENTSCRIPT TOWN");
  const std::uint64_t ending = run.First("ENDING", event);
  const std::uint64_t title = run.First("TITLE", ending);
  EXPECT_GT(event, 185u) << run.Stacks();
  EXPECT_GT(ending, 320u) << "after the second page" << run.Stacks();
  EXPECT_GT(title, ending + 150) << "the credits take their time" << run.Stacks();
  EXPECT_EQ(run.seen[699].stack, "TITLE") << run.Stacks();
}

TEST(EventsPlayTest, TheGameOversHookRunsItsEventOverTheTownAndThePartyArrivesAtTheNorthRoad) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  playtest::PrepareSave(dir, "lost");
  const std::string data = DataFolder(dir, {{"defeated.lua", Cp932File("tests/play/events/defeated.lua")}},
                                      {{"event.lua", Cp932File("tests/play/facilities/event.lua")}});
  Journey run;
  // The dungeon's outcome counters cleared and the encounter due on the key file's one step.
  const CounterHook plainFight = playtest::PlainEncounter(85);
  RunKeys(dir, data, "defeat-hook.keys", 1230, 1,
          {{970, "defeat-gameover"}, {1110, "defeat-event"}, {1220, "defeat-town"}}, &run, {plainFight});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.seen[970].stack, "GAMEOVER FIGHT DUNGEON TOWN") << run.Stacks();
  const std::uint64_t event = run.First("EVENTSCRIPT TOWN", 970);
  const std::uint64_t back = run.First("TOWN", event);
  EXPECT_GT(event, 970u) << run.Stacks();
  EXPECT_GT(back, 1130u) << "the page waits for its key" << run.Stacks();
  EXPECT_EQ(run.seen[1229].head, (TrailPoint{40 * 32, 6 * 32, 3})) << "at (40, 6) facing down";
}

TEST(EventsPlayTest, BrokenScriptsAreReportedWithTheirLineAndTheTownGoesOn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  std::map<std::string, std::string> broken;
  for (const char* name : {"loop.lua", "runtime.lua", "syntax.lua"})
    broken[name] = Cp932File(std::string("tests/script/fixtures/") + name);
  const std::string data = DataFolder(dir, broken, {});
  Journey run;
  RunKeys(dir, data, "broken.keys", 320, 3, {}, &run);
  ASSERT_EQ(run.exitCode, 0);
  // Each failed at its first resumption: over on the next frame.
  for (std::uint64_t chosen : {186u, 222u, 258u}) {
    EXPECT_EQ(run.seen[chosen].stack, "EVENTSCRIPT TOWN") << chosen << run.Stacks();
    EXPECT_EQ(run.seen[chosen + 1].stack, "TOWN") << chosen << run.Stacks();
  }
  for (const char* where : {"loop.lua:3:", "runtime.lua:4:", "syntax.lua:4:"})
    EXPECT_NE(run.printed.find(where), std::string::npos) << where << "\n" << run.printed;
  EXPECT_EQ(run.seen[319].stack, "TOWN");
}

}  // namespace
