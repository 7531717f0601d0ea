// An enemy's turn: the action code its monster data chooses, the notice that names it, and
// the built-in attacks (the normal blow, double and triple strikes, the lifespan drain,
// self-destruct, crushing gravity, chaos). The damage step every physical and enemy attack
// queues lives here too, with the two armours that change it.
#include <algorithm>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"

namespace {

constexpr std::uint32_t kRed = 0xff0000, kLifespanColour = 0xffd400;

// Null when the game system holds no generator, so the users below test the result before drawing
// from it.
RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }

// With no generator the roll is 0, and a threshold test then passes: the armour check in
// ScheduleDamage becomes 0 % 100 < 80.
std::int32_t Raw() { return Random() ? Random()->NextRaw() : 0; }

// Codes 1..73 name the actions, 74 is empty, 75..80 the statuses and 81 the stars.
const char* const kActionNames[81] = {
    "通常攻撃",
    "ぼーっとする",
    "ナスラ",
    "シゲロ",
    "防御",
    "炎ブレス",
    "キムド",
    "火の息",
    "毒攻撃",
    "麻痺攻撃",
    "怪しい囁き",
    "盗む",
    "冷たい息",
    "ナスド",
    "ザラーク",
    "ロッツ",
    "シゲル",
    "大振り",
    "大振り",
    "バローム",
    "眠り攻撃",
    "キムド",
    "エクリス",
    "クリティカルヒット",
    "狙う",
    "グレイズ",
    "寿命ドレイン",
    "コーネラ",
    "石化攻撃",
    "ブルグラ",
    "エクプリ",
    "２回攻撃",
    "ペルーガ",
    "混乱攻撃",
    "キノリウ",
    "グレイヴ",
    "シゲホーム",
    "エムアン",
    "ザトラーク",
    "ロワット",
    "ナスドゥロ",
    "炎の息",
    "ボルード",
    "祈りを捧げる",
    "プリティア",
    "プログレ",
    "プラディ",
    "即死攻撃",
    "稲妻ブレス",
    "猛毒ブレス",
    "スターブレイク",
    "スターバニッシュ",
    "ナスドゥーラ",
    "ザテドラック",
    "サムダロット",
    "エクリプレス",
    "バルセルド",
    "ボルドルラ",
    "ハイペリオ",
    "コーネルハスカ",
    "プリギリヴ",
    "グレソヴン",
    "３回攻撃",
    "シゲムラン",
    "自爆",
    "冷気",
    "不気味なほほえみ",
    "死神の鎌",
    "コーネリア",
    "超重力",
    "超混沌",
    "真実の刃",
    "自己再生",
    "",
    "睡眠",
    "混乱",
    "麻痺",
    "毒",
    "石化",
    "即死",
    "星",
};

// The status is queued, not applied here, so it lands when the manager reaches this step.
// PlayChaos passes 1 for forced.
void QueueStatus(ActionManager* manager, int step, Character* unit, int code, int forced) {
  auto* status = new StatusEffectAction;
  status->target = unit;
  status->params[0] = code;
  status->params[1] = forced;
  PushOrdered(manager, step, status);
}

// The unit and every neighbour of its chain, from the chain's first unit on.
std::vector<Character*> ChainOf(Character* unit) {
  std::vector<Character*> chain;
  // The limit of 64 ends the walk even if the next links form a ring. With no head the chain comes
  // back empty.
  for (Character* u = FightScene::FindChainHead(unit); u && chain.size() < 64; u = u->next) chain.push_back(u);
  return chain;
}

}  // namespace

const char* FightScene::EnemyActionName(int code) {
  // Code 0 is what a monster without the chosen "攻撃方法" gives: it has no name.
  if (code < 1 || code > 81) return nullptr;
  // Codes count from 1 and the table from 0: code 1 reads entry 0, code 81 reads entry 80, the
  // last.
  return kActionNames[code - 1];
}

// A null name (code out of range) and the empty name of code 74 are treated alike: nothing is
// queued and the step comes back unchanged.
int FightScene::ShowEnemyActionName(int step, int code) {
  const char* name = EnemyActionName(code);
  if (!name || !*name) return step;
  return ScheduleInfoNotice(step, name);
}

