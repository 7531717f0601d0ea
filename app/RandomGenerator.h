// The game's one source of randomness: xorshift128 with a fixed-value override that makes
// outcomes reproducible (tests, forced results) without moving the state.
#pragma once

#include <cstdint>

class RandomGenerator {
 public:
  // Seeds from the system timer (w = timer & 0xFFFF) and seeds the C runtime generator.
  RandomGenerator();
  // Same start state as the default constructor with the timer reading `seed`.
  explicit RandomGenerator(std::uint32_t seed);

  std::int32_t NextRaw();
  // 0..n-1; n < 1 is returned unchanged without a draw.
  std::int32_t Next(std::int32_t n);
  // 1..n; n < 1 is returned unchanged without a draw.
  std::int32_t Roll(std::int32_t n);
  // lo..hi-1; lo == hi returns hi.
  std::int32_t RangeHalfOpen(std::int32_t lo, std::int32_t hi);
  // lo+1..hi; lo == hi returns hi.
  std::int32_t RangeOpenLow(std::int32_t lo, std::int32_t hi);

  std::uint32_t Seed() const { return seed_; }

  // When >= 0 every draw is derived from it and the state does not change; -1 releases it.
  std::int32_t fixedValue = -1;

  // The state, public so that rules that step the generator themselves share its sequence.
  std::uint32_t x = 123456789, y = 362436069, z = 521288629, w = 0;

 private:
  std::uint32_t seed_ = 0;
};
