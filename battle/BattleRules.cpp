// The rules every battle operation shares: physical damage with evasion, the battle scale
// and the guard factor, escape, lifespan, magic tiers, status names, and the random pickers.
#include <algorithm>
#include <string>
#include <vector>

#include "app/Action.h"
#include "app/RandomGenerator.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "ui/WindowActions.h"

namespace {

// Without a generator each draw is 0, so the pickers take the first unit and a percent roll
// succeeds for any chance above 0.
std::int32_t Raw() {
  RandomGenerator* random = GameSystem::Instance()->random.get();
  return random ? random->NextRaw() : 0;
}

}  // namespace

// Returns null for an empty list, which also avoids a remainder by zero. The cast to an unsigned
// type comes before the remainder, so the index is in range even for a negative raw value.
Character* PickFromList(const std::vector<Character*>& units) {
  if (units.empty()) return nullptr;
  return units[static_cast<std::size_t>(Raw()) % units.size()];
}

bool UnitIsDead(Character* unit) { return unit && unit->IsDead(); }

bool UnitCanAct(Character* unit) { return unit && unit->CanAct(); }

// With attack 50, defence 30 and battleScale 2, a hit on an enemy does 40, and one on a member
// with guardFactor 1 does 10. The early returns leave *hit unwritten, so the caller should set it
// first.
int FightScene::PhysicalDamage(Character* a, Character* d, int* hit, float factor) {
  if (!a || !d) return 0;
  if (a->GetInt(attr::kNpc) != 0 && d->GetInt(attr::kMonsterId) == 135 &&
      !(actingUnit && actingUnit->GetString(attr::kGuid) == kCompanionGuid))
    return 0;
  const bool hits = RollEvasion(a, d);
  if (hit) *hit = hits ? 1 : 0;
  // A hit counts at least 1 here, however high the defence, but the scaling below can still cut it
  // to 0: 1 / 2 becomes 0.
  float x = hits ? static_cast<float>(std::max(1, a->GetInt(attr::kAttack) - d->GetInt(attr::kDefence))) : 0.0f;
  if (d->kind == 1) {
    x = static_cast<float>(static_cast<int>(x * battleScale));
  } else {
    x = static_cast<float>(static_cast<int>(x * d->guardFactor / battleScale));
  }
  // The scaled value was already cut to a whole number, so the order matters: 5 at scale 1.5
  // becomes 7, and factor 2 then gives 14, not 15.
  return static_cast<int>(factor * x);
}

// True means that the blow lands. With evasion 20, r from 20 to 99 passes, which is 80 in 100. A
// unit that cannot act is hit without a roll.
bool FightScene::RollEvasion(Character*, Character* d) {
  if (!d->CanAct()) return true;
  const std::int32_t r = Raw() % 100;
  return d->GetInt(attr::kEvasion) < r + 1;
}

// Applies the same scale and guard as PhysicalDamage to a value worked out elsewhere. Negative
// values pass through unscaled.
int FightScene::ScaleDamage(int v, Character* d) const {
  if (v < 0 || !d) return v;
  if (d->kind == 1) return static_cast<int>(static_cast<float>(v) * battleScale);
  return static_cast<int>(static_cast<float>(v) * d->guardFactor / battleScale);
}

// The order of tests matters: the ban in the counter wins over everything, and before round 1
// escape succeeds without a roll.
bool FightScene::TryEscape(Character* unit) {
  PartyManager* party = GameSystem::Instance()->party;
  if (party && party->GetCounter("逃走不可") == 1) return false;
  if (round < 1) return true;
  // The opponent is drawn anew on each call, so the chance can differ between attempts when the
  // enemies differ in speed.
  Character* enemy = PickRandomUnit(liveEnemies);
  if (!unit || !enemy) return true;
  const int p = GetEscapePercent(unit->GetInt(attr::kSpeed), enemy->GetInt(attr::kSpeed));
  return Raw() % 100 < p;
}

// Compares by multiplying in 64 bits, which avoids division and overflow. The rows run from the
// most extreme ratio inwards, so their order must stay. Speeds 10 against 35 fail 50 < 35 but pass
// 30 < 35, giving 20; 30 against 10 gives 80, as 100 needs more than three times.
int FightScene::GetEscapePercent(std::int32_t s, std::int32_t t) {
  const std::int64_t S = s, T = t;
  if (5 * S < T) return 10;
  if (3 * S < T) return 20;
  if (2 * S < T) return 30;
  if (3 * S < 2 * T) return 40;
  if (S == T) return 50;
  if (3 * T < S) return 100;
  if (2 * T < S) return 80;
  if (3 * T < 2 * S) return 70;
  if (T < S) return 60;
  // Slower by a factor of at most 1.5, which the ladder leaves out: the next slower row.
  return 40;
}