// Queues the whole turn in one go. The notice and the pose share step 0 and the action starts at
// step 1. The end steps returned by the attacks are not needed here, since nothing is queued after
// them.
void FightScene::RunEnemyAction() {
  Character* enemy = turnUnit;
  if (!enemy) return;
  // PlayBigSwing and PlayCriticalStrike take no actor argument and read actingUnit, so it has to
  // be set before the switch.
  actingUnit = enemy;
  const int code = enemy->ChooseAttack(0);
  ShowEnemyActionName(0, code);
  static const int kPose[4] = {2, 0, 2, 0};
  ScheduleFrameSequence(Manager(), 0, enemy, kPose, 4, 250);
  // A named variable rather than a literal, because PlayBigSwing and PlayCriticalStrike take their
  // step by reference and write the end step back.
  int m = 1;
  // Null for a code outside 1..81. The skill and status calls turn it into a std::string, which
  // must not be built from null, so they are reached only with codes that have a name.
  const char* name = EnemyActionName(code);
  switch (code) {
    case 1:
      PlayEnemyNormalAttack(m, enemy);
      return;
    // These three spend the turn: apart from the notice and the pose nothing happens.
    case 2:
    case 25:
    case 44:
      return;
    case 5:
      // Set at once, not queued, so it already counts for whatever is scaled against this enemy
      // next.
      enemy->guardFactor = 0.5f;
      return;
    // The last argument is a key into the two tables of PlayStatusAttack, not a status code.
    // Poison, paralysis and sleep use the short keys 2, 3 and 4; the three cases further down pass
    // their action code as the key.
    case 9:
      PlayStatusAttack(m, name, enemy, 2);
      return;
    case 10:
      PlayStatusAttack(m, name, enemy, 3);
      return;
    case 21:
      PlayStatusAttack(m, name, enemy, 4);
      return;
    case 29:
    case 34:
    case 48:
      PlayStatusAttack(m, name, enemy, code);
      return;
    case 18:
    case 19:
      PlayBigSwing(m, code);
      return;
    case 24:
      PlayCriticalStrike(m);
      return;
    case 27:
      PlayLifespanDrain(m);
      return;
    case 32:
    case 63:
      PlayEnemyMultiStrike(m, enemy, code);
      return;
    case 65:
      PlaySelfDestruct(m, enemy);
      return;
    case 70:
      PlayCrushingGravity(m);
      return;
    case 71:
      PlayChaos(m);
      return;
    // These go out with kind 1, the one kind HasDragonArmour answers to: the armour halves their
    // damage and stops their poison rider.
    case 6:
    case 8:
    case 13:
    case 42:
    case 49:
    case 50:
    case 66:
    case 72:
      UseEnemySkill(m, name, enemy, 1, 0);
      return;
    // Shares its name, and so its skill record, with code 7. Variant 1 picks the second column of
    // the record's values, where code 7 takes the first through the default case.
    case 22:
      UseEnemySkill(m, name, enemy, 0, 1);
      return;
    default:
      // The range test keeps out the codes without a skill, among them 0, whose null name could
      // not become a string.
      if (code >= 1 && code <= 73) UseEnemySkill(m, name, enemy, 0, 0);
      return;
  }
}

// With m = 1 the enemy runs up at step 1, waits at 2, runs through the target at 3, and the
// number, the damage and the walk back come at 4; the result is 5.
int FightScene::PlayEnemyNormalAttack(int m, Character* enemy) {
  Character* target = PickRandomTarget(PartyList());
  targetUnit = target;
  if (!target || !enemy) return m;
  int hit = 0;
  const int d = PhysicalDamage(enemy, target, &hit, 1.0f);
  // The start is noted now because the walk back is queued with fixed coordinates, long before it
  // plays.
  const float stood[2] = {enemy->position.x, enemy->position.y};
  // The strike point lies 48 left of the target's edge: a target 64 wide at x 400 is struck from
  // 400 - 32 - 48 = 320.
  const float strikeX = target->home.x - target->chipWidth / 2 - 48, strikeY = target->home.y;
  {
    const float from[3] = {stood[0], stood[1], 4.0f}, to[3] = {strikeX, strikeY, 12.0f};
    CreateCharacterPathAction(Manager(), m, enemy, from, to);
    ScheduleWait(m + 1, 100);
    m += 2;
  }
  // On a miss the target dodges: its path leads from a point up and to the right back to its home
  // place, with a sound of its own.
  if (!hit) {
    const float from[3] = {target->position.x + 64, target->position.y - 128, 12.0f},
                to[3] = {target->home.x, target->home.y, 4.0f};
    CreateCharacterPathAction(Manager(), m, target, from, to);
    ScheduleSound(m, "リーチ");
  }
  {
    const float from[3] = {strikeX, strikeY, 4.0f}, to[3] = {target->home.x + 240, strikeY, 8.0f};
    CreateCharacterPathAction(Manager(), m, enemy, from, to);
  }
  QueueUnitJitter(Manager(), m + 1, target, 0.5f, 2.0f);
  if (hit) ScheduleSound(m + 1, "痛そうな音");
  // The guard factor and the battle scale were applied by PhysicalDamage already; the blow
  // is scaled once more here, so a defending member takes a quarter.
  const int v = ScaleDamage(d, target);
  const float at[2] = {target->home.x, target->home.y};
  SchedulePopupNumber(m + 1, v, at, kRed, nullptr);
  const int next = ScheduleDamage(m + 1, target, 0, v);
  // Having run out to the right, the enemy comes back in from beyond the left edge and walks to
  // where it stood.
  const float from[3] = {-target->chipWidth, stood[1], 4.0f}, to[3] = {stood[0], stood[1], 4.0f};
  CreateCharacterPathAction(Manager(), m + 1, enemy, from, to);
  return next;
}

