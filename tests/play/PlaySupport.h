// Shared by the play tests: scripted key presses for a shell run.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Shell.h"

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

// Frames a walk from the town's start cell to the dungeon door takes, with some to spare.
constexpr std::uint64_t kWalkToDungeonFrames = 70;

// From the sample town's start cell (20, 10), the party standing still in "TOWN" from the
// frame given: Up until the house's front wall stops it on row 4, then Right onto the
// dungeon door (25, 4), which pushes "DUNGEON" (with ShellOptions::testField the test field).
// Returns the frame from which "DUNGEON" is on top and its keys work (the rest of the Right
// press goes to it, unused).
// The key files of the headless runs (tests/play/*.keys) walk the same way.
inline std::uint64_t WalkToDungeon(std::vector<KeyEvent>* keys, std::uint64_t frame) {
  Hold(keys, frame, 32, "Up");
  Hold(keys, frame + 33, 26, "Right");
  return frame + kWalkToDungeonFrames;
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

}  // namespace playtest
