// A member's normal attack with its weapon: the strikes (each may be critical), what the
// weapon's "追加" adds (more strikes, an elemental blow sized by magic power, a status
// attack) and its effect sheet; and the strike presentation, which takes the damage from the
// target while the timeline is built, so the command phase must not take it again.
#include <string>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/AttributeRecord.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/ItemTable.h"

namespace {

constexpr float kCriticalFactor = 2.5f;
constexpr std::uint32_t kStrikeColour = 0xaaccee;

// The element or status word the attack uses, by effect kind 3..14; empty for the others.
std::string BattleWord(int kind) {
  static const char* const kWords[12] = {"火", "氷", "雷", "聖", "邪", "無", "石", "即", "眠", "麻", "毒", "混"};
  return kind >= 3 && kind <= 14 ? kWords[kind - 3] : "";
}

int ExtraStrikes(const EquipmentEffect& weapon) {
  switch (weapon.kind) {
    case 15:
      return 1;
    case 18:
      return 2;
    case 19: {
      RandomGenerator* random = GameSystem::Instance()->random.get();
      const int r = random ? random->Next(10) : 0;
      return r <= 3 ? 0 : r <= 6 ? 1 : 2;
    }
    default:
      return 0;
  }
}

}  // namespace

int FightScene::PerformWeaponAttack(int step, Character* a, Character* t, const EquipmentEffect* w) {
  if (!a || !t) return step;
  actingUnit = a;
  targetUnit = t;
  auto strike = [&] {
    const bool critical = RollAbilityChance(a);
    int hit = 0;
    const int d = PhysicalDamage(a, targetUnit, &hit, critical ? kCriticalFactor : 1.0f);
    step = PlayWeaponStrike(step, -1, d, critical ? 1 : 0);
  };
  strike();
  if (!w) return step;
  const int n = ExtraStrikes(*w);
  // A fallen target hands the next strike to another enemy; a reach on the reel or an empty
  // field ends the attack.
  auto findTarget = [&]() -> bool {
    if (!targetUnit->defeated) return true;
    if (n == 0 || IsReachShown()) return false;
    Character* next = PickRandomLivingEnemy();
    if (!next) return false;
    targetUnit = next;
    return true;
  };
  if (!findTarget()) return step;
  t = targetUnit;
  const int magic = w->magic ? static_cast<int>(a->GetFloat(attr::kMagic) * w->value * 0.01f) : 0;
  const std::string word = BattleWord(w->kind);
  const std::string sheet = word + w->size;
  if (!sheet.empty())
    if (AttributeRecord* record = FindEffectRecord(sheet)) {
      ++step;
      PlaySheetEffectOnUnit(step, t, record);
    }
  ++step;
  if (w->kind >= 3 && w->kind <= 8) {
    ResistibleHit(step, magic, t, word);
  } else if (w->kind >= 9 && w->kind <= 14) {
    StatusHit(step, t, word);
  } else if (n >= 1) {
    strike();
  }
  if (w->kind >= 3 && w->kind <= 14 && t->kind == 1 && t->GetInt(attr::kHp) < 1 && !t->defeated) {
    ++step;
    OnEnemyDefeated(step, t);
  }
  if (n == 2) {
    if (!findTarget()) return step;
    strike();
  }
  return step;
}

int FightScene::PlayWeaponStrike(int t, int d, int damage, int critical) {
  Character* A = actingUnit;
  Character* T = targetUnit;
  if (!A || !T) return t + 10;
  const float w = T->chipWidth;
  ScheduleSound(t, "剣を構える");
  ScheduleKeepCount(t, A, 1);
  const float before[3] = {T->home.x - static_cast<float>(d) * (w / 2 + 48), T->home.y, 12.0f};
  {
    const float from[3] = {A->position.x, A->position.y, 4.0f};
    CreateCharacterPathAction(Manager(), t + 1, A, from, before);
  }
  ScheduleWait(t + 2, 333);
  {
    const float from[3] = {before[0], before[1], 4.0f},
                onto[3] = {T->home.x - static_cast<float>(d) * w / 2, T->home.y, 8.0f};
    CreateCharacterPathAction(Manager(), t + 3, A, from, onto);
  }
  if (critical)
    if (AttributeRecord* record = FindEffectRecord("クリティカルヒットR")) {
      int value = 600;
      PlaySheetEffectOnUnitTimed(value, T, record);
    }
  const float jump[4] = {A->home.x, A->home.y, T->home.x, T->home.y};
  ScheduleUnitJump(t + 6, A, jump, 0, 1024.0f, 4.0f);
  ScheduleKeepCount(t + 8, A, 0);
  const float at[2] = {T->home.x, T->home.y};
  SchedulePopupNumber(t + 8, damage, at, kStrikeColour, nullptr);
  const std::int32_t left = T->TakeDamage(damage, 0);
  if (left < 1 && T->kind == 1 && !T->defeated) OnEnemyDefeated(t + 8, T);
  ScheduleKeepCount(t + 9, A, 0);
  return t + 10;
}

int FightScene::PlayEffectSheet(int& step, const char* effectName, int wholeParty) {
  std::string sound, picture;
  int frames = 10, columns = 1;
  float rate = 1.0f, scale = 1.0f, cell[2] = {0, 0};
  if (AttributeRecord* record = FindEffectRecord(effectName ? effectName : "")) {
    sound = record->GetString("効果音");
    picture = record->GetString("画像");
    frames = record->GetInt("アニメーション枚数");
    rate = record->GetFloat("アニメーション速度") * 0.01f;
    if (rate < 1.0f) rate = 1.0f;
    cell[0] = record->GetFloat("x");
    cell[1] = record->GetFloat("y");
    columns = static_cast<int>(record->GetFloat("w"));
    if (columns < 1) columns = 1;  // a sheet has at least one cell per row
    scale = record->GetFloat("倍率") * 0.01f;
  }
  auto queue = [&](const float* point) {
    auto* sheet = new SheetAnimationAction;
    sheet->Setup(picture.c_str(), point, cell, frames, rate, scale, columns, 0, 0);
    PushOrdered(Manager(), step, sheet);
  };
  if (wholeParty) {
    ScheduleSound(step, sound);
    for (Character* member : PartyList()) {
      const float home[2] = {member->home.x, member->home.y}, stage[2] = {480, 240};
      queue(member == actingUnit ? stage : home);
    }
  } else if (targetUnit) {
    const float at[2] = {targetUnit->position.x, targetUnit->position.y};
    queue(at);
    ScheduleSound(step, sound);
  }
  return step;
}