// The damage is worked out once and multiplied, so the strikes are motion and sound while HP falls
// in a single step at the end. A d of 30 gives 60 for code 32 and 90 for code 63, before scaling.
int FightScene::PlayEnemyMultiStrike(int m, Character* enemy, int code) {
  Character* target = PickRandomTarget(PartyList());
  targetUnit = target;
  if (!target || !enemy) return m;
  int hit = 0;
  const int d = PhysicalDamage(enemy, target, &hit, 1.0f);
  const int v = ScaleDamage(code == 63 ? 3 * d : 2 * d, target);
  const float y = target->home.y;
  const float strike[3] = {target->home.x - target->chipWidth / 2 - 48, y, 12.0f};
  // The first strike carries the enemy to the target's far side; it is then mirrored so that the
  // second one comes from the right.
  const float past[3] = {target->home.x + target->chipWidth / 2 + 48, y, 12.0f};
  ScheduleUnitPath(m + 1, enemy, strike);
  ScheduleWait(m + 2, 100);
  ScheduleUnitPath(m + 3, enemy, past);
  QueueUnitJitter(Manager(), m + 3, target, 0.5f, 2.0f);
  ScheduleSound(m + 3, "敵通常攻撃");
  ScheduleUnitMirrored(m + 4, enemy, 1);
  ScheduleUnitPath(m + 5, enemy, strike);
  QueueUnitJitter(Manager(), m + 5, target, 0.5f, 2.0f);
  ScheduleSound(m + 5, "敵通常攻撃");
  // The step of the number: m + 7 after two strikes, m + 9 after three. The damage follows one
  // step later, so the branches must keep this in line with their last motion.
  int last = m + 7;
  if (code == 32) {
    ScheduleMoveHome(m + 6, enemy, 12.0f);
    ScheduleUnitMirrored(m + 7, enemy, 0);
  } else {
    ScheduleUnitMirrored(m + 6, enemy, 0);
    const float run[3] = {360, 0, 4.0f};
    ScheduleUnitPathRelative(m + 7, enemy, run);
    QueueUnitJitter(Manager(), m + 7, target, 0.5f, 2.0f);
    ScheduleSound(m + 7, "敵通常攻撃");
    // The third strike runs 360 to the right, so the enemy is set down left of the screen and
    // walks home from there.
    const float off[2] = {-120, enemy->home.y};
    ScheduleSetUnitPosition(m + 8, enemy, off);
    ScheduleMoveHome(m + 9, enemy, 4.0f);
    last = m + 9;
  }
  const float at[2] = {target->home.x, target->home.y};
  SchedulePopupNumber(last, v, at, kRed, nullptr);
  return ScheduleDamage(last + 1, target, 0, v);
}

int FightScene::PlayLifespanDrain(int m) {
  Character* target = PickRandomTarget(PartyList());
  targetUnit = target;
  if (!target) return m;
  int step = m + 1;
  PlaySheetEffectOnUnit(step, target, FindEffectRecord("寿命ドレイン"));
  const float at[2] = {target->home.x, target->home.y};
  SchedulePopupNumber(step + 1, 1000, at, kLifespanColour, nullptr);
  // The lifespan drops at once, while the effect and the number 1000 are queued for later steps.
  target->SubtractIntFloored(attr::kLifespan, 1000, 0);
  return step + 2;
}

