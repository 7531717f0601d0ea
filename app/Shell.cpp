/*
 * Takes the program from its command line to its exit code. ParseShellOptions turns the arguments
 * into a ShellOptions, and RunShell builds a Shell on it, whose Run sets up folders, clock and
 * window, enters the first scene and loops. The loop empties the window's event queue before each
 * FrameTick, which injects scripted keys, moves the fixed clock, calls the game's hook, runs
 * SceneManager::Update and takes screenshots. Frames are numbered from 1 by the manager's count of
 * steps run, and keys, hooks, screenshots and the frame limit all go by that number.
 */
#include "app/Shell.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/FrameClock.h"
#include "app/JourneyTrace.h"
#include "app/SceneManager.h"
#include "media/Graphics.h"
#include "media/InputManager.h"
#include "media/TextureManager.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

// Client sizes by index; ChooseWindowSize and the greyed and checked menu entries use the same
// indices.
constexpr int kSizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};

// A decimal number that fits 64 bits; *outOfRange (when given) tells a number too large
// for them, which strtoll would clamp, apart from text that is no number at all.
bool ParseNumber(const std::string& text, std::int64_t* out, bool* outOfRange = nullptr) {
  if (outOfRange) *outOfRange = false;
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on a range error but does not clear it on success, so an old ERANGE would
  // be taken for this number's.
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // Text left after the digits is refused before the range is looked at, so an overlong number
  // followed by a letter counts as no number, not as out of range.
  if (*end != '\0') return false;
  if (errno == ERANGE) {
    if (outOfRange) *outOfRange = true;
    return false;
  }
  *out = v;
  return true;
}

// Leaves *out untouched on failure; 2147483648 is refused instead of wrapping to a negative value.
bool ParseInt32(const std::string& text, std::int32_t* out) {
  std::int64_t n = 0;
  if (!ParseNumber(text, &n) || n < INT32_MIN || n > INT32_MAX) return false;
  *out = static_cast<std::int32_t>(n);
  return true;
}

// Keeps empty parts: "1,,2" gives "1", "" and "2", and an empty text gives one empty part. The
// callers rely on this to refuse stray commas, since an empty part does not parse.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// "FRAME:REST" with FRAME 1 or more; false on anything else.
bool SplitFrame(const std::string& v, std::uint64_t* frame, std::string* rest) {
  // The first colon splits, so the rest may hold colons of its own, as in "60:C:/shot.png".
  const std::size_t colon = v.find(':');
  std::int64_t n = 0;
  if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), &n) || n < 1 || colon + 1 == v.size())
    return false;
  *frame = static_cast<std::uint64_t>(n);
  *rest = v.substr(colon + 1);
  return true;
}

// "120:A=5,B=7" gives frame 120 and the pairs A, 5 and B, 7. On failure the hook may be partly
// filled, so the caller has to discard it.
bool ParseCounterHook(const std::string& v, CounterHook* hook) {
  std::string rest;
  if (!SplitFrame(v, &hook->frame, &rest)) return false;
  for (const std::string& part : SplitCommas(rest)) {
    const std::size_t eq = part.find('=');
    std::int32_t value = 0;
    if (eq == std::string::npos || eq == 0 || !ParseInt32(part.substr(eq + 1), &value)) return false;
    // The command line is UTF-8 while the counter keys are stored in CP932; a key that gives no
    // conversion fails the whole option.
    const std::optional<std::string> key = platform::Utf8ToCp932(part.substr(0, eq));
    if (!key) return false;
    hook->values.emplace_back(*key, value);
  }
  return true;
}

// A hook either sets the fixed value or queues values, not both: "30:fixed=-1" sets fixed to -1,
// and "30:5,7" queues 5 and 7. Only the fixed form accepts -1.
bool ParseDrawHook(const std::string& v, DrawHook* hook) {
  std::string rest;
  if (!SplitFrame(v, &hook->frame, &rest)) return false;
  if (rest.rfind("fixed=", 0) == 0) {
    hook->setsFixed = true;
    return ParseInt32(rest.substr(6), &hook->fixed) && hook->fixed >= -1;
  }
  for (const std::string& part : SplitCommas(rest)) {
    std::int32_t value = 0;
    if (!ParseInt32(part, &value) || value < 0) return false;
    hook->values.push_back(value);
  }
  return true;
}

