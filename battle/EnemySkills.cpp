// The enemies' own skills and their special physical attacks. Enemies do not go through
// ExecuteSkill: a skill of the table is used by its name on a side chosen by its 対象 words,
// with damage from 敵ダメージ by the action's variant, and the status attacks, the big swing
// and the critical strike are blows with a timeline of their own.
#include <algorithm>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/SkillTable.h"
#include "platform/Debug.h"
#include "platform/Text.h"

using platform::ContainsText;

namespace {

constexpr std::uint32_t kRed = 0xff0000, kGreen = 0x00ff00, kMagenta = 0xff00ff;

// Null both when the table is not there and when the name is not in it; callers test for it before
// use.
const SkillDefinition* FindSkill(const std::string& name) {
  GameSystem* game = GameSystem::Instance();
  return game->skills ? game->skills->Find(name) : nullptr;
}

// Keeps the column inside the skill's arrays: a negative variant reads the first value, one that
// is too large the last.
std::size_t Variant(int variant) {
  return static_cast<std::size_t>(std::clamp(variant, 0, static_cast<int>(SkillDefinition::kValues) - 1));
}

void QueueStatus(ActionManager* manager, int step, Character* unit, int code) {
  auto* status = new StatusEffectAction;
  status->target = unit;
  status->params[0] = code;
  status->params[1] = 0;  // not forced: the unit's own precedence rules hold
  PushOrdered(manager, step, status);
}

// The amount is signed: UseEnemySkill passes a negative one when the skill serves the actor's own
// side.
void QueueSpendMp(ActionManager* manager, int step, Character* unit, int amount) {
  auto* spend = new SpendMpAction;
  spend->target = unit;
  spend->params[0] = amount;
  PushOrdered(manager, step, spend);
}

// The effect record a status skill plays as it lands: instant death and petrification.
const char* StatusRecordName(int code) { return code == 4 ? "即死魔法成功" : code == 5 ? "石化魔法成功" : nullptr; }

}  // namespace

// One number carries two kinds of result: zero or more is damage, below zero is a status code with
// its sign turned, so -6 means poison. UseEnemySkill scales the result before it looks at the
// sign, so ScaleDamage has to let a negative code through unchanged.
int FightScene::EnemySkillDamage(const SkillDefinition* skill, int v, Character* unit, int kind, int variant) {
  if (!skill || !unit) return 0;
  const int code = GetSkillStatusCode(skill->element);
  // A status skill ends here and does no damage. A failed roll gives 0, which the caller shows as
  // the number 0.
  if (code != 0) return RollPercent(skill->element, skill->chance[Variant(variant)]) ? -code : 0;
  // Other skills skip immunity, resistance and petrification; the dragon armour below counts for
  // them too.
  if (skill->evadable == 1) {
    v = unit->NullifyByImmunity(skill->element, v);
    // Nothing is left to halve, so the armour is taken out of the reckoning.
    if (v <= 0) kind = 0;
    v = unit->ReduceByResistance(skill->element, v);
    v = unit->HalveIfPetrified(skill->element, v);
  }
  return HalveForDragonArmour(skill, v, unit, kind);
}

int FightScene::RollPoisonRider(const SkillDefinition* skill, Character* unit, int kind, int variant) {
  // The dragon armour wards off the poison as well as half the damage, but again only for kind 1.
  if (!skill || skill->additional != "毒" || HasDragonArmour(unit, kind)) return 0;
  // additionalDamage serves as a chance in percent here, not as damage. The result is the poison
  // code 6, or 0 for no rider.
  return RollPercent("毒", skill->additionalDamage[Variant(variant)]) ? 6 : 0;
}

