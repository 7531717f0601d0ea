// The first frames of the sample's scenes against the step: a play test's journey (its key
// file, seed, save and hooks) run headless on the sample data, each frame timed on the wall
// clock from the end of the frame before (update, draw, present and the window's events).
// For every scene the journey enters, the counter NAME_ms is the slowest of its first three
// frames over all its entries, and over_step counts the entries above the 25 ms step. The
// first frame, which holds the start-up and the window's making, is startup_ms (the title's
// entry counts from its second frame). One iteration is the whole journey.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "app/Shell.h"
#include "app/main/GameShell.h"
#include "platform/Text.h"

namespace {

struct Journey {
  const char* keys;  // in the play tests' folder
  const char* frames;
  const char* seed;
  const char* save;  // in the sample's saves, without ".sav"; empty for none
  const char* hooks;
};

constexpr double kStepMs = SceneManager::kStepMs;

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
constexpr int kEntryFrames = 3;

void RunJourney(benchmark::State& state, const Journey& journey) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  std::map<std::string, double> worst;  // scene -> slowest entry frame, ms
  int overStep = 0;
  double startup = 0;
  for (auto _ : state) {
    char folder[] = "/tmp/qarn-entry-bench-XXXXXX";
    if (!mkdtemp(folder)) {
      state.SkipWithError("no temporary folder");
      return;
    }
    const std::filesystem::path save = std::filesystem::path(folder) / "Quorvantis/qarn/save";
    std::filesystem::create_directories(save);
    if (*journey.save) {
      std::filesystem::copy_file(std::string(QARN_SAMPLE_DATA_DIR) + "/saves/" + journey.save + ".sav",
                                 save / "qarn.sav");
    }
    std::vector<std::string> args = {"qarn",       "--data",       QARN_SAMPLE_DATA_DIR,
                                     "--save-dir", folder,         "--fixed-step",
                                     "--frames",   journey.frames, "--seed",
                                     journey.seed, "--keys",       std::string(QARN_JOURNEY_DIR) + "/" + journey.keys};
    std::istringstream hooks(journey.hooks);
    for (std::string word; hooks >> word;) {
      auto utf8 = platform::Cp932ToUtf8(word);  // a command line is UTF-8; this file's texts are CP932
      args.push_back(utf8 ? *utf8 : word);
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    ShellOptions options;
    std::string error;
    if (ParseShellOptions(static_cast<int>(argv.size()), argv.data(), &options, &error) != 0) {
      state.SkipWithError(error.c_str());
      return;
    }
    double last = NowMs();
    std::string top;
    int frameOfScene = kEntryFrames;
    double entryWorst = 0;
    bool open = false;  // an entry still counting its frames
    auto closeEntry = [&] {
      if (!open) return;  // each entry counts once
      open = false;
      double& w = worst[top];
      w = std::max(w, entryWorst);
      if (entryWorst > kStepMs) ++overStep;
    };
    options.onFrame = [&](std::uint64_t frame, const platform::Window&) {
      const double now = NowMs();
      const double ms = now - last;
      last = now;
      if (frame == 1) {  // the start-up and the window: no frame of a scene
        startup = std::max(startup, ms);
        return;
      }
      const auto& stack = SceneManager::Instance()->Stack();
      const std::string scene = stack.empty() ? std::string() : stack.front();
      if (scene != top) {
        closeEntry();
        top = scene;
        frameOfScene = 0;
        entryWorst = 0;
        open = !top.empty();
      }
      if (frameOfScene < kEntryFrames) {
        entryWorst = std::max(entryWorst, ms);
        if (++frameOfScene == kEntryFrames) closeEntry();
      }
    };
    const int rc = RunShell(options);
    closeEntry();  // an entry the journey ended in
    std::filesystem::remove_all(folder);
    if (rc != 0) {
      state.SkipWithError("the journey did not run");
      return;
    }
  }
  for (const auto& [scene, ms] : worst) {
    auto utf8 = platform::Cp932ToUtf8(scene);
    state.counters[(utf8 ? *utf8 : scene) + "_ms"] = ms;
  }
  state.counters["over_step"] = overStep;
  state.counters["startup_ms"] = startup;
}

// The title, the town, the dungeon and a battle.
void MainRoad(benchmark::State& s) {
  RunJourney(s, {"main-road.keys", "1100", "3", "win", "--counters 85:RE=0,RA=0,SG=0,YE=0,TF=0,EH=1"});
}
// A battle with the VS reach and its star group: the star battle.
void StarBattle(benchmark::State& s) {
  RunJourney(s, {"reach-vs.keys", "2090", "3", "win", "--counters 105:RE=1,RA=1,SG=1,YE=0,TF=0,EH=1,X=162000"});
}
void StarRush(benchmark::State& s) {
  RunJourney(s, {"rush.keys", "300", "7", "stars-10", "--counters 79:RT=3,ROUND=13,パターン=10,EH=1"});
}
void DemonKingTrip(benchmark::State& s) {
  RunJourney(s, {"demon.keys", "4875", "7", "demon",
                 "--draws 19:fixed=2250 --draws 173:fixed=-1 --draws 515:fixed=2250 --draws 629:fixed=-1"});
}

}  // namespace

BENCHMARK(MainRoad)->Name("EntryFrames/MainRoad")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(StarBattle)->Name("EntryFrames/StarBattle")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(StarRush)->Name("EntryFrames/StarRush")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(DemonKingTrip)->Name("EntryFrames/DemonKingTrip")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