// The running program: the globals of the shell in one place.
class Shell {
 public:
  // The start folder has to be taken before Run changes the working folder. If it cannot be read
  // it stays empty, and FromStart then gives paths back unchanged.
  Shell(const ShellOptions& options, ShellGame& game) : options_(options), game_(game) {
    std::error_code error;
    startFolder_ = std::filesystem::current_path(error);
  }
  int Run();

 private:
  bool InitInstance();
  void SetWindowSize(int size);
  void FrameTick();
  void Destroy();
  void OnCommand(platform::WindowCommand command);

  // Paths on the command line are the user's, relative to where the program was started;
  // the run moves into the data folder, which would otherwise take the save and the
  // screenshots.
  std::string FromStart(const std::string& path) const {
    if (path.empty() || startFolder_.empty()) return path;
    return (startFolder_ / path).string();  // an absolute path stays as it is
  }

  // References, so the options and the game have to outlive the shell.
  const ShellOptions& options_;
  ShellGame& game_;
  std::filesystem::path startFolder_;
  platform::Window window_;
  int active_ = 0;
  // Set by FrameTick to ask for the end; Run acts on it once the event queue is empty, so the
  // window is not destroyed in the middle of a tick.
  bool destroyPosted_ = false;
  bool quit_ = false;
  // Index of the first key event not yet injected; it moves forward only, which needs
  // options_.keys sorted by frame.
  std::size_t nextKey_ = 0;
  // The frame whose keys were already looked at, and below it the frame whose hook has run.
  // FrameTick can be called several times before a step is due, and these keep the work for one
  // frame from being repeated.
  std::uint64_t injectedFor_ = 0;
  std::uint64_t hookedFor_ = 0;
  // The first scene gets this string's address as its parameter, so it is a member that lasts for
  // the whole run.
  std::string townText_ = "町";
  std::vector<std::string> failedScreenshots_;
  std::uint64_t lastFrame_ = 0;  // the last frame stepped
};

// Returns false only if the window cannot be created, and then game_.Start has not been called.
// The window stays hidden until the device, textures and size are ready.
bool Shell::InitInstance() {
  if (!window_.Create("qarn")) return false;
  window_.Hide();
  game_.Start(&window_);
  Graphics* g = Graphics::Instance();
  g->CreateDevice(g->FindDisplayMode(0, 640, 480), 0);
  InputManager::Instance()->Poll();
  game_.ReadInput(platform::TimeGetTime());
  int sw = 0, sh = 0;
  window_.GetScreenSize(&sw, &sh);
  TextureManager::Instance()->CreateTexture("EFFECTTEXTUREIN", 1024, 1024, 0);
  TextureManager::Instance()->CreateTexture("EFFECTTEXTUREOUT", 1024, 1024, 0);
  int bw = 0, bh = 0;
  window_.GetBorderSize(&bw, &bh);
  for (int i = 1; i <= 2; ++i) {
    // A size is greyed unless the screen also has room for the border: with a border 16 wide, 1024
    // needs a screen at least 1040 wide. The 640 entry is not tested, as it is the fallback.
    window_.Menu().greyed[i] = sw < kSizes[i][0] + bw || sh < kSizes[i][1] + bh;
  }
  SetWindowSize(0);
  active_ = 1;
  window_.Show();
  return true;
}

void Shell::SetWindowSize(int size) {
  int sw = 0, sh = 0;
  window_.GetScreenSize(&sw, &sh);
  // The size may come out smaller than the one asked for, and the menu check follows the size
  // actually set.
  int chosen = ChooseWindowSize(size, sw, sh);
  window_.SetClientSize(kSizes[chosen][0], kSizes[chosen][1]);
  for (int i = 0; i < 3; ++i) window_.Menu().checked[i] = i == chosen;
}

