// The millisecond system timer. Normally real time since the system started; a fixed-step run
// (tests, recordings) replaces it with a virtual clock that only moves when told to.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds as an unsigned 32-bit number that wraps; compare with signed differences.
std::uint32_t TimeGetTime();

void SleepMilliseconds(std::uint32_t ms);

// Fixed-step mode: TimeGetTime() returns a virtual time moved only by AdvanceFixedClock,
// and SleepMilliseconds() returns at once.
void SetFixedClock(bool on, std::uint32_t start = 0);
bool IsFixedClock();
void AdvanceFixedClock(std::uint32_t ms);

}  // namespace platform
