// The 27 stat bonuses of an item definition, in their fixed order; an equipped item adds
// its block to the bearer's totals.
#pragma once

#include <array>
#include <cstdint>

struct StatBlock {
  enum Field {
    kMaxHp,
    kHp,
    kMaxMp,
    kMp,
    kAttack,
    kDefence,
    kMagic,
    kSpeed,
    kLifespan,
    kEvasion,
    kCritical,
    kUses,
    kBreakChance,
    kSpirit,
    kBexp,
    kReductionFirst,                      // 軽減率 火 氷 雷 聖 邪 無: 15..20
    kNullifyFirst = kReductionFirst + 6,  // 無効化率 火 氷 雷 聖 邪 無: 21..26
    kCount = kNullifyFirst + 6
  };
  std::array<std::int32_t, kCount> values{};

  std::int32_t& operator[](int field) { return values[static_cast<std::size_t>(field)]; }
  std::int32_t operator[](int field) const { return values[static_cast<std::size_t>(field)]; }
  void Add(const StatBlock& other) {
    for (std::size_t i = 0; i < values.size(); ++i) values[i] += other.values[i];
  }
};
