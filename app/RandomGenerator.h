// The game's one source of randomness: xorshift128 with a fixed-value override that makes
// outcomes reproducible (tests, forced results) without moving the state, and a queue of
// scripted raw values that tests use to pin which draw gets which value.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

// The C runtime generator the cosmetic shuffles draw from (the demon kings offered, the
// scrambled reel): the runtime's classic linear congruence (0..32767), kept here rather than
// the library's rand(), which any other code in the process may call between two draws and so
// change a seeded run.
void SeedRuntimeRandom(std::uint32_t seed);
int RuntimeRandom();

class RandomGenerator {
 public:
  // Seeds from the system timer (w = timer & 0xFFFF) and seeds the C runtime generator.
  RandomGenerator();
  // Same start state as the default constructor with the timer reading `seed` (the C runtime
  // generator seeded with it too).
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

  // Scripted raw values, taken one per draw from the front before the fixed value and the
  // state are looked at; the state does not move while they last. A negative value is taken
  // as its magnitude, as a real draw never is negative.
  void QueueRawValues(std::initializer_list<std::int32_t> values);
  void QueueRawValues(const std::vector<std::int32_t>& values);
  std::size_t QueuedRawCount() const { return scripted_.size(); }
  void ClearQueuedRawValues() { scripted_.clear(); }

  // The state, public so that rules that step the generator themselves share its sequence.
  std::uint32_t x = 123456789, y = 362436069, z = 521288629, w = 0;

 private:
  std::uint32_t seed_ = 0;
  std::deque<std::int32_t> scripted_;
};
