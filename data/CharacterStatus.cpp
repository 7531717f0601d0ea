// Status, damage, ailments and the damage filters of characters.
#include <algorithm>

#include "app/RandomGenerator.h"
#include "data/Character.h"
#include "data/CharacterServices.h"

namespace {

// value - delta, not below floor, stored; no wrap-around (a large negative damage used to
// turn HP negative through the 32-bit subtraction).
std::int32_t SubtractFloored(AttributeRecord& r, const char* key, std::int64_t delta, std::int32_t floor) {
  std::int64_t v = static_cast<std::int64_t>(r.GetInt(key)) - delta;
  if (v < floor) v = floor;
  return r.SetInt(key, Saturate(v));
}

// A dead character hit loses twice the damage from its lifespan, with no floor.
void LoseLifespanWhileDead(AttributeRecord& r, std::int32_t damage) {
  SubtractFloored(r, "寿命", 2 * static_cast<std::int64_t>(damage), INT32_MIN);
}

// A share of a stat in percent, at least 1 (percent x value first, then / 100).
std::int64_t PercentShare(std::int32_t percent, std::int32_t value) {
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(percent) * value / 100);
}

}  // namespace

int Character::GetAilmentCode() {
  const std::string& s = GetStringRef("状態");
  if (s == "死") return 4;
  if (s == "石") return 5;
  if (s == "毒") return 6;
  if (s == "眠") return 7;
  if (s == "麻") return 8;
  if (s == "混") return 9;
  return 0;
}

int Character::GetShortAilmentCode() {
  const int code = GetAilmentCode();
  return code >= 4 && code <= 6 ? code : 0;
}

void Character::CureAilment() { SetString("状態", "正常"); }

int Character::TryCureAilment(int percent) {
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
    default:
      return 0;
  }
}

void Character::CureTransientAilment() {
  const std::string& s = GetStringRef("状態");
  if (s == "眠" || s == "麻" || s == "混") SetString("状態", "正常");
}

int Character::SetStatus(const std::string& status) {
  switch (GetShortAilmentCode()) {
    case 4:
      return 0;
    case 5:
      if (status != "死") return 0;
      break;
    case 6:
      if (status != "石" && status != "死") return 0;
      break;
    default:
      SetString("状態", status);
      return 1;
  }
  SetString("状態", status);
  if (status == "死") SetInt("HP", 0);
  return 1;
}

void Character::ApplyStatusEffect(int effectKind, int force) {
  static const char* const kStates[] = {"石", "毒", "眠", "麻", "混"};  // kinds 5..9
  if (effectKind >= 12 && effectKind <= 14) {
    SubtractIntFloored("星の数", effectKind - 11, 0);
    return;
  }
  auto kill = [this] {
    SetString("状態", "死");
    SetInt("HP", 0);
  };
  if (force) {
    if (effectKind == 0) {
      SetString("状態", "正常");
      fallen = 0;
    } else if (effectKind == 4) {
      kill();
    } else if (effectKind >= 5 && effectKind <= 9) {
      SetString("状態", kStates[effectKind - 5]);
    }
    return;
  }
  switch (GetShortAilmentCode()) {
    case 4:
      return;
    case 6:
      if (effectKind == 5)
        SetString("状態", "石");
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
        SetString("状態", kStates[effectKind - 5]);
      return;
  }
}

std::int32_t Character::TakeDamageWithChances(std::int32_t damage, std::int32_t floor, int sleep, int paralysis,
                                              int confusion) {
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
  const std::int32_t hp = SubtractFloored(*this, "HP", damage, floor);
  if (hp < 1) SetStatus("死");
  return hp;
}

std::int32_t Character::TakeDamage(std::int32_t damage, std::int32_t floor) {
  return TakeDamageWithChances(damage, floor, 80, 40, 60);
}

std::int32_t Character::TakeDamageHard(std::int32_t damage, std::int32_t floor) {
  return TakeDamageWithChances(damage, floor, 50, 25, 30);
}

std::int32_t Character::TakeDamageNoRecovery(std::int32_t damage, std::int32_t floor) {
  if (GetAilmentCode() == 4) LoseLifespanWhileDead(*this, damage);
  const std::int32_t hp = SubtractFloored(*this, "HP", damage, floor);
  if (hp < 1 && GetStringRef("状態") != "死") {
    characters::Counters().IncreaseCounterClamped("LIM", 30, 30, 3000);
    SetStatus("死");
  }
  return hp;
}

void Character::TakeDamagePercent(std::int32_t percent) {
  TakeDamageNoRecovery(Saturate(PercentShare(percent, GetInt("MAXHP"))), 0);
}

std::int32_t Character::ApplyPoisonDamage() {
  if (GetAilmentCode() != 6) return 0;
  const float share = GetFloat("MAXHP") * 0.05f;
  const std::int32_t damage =
      std::max<std::int32_t>(1, share >= 2147483520.0f ? INT32_MAX : static_cast<std::int32_t>(share));
  TakeDamage(damage, 0);
  return damage;
}

std::int32_t Character::SpendMp(std::int32_t amount, std::int32_t floor) {
  if (IsEquippedWith("アクセサリ", "メビウスの輪")) return GetInt("MP");
  return SubtractFloored(*this, "MP", amount, floor);
}

void Character::DrainMpPercent(std::int32_t percent) {
  SubtractFloored(*this, "MP", PercentShare(percent, GetInt("MAXMP")), 0);
}

void Character::DrainLifespanPercent(std::int32_t percent) {
  SubtractFloored(*this, "寿命", PercentShare(percent, GetInt("寿命")), 1);
}

std::int32_t Character::ReduceByResistance(const std::string& element, std::int32_t damage) {
  const std::string* value = FindString(element + "軽減");
  if (!value) return damage;
  const std::int32_t r = TextToInt(*value);
  if (r < 1) return damage;
  return Saturate((100 - static_cast<std::int64_t>(r)) * damage / 100);
}

std::int32_t Character::NullifyByImmunity(const std::string& element, std::int32_t damage) {
  const std::string* value = FindString(element + "無効");
  if (!value) return damage;
  return characters::Random().Next(100) < TextToInt(*value) ? 0 : damage;
}

std::int32_t Character::HalveIfPetrified(const std::string&, std::int32_t damage) {
  return GetAilmentCode() == 5 ? damage / 2 : damage;
}
