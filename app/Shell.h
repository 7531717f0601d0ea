// The program shell: options, the window and its commands, start-up of the devices and the
// scenes, and the loop that steps the game whenever no window event is waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class SceneManager;

namespace platform {
class Window;
}

struct KeyEvent {
  std::uint64_t frame = 0;
  std::string key;  // SDL key name
  bool down = true;
};

// --counters FRAME:KEY=VALUE[,...]: game counters set before that frame's update (keys CP932).
struct CounterHook {
  std::uint64_t frame = 0;
  std::vector<std::pair<std::string, std::int32_t>> values;
};

// --draws FRAME:V[,...] queues raw values ahead of the generator's own; FRAME:fixed=V sets its
// fixed value (-1 releases it).
struct DrawHook {
  std::uint64_t frame = 0;
  std::vector<std::int32_t> values;
  bool setsFixed = false;
  std::int32_t fixed = -1;
};

struct ShellOptions {
  std::string dataDir;       // the working folder; empty: the current one
  std::string saveDir;       // stands for the application-data folder
  bool fixedStep = false;    // exactly 25 ms of clock per frame
  std::int64_t frames = -1;  // end normally after this many frames
  std::int64_t seed = -1;
  std::vector<KeyEvent> keys;
  std::vector<std::pair<std::uint64_t, std::string>> screenshots;
  bool help = false;  // --help or -h: print the usage, run nothing
  // Test hooks: the dungeon redraws its counters on every entry, so a prepared save cannot
  // hold a battle's outcome; these set them while the game runs.
  std::vector<CounterHook> counters;
  std::vector<DrawHook> draws;
  // --trace FILE: appends the scenes entered and the names not found (app/JourneyTrace.h).
  std::string traceFile;
  // Called after every frame step with its number (tests look at the scene stack here).
  std::function<void(std::uint64_t, const platform::Window&)> onFrame;
};

// Reads the command line. 0 when fine (options->help set when help was asked for);
// otherwise 2 with the message in *error.
int ParseShellOptions(int argc, const char* const* argv, ShellOptions* options, std::string* error);
// The options, one per line, for --help and for a bad command line.
const char* ShellUsage();
// Reads a key file: "FRAME KEY down|up" per line, '#' starts a comment.
bool ReadKeyFile(const std::string& path, std::vector<KeyEvent>* keys, std::string* error);
// The three window sizes: the size actually chosen for a request on a screen of the size
// given (a size the screen cannot hold falls back to the next smaller one).
int ChooseWindowSize(int size, int screenWidth, int screenHeight);

// What the shell runs: the game above the frame. The composition root (app/main/) provides
// it, so that the shell knows neither the game system nor the scenes.
class ShellGame {
 public:
  virtual ~ShellGame() = default;
  // Before the window is made (the random seed of the run).
  virtual void Prepare() = 0;
  // The window is made: the game starts its devices and tables on it.
  virtual void Start(platform::Window* window) = 0;
  // The game's input state takes the devices' state at time NOW (ms).
  virtual void ReadInput(std::uint32_t now) = 0;
  // The scenes of the game, under the names they change and push to.
  virtual void RegisterScenes(SceneManager* manager) = 0;
  // Before the update of frame FRAME: the test hooks of that frame.
  virtual void BeforeFrame(std::uint64_t frame) = 0;
  // Releasing F6: the settings table is read again.
  virtual void ReloadSettings() = 0;
  // The window goes, or could not be made: the game goes with it.
  virtual void Stop() = 0;
};

// Runs GAME until its window goes; the exit code: 0, or 1 when the window could not be made
// or a screenshot could not be written or was never taken because the run ended before its
// frame (each such file is named on standard error). The game itself is run by
// RunShell(options) of app/main/GameShell.h.
int RunShell(const ShellOptions& options, ShellGame& game);