int FightScene::PlaySelfDestruct(int m, Character* enemy) {
  int step = m + 1;
  PlaySheetEffectOnUnit(step, enemy, FindEffectRecord("自爆敵"));
  // The enemy's HP is still read below for the damage, so this call must leave the object and its
  // HP in place.
  OnEnemyRemoved(step, enemy);
  ++step;
  AttributeRecord* party = FindEffectRecord("自爆味");
  for (Character* member : PartyList()) PlaySheetEffectOnUnit(step, member, party);
  ++step;
  int next = step;
  for (Character* member : PartyList()) {
    // The blast equals the HP the enemy has left, so a wounded one does less harm. With 120 left a
    // member takes 120, or 60 in the dragon armour, before scaling.
    int x = enemy->GetInt(attr::kHp);
    if (HasDragonArmour(member, 1)) x /= 2;
    const int v = ScaleDamage(x, member);
    const float at[2] = {member->home.x, member->home.y};
    SchedulePopupNumber(step, v, at, kRed, nullptr);
    if (v > 0) next = ScheduleDamage(step, member, 1, v);
  }
  // If no member takes damage, next is still step, and the maximum moves the timeline past the
  // numbers all the same.
  return std::max(next, step + 1);
}

int FightScene::PlayCrushingGravity(int m) {
  Character* target = PickRandomTarget(PartyList());
  targetUnit = target;
  if (!target) return m;
  int step = m + 1;
  AttributeRecord* record = FindEffectRecord("超重力");
  for (Character* u : ChainOf(target)) PlaySheetEffectOnUnit(step, u, record);
  ++step;
  for (Character* member : PartyList()) {
    // Half of the current HP, rounded down: 75 gives 37, and 1 gives 0. The fallen show a 0 and
    // get no damage step.
    const int v = member->IsDead() ? 0 : ScaleDamage(member->GetInt(attr::kHp) / 2, member);
    const float at[2] = {member->home.x, member->home.y};
    SchedulePopupNumber(step, v, at, kRed, nullptr);
    if (v > 0) ScheduleDamage(step, member, 1, v);
    // Each member has a step of its own, so the hits follow one another, unlike the self-destruct,
    // which strikes the party in one step.
    ++step;
  }
  return step;
}

int FightScene::PlayChaos(int m) {
  Character* target = PickRandomTarget(PartyList());
  targetUnit = target;
  if (!target) return m;
  int step = m + 1;
  AttributeRecord* record = FindEffectRecord("超混沌");
  for (Character* u : ChainOf(target)) PlaySheetEffectOnUnit(step, u, record);
  for (Character* member : PartyList()) {
    // Done at once, ahead of the forced ailment that is queued two steps after the effect.
    if (member->GetShortAilmentCode() == 4) member->SetInt(attr::kHp, 1);
    // Petrify, poison, sleep, paralysis, confusion.
    const int code = 5 + (Random() ? Random()->Next(5) : 0);
    QueueStatus(Manager(), step + 2, member, code, 1);
  }
  return step + 3;
}

// ---- the damage step and the armours ----

int FightScene::ScheduleDamage(int step, Character* unit, int hard, int amount) {
  // Even without a unit the step moves on, so callers can chain on the result.
  if (!unit) return step + 1;
  auto* damage = new DamageAction;
  damage->target = unit;
  damage->params[1] = hard;
  // HP is read while the step is being queued, not when it plays.
  const std::int32_t hp = unit->GetInt(attr::kHp);
  // Only a living wearer is saved: on a fallen one (HP 0) the armour would raise HP to 1.
  if (hp > 0 && unit->IsEquippedWith(attr::kArmour, "フュザリルの鎧") && hp <= amount && Raw() % 100 < 80) {
    // Leaves exactly 1 HP: with 50 HP a hit of 80 is cut to 49. The roll comes last in the test,
    // so a number is drawn only for a blow that would fell a living wearer. A negative amount, as
    // UseEnemySkill sends for healing, cannot pass hp <= amount.
    damage->params[0] = hp - 1;
    PushOrdered(Manager(), step, damage);
    int next = step + 1;
    PlaySheetEffectOnUnit(next, unit, FindEffectRecord("フュザリルの鎧"));
    return step + 1;
  }
  damage->params[0] = amount;
  PushOrdered(Manager(), step, damage);
  return step + 1;
}

bool FightScene::HasDragonArmour(Character* unit, int kind) {
  if (kind != 1 || !unit) return false;
  // The armour slot holds the worn item's identifier, not its name, so the item is looked up first
  // and its name compared after.
  const InventoryItem* armour = unit->FindItemByGuid(unit->GetString(attr::kArmour));
  return armour && const_cast<InventoryItem*>(armour)->GetString(attr::kItemName) == "ドラゴンの鎧";
}

// Whole-number halving, 45 becoming 22. Any kind other than 1 returns the damage untouched.
int FightScene::HalveForDragonArmour(const SkillDefinition*, int damage, Character* unit, int kind) {
  return HasDragonArmour(unit, kind) ? damage / 2 : damage;
}
