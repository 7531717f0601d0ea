#include "app/RandomGenerator.h"

#include "app/IntegerMath.h"
#include "platform/Clock.h"

// The range helpers use 32-bit wrapping arithmetic, as the game's own code does; raw draws
// are never negative, so the signed remainder stays in 0..|divisor|-1.

namespace {
std::uint32_t runtimeState = 1;
}  // namespace

void SeedRuntimeRandom(std::uint32_t seed) { runtimeState = seed; }

int RuntimeRandom() {
  runtimeState = runtimeState * 214013u + 2531011u;
  return static_cast<int>((runtimeState >> 16) & 0x7fffu);
}

RandomGenerator::RandomGenerator() : RandomGenerator(platform::TimeGetTime()) {
  SeedRuntimeRandom(platform::TimeGetTime());
}

// The C runtime generator takes the seed too: the cosmetic shuffles draw from it and a run
// with a seed repeats them.
RandomGenerator::RandomGenerator(std::uint32_t seed) : w(seed & 0xFFFF), seed_(seed) { SeedRuntimeRandom(seed); }

void RandomGenerator::QueueRawValues(std::initializer_list<std::int32_t> values) {
  QueueRawValues(std::vector<std::int32_t>(values));
}

void RandomGenerator::QueueRawValues(const std::vector<std::int32_t>& values) {
  for (std::int32_t v : values) scripted_.push_back(v == INT32_MIN ? INT32_MAX : v < 0 ? -v : v);
}

std::int32_t RandomGenerator::NextRaw() {
  if (!scripted_.empty()) {
    const std::int32_t v = scripted_.front();
    scripted_.pop_front();
    return v;
  }
  if (fixedValue >= 0) return fixedValue;
  std::uint32_t t = x ^ (x << 11);
  x = y;
  y = z;
  z = w;
  w = w ^ (w >> 19) ^ t ^ (t >> 8);
  std::int32_t s = static_cast<std::int32_t>(w);
  // 0x80000000 has no positive 32-bit magnitude; the largest value stands for it.
  if (s == INT32_MIN) return INT32_MAX;
  return s < 0 ? -s : s;
}

std::int32_t RandomGenerator::Next(std::int32_t n) {
  if (n < 1) return n;
  return NextRaw() % n;
}

std::int32_t RandomGenerator::Roll(std::int32_t n) {
  if (n < 1) return n;
  return NextRaw() % n + 1;
}

std::int32_t RandomGenerator::RangeHalfOpen(std::int32_t lo, std::int32_t hi) {
  if (lo == hi) return hi;
  return WrappingAdd(lo, NextRaw() % WrappingSub(hi, lo));
}

std::int32_t RandomGenerator::RangeOpenLow(std::int32_t lo, std::int32_t hi) {
  if (lo == hi) return hi;
  return WrappingAdd(WrappingAdd(lo, 1), NextRaw() % WrappingSub(hi, lo));
}