void Shell::OnCommand(platform::WindowCommand command) {
  switch (command) {
    case platform::WindowCommand::kSize640:
      SetWindowSize(0);
      break;
    case platform::WindowCommand::kSize800:
      SetWindowSize(1);
      break;
    case platform::WindowCommand::kSize1024:
      SetWindowSize(2);
      break;
    case platform::WindowCommand::kFilterPoint:
      Graphics::Instance()->SetTextureFilter(Graphics::kFilterPoint);
      break;
    case platform::WindowCommand::kFilterLinear:
      Graphics::Instance()->SetTextureFilter(Graphics::kFilterLinear);
      break;
    case platform::WindowCommand::kAbout:
      platform::ShowMessageBox("qarn Version 1.0\nCopyright (C) the qarn developers", "バージョン情報", false);
      break;
    case platform::WindowCommand::kExit:
      Destroy();
      break;
  }
}

// The window's destruction: clock, scenes and game system go, then the loop ends. Once.
void Shell::Destroy() {
  // Destroy is called by the exit command, by Run and by a window handler, so the flag is set
  // before the teardown to make a nested or later call return at once.
  if (quit_) return;
  quit_ = true;
  FrameClock::DestroyInstance();
  // The scenes are deleted before game_.Stop, while the game is still running, and not left to the
  // manager's destructor at program exit.
  SceneManager::Instance()->DeleteAllScenes();
  game_.Stop();
  window_.Destroy();
}

void Shell::FrameTick() {
  SceneManager* sm = SceneManager::Instance();
  // Key presses of the coming frame go into the event queue first, as real events would.
  std::uint64_t coming = sm->StepsRun() + 1;
  if (injectedFor_ != coming) {
    injectedFor_ = coming;
    bool any = false;
    // The comparison takes in earlier frames too, so events given for frame 0 go in before frame
    // 1.
    while (nextKey_ < options_.keys.size() && options_.keys[nextKey_].frame <= coming) {
      const KeyEvent& k = options_.keys[nextKey_++];
      platform::Window::InjectKey(k.key, k.down);
      any = true;
    }
    // Returning lets Run pump the injected events before the step that should see them. It comes
    // before the clock is advanced, so the extra pass costs no game time.
    if (any) return;
  }
  // One step of time for each pass makes a step due each time and keeps it from being late. With
  // the clock at 0 and the first step due at 1, the clock goes to 25, the step runs, and the next
  // is due at 26, so the frame is drawn.
  if (options_.fixedStep) platform::AdvanceFixedClock(SceneManager::kStepMs);
  if (hookedFor_ != coming) {
    hookedFor_ = coming;
    game_.BeforeFrame(coming);
  }
  int ended = 0;
  // An exception from the update is shown and the loop goes on, since ended is still 0.
  try {
    ended = sm->Update();
  } catch (const std::exception& e) {
    platform::ShowMessageBox(e.what(), "", false);
  }
  if (ended) {
    window_.Hide();
    destroyPosted_ = true;
    return;
  }
  // Update may just have waited for the next step; going on would handle the previous frame a
  // second time.
  if (!sm->LastUpdateStepped()) return;
  std::uint64_t frame = sm->StepsRun();
  lastFrame_ = frame;
  for (const auto& [at, file] : options_.screenshots) {
    if (at != frame) continue;
    std::vector<std::uint8_t> rgba;
    const bool read = Graphics::Instance()->ReadBackBuffer(&rgba);
    // The back buffer's alpha is whatever the drawing left there; a picture viewer would show
    // it as holes and ghosts, where the player saw an opaque screen.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0xFF;
    // When the read-back fails WritePng is not called, and the file counts as failed either way.
    if (!read || !platform::WritePng(FromStart(file), Graphics::kBackWidth, Graphics::kBackHeight, rgba)) {
      failedScreenshots_.push_back(file);  // the run goes on, so the other screenshots are still taken
    }
  }
  if (options_.onFrame) options_.onFrame(frame, window_);
  // A negative limit means the run has no set end. The last frame's screenshots and onFrame call
  // are done by now.
  if (options_.frames >= 0 && frame >= static_cast<std::uint64_t>(options_.frames)) {
    window_.Hide();
    destroyPosted_ = true;
  }
}

