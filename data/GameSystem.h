// The one game object: it sets up the devices and holds what scenes pass to each other
// across scene changes (flag words, named values), the random generator and the logical
// input state. The data tables join it as they are built.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "media/InputState.h"

namespace platform {
class Window;
}
class RandomGenerator;
class TextRenderer;

class GameSystem {
 public:
  static GameSystem* Instance();
  static void DestroyInstance();

  // The devices: graphics, (sound later), input. Returns 0.
  int Initialize(platform::Window* window);
  void Shutdown();
  // Reloads the settings table; nothing to reload yet.
  void ReloadSettings();
  void SetValue(const std::string& key, const std::string& value);
  // The stored text, or null when the key was never set; inserts nothing.
  const std::string* GetValue(const std::string& key) const;

  std::int32_t flags[256] = {};
  std::map<std::string, std::string> values;
  RandomGenerator* random = nullptr;
  InputState input;
  TextRenderer* textRenderer = nullptr;  // shared; enemy figures and map set-ups use it

  // The seed the random generator is created with; -1: from the system timer.
  static void SetRandomSeed(std::int64_t seed);

 private:
  GameSystem() = default;
  ~GameSystem() = default;
};
