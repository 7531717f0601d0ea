// The game's time base: milliseconds that advance with real time while the game steps and
// never run backwards. Timed actions measure their progress against it.
#pragma once

#include <cstdint>

class FrameClock {
 public:
  static FrameClock* Instance();
  static void DestroyInstance();
  static bool Exists();

  // Takes the system timer's advance since the last call into the game time; a timer that
  // went backwards adds nothing.
  void Advance();
  // Seconds of game time since *stamp, at least 0.001; then *stamp = game time.
  float ElapsedSeconds(std::uint32_t* stamp) const;

  std::uint32_t lastRealTime = 0;
  std::uint32_t gameTime = 0;
  std::uint32_t delta = 0;

 private:
  FrameClock();
};

// The game time of the frame clock (creating it on first use).
std::uint32_t GameTime();