// Returns 2 when the data folder or trace file cannot be used, 1 when the window cannot be created
// or a screenshot is missing, and otherwise 0.
int Shell::Run() {
  if (!options_.dataDir.empty() && !platform::SetWorkingFolder(options_.dataDir)) {
    platform::DebugPrintf("data folder %s cannot be entered\n", options_.dataDir.c_str());
    return 2;
  }
  if (!options_.saveDir.empty()) platform::SetAppDataFolder(FromStart(options_.saveDir));
  std::optional<JourneyTrace> trace;
  // The trace object is a local of Run, so it lasts until the run is over; it is made only when a
  // file was named.
  if (!options_.traceFile.empty() && !trace.emplace(FromStart(options_.traceFile)).IsOpen()) {
    std::fprintf(stderr, "qarn: trace file %s cannot be opened\n", options_.traceFile.c_str());
    return 2;
  }
  // The clock mode is set before anything below reads the time, so the input setup and the first
  // step time already use it.
  platform::SetFixedClock(options_.fixedStep, 0);
  // A run that ends by itself must never wait on a message box nobody will close.
  platform::SetMessageBoxesSuppressed(options_.frames >= 0);
  game_.Prepare();
  platform::Window::ClearKeyStates();
  // Installed before InitInstance creates the window, so events raised while it is being set up
  // find their handlers.
  window_.SetHandlers({
      [this](platform::WindowCommand c) { OnCommand(c); },
      [this](bool on) {
        // A deterministic run keeps going whatever the desktop's focus does.
        if (options_.fixedStep) return;
        active_ = on ? 1 : 0;
        Graphics::Instance()->active = active_;
      },
      [this] {
        game_.ReloadSettings();
        // The files may have changed too: pictures not found before are searched for again.
        TextureManager::Instance()->ForgetMisses();
      },
      [this] { Destroy(); },
  });
  if (!InitInstance()) {
    platform::DebugPrintf("the game window cannot be created\n");
    // Destroy does not run on this path, so the game is stopped here. Window creation may have
    // failed before Start, so Stop has to cope with a game that was not started.
    game_.Stop();
    return 1;
  }
  platform::Window::ShowCursor(false);

  SceneManager* sm = SceneManager::Instance();
  // The manager is shared by the whole process and may hold the state of an earlier run. The order
  // matters: Restart empties the stack, the scenes are registered, and only then can ChangeScene
  // find the first one.
  sm->Restart();
  game_.RegisterScenes(sm);
  sm->ChangeScene("TITLE", reinterpret_cast<std::intptr_t>(&townText_));

  while (!quit_) {
    // One event at a time until none is left, so a frame runs only on an empty queue. An event
    // that sets quit_ ends the loop before another frame.
    if (window_.PumpOneEvent()) continue;
    if (destroyPosted_) {
      Destroy();
      break;
    }
    if (active_) {
      FrameTick();
    } else {
      // No steps run while the window is inactive, so frame numbers stand still; on return, Update
      // drops a backlog of more than a second.
      platform::SleepMilliseconds(50);
    }
  }
  platform::Window::ShowCursor(true);
  platform::SetFixedClock(false);
  // The names are native (UTF-8) paths from the command line, printed as they are.
  for (const std::string& file : failedScreenshots_)
    std::fprintf(stderr, "qarn: screenshot %s could not be written\n", file.c_str());
  // A run that ended early (the game quit) never took its later screenshots: as much a
  // failure as an unwritable file.
  bool missed = false;
  for (const auto& [frame, file] : options_.screenshots) {
    // Frames up to the last one stepped were attempted, and their failures are already in
    // failedScreenshots_.
    if (frame <= lastFrame_) continue;
    std::fprintf(stderr, "qarn: screenshot %s was not taken: the run ended at frame %llu, before frame %llu\n",
                 file.c_str(), static_cast<unsigned long long>(lastFrame_), static_cast<unsigned long long>(frame));
    missed = true;
  }
  return failedScreenshots_.empty() && !missed ? 0 : 1;
}

}  // namespace

// Falls back to the next smaller size: 2 on a 900 by 700 screen gives 1, and on a 700 by 500
// screen 0. Sizes are compared without the border.
int ChooseWindowSize(int size, int screenWidth, int screenHeight) {
  if (size == 2 && screenWidth >= 1024 && screenHeight >= 768) return 2;
  if ((size == 2 || size == 1) && screenWidth >= 800 && screenHeight >= 600) return 1;
  return 0;
}

