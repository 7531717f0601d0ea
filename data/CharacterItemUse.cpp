// Using a consumable item on a character.
#include <cstring>

#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/CharacterServices.h"
#include "data/ItemTable.h"

namespace {

// The special items are recognised by comparing over the length of the item's own name.
bool NameIs(const std::string& itemName, const char* special) {
  // A name that is only the beginning of a special name therefore matches too, while a longer one
  // does not.
  return std::strncmp(itemName.c_str(), special, itemName.size()) == 0;
}

struct Food {
  const char* name;
  std::int32_t bonus;
};
// The bonus is added to the user's bonus experience; the search in UseItemChecked stops at the
// first match.
const Food kFoods[] = {{"イナゴの佃煮", 1000}, {"蜂の子", 5000},       {"カエルの唐揚げ", 10000},
                       {"熊の手", 50000},      {"蛇の生き血", 100000}, {"猿の脳みそ", 500000}};

}  // namespace

int Character::UseItem(const ItemDefinition* definition, std::string& message) {
  return UseItemChecked(definition, message, true);
}

// Returns 1 when the item was used and 0 when it was refused; no refusal changes stats or
// counters. With checkTarget false the dead and full-HP/MP checks are skipped, but a cure or
// revival item still needs the matching status. Only those items write a message.
int Character::UseItemChecked(const ItemDefinition* def, std::string& message, bool checkTarget) {
  if (!def) return 0;
  const std::string& itemName = def->name;
  const bool shock = NameIs(itemName, "電気ショック装置");
  const bool drop = NameIs(itemName, "生命の滴");
  if (checkTarget && GetAilmentCode() == 4 && !shock && !drop) return 0;

  // Taken before any effect is applied, so the values from before the use stay available. A
  // refusal further down leaves them updated as well.
  hpBeforeItemUse = GetInt(attr::kHp);
  mpBeforeItemUse = GetInt(attr::kMp);

  const StatBlock& use = def->useBlock;
  if (checkTarget) {
    const std::int32_t h = use[StatBlock::kHp];
    const std::int32_t m = use[StatBlock::kMp];
    if (h != 0 || m != 0) {
      const bool hpFull = GetInt(attr::kHp) >= GetInt(attr::kMaxHp);
      const bool mpFull = GetInt(attr::kMp) >= GetInt(attr::kMaxMp);
      // An item that restores both is refused as soon as one is full: HP 50 of 50 with MP 3 of 10
      // counts as no use.
      if (h > 0 && m > 0 && (hpFull || mpFull)) return 0;
      // Reached with at least one non-zero value. An item that only lowers HP or MP is never
      // useful here and is refused.
      const bool useful = (h > 0 && !hpFull) || (m > 0 && !mpFull);
      if (!useful) return 0;
    }
  }

  // A cure or revival item that does not apply is refused before the item pays out its
  // counters: the refused item stays with its owner, so paying here would let it pay again
  // at every try.
  const bool vinegar = NameIs(itemName, "酢");
  const bool antidote = !vinegar && NameIs(itemName, "毒消し");
  const std::string& status = GetStringRef(attr::kStatus);
  if ((vinegar && status != status_text::kStone) || (antidote && status != status_text::kPoison) ||
      ((shock || drop) && status != status_text::kDead)) {
    characters::PlaySound("不可");
    return 0;
  }

  characters::Counters().IncreaseCounter("ゴールド", def->gold);
  characters::Counters().IncreaseCounter("LIM", def->lim);

  if (vinegar || antidote) {
    characters::PlaySound("アイテム使用回復");
    ClearValue(attr::kStatus);
    message = vinegar ? "石化が解けた。" : "毒が解けた。";
    return 1;
  }
  if (shock) {
    characters::PlaySound("アイテム使用回復");
    // One chance in two to revive with half the maximum HP. Failure costs 2000 lifespan, and the
    // item still counts as used.
    if (characters::Random().Roll(2) == 1) {
      ClearValue(attr::kStatus);
      SetInt(attr::kHp, GetInt(attr::kMaxHp) / 2);
      message = "生き返った。";
    } else {
      AddInt(attr::kLifespan, -2000);
      message = "生き返らなかった。";
    }
    return 1;
  }
  if (drop) {
    characters::PlaySound("アイテム使用回復");
    ClearValue(attr::kStatus);
    SetInt(attr::kHp, GetInt(attr::kMaxHp));
    message = "生き返った。";
    return 1;
  }

  // Stays 0 for an item that is not in the list, which makes the addition below change nothing.
  std::int32_t food = 0;
  for (const Food& f : kFoods) {
    if (NameIs(itemName, f.name)) {
      food = f.bonus;
      break;
    }
  }
  AddInt(attr::kBonusExp, food);

  // The maxima and current values are all raised before any limit is applied, so an item giving 10
  // maximum HP and 10 HP to a healthy character keeps both.
  AddInt(attr::kMaxHp, use[StatBlock::kMaxHp]);
  AddInt(attr::kHp, use[StatBlock::kHp]);
  AddInt(attr::kMaxMp, use[StatBlock::kMaxMp]);
  AddInt(attr::kMp, use[StatBlock::kMp]);
  AddInt(attr::kStrength, use[StatBlock::kAttack]);
  // The item's 防御力 value feeds 魔力: that is how the game's items are written.
  AddInt(attr::kMagic, use[StatBlock::kDefence]);
  AddInt(attr::kSpeed, use[StatBlock::kSpeed]);
  AddInt(attr::kLifespan, use[StatBlock::kLifespan]);
  AddInt(attr::kSpiritLevel, use[StatBlock::kSpirit]);

  if (GetInt(attr::kHp) > GetInt(attr::kMaxHp)) SetString(attr::kHp, GetString(attr::kMaxHp));
  if (GetInt(attr::kMp) > GetInt(attr::kMaxMp)) SetString(attr::kMp, GetString(attr::kMaxMp));
  // The lower limit comes after the upper one, so MP, and HP below, end at 1 or more even when the
  // maximum is lower than that.
  if (GetInt(attr::kMp) < 1) SetString(attr::kMp, "1");
  if (GetInt(attr::kHp) < 1) SetString(attr::kHp, "1");
  if (GetInt(attr::kSpiritLevel) < 1) SetInt(attr::kSpiritLevel, 1);
  if (GetInt(attr::kLifespan) < 1) SetInt(attr::kLifespan, 1);
  return 1;
}