// The side, the sign and the colour come from the target words, then one unit or a whole side is
// handled. The two branches order their steps differently: a single target is damaged one step
// before its number, a group one step after.
int FightScene::UseEnemySkill(int step, const std::string& name, Character* actor, int kind, int variant) {
  const SkillDefinition* skill = FindSkill(name);
  if (!skill || !actor) return step;
  chosenSkill = skill;
  if (actor->GetInt(attr::kMp) < 0) return ScheduleInfoMessage(step, "ＭＰが足りない！");
  // The actor's own side and the other: an enemy's own side is the live enemies.
  std::vector<Character*> own(liveEnemies.begin(), liveEnemies.end());
  std::vector<Character*> opposing(PartyList().begin(), PartyList().end());
  // The lists were filled from an enemy's point of view; for an actor of kind 0, a party member,
  // they change places.
  if (actor->kind == 0) std::swap(own, opposing);
  const std::vector<Character*>* list = &opposing;
  int sign = -1;
  std::uint32_t colour = kGreen;
  if (ContainsText(skill->target, "味")) list = &own;
  if (ContainsText(skill->target, "敵")) {  // tested second: it wins
    list = &opposing;
    // The sign turns the same positive value into loss or gain: 40 goes out as 40 against the foe
    // and as -40 otherwise, while the number on screen stays 40.
    sign = 1;
    colour = kRed;
  }
  Character* single = nullptr;
  // The exact word is tested first because it contains 単 as well and would otherwise fall into the
  // random pick.
  if (skill->target == "単自") {
    single = actor;
  } else if (ContainsText(skill->target, "単")) {
    single = PickRandomTarget(*list);
    // Leaves before the step is advanced, so a skill that finds nobody takes no time.
    if (!single) return step;
  }
  ++step;
  const int enemyDamage = skill->enemyDamage[Variant(variant)];
  int stepOut = 0;
  if (single) {
    Character* t = single;
    // PlaySkillAnimation is given no target, so targetUnit has to be set before the call, here and
    // in the group branch.
    targetUnit = t;
    PlaySkillAnimation(step, 0, stepOut, skill);
    const int v = ScaleDamage(EnemySkillDamage(skill, enemyDamage, t, kind, variant), t);
    const float at[2] = {t->home.x, t->home.y};
    if (v >= 0) {
      if (v > 0) {
        // The cast to void gives both arms of the conditional the same type, as QueueSpendMp
        // returns nothing.
        skill->targetsMp ? QueueSpendMp(Manager(), step, t, v * sign) : (void)ScheduleDamage(step, t, 1, v * sign);
        ++step;
        // The red or green chosen above thus remains for a 0; an amount that counts shows in
        // magenta.
        colour = kMagenta;
      }
      SchedulePopupNumber(step, v, at, colour, nullptr);
    } else {
      // A landed status has no number. Only instant death and petrification have a picture of
      // their own; the ailment follows one step later.
      if (const char* record = StatusRecordName(-v)) PlaySheetEffectOnUnit(step, t, FindEffectRecord(record));
      QueueStatus(Manager(), step + 1, t, -v);
    }
    // Rolled separately from the main result, so the poison can land even when the skill itself
    // came to nothing.
    if (const int rider = RollPoisonRider(skill, t, kind, variant)) QueueStatus(Manager(), step + 1, t, rider);
    return step;
  }
  if (list->empty()) return step;
  targetUnit = list->front();
  PlaySkillAnimation(step, 0, stepOut, skill);
  // Damage or status is worked out afresh for each unit, so one may be petrified while the next
  // resists. All of them share the same steps.
  for (Character* u : *list) {
    const int v = ScaleDamage(EnemySkillDamage(skill, enemyDamage, u, kind, variant), u);
    const float at[2] = {u->home.x, u->home.y};
    if (v >= 0) {
      if (v > 0) {
        // Placed after the number, so HP changes one step after the figure appears.
        skill->targetsMp ? QueueSpendMp(Manager(), step + 1, u, v * sign)
                         : (void)ScheduleDamage(step + 1, u, 1, v * sign);
        colour = kMagenta;
      }
      SchedulePopupNumber(step, v, at, colour, nullptr);
    } else {
      QueueStatus(Manager(), step + 1, u, -v);
      if (const char* record = StatusRecordName(-v)) PlaySheetEffectOnUnit(step, u, FindEffectRecord(record));
    }
    if (const int rider = RollPoisonRider(skill, u, kind, variant)) QueueStatus(Manager(), step + 1, u, rider);
  }
  return step;
}