// Appends to *keys, then sorts the whole list, so several key files merge by frame. On failure,
// events from earlier lines stay in *keys and *error names the file and line.
bool ReadKeyFile(const std::string& path, std::vector<KeyEvent>* keys, std::string* error) {
  // Only a regular file is read (a folder or an endless device would give no keys or never
  // end), and no key line comes near this length, so a longer one means it is no key file.
  constexpr std::size_t kLongestLine = 1024;
  std::string why;
  const std::optional<std::vector<char>> bytes = platform::ReadWholeFile(path, &why);
  if (!bytes) {
    *error = "cannot read the key file " + path + " (" + why + ")";
    return false;
  }
  const std::string_view text(bytes->data(), bytes->size());
  int number = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t eol = text.find('\n', at);
    if (eol == std::string_view::npos) eol = text.size();
    std::string line(text.substr(at, eol - at));
    // For a last line without a newline, this goes one past the end and stops the loop.
    at = eol + 1;
    ++number;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    // Measured before the comment is cut off, so an overlong comment is refused too.
    if (line.size() > kLongestLine) {
      *error = where + "a line of " + std::to_string(line.size()) + " bytes; no key line is longer than " +
               std::to_string(kLongestLine);
      return false;
    }
    std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    if (parts.empty()) continue;
    std::int64_t frame = 0;
    bool outOfRange = false;
    const bool numbered = parts.size() >= 3 && ParseNumber(parts[0], &frame, &outOfRange);
    // Tested first, because a number out of range also leaves numbered false and would get the
    // less exact message.
    if (outOfRange) {
      *error = where + "frame " + parts[0] + " is out of range";
      return false;
    }
    if (!numbered || frame < 0 || (parts.back() != "down" && parts.back() != "up")) {
      *error = where + "expected FRAME KEY down|up";
      return false;
    }
    std::string key = parts[1];
    // The direction is the last word and the key is everything between: "12 Left Shift down" gives
    // "Left Shift". Runs of blanks become one space.
    for (std::size_t i = 2; i + 1 < parts.size(); ++i) key += " " + parts[i];  // "Left Shift"
    if (!platform::Window::IsKnownKeyName(key)) {
      *error = where + "unknown key \"" + key + "\"";
      return false;
    }
    keys->push_back(KeyEvent{static_cast<std::uint64_t>(frame), key, parts.back() == "down"});
  }
  // Events of one frame keep their file order.
  std::stable_sort(keys->begin(), keys->end(), [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
  return true;
}

// Returns 0 when the run may start and 2 with *error set when an argument is refused. --help
// returns at once, so the arguments after it are not checked.
int ParseShellOptions(int argc, const char* const* argv, ShellOptions* options, std::string* error) {
  // Takes the next argument as it stands, even one that starts with dashes, and moves i past it.
  auto value = [&](int& i, const std::string& name, std::string* out) {
    if (i + 1 >= argc) {
      *error = name + " needs a value";
      return false;
    }
    *out = argv[++i];
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i], v;
    std::int64_t n = 0;
    if (a == "--help" || a == "-h") {
      options->help = true;
      return 0;
    } else if (a == "--data") {
      if (!value(i, a, &options->dataDir)) return 2;
    } else if (a == "--save-dir") {
      if (!value(i, a, &options->saveDir)) return 2;
    } else if (a == "--fixed-step") {
      options->fixedStep = true;
    } else if (a == "--test-field") {
      // Older test scripts pass it: the test field it named is gone and the door always
      // leads to the dungeon, so the run goes on as without it.
      platform::DebugPrintf("--test-field: there is no test field any more; the door leads to the dungeon\n");
    } else if (a == "--frames" || a == "--seed") {
      if (!value(i, a, &v)) return 2;
      bool outOfRange = false;
      const bool numbered = ParseNumber(v, &n, &outOfRange);
      if (outOfRange) {
        *error = a + ": \"" + v + "\" is out of range" + (a == "--seed" ? " (0..4294967295)" : "");
        return 2;
      }
      if (!numbered || n < 0 || (a == "--seed" && n > 0xFFFFFFFFll)) {
        *error = a + ": \"" + v + "\" is not a number" + (a == "--seed" ? " of 0..4294967295" : " of 0 or more");
        return 2;
      }
      (a == "--frames" ? options->frames : options->seed) = n;
    } else if (a == "--keys") {
      if (!value(i, a, &v)) return 2;
      // Read while parsing, before Run changes the working folder, so the path needs no FromStart.
      if (!ReadKeyFile(v, &options->keys, error)) return 2;
    } else if (a == "--screenshot") {
      if (!value(i, a, &v)) return 2;
      std::uint64_t frame = 0;
      std::string file;
      if (!SplitFrame(v, &frame, &file)) {
        *error = "--screenshot: expected FRAME:FILE with FRAME 1 or more, got \"" + v + "\"";
        return 2;
      }
      options->screenshots.emplace_back(frame, file);
    } else if (a == "--counters") {
      if (!value(i, a, &v)) return 2;
      CounterHook hook;
      if (!ParseCounterHook(v, &hook)) {
        *error = "--counters: expected FRAME:KEY=VALUE[,...] with FRAME 1 or more, got \"" + v + "\"";
        return 2;
      }
      options->counters.push_back(hook);
    } else if (a == "--trace") {
      if (!value(i, a, &options->traceFile)) return 2;
    } else if (a == "--draws") {
      if (!value(i, a, &v)) return 2;
      DrawHook hook;
      if (!ParseDrawHook(v, &hook)) {
        *error = "--draws: expected FRAME:V[,...] (V 0 or more) or FRAME:fixed=V (V -1 or more), got \"" + v + "\"";
        return 2;
      }
      options->draws.push_back(hook);
    } else {
      *error = "unknown option \"" + a + "\"";
      return 2;
    }
  }
  // A screenshot the run never reaches would silently be missing at the end.
  for (const auto& [frame, file] : options->screenshots) {
    // Checked after the loop because --frames may follow --screenshot. With --frames 100, frame
    // 100 passes and 101 is refused.
    if (options->frames >= 0 && frame > static_cast<std::uint64_t>(options->frames)) {
      *error = "--screenshot: frame " + std::to_string(frame) + " of " + file + " lies past --frames " +
               std::to_string(options->frames);
      return 2;
    }
  }
  return 0;
}

