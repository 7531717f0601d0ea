// Animation kinds of the enemies' attacks: the poison attack (25), which picks its own party
// target and queues the damage, stealing and the star skills (26), and the death scythe (27).
// The enemy on the left dashes to the left side of its target, strikes, runs on past it and
// comes back in from the left edge.
#include <string>

#include "app/ActionManager.h"
#include "app/actions/MotionActions.h"
#include "battle/FightScene.h"
#include "data/Character.h"
#include "data/SkillTable.h"

namespace {

constexpr std::uint32_t kPoisonPopup = 0xffff0000u;

struct Place {
  float x, y;
};

// The point of the dash in front of the target: 48 px and half its width left of its home.
Place DashPoint(const Character* t) { return {t->home.x - t->chipWidth / 2 - 48, t->home.y}; }

}  // namespace

int FightScene::AnimatePoisonAttack(int& step, int) {
  const int t = step;
  Character* a = actingUnit;
  Character* target = PickRandomTarget(PartyList());
  if (!a || !target) return step;
  targetUnit = target;
  int hit = 0;
  // Scaled once more on top of the damage rule's own scaling, as the attack always was.
  const int damage = ScaleDamage(PhysicalDamage(a, target, &hit, 1.0f), target);

  const Place place{a->position.x, a->position.y}, dash = DashPoint(target);
  const float start[3] = {place.x, place.y, 4}, front[3] = {dash.x, dash.y, 12};
  ScheduleMoveUnit(t, a, start, front);
  ScheduleWait(t + 1, 100);
  const float front2[3] = {dash.x, dash.y, 4}, past[3] = {target->home.x + 240, target->home.y, 8};
  ScheduleMoveUnit(t + 2, a, front2, past);
  QueueUnitJitter(Manager(), t + 2, target, 0.5f, 2.0f);
  ScheduleSound(t + 2, "痛そうな音");
  const float at[2] = {target->home.x, target->home.y};
  SchedulePopupNumber(t + 2, damage, at, kPoisonPopup, nullptr);
  ScheduleDamage(t + 3, target, 0, damage);
  const float edge[3] = {-target->chipWidth, place.y, 4}, back[3] = {place.x, place.y, 4};
  ScheduleMoveUnit(t + 4, a, edge, back);
  return step = t + 5;
}

int FightScene::AnimateSteal(int& step, int criticalMultiplier) {
  const std::string name = chosenSkill ? chosenSkill->name : "";
  const int s = ScheduleSkillBalloon(step, criticalMultiplier, false);
  if (!NameMatches(name, "盗む")) {
    // "スターブレイク", "スターバニッシュ": the record's sheet on the target.
    int at = s + 1;
    if (targetUnit) PlaySheetEffectOnUnit(at, targetUnit, FindEffectRecord(name));
    return step = s + 1;
  }
  Character* a = actingUnit;
  Character* target = targetUnit;
  if (!a || !target) return step = s + 4;
  const Place place{a->position.x, a->position.y}, dash = DashPoint(target);
  const float start[3] = {place.x, place.y, 4}, front[3] = {dash.x, dash.y, 12};
  ScheduleMoveUnit(s + 1, a, start, front);
  ScheduleWait(s + 2, 100);
  const float front2[3] = {dash.x, dash.y, 4}, past[3] = {target->home.x + 240, target->home.y, 8};
  ScheduleMoveUnit(s + 3, a, front2, past);
  ScheduleSound(s + 3, "盗む");
  const float edge[3] = {-target->chipWidth, place.y, 4}, back[3] = {place.x, place.y, 4};
  ScheduleMoveUnit(s + 4, a, edge, back);
  return step = s + 4;
}

int FightScene::AnimateDeathScythe(int& step, int) {
  const int t = step;
  Character* a = actingUnit;
  Character* target = targetUnit;
  if (!a || !target) return step = t + 4;
  const Place place{a->position.x, a->position.y}, dash = DashPoint(target);
  const float start[3] = {place.x, place.y, 4}, front[3] = {dash.x, dash.y, 3};
  ScheduleMoveUnit(t, a, start, front);  // a slow approach
  ScheduleWait(t + 1, 100);
  int at = t + 3;
  PlaySheetEffectOnUnit(at, target, FindEffectRecord("死神の鎌"));
  // The walk back shares its step with whatever the caller queues next.
  const float back[3] = {place.x, place.y, 6.0f};
  ScheduleUnitPath(t + 4, a, back);
  return step = t + 4;
}