int FightScene::SpendLifespan(Character* unit, std::int32_t amount) {
  return unit ? unit->SetInt(attr::kLifespan, unit->GetInt(attr::kLifespan) - amount) : 0;
}

int FightScene::GetMagicTier(Character* unit) { return unit ? unit->GetMagicTier() : 0; }

// Returns the MP really gained, not the new total. With a maximum of 100, 90 left and ratio 0.5,
// MP becomes 100 and the result is 10.
int FightScene::RestoreMpByRatio(Character* unit, float ratio) {
  if (!unit) return 0;
  const std::int32_t maxMp = unit->GetInt(attr::kMaxMp), before = unit->GetInt(attr::kMp);
  const std::int32_t a = static_cast<std::int32_t>(static_cast<float>(maxMp) * ratio);
  unit->SetInt(attr::kMp, std::min(maxMp, before + a));
  return std::min(maxMp - before, a);
}

bool FightScene::RollAbilityChance(Character* unit) { return unit && Raw() % 100 < unit->criticalRate; }

bool FightScene::RollPercent(const std::string&, int percent) { return Raw() % 100 < percent; }

// Takes the full name or its one-character form, matched exactly; other text gives 0.
int FightScene::GetStatusCode(const std::string& text) {
  static const std::pair<const char*, int> kCodes[] = {
      {"睡眠", 7}, {"混乱", 9}, {"麻痺", 8}, {"毒", 6}, {"石化", 5}, {"即死", 4},
      {"眠", 7},   {"混", 9},   {"麻", 8},   {"毒", 6}, {"石", 5},   {"即", 4},
  };
  for (const auto& [name, code] : kCodes)
    if (text == name) return code;
  return 0;
}

// Unlike GetStatusCode this accepts no short forms apart from "毒", but it adds the star attributes
// as 12 to 14.
int FightScene::GetSkillStatusCode(const std::string& attribute) {
  static const std::pair<const char*, int> kCodes[] = {
      {"睡眠", 7}, {"混乱", 9}, {"麻痺", 8},  {"毒", 6},      {"石化", 5},
      {"即死", 4}, {"星", 12},  {"星星", 13}, {"星星星", 14},
  };
  for (const auto& [name, code] : kCodes)
    if (attribute == name) return code;
  return 0;
}

// One-character forms go through the table. A full name falls through to the suffix, so "麻" and
// "麻痺" both end as "麻痺耐性".
std::string FightScene::GetResistanceKey(const std::string& status) {
  static const std::pair<const char*, const char*> kKeys[] = {
      {"石", "石化耐性"}, {"即", "即死耐性"}, {"睡", "睡眠耐性"},
      {"麻", "麻痺耐性"}, {"毒", "毒耐性"},   {"混", "混乱耐性"},
  };
  for (const auto& [letter, key] : kKeys)
    if (status == letter) return key;
  return status + "耐性";
}

bool FightScene::IsReachShown() const { return reelDigits.size() == 2 && reelDigits[0] == reelDigits[1]; }

int FightScene::CountActionsOfKind(int kind, const std::deque<Action*>& queue) {
  // Information windows are the one kind the battle counts.
  if (kind != 1) return 0;
  // The dynamic_cast gives null for other actions, which counts as false; classes derived from
  // InfoWindowAction are counted too.
  return static_cast<int>(
      std::count_if(queue.begin(), queue.end(), [](Action* a) { return dynamic_cast<InfoWindowAction*>(a); }));
}

Character* FightScene::PickRandomLivingEnemy() const {
  std::vector<Character*> living;
  for (Character* e : liveEnemies)
    if (!e->IsDead()) living.push_back(e);
  return PickFromList(living);
}

// Draws from both sides with no test of life or ability, so a dead unit can be returned.
Character* FightScene::PickRandomUnitOfAll() const {
  std::vector<Character*> all(liveEnemies.begin(), liveEnemies.end());
  all.insert(all.end(), PartyList().begin(), PartyList().end());
  return PickFromList(all);
}

void FightScene::PickRandomActingMember() {
  std::vector<Character*> able;
  for (Character* m : PartyList())
    if (m->CanAct()) able.push_back(m);
  // When no member can act, the previous actingUnit is kept and not cleared.
  if (Character* chosen = PickFromList(able)) actingUnit = chosen;
}

Character* FightScene::FindChainHead(Character* unit) {
  // A chain is short (three enemies, four members); the count guards against a broken ring.
  for (int i = 0; unit && unit->previous && i < 64; ++i) unit = unit->previous;
  return unit;
}

void FightScene::MoveToLostList(Character* unit) {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party || !unit) return;
  party->RelinkParty();
  party->departed.push_back(unit);
}
