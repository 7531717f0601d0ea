// Shared by the play tests: scripted key presses for a shell run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Shell.h"

namespace playtest {

// The key goes down on this frame and up on the next.
inline void Tap(std::vector<KeyEvent>* keys, std::uint64_t frame, const std::string& key) {
  keys->push_back({frame, key, true});
  keys->push_back({frame + 1, key, false});
}

}  // namespace playtest