// Counted from s: the run-up at 0, a wait at 1, closing in at 3, the effect and the pass at 4, the
// return at 5, the number at 6, the damage at 7. The result is s + 8, and an ailment that lands is
// queued for s + 9.
int FightScene::PlayStatusAttack(int s, const std::string& name, Character* actor, int attackKind) {
  const SkillDefinition* skill = FindSkill(name);
  if (!skill) {
    // A table without the attack's record would leave the blow without its chance: nothing happens.
    platform::DebugPrintf("FIGHT: the status attack %s is not in the skill table\n", name.c_str());
    return s;
  }
  if (!actor) return s;
  std::vector<Character*> own(liveEnemies.begin(), liveEnemies.end());
  std::vector<Character*> opposing(PartyList().begin(), PartyList().end());
  if (actor->kind == 0) std::swap(own, opposing);
  // Without a side word the blow goes to the other side, as every blow does.
  const std::vector<Character*>* list = &opposing;
  if (ContainsText(skill->target, "味")) list = &own;
  if (ContainsText(skill->target, "敵")) list = &opposing;
  PickRandomTarget(*list);
  Character* t = PickRandomTarget(*list);
  targetUnit = t;
  if (!t) return s;
  int hit = 0;
  // Scaled again on top of what PhysicalDamage applied, as in PlayEnemyNormalAttack.
  const int damage = ScaleDamage(PhysicalDamage(actor, t, &hit, 1.0f), t);
  const float stood[2] = {actor->position.x, actor->position.y};
  const float strikeX = t->home.x - t->chipWidth / 2 - 48, y = t->home.y;
  {
    const float from[3] = {stood[0], stood[1], 4.0f}, to[3] = {strikeX, y, 12.0f};
    CreateCharacterPathAction(Manager(), s, actor, from, to);
  }
  ScheduleWait(s + 1, 100);
  {
    const float from[3] = {strikeX, y, 8.0f}, to[3] = {t->home.x, y, 8.0f};
    CreateCharacterPathAction(Manager(), s + 3, actor, from, to);
  }
  int step = s + 4;
  static const std::pair<int, const char*> kEffects[] = {{2, "毒魔法"},    {3, "麻痺魔法"},  {4, "睡眠魔法"},
                                                         {29, "石化魔法"}, {34, "混乱魔法"}, {48, "即死魔法"}};
  // Maps the attack key to the status code. The two number ranges overlap: key 4 is the sleep
  // attack and gives code 7, while code 4 is instant death and comes from key 48. A new status
  // attack needs a row in both tables.
  static const std::pair<int, int> kCodes[] = {{2, 6}, {3, 8}, {4, 7}, {29, 5}, {34, 9}, {48, 4}};
  for (const auto& [k, effect] : kEffects)
    if (k == attackKind) {
      // A copy, so that whatever the call does to its step argument leaves this timeline alone.
      int at = step;
      PlayEffectSheet(at, effect, 0);
    }
  {
    const float from[3] = {t->home.x, y, 12.0f}, to[3] = {t->home.x + 240, y, 12.0f};
    CreateCharacterPathAction(Manager(), step, actor, from, to);
  }
  QueueUnitJitter(Manager(), step, t, 0.5f, 2.0f);
  ScheduleSound(step, "痛そうな音");
  ++step;
  // The actor has left to the right; it comes back from beyond the left edge to the place noted
  // before the run-up.
  const int run[2][2] = {{static_cast<int>(-t->chipWidth), static_cast<int>(stood[1])},
                         {static_cast<int>(stood[0]), static_cast<int>(stood[1])}};
  ScheduleMovePath(step, actor, 1.0f, run, 2);
  ++step;
  const float at[2] = {t->home.x, t->home.y};
  SchedulePopupNumber(step, damage, at, kRed, nullptr);
  ++step;
  ScheduleDamage(step, t, 0, damage);
  ++step;
  // The ailment needs a blow that did damage: a damage of 0 skips the roll. The chance is the
  // first column, as these attacks have no variants.
  if (damage > 0 && RollPercent(name, skill->chance[0])) {
    for (const auto& [k, code] : kCodes)
      if (k == attackKind) {
        QueueStatus(Manager(), step + 1, t, code);
        if (const char* record = StatusRecordName(code)) PlaySheetEffectOnUnit(step, t, FindEffectRecord(record));
      }
  }
  return step;
}

