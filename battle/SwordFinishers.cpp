// The closing blows of a hit. The three VS finishers leave the reel showing the first digit
// in the middle; the triple-seven strike (slot 23) shows sevens over all three places and
// starts the STAR RUSH entry. Steps as in the other presentations: each builder queues from
// its step on and returns the step after its last one.
#include <string>

#include "app/ActionManager.h"
#include "app/actions/MotionActions.h"
#include "battle/FightScene.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"

namespace {

constexpr float kEnemyX[3] = {96, 192, 288};

// The blow shared by the finishers and the strike: the dash to the middle, the cut, the run
// off to the left and back in from the right. Returns the step at which the target bursts.
int QueueBlow(FightScene& scene, int step, float dashSpeed) {
  Character* actor = scene.actingUnit;
  const int a = step + 1;
  scene.ScheduleSound(a, "剣を構える");
  if (actor) {
    scene.ScheduleKeepCount(a, actor, 1);
    const float middle[3] = {192, 240, dashSpeed};
    scene.ScheduleUnitPath(a, actor, middle);
  }
  const int b = a + 1;
  QueueUnitJitter(scene.actions.get(), b, scene.targetUnit, 0.5f, 1.0f);
  scene.ScheduleSound(b, "ズバッ");
  scene.ScheduleWait(b, 1000);
  const int c = b + 1;
  if (actor) {
    scene.ScheduleKeepCount(c, actor, 0);
    const float off[3] = {-48, 240, dashSpeed};
    scene.ScheduleUnitPath(c, actor, off);
    const float from[3] = {688, 240, 1.0f}, to[3] = {480, 240, 1.0f};
    scene.ScheduleMoveUnit(c + 1, actor, from, to);
  }
  return c + 2;
}

// The target rams the acting unit and runs through off the right edge, then comes back in
// from the left to the middle. Returns the step after the return.
int QueueEnemyCharge(FightScene& scene, int step, bool feignDeath) {
  if (scene.targetUnit) {
    const float front[3] = {480, 240, 4.0f}, off[3] = {608, 240, 4.0f};
    scene.ScheduleUnitPath(step, scene.targetUnit, front);
    scene.ScheduleUnitPath(step + 1, scene.targetUnit, off);
  }
  scene.ScheduleSound(step, "痛そうな音");
  QueueUnitJitter(scene.actions.get(), step, scene.actingUnit, 0.5f, 1.0f);
  const int back = step + 2;
  if (feignDeath) scene.ScheduleSound(back, "死んだふりリーチ");
  if (scene.targetUnit) {
    const float from[3] = {-52, 240, 0.7f}, to[3] = {192, 240, 0.7f};
    scene.ScheduleMoveUnit(back, scene.targetUnit, from, to);
  }
  return back + 1;
}

}  // namespace

int FightScene::PlaySwordFinish(int step) {
  const int d = QueueBlow(*this, step, 4.0f);
  ScheduleSound(d, "当たり時敵が四散する");
  ScheduleEnemyBurst(d, targetUnit, nullptr);
  if (!reelDigits.empty()) {
    const std::string first = GetDigitPictureName(reelDigits[0]);
    PushOrdered(Manager(), d, AddStickySprite(first.c_str(), 192, 240));
  }
  return ScheduleWait(d + 1, 1000);
}

int FightScene::PlayAuraSwordFinish(int step) {
  const int t = QueueEnemyCharge(*this, step, false);
  ScheduleWait(t, 1000);
  ScheduleSound(t + 1, "オーラ");
  ScheduleRainbowAura(t + 1);
  return PlaySwordFinish(t + 1);
}

int FightScene::PlayFeignDeathSwordFinish(int step) {
  const int t = QueueEnemyCharge(*this, step, true);
  if (actingUnit) ScheduleActorDown(t, 1);
  ScheduleWait(t + 1, 3000);
  int d = CreateDoorAction(Manager(), t + 2, 0);
  if (actingUnit) ScheduleActorDown(d + 1, 0);
  d = CreateDoorAction(Manager(), d + 1, 1);
  ScheduleSound(d + 1, "オーラ");
  ScheduleRainbowAura(d + 1);
  return PlaySwordFinish(d + 1);
}

int FightScene::PlaySwordStrike(int step) {
  const int d = QueueBlow(*this, step, 10.0f);
  ScheduleEnemyBurst(d, targetUnit, nullptr);
  // Three sevens whatever the reel held: the strike is the hit.
  for (float x : kEnemyX) PushOrdered(Manager(), d, AddStickySprite("７.png", x, 240));
  const int after = ScheduleWait(d + 1, 1000);
  // Written now; the entry's stock draw overwrites it with the rush's own finale.
  if (PartyManager* party = GameSystem::Instance()->party) party->SetCounter("SR", 1);
  return PlayStarRushEntry(after);
}
