// Status, damage, ailments and the damage filters of characters.
#include <algorithm>

#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/CharacterServices.h"

namespace {

// value - delta, not below floor, stored; no wrap-around (a large negative damage used to
// turn HP negative through the 32-bit subtraction).
std::int32_t SubtractFloored(AttributeRecord& r, const char* key, std::int64_t delta, std::int32_t floor) {
  // The floor also lifts: a value already below it is raised to it, even with a delta of 0. A
  // negative delta adds, with no upper cap but the 32-bit range.
  std::int64_t v = static_cast<std::int64_t>(r.GetInt(key)) - delta;
  if (v < floor) v = floor;
  return r.SetInt(key, Saturate(v));
}

// A dead character hit loses twice the damage from its lifespan, with no floor.
void LoseLifespanWhileDead(AttributeRecord& r, std::int32_t damage) {
  // Widened before doubling, so that a damage near the 32-bit limit cannot overflow. A hit of 30
  // takes 60.
  SubtractFloored(r, attr::kLifespan, 2 * static_cast<std::int64_t>(damage), INT32_MIN);
}

// A share of a stat in percent, at least 1 (percent x value first, then / 100).
std::int64_t PercentShare(std::int32_t percent, std::int32_t value) {
  // 5 percent of 250 is 1250 / 100 = 12; 1 percent of 50 would round down to 0 and becomes 1.
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(percent) * value / 100);
}

}  // namespace

int Character::GetAilmentCode() {
  // The codes are the same numbers that ApplyStatusEffect takes as effect kinds 4 to 9. A text
  // matching none of the six gives 0.
  const std::string& s = GetStringRef(attr::kStatus);
  if (s == status_text::kDead) return 4;
  if (s == status_text::kStone) return 5;
  if (s == status_text::kPoison) return 6;
  if (s == status_text::kSleep) return 7;
  if (s == status_text::kParalysis) return 8;
  if (s == status_text::kConfusion) return 9;
  return 0;
}

int Character::GetShortAilmentCode() {
  const int code = GetAilmentCode();
  // Sleep, paralysis and confusion read as 0 here, which is why SetStatus and ApplyStatusEffect
  // let a new state replace them.
  return code >= 4 && code <= 6 ? code : 0;
}

void Character::CureAilment() { SetString(attr::kStatus, status_text::kNormal); }

int Character::TryCureAilment(int percent) {
  // The state itself is not tested: a successful draw would clear even death, so callers pick the
  // ailment code first.
  if (characters::Random().Next(100) < percent) {
    CureAilment();
    return 1;
  }
  return 0;
}

int Character::RollAilmentRecovery() {
  switch (GetAilmentCode()) {
    case 7:
    case 9:
      return TryCureAilment(30);
    case 8:
      return TryCureAilment(20);
    // Death, stone and poison do not pass by themselves, and no random number is drawn for them.
    default:
      return 0;
  }
}

void Character::CureTransientAilment() {
  const std::string& s = GetStringRef(attr::kStatus);
  if (s == status_text::kSleep || s == status_text::kParalysis || s == status_text::kConfusion)
    SetString(attr::kStatus, status_text::kNormal);
}

int Character::SetStatus(const std::string& status) {
  // States are ranked: death over stone over poison over the rest. A poisoned character refuses
  // sleep but can turn to stone. The normal text is refused by all three as well, so cures write
  // the attribute directly.
  switch (GetShortAilmentCode()) {
    case 4:
      return 0;
    case 5:
      if (status != status_text::kDead) return 0;
      break;
    case 6:
      if (status != status_text::kStone && status != status_text::kDead) return 0;
      break;
    default:
      SetString(attr::kStatus, status);
      return 1;
  }
  SetString(attr::kStatus, status);
  if (status == status_text::kDead) SetInt(attr::kHp, 0);
  return 1;
}

void Character::ApplyStatusEffect(int effectKind, int force) {
  static const char* const kStates[] = {status_text::kStone, status_text::kPoison, status_text::kSleep,
                                        status_text::kParalysis, status_text::kConfusion};  // kinds 5..9
  // Kinds 12, 13 and 14 take 1, 2 and 3 stars, not below 0. This comes before the force and state
  // tests, so it reaches the dead too.
  if (effectKind >= 12 && effectKind <= 14) {
    SubtractIntFloored(attr::kStars, effectKind - 11, 0);
    return;
  }
  auto kill = [this] {
    SetString(attr::kStatus, status_text::kDead);
    SetInt(attr::kHp, 0);
  };
  // Force skips the ranking of states, and only here does kind 0 restore the normal state.
  if (force) {
    if (effectKind == 0) {
      SetString(attr::kStatus, status_text::kNormal);
      fallen = 0;
    } else if (effectKind == 4) {
      kill();
    } else if (effectKind >= 5 && effectKind <= 9) {
      SetString(attr::kStatus, kStates[effectKind - 5]);
    }
    return;
  }
  // Unforced, the ranking of SetStatus holds: poison gives way to stone or death, stone to death
  // alone.
  switch (GetShortAilmentCode()) {
    case 4:
      return;
    case 6:
      if (effectKind == 5)
        SetString(attr::kStatus, status_text::kStone);
      else if (effectKind == 4)
        kill();
      return;
    case 5:
      if (effectKind == 4) kill();
      return;
    default:
      if (effectKind == 4)
        kill();
      else if (effectKind >= 5 && effectKind <= 9)
        SetString(attr::kStatus, kStates[effectKind - 5]);
      return;
  }
}

