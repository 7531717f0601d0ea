// qarn-soak: the whole game in this process on a data folder, pressed by random keys chosen
// each frame from a seeded generator (fixed 25 ms step), with its resident memory printed
// once a minute. tools/soak.sh is the way to run it.
//   qarn-soak DATA_DIR MINUTES [SEED]     runs for that many minutes of wall-clock time
//   qarn-soak DATA_DIR --frames N [SEED]  runs N frames
// Every 1500 frames a random scene of the registry is pushed on the top one, since keys alone
// reach few. Cancel is never pressed on the last scene with no window open (it would end the game);
// should the game end all the same (a menu's quit), it is started again in this process,
// which the figures count, so a leak in start-up and shut-down shows as well.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/Scene.h"
#include "app/SceneManager.h"
#include "app/main/GameShell.h"
#include "data/GameSystem.h"
#include "platform/Window.h"
#include "ui/WindowStack.h"

namespace {

double Seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Every key the game or its stand-in scenes answer; the moves and decide come more often, as
// a player presses them.
const std::vector<std::string> kKeys = {
    "Up", "Down", "Left", "Right", "Up", "Down", "Return", "Return", "Return", "Z", "Escape", "X", "Space", "N",
    "S",  "L",    "C",    "V",     "R",  "T",    "P",      "M",      "W",      "E", "K",      "I", "B",     "F6"};

// The scenes app/main/SceneRegistry.cpp registers. Keys alone reach few of them (a stand-in's
// decide pushes only its one next scene), so now and then the soak pushes one of these on the
// top scene's behalf, as that scene's own request would.
const std::vector<std::string> kScenes = {
    "TITLE",        "TOWN",     "DUNGEON",      "TREASURE", "FIGHT",    "FIGHTSTAR", "FIGHTSTAR2",  "FIGHTBOSS",
    "FIGHTFIXBOSS", "STARRUSH", "STARRUSHUNIT", "MACHMODE", "GAMEOVER", "BOSSINTRO", "EVENTSCRIPT", "ENDING"};

// A whole number of 0 or more that fits a long.
bool ParseCount(const char* text, long* out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end || errno == ERANGE || v < 0) return false;
  *out = v;
  return true;
}

bool IsCancel(const std::string& key) { return key == "Escape" || key == "X"; }

struct Soak {
  std::mt19937 random;
  double start = 0, nextFigure = 0, end = 0;  // end 0: run by frames
  std::uint64_t totalFrames = 0;
  int minute = 0;
  int restarts = 0;
  bool ending = false;
  std::string held;
  std::uint64_t releaseAt = 0, pressAt = 5;
  std::set<std::string> scenes;

  void OnFrame(std::uint64_t frame) {
    ++totalFrames;
    const auto& stack = SceneManager::Instance()->Stack();
    for (const std::string& name : stack) scenes.insert(name);
    if (!held.empty() && frame >= releaseAt) {
      platform::Window::InjectKey(held, false);
      held.clear();
    }
    const double now = Seconds();
    if (end > 0 && now >= nextFigure) {
      ++minute;
      nextFigure += 60;
      std::printf("%d %ld %llu %d\n", minute, ResidentKib(), static_cast<unsigned long long>(totalFrames), restarts);
      std::fflush(stdout);
    }
    if (end > 0 && now >= end) {
      // Time is up: every scene leaves as if the top one had asked for it, and with an empty
      // stack the game ends at its next update (no scene answers a key for that).
      if (!ending && !stack.empty()) {
        SceneManager* manager = SceneManager::Instance();
        if (Scene* top = manager->Find(stack.front())) {
          top->request.SetPopAll("", 0);
          manager->ProcessRequest();
        }
      }
      ending = true;
      return;
    }
    if (frame % 1500 == 750 && !stack.empty()) {
      SceneManager* manager = SceneManager::Instance();
      if (Scene* top = manager->Find(stack.front())) {
        top->request.SetPush(kScenes[random() % kScenes.size()], 0, 0);
        manager->ProcessRequest();
      }
    }
    if (held.empty() && frame >= pressAt) {
      std::string key = kKeys[random() % kKeys.size()];
      const WindowStack* windows = GameSystem::Instance()->windowStack.get();
      if (IsCancel(key) && stack.size() <= 1 && (!windows || windows->Empty())) key = "Return";
      platform::Window::InjectKey(key, true);
      held = key;
      releaseAt = frame + 1 + random() % 3;
      pressAt = releaseAt + 2 + random() % 10;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::string(argv[2]) == "--frames" && argc < 4)) {
    std::fprintf(stderr, "usage: qarn-soak DATA_DIR MINUTES [SEED] | qarn-soak DATA_DIR --frames N [SEED]\n");
    return 2;
  }
  const bool byFrames = std::string(argv[2]) == "--frames";
  long amount = 0, seed = 1;
  if (!ParseCount(argv[byFrames ? 3 : 2], &amount) ||
      (argc > (byFrames ? 4 : 3) && !ParseCount(argv[byFrames ? 4 : 3], &seed))) {
    std::fprintf(stderr, "qarn-soak: MINUTES, N and SEED are whole numbers of 0 to %ld\n", LONG_MAX);
    return 2;
  }
  char saveDir[] = "/tmp/qarn-soak-XXXXXX";
  if (!mkdtemp(saveDir)) return 1;

  Soak soak;
  soak.random.seed(static_cast<std::uint32_t>(seed));
  soak.start = Seconds();
  soak.nextFigure = soak.start + 60;
  if (!byFrames) soak.end = soak.start + 60.0 * static_cast<double>(amount);
  if (!byFrames) std::printf("minute rss_kib frames restarts\n");

  int code = 0;
  std::uint64_t framesLeft = byFrames ? static_cast<std::uint64_t>(amount) : 0;
  for (;;) {
    ShellOptions options;
    options.dataDir = argv[1];
    options.saveDir = saveDir;
    options.fixedStep = true;
    options.seed = seed + soak.restarts;
    options.frames = byFrames ? static_cast<std::int64_t>(framesLeft) : -1;
    soak.held.clear();
    soak.pressAt = 5;
    const std::uint64_t before = soak.totalFrames;
    options.onFrame = [&soak](std::uint64_t frame, const platform::Window&) { soak.OnFrame(frame); };
    code = RunShell(options);
    if (code != 0) break;
    const std::uint64_t ran = soak.totalFrames - before;
    if (byFrames ? ran >= framesLeft : soak.ending) break;
    if (byFrames) framesLeft -= ran;
    ++soak.restarts;  // a menu ended the game before its time: start it again
  }
  std::fprintf(stderr, "soak: %llu frames, %d restarts, %.0f s, exit %d; scenes:",
               static_cast<unsigned long long>(soak.totalFrames), soak.restarts, Seconds() - soak.start, code);
  for (const std::string& name : soak.scenes) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  std::string remove = std::string("rm -rf '") + saveDir + "'";
  if (std::system(remove.c_str()) != 0) code = code ? code : 1;
  return code;
}
