// What the character rules reach outside themselves: the game's random generator, the item,
// level-up and job-bonus tables of the game system, the game counters and the sound-effect
// player. The counters belong to the party manager; until it exists they live in a store of
// their own here, and the party manager plugs itself in with SetGameCounters.
#pragma once

#include <cstdint>
#include <string>

class RandomGenerator;
struct ItemDefinition;
class LevelUpTable;
class RecordTable;

class GameCounters {
 public:
  virtual ~GameCounters() = default;
  // The counter read as a decimal integer; a missing one is created (empty text) and reads 0.
  virtual std::int32_t GetCounter(const std::string& key) = 0;
  virtual void IncreaseCounter(const std::string& key, std::int32_t delta) = 0;
  // The counter plus delta, then kept within min..max.
  virtual void IncreaseCounterClamped(const std::string& key, std::int32_t delta, std::int32_t min,
                                      std::int32_t max) = 0;
};

namespace characters {

// The game system's generator (a generator of its own before the game system has one).
RandomGenerator& Random();
// Null when the game system has no item table or the table no such item.
const ItemDefinition* FindItem(const std::string& name);
const LevelUpTable* LevelUps();
const RecordTable* JobBonuses();

// The counters the rules raise and read: the party manager once it is plugged in, else the
// built-in store. Passing null returns to the built-in store.
GameCounters& Counters();
void SetGameCounters(GameCounters* counters);
// Empties the built-in store (tests).
void ResetBuiltInCounters();

// Item use plays its sounds by name of the sound-effect list through this player;
// PlaySoundEffect by default. Null restores the default.
using SoundPlayer = void (*)(const std::string& soundName);
void SetSoundPlayer(SoundPlayer player);
void PlaySound(const std::string& soundName);

}  // namespace characters