const char* ShellUsage() {
  return "usage: qarn [--data DIR] [--save-dir DIR] [--fixed-step] [--frames N] [--seed N]\n"
         "            [--keys FILE] [--screenshot FRAME:FILE]...\n"
         "            [--counters FRAME:KEY=VALUE[,...]]... [--draws FRAME:V[,...]|FRAME:fixed=V]...\n"
         "            [--trace FILE] [--test-field] [--help]\n"
         "  --data DIR               the folder with the data archives and files (default: the current one)\n"
         "  --save-dir DIR           stands for the application-data folder (where the save lives)\n"
         "  --fixed-step             the clock advances exactly 25 ms per frame\n"
         "  --frames N               end normally after N frames\n"
         "  --seed N                 seed of the random generator (0..4294967295)\n"
         "  --keys FILE              timed key presses, one \"FRAME KEY down|up\" per line\n"
         "  --screenshot FRAME:FILE  write frame FRAME (1 or more, not past --frames) as a PNG; repeatable\n"
         "  --counters FRAME:KEY=VALUE[,...]  set game counters before frame FRAME's update; repeatable\n"
         "  --draws FRAME:V[,...]    queue raw random values before frame FRAME's update (FRAME:fixed=V sets\n"
         "                           the fixed value, -1 releases it); repeatable\n"
         "  --test-field             ignored, for older test scripts (the door always leads to the dungeon)\n"
         "  --trace FILE             append each scene entered and each name looked up and not found\n"
         "                           to FILE, one line each, once per run\n"
         "  -h, --help               print this and exit\n";
}

// Each call builds a new Shell, so its key position, flags and failed screenshots start afresh.
int RunShell(const ShellOptions& options, ShellGame& game) {
  Shell shell(options, game);
  return shell.Run();
}
