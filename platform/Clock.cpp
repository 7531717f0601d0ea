#include "platform/Clock.h"

#include <time.h>

#include <atomic>
#include <thread>  // not <chrono>: its C++20 "\u00b5s" literal has no CP932 form

namespace platform {
namespace {

std::atomic<bool> g_fixed{false};
std::atomic<std::uint32_t> g_fixedNow{0};

std::uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace

// Counted from the system's start, not the program's: the random generator seeds itself
// from this reading, and a count from the program's start would be nearly the same number
// in every run.
std::uint32_t TimeGetTime() {
  if (g_fixed.load()) return g_fixedNow.load();
  return static_cast<std::uint32_t>(MonotonicMs());
}

void SleepMilliseconds(std::uint32_t ms) {
  if (g_fixed.load()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetFixedClock(bool on, std::uint32_t start) {
  g_fixedNow.store(start);
  g_fixed.store(on);
}

bool IsFixedClock() { return g_fixed.load(); }

void AdvanceFixedClock(std::uint32_t ms) { g_fixedNow.fetch_add(ms); }

}  // namespace platform
