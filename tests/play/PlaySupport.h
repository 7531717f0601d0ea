// Shared by the play tests: scripted key presses for a shell run.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/LzssCodec.h"
#include "app/SceneManager.h"
#include "app/main/GameShell.h"
#include "data/GameSystem.h"
#include "data/XmlDataFile.h"
#include "field/ReturnCircleConfirmWindow.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/PngImage.h"
#include "tests/support/TestSupport.h"
#include "ui/WindowStack.h"

namespace playtest {

// The key goes down on this frame and up on the next.
inline void Tap(std::vector<KeyEvent>* keys, std::uint64_t frame, const std::string& key) {
  keys->push_back({frame, key, true});
  keys->push_back({frame + 1, key, false});
}

// The key is held from this frame for that many frames.
inline void Hold(std::vector<KeyEvent>* keys, std::uint64_t frame, std::uint64_t frames, const std::string& key) {
  keys->push_back({frame, key, true});
  keys->push_back({frame + frames, key, false});
}

// The real title takes a key that only opens its closed door, then decide on the entry under
// the cursor ("はじめから" without a save, "続きから" with one) once the door is open; the
// change to the town follows at once. Returns the first frame with "TOWN" on top.
constexpr std::uint64_t kTitleDoorKey = 2, kTitleDecide = 16, kTownFromTitle = 18;
inline std::uint64_t ThroughTitle(std::vector<KeyEvent>* keys) {
  Tap(keys, kTitleDoorKey, "Z");
  Tap(keys, kTitleDecide, "Z");
  return kTownFromTitle;
}

// Many play tests count their frames from a town on top at frame 12 (townFrame). RunFromTitle
// puts the title's keys first and moves every key, screenshot and onFrame frame of the
// options on by the frames the title takes more, so those frames stay as they are written;
// onFrame sees nothing of the title (the --counters and --draws hooks move too). With titleKeysGiven the keys (a key
// file written for the game binary) already hold the title and are shifted already; only the screenshots and onFrame
// are moved.
inline int RunFromTitle(ShellOptions o, bool titleKeysGiven = false, std::uint64_t townFrame = 12) {
  const std::uint64_t shift = kTownFromTitle - townFrame;
  if (!titleKeysGiven) {
    for (KeyEvent& k : o.keys) k.frame += shift;
    std::vector<KeyEvent> title;
    ThroughTitle(&title);
    o.keys.insert(o.keys.begin(), title.begin(), title.end());
    std::stable_sort(o.keys.begin(), o.keys.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
  }
  for (auto& shot : o.screenshots) shot.first += shift;
  for (auto& hook : o.counters) hook.frame += shift;
  for (auto& hook : o.draws) hook.frame += shift;
  if (o.frames >= 0) o.frames += static_cast<std::int64_t>(shift);
  if (auto inner = o.onFrame) {
    o.onFrame = [inner, shift](std::uint64_t frame, const platform::Window& w) {
      if (frame >= shift) inner(frame - shift, w);
    };
  }
  return RunShell(o);
}

// Frames a walk from the town's start cell to the dungeon door takes, with some to spare.
constexpr std::uint64_t kWalkToDungeonFrames = 70;

// From the sample town's start cell (20, 10), the party standing still in "TOWN" from the
// frame given: Up until the house's front wall stops it on row 4, then Right onto the
// dungeon door (25, 4), which pushes "DUNGEON". Returns the frame from which "DUNGEON" is on
// top and its keys work. The rest of the Right press goes to the floor: where the floor sets
// the party beside its exit circle, that walks onto the circle and opens its question.
// The key files of the headless runs (tests/play/*.keys) walk the same way.
inline std::uint64_t WalkToDungeon(std::vector<KeyEvent>* keys, std::uint64_t frame) {
  Hold(keys, frame, 32, "Up");
  Hold(keys, frame + 33, 26, "Right");
  return frame + kWalkToDungeonFrames;
}

// The sample's first floor sets WalkToDungeon's party on its return circle, whose question is
// on top this many frames after the frame WalkToDungeon returns.
constexpr std::uint64_t kCircleAsks = 4;

// X on the return circle's question, the frame after it is asked: the party stays on the floor.
inline void DeclineCircle(std::vector<KeyEvent>* keys, std::uint64_t dungeon) {
  Tap(keys, dungeon + kCircleAsks + 1, "X");
}

// Whether the return circle's question is the top window now.
inline bool CircleAsks() {
  const WindowStack* windows = GameSystem::Instance()->windowStack.get();
  return windows && dynamic_cast<const ReturnCircleConfirmWindow*>(windows->Top());
}

// The counters hook of a plain encounter, set while the party stands on a floor (which redraws
// them on entry): no reach, presentation, star group, notice or siren, the counters of `more`
// (such as "BO" and "X", the floor's boss draw and the chest drop), then "EH" 1, so the next
// step fights.
inline CounterHook PlainEncounter(std::uint64_t frame, std::vector<std::pair<std::string, std::int32_t>> more = {}) {
  CounterHook hook{frame, {{"RE", 0}, {"RA", 0}, {"SG", 0}, {"YE", 0}, {"TF", 0}}};
  hook.values.insert(hook.values.end(), more.begin(), more.end());
  hook.values.push_back({"EH", 1});
  return hook;
}

// A fixed-step run on the built sample data that saves into `saveDir`.
inline ShellOptions SampleRun(const std::string& saveDir, std::int64_t frames, std::int64_t seed) {
  ShellOptions o;
  o.dataDir = std::string(std::getenv("QARN_BINARY_DIR")) + "/sample-data";
  o.saveDir = saveDir;
  o.fixedStep = true;
  o.frames = frames;
  o.seed = seed;
  return o;
}

// Where a play test keeps its screenshots: the build folder's tests/play.
inline std::string ShotPath(const std::string& name) {
  return std::string(std::getenv("QARN_BINARY_DIR")) + "/tests/play/" + name;
}

// The scene stack from the bottom up, the names separated by blanks.
inline std::string StackText() {
  std::string s;
  for (const auto& n : SceneManager::Instance()->Stack()) s += (s.empty() ? "" : " ") + n;
  return s;
}

// The first frame from `from` on whose record (of a map of what a run saw per frame) the test
// holds; 0 when none.
template <typename Record, typename Test>
std::uint64_t FirstFrame(const std::map<std::uint64_t, Record>& seen, std::uint64_t from, Test holds) {
  for (auto it = seen.lower_bound(from); it != seen.end(); ++it)
    if (holds(it->second)) return it->first;
  return 0;
}

// Puts the sample data's prepared save NAME (build/sample-data/saves/NAME.sav) in the run's
// save folder as its qarn.sav, replacing the one there.
inline void PrepareSave(const testsupport::ScratchFolder& dir, const std::string& name = "win") {
  const std::string folder = dir.Path() + "/Quorvantis/qarn/save";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::string(QARN_BINARY_DIR) + "/sample-data/saves/" + name + ".sav", folder + "/qarn.sav",
                             std::filesystem::copy_options::overwrite_existing);
}

// Reads the save the run wrote (DIR/Quorvantis/qarn/save/qarn.sav) into doc: false, with the
// reason in *error when given, when there is none or it does not decode and parse.
inline bool ReadSave(const testsupport::ScratchFolder& dir, pugi::xml_document& doc, std::string* error = nullptr) {
  std::string reason;
  if (!error) error = &reason;
  auto file = platform::ReadWholeFile(dir.Path() + "/Quorvantis/qarn/save/qarn.sav");
  if (!file) {
    *error = "no save file";
    return false;
  }
  ByteBuffer text = LzssCodec::DecodeFileImage(reinterpret_cast<const char*>(file->data()), file->size());
  return ParseXmlBytes(doc, text.view(), error);
}

// The root element of the save the run wrote; an expectation fails when there is none.
inline pugi::xml_node SavedRoot(const testsupport::ScratchFolder& dir, pugi::xml_document& doc) {
  std::string error;
  EXPECT_TRUE(ReadSave(dir, doc, &error)) << error;
  return doc.child("root");
}

// The centre pixel (320, 240) of a 640x480 screenshot as red, green and blue.
inline std::array<int, 3> CentrePixel(const std::string& file) {
  std::vector<std::uint8_t> rgba;
  auto bytes = platform::ReadWholeFile(file);
  int w = 0, h = 0;
  EXPECT_TRUE(bytes && platform::DecodeImage(bytes->data(), bytes->size(), &w, &h, &rgba)) << file;
  rgba.resize(640 * 480 * 4);
  const std::uint8_t* p = &rgba[(240u * 640 + 320) * 4];
  return {p[0], p[1], p[2]};
}

// A pixel's red, green and blue.
struct Rgb {
  int r, g, b;
};

// The play test's screenshot NAME (in ShotPath), decoded; absent when it is missing or damaged.
inline std::optional<platform::RgbaImage> ReadShot(const std::string& name) {
  const std::string bytes = testsupport::ReadAll(ShotPath(name));
  return platform::DecodePng(bytes.data(), bytes.size());
}

// The pixel (x, y) of a decoded screenshot.
inline Rgb Pixel(const platform::RgbaImage& img, int x, int y) {
  const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + x) * 4];
  return {p[0], p[1], p[2]};
}

// True when no channel of the two colours differs by more than 24.
inline bool NearColour(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(a[c] - b[c]) > 24) return false;
  return true;
}

// The first frame from `from` on whose record shows the scene stack `stack` (and, unless -2,
// the scene state `state`); 0 when none does. Seen is a journey's per-frame record with
// `stack` and `state` members.
template <class Seen>
std::uint64_t FirstWith(const std::map<std::uint64_t, Seen>& seen, std::uint64_t from, const std::string& stack,
                        int state = -2) {
  for (auto it = seen.lower_bound(from); it != seen.end(); ++it)
    if (it->second.stack == stack && (state == -2 || it->second.state == state)) return it->first;
  return 0;
}

}  // namespace playtest
