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