std::int32_t Character::TakeDamageWithChances(std::int32_t damage, std::int32_t floor, int sleep, int paralysis,
                                              int confusion) {
  // The ailment is handled before HP changes, and a hit of 0 or less neither wakes the target nor
  // costs lifespan.
  if (damage > 0) {
    switch (GetAilmentCode()) {
      case 4:
        LoseLifespanWhileDead(*this, damage);
        break;
      case 7:
        TryCureAilment(sleep);
        break;
      case 8:
        TryCureAilment(paralysis);
        break;
      case 9:
        TryCureAilment(confusion);
        break;
      default:
        break;
    }
  }
  const std::int32_t hp = SubtractFloored(*this, attr::kHp, damage, floor);
  // A floor of 1 or more keeps HP above 0, so such a hit cannot kill.
  if (hp < 1) SetStatus(status_text::kDead);
  return hp;
}

std::int32_t Character::TakeDamage(std::int32_t damage, std::int32_t floor) {
  // Chances in percent that the hit ends sleep, paralysis and confusion, in that order.
  return TakeDamageWithChances(damage, floor, 80, 40, 60);
}

std::int32_t Character::TakeDamageHard(std::int32_t damage, std::int32_t floor) {
  return TakeDamageWithChances(damage, floor, 50, 25, 30);
}

std::int32_t Character::TakeDamageNoRecovery(std::int32_t damage, std::int32_t floor) {
  if (GetAilmentCode() == 4) LoseLifespanWhileDead(*this, damage);
  const std::int32_t hp = SubtractFloored(*this, attr::kHp, damage, floor);
  // The state is tested before it is set, so the counter rises once per death and not again when a
  // dead character is hit.
  if (hp < 1 && GetStringRef(attr::kStatus) != status_text::kDead) {
    characters::Counters().IncreaseCounterClamped("LIM", 30, 30, 3000);
    SetStatus(status_text::kDead);
  }
  return hp;
}

void Character::TakeDamagePercent(std::int32_t percent) {
  // With the floor at 0 this can kill. 10 percent of a MAXHP of 345 is 34 damage.
  TakeDamageNoRecovery(Saturate(PercentShare(percent, GetInt(attr::kMaxHp))), 0);
}

std::int32_t Character::ApplyPoisonDamage() {
  if (GetAilmentCode() != 6) return 0;
  const float share = GetFloat(attr::kMaxHp) * 0.05f;
  // Converting a float beyond the 32-bit range is undefined; 2147483520 is the largest float below
  // 2^31, so shares from there on become INT32_MAX. A MAXHP of 230 gives 11.5, cut to 11; a MAXHP
  // of 10 gives 0, raised to 1.
  const std::int32_t damage =
      std::max<std::int32_t>(1, share >= 2147483520.0f ? INT32_MAX : static_cast<std::int32_t>(share));
  TakeDamage(damage, 0);
  // The computed damage, not the HP really lost: with 3 HP left and a damage of 11, the result is
  // 11.
  return damage;
}

std::int32_t Character::SpendMp(std::int32_t amount, std::int32_t floor) {
  if (IsEquippedWith(attr::kAccessory, "メビウスの輪")) return GetInt(attr::kMp);
  return SubtractFloored(*this, attr::kMp, amount, floor);
}

void Character::DrainMpPercent(std::int32_t percent) {
  SubtractFloored(*this, attr::kMp, PercentShare(percent, GetInt(attr::kMaxMp)), 0);
}

void Character::DrainLifespanPercent(std::int32_t percent) {
  // The share is of the lifespan left, so repeated drains shrink: 10 percent of 500 leaves 450,
  // then 405.
  SubtractFloored(*this, attr::kLifespan, PercentShare(percent, GetInt(attr::kLifespan)), 1);
}

std::int32_t Character::ReduceByResistance(const std::string& element, std::int32_t damage) {
  const std::string* value = FindString(element + attr::kResistanceSuffix);
  if (!value) return damage;
  const std::int32_t r = TextToInt(*value);
  if (r < 1) return damage;
  // A resistance of 30 turns 200 into 70 * 200 / 100 = 140. The product is formed in 64 bits.
  return Saturate((100 - static_cast<std::int64_t>(r)) * damage / 100);
}

std::int32_t Character::NullifyByImmunity(const std::string& element, std::int32_t damage) {
  const std::string* value = FindString(element + attr::kImmunitySuffix);
  if (!value) return damage;
  // The attribute is a chance in percent to take no damage at all. Without it, no random number is
  // drawn.
  return characters::Random().Next(100) < TextToInt(*value) ? 0 : damage;
}

std::int32_t Character::HalveIfPetrified(const std::string&, std::int32_t damage) {
  // The division drops the fraction: 7 becomes 3.
  return GetAilmentCode() == 5 ? damage / 2 : damage;
}
