// 32-bit integer arithmetic as the game's 32-bit code computed it, without undefined
// behaviour on 64-bit builds.
#pragma once

#include <cstdint>

// Two's-complement sums and differences: an overflowing result wraps.
constexpr std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrappingSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// A result worked out in 64 bits, kept to the range a 32-bit value can hold.
constexpr std::int32_t Saturate(std::int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(v);
}
