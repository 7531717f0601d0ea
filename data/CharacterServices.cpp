/*
 * Connects the character rules to the game system, the counters and the sound output. The
 * generator and tables are fetched from GameSystem::Instance() on each call, so a replaced table
 * takes effect at once, but the instance itself must exist. Counters and sounds go through two
 * replaceable pointers that fall back to built-in behaviour when null.
 */
#include "data/CharacterServices.h"

#include <memory>

#include "app/RandomGenerator.h"
#include "data/AttributeRecord.h"
#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "media/SoundManager.h"

namespace characters {

namespace {

class BuiltInCounters : public GameCounters {
 public:
  std::int32_t GetCounter(const std::string& key) override { return TextToInt(values.GetString(key)); }
  void IncreaseCounter(const std::string& key, std::int32_t delta) override {
    values.SetInt(key, Wrap(static_cast<std::int64_t>(GetCounter(key)) + delta));
  }
  void IncreaseCounterClamped(const std::string& key, std::int32_t delta, std::int32_t min, std::int32_t max) override {
    // Added in 64 bits and limited before narrowing, so the sum cannot overflow on the way.
    std::int64_t v = static_cast<std::int64_t>(GetCounter(key)) + delta;
    if (v < min) v = min;
    if (v > max) v = max;
    values.SetInt(key, static_cast<std::int32_t>(v));
  }
  AttributeRecord values;

 private:
  // Keeps the low 32 bits, so raising a counter of 2147483647 by 1 wraps to -2147483648.
  static std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
};

BuiltInCounters& BuiltIn() {
  static BuiltInCounters counters;
  return counters;
}

// Not owned: whoever plugs in counters must keep them alive or pass null before destroying them.
GameCounters* g_counters = nullptr;
SoundPlayer g_player = nullptr;

}  // namespace

RandomGenerator& Random() {
  GameSystem* gs = GameSystem::Instance();
  if (gs->random) return *gs->random;
  // Created once and kept, so successive early calls continue one sequence.
  static RandomGenerator fallback;
  return fallback;
}

const ItemDefinition* FindItem(const std::string& name) {
  const ItemTable* items = GameSystem::Instance()->items.get();
  return items ? items->Find(name) : nullptr;
}

const LevelUpTable* LevelUps() { return GameSystem::Instance()->levelUp.get(); }

const RecordTable* JobBonuses() { return GameSystem::Instance()->jobBonus.get(); }

GameCounters& Counters() { return g_counters ? *g_counters : BuiltIn(); }

void SetGameCounters(GameCounters* counters) { g_counters = counters; }

void ResetBuiltInCounters() { BuiltIn().values.attributes.clear(); }

void SetSoundPlayer(SoundPlayer player) { g_player = player; }

void PlaySound(const std::string& soundName) {
  if (g_player)
    g_player(soundName);
  else
    PlaySoundEffect(soundName);
}

}  // namespace characters
