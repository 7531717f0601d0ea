/*
 * A raw draw comes from the queued values first, then from the fixed value, and only then from the
 * seeded state; the helpers reduce it to their range by remainder. Several tests compare copies of
 * the state words to show whether a call moved the sequence.
 */
#include "app/RandomGenerator.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>

namespace {

struct State {
  std::uint32_t x, y, z, w;
  bool operator==(const State&) const = default;
};
State StateOf(const RandomGenerator& g) { return {g.x, g.y, g.z, g.w}; }

TEST(RandomGenerator, FixedValueDerivesEveryDrawWithoutMovingTheState) {
  RandomGenerator g(99);
  const State before = StateOf(g);
  g.fixedValue = 7;
  // Each result starts from the raw 7: 7 % 6 = 1, which Next returns and Roll raises to 2, while
  // RangeOpenLow gives 0 + 7 % 10 + 1 = 8.
  EXPECT_EQ(g.Roll(6), 2);
  EXPECT_EQ(g.Next(6), 1);
  EXPECT_EQ(g.RangeOpenLow(0, 10), 8);
  // Equal bounds return the bound itself, as a width of 0 cannot be a divisor.
  EXPECT_EQ(g.RangeHalfOpen(5, 5), 5);
  EXPECT_EQ(g.NextRaw(), 7);
  EXPECT_EQ(StateOf(g), before);
  // -1 releases the fixed value, so the next draw has to move the state.
  g.fixedValue = -1;
  g.NextRaw();
  EXPECT_NE(StateOf(g), before);
}

TEST(RandomGenerator, DegenerateArgumentsReturnWithoutDrawing) {
  RandomGenerator g(5);
  const State before = StateOf(g);
  EXPECT_EQ(g.Roll(0), 0);
  EXPECT_EQ(g.Next(-3), -3);
  EXPECT_EQ(g.RangeOpenLow(4, 4), 4);
  EXPECT_EQ(StateOf(g), before);
}

TEST(RandomGenerator, SeededSequenceIsTheXorshift128Sequence) {
  // Reference values computed independently from the xorshift128 definition.
  RandomGenerator a(1);
  EXPECT_EQ(a.NextRaw(), 638953871);
  EXPECT_EQ(a.NextRaw(), 504890836);
  EXPECT_EQ(a.NextRaw(), 1873192399);
  EXPECT_EQ(a.NextRaw(), 1873199053);
  // Only the low 16 bits of the seed reach the state.
  RandomGenerator b(0x12345), c(0x2345);
  // 0x12345 & 0xFFFF is 0x2345, so both run alike, though Seed() still returns the full number.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(b.NextRaw(), c.NextRaw());
  EXPECT_EQ(b.Seed(), 0x12345u);
}

TEST(RandomGenerator, TopBitDrawsReturnTheMagnitude) {
  RandomGenerator g(0);
  // x ^ (x << 11) = 0xFF00FF00 and w = 0 make the next w 0xFFFFFFFF, that is -1.
  g.x = 0x38F8FF00;
  g.w = 0;
  EXPECT_EQ(g.NextRaw(), 1);
  EXPECT_EQ(g.w, 0xFFFFFFFFu);
}

TEST(RandomGenerator, RangeHelpersWithFixedValues) {
  struct Case {
    std::int32_t fixed, lo, hi, halfOpen, openLow;
  } cases[] = {
      {7, 0, 10, 7, 8},   {12, 3, 8, 5, 6},       // 12 % 5 = 2
      {7, 10, 4, 11, 12},                         // hi < lo: 7 % -6 = 1, offsets from lo
      {0, -5, 5, -5, -4}, {9, -10, -7, -10, -9},  // 9 % 3 = 0
  };
  for (const Case& c : cases) {
    RandomGenerator g(1);
    g.fixedValue = c.fixed;
    EXPECT_EQ(g.RangeHalfOpen(c.lo, c.hi), c.halfOpen) << c.fixed << " " << c.lo << " " << c.hi;
    EXPECT_EQ(g.RangeOpenLow(c.lo, c.hi), c.openLow) << c.fixed << " " << c.lo << " " << c.hi;
  }
}

TEST(RandomGenerator, DrawsStayInRange) {
  RandomGenerator g(1234);
  for (int i = 0; i < 10000; ++i) {
    int n = g.Next(6);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 6);
    int r = g.Roll(3);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 3);
    // The width is 4, so the offsets from -2 are 1 to 4: the low bound never comes, the high one
    // may.
    int o = g.RangeOpenLow(-2, 2);
    ASSERT_GE(o, -1);
    ASSERT_LE(o, 2);
  }
}

// The seed is the system timer's reading, which counts from the system's start; a count from
// the program's start would give nearly the same seed, and so the same game, in every run.
TEST(RandomGenerator, DefaultSeedIsTheSystemTimer) {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const auto sinceBoot =
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
  RandomGenerator g;
  // The unsigned difference read as signed stays small even if the 32-bit millisecond count wraps
  // between the two readings.
  EXPECT_LT(std::abs(static_cast<std::int32_t>(g.Seed() - sinceBoot)), 5000);
  EXPECT_EQ(g.w, g.Seed() & 0xFFFF);
}

}  // namespace

TEST(RandomGenerator, QueuedRawValuesComeFirstInOrderWithoutMovingTheState) {
  RandomGenerator g(3);
  const State before = StateOf(g);
  g.fixedValue = 7;
  g.QueueRawValues({5, 12});
  // A second call appends to the queue instead of replacing it.
  g.QueueRawValues({-9, INT32_MIN});
  EXPECT_EQ(g.QueuedRawCount(), 4u);
  EXPECT_EQ(g.Next(4), 1) << "5 % 4";
  EXPECT_EQ(g.Roll(10), 3) << "12 % 10 + 1";
  EXPECT_EQ(g.NextRaw(), 9) << "a negative value is taken as its magnitude";
  // The magnitude of INT32_MIN does not fit in 32 signed bits, so the largest value stands in for
  // it.
  EXPECT_EQ(g.NextRaw(), INT32_MAX);
  EXPECT_EQ(g.NextRaw(), 7) << "then the fixed value again";
  EXPECT_EQ(StateOf(g), before);
  g.QueueRawValues({1, 2});
  g.ClearQueuedRawValues();
  g.fixedValue = -1;
  RandomGenerator same(3);
  EXPECT_EQ(g.NextRaw(), same.NextRaw()) << "the state sequence goes on where it was";
}
