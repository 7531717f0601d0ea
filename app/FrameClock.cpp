#include "app/FrameClock.h"

#include "platform/Clock.h"

namespace {
// The one instance, owned here: made on first use, deleted by DestroyInstance only (no
// exit-time destructor runs after the platform has gone).
FrameClock* g_clock = nullptr;
}  // namespace

FrameClock* FrameClock::Instance() {
  if (!g_clock) g_clock = new FrameClock();
  return g_clock;
}

void FrameClock::DestroyInstance() {
  delete g_clock;
  g_clock = nullptr;
}

bool FrameClock::Exists() { return g_clock != nullptr; }

FrameClock::FrameClock() : lastRealTime(platform::TimeGetTime()) {}

void FrameClock::Advance() {
  std::uint32_t now = platform::TimeGetTime();
  if (static_cast<std::int32_t>(now - lastRealTime) < 0) {
    lastRealTime = platform::TimeGetTime();
    delta = 0;
  } else {
    delta = now - lastRealTime;
    gameTime += delta;
    lastRealTime = now;
  }
}

float FrameClock::ElapsedSeconds(std::uint32_t* stamp) const {
  float seconds = 0.001f;
  std::int32_t d = static_cast<std::int32_t>(gameTime - *stamp);
  if (d >= 0) seconds = d * 0.001f;
  if (seconds < 0.001f) seconds = 0.001f;
  *stamp = gameTime;
  return seconds;
}

std::uint32_t GameTime() { return FrameClock::Instance()->gameTime; }