// The step is both input and output: it goes in as s and comes back as s + 8, or unchanged if
// nobody can be struck.
int FightScene::PlayBigSwing(int& step, int code) {
  const int s = step;
  Character* actor = actingUnit;
  Character* t = PickRandomTarget(PartyList());
  targetUnit = t;
  if (!t || !actor) return step;
  int hit = 0;
  // The two codes share a name but not an outcome. Code 18 swings and does nothing, shown as 0;
  // code 19 does one and a half times the normal blow, 41 becoming 61.
  const int raw = code == 19 ? PhysicalDamage(actor, t, &hit, 1.0f) * 150 / 100 : 0;
  const int damage = ScaleDamage(raw, t);
  const float tx = t->home.x, ty = t->home.y;
  // The actor first draws up 48 short of the target's edge, then backs off to 96 to wind up.
  const float near[3] = {tx - t->chipWidth / 2 - 48, ty, 12.0f}, back[3] = {tx - t->chipWidth / 2 - 96, ty, 12.0f};
  ScheduleUnitPath(s + 1, actor, near);
  ScheduleWait(s + 1, 100);
  ScheduleUnitPath(s + 3, actor, back);
  // The swing: on to the target and through it, 360 past.
  const int through[2][2] = {{static_cast<int>(tx), static_cast<int>(ty)},
                             {static_cast<int>(tx) + 360, static_cast<int>(ty)}};
  ScheduleMovePath(s + 4, actor, 12.0f, through, 2);
  QueueUnitJitter(Manager(), s + 4, t, 0.5f, 2.0f);
  ScheduleSound(s + 4, code == 18 ? "忘れる" : "物が炸裂");
  return step = FinishSpecialBlow(s, actor, t, damage);
}

// There is no hit roll, so the blow does not miss. An attack of 45 gives 45 * 150 / 100 = 67,
// which the target's guard can still lower in ScaleDamage.
int FightScene::PlayCriticalStrike(int& step) {
  const int s = step;
  Character* actor = actingUnit;
  Character* t = PickRandomTarget(PartyList());
  targetUnit = t;
  if (!t || !actor) return step;
  // The defence does not count.
  const int damage = ScaleDamage(actor->GetInt(attr::kAttack) * 150 / 100, t);
  const float tx = t->home.x, ty = t->home.y;
  const float near[3] = {tx - t->chipWidth / 2 - 48, ty, 12.0f}, onto[3] = {tx, ty, 12.0f};
  ScheduleUnitPath(s + 1, actor, near);
  ScheduleWait(s + 1, 100);
  ScheduleUnitPath(s + 3, actor, onto);
  QueueUnitJitter(Manager(), s + 4, t, 0.5f, 2.0f);
  ScheduleSound(s + 4, "クリティカルヒット");
  // A separate variable, so that the motion below still counts from s + 4.
  int at = s + 4;
  PlaySheetEffectOnUnit(at, t, FindEffectRecord("クリティカルヒット"));
  const float runOn[3] = {360, 0, 6.0f};
  // Relative to the target's place, which the actor reached at s + 3: it runs on through it.
  ScheduleUnitPathRelative(s + 4, actor, runOn);
  return step = FinishSpecialBlow(s, actor, t, damage);
}

// The shared ending of the big swing and the critical strike. It expects the blow to be over by s
// + 4 with the actor gone to the right, and both units to be non-null, which the callers have
// checked.
int FightScene::FinishSpecialBlow(int s, Character* actor, Character* t, int damage) {
  const float off[2] = {-120, actor->home.y};
  // Moved out of sight on the left first, so that the walk home enters from that side.
  ScheduleSetUnitPosition(s + 5, actor, off);
  ScheduleMoveHome(s + 6, actor, 4.0f);
  const float at[2] = {t->home.x, t->home.y};
  SchedulePopupNumber(s + 6, damage, at, 0xffff0000u, nullptr);
  ScheduleDamage(s + 7, t, 0, damage);
  return s + 8;
}
