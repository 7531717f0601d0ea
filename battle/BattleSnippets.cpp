// Presentations that many battle sequences share: the sword attack, the bomb throws, the dash
// rounds, the speech balloons, the enemy that runs off leaving a reel digit, and the aura and
// play-dead notices of slots 24 and 25. Each queues its actions from a step on and returns
// the step after its last one. The party stands on the right (x 536), the enemies on the
// left (x 96, 192, 288, y 240).
#include <string>
#include <utility>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/SkillTable.h"

namespace {

RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }

}  // namespace

// The aura stands at 480, 240, the place in front of the party to which ScheduleMemberAdvance
// brings the acting member.
void FightScene::ScheduleRainbowAura(int step) {
  std::vector<std::string> frames;
  AddAuraFrames(0, frames);
  auto* aura = new SpriteLoopAction;
  aura->Init(frames, 480, 240, 2000, 125, 5);
  aura->drawFlags = 8;
  PushOrdered(Manager(), step, aura);
}

// Plays ready, charge, walk and the leap back home. The prompt takes one step of its own, so from
// step 10 the result is 16 with it and 15 without.
int FightScene::ScheduleSwordAttack(int t, bool withPrompt) {
  ScheduleSound(t, "剣を構える");
  // The mark set here is taken back at b + 2, after the leap; the two calls belong together.
  ScheduleKeepCount(t, actingUnit, 1);
  ScheduleActorCharge(t + 1);
  int b = t + 2;
  if (withPrompt) {
    ScheduleSound(b, "ボタンを押せのメッセージが表示される");
    SchedulePressButtonPrompt(b, "ボタンを押せ！.png", nullptr);
    ++b;
  }
  // From where the charge left the unit, on to the enemy in the middle.
  WaypointPath path{{240, 240, 4.0f}, {192, 240, 8.0f}};
  auto* walk = new CharacterPathAction;
  walk->Attach(actingUnit, &path);
  PushOrdered(Manager(), b, walk);
  ScheduleSound(b + 1, "敵を攻撃する");
  if (actingUnit) {
    // The end point comes first: ScheduleUnitJump starts from the second pair and lands on the
    // first, so the unit leaps from the enemy back to its home.
    const float jump[4] = {actingUnit->home.x, actingUnit->home.y, 192, 240};
    ScheduleActorJump(b + 1, jump, 0, 1024, 4.0f);
  }
  ScheduleKeepCount(b + 2, actingUnit, 0);
  return b + 3;
}

namespace {

// Step 1 of both throws: the thrower steps out and back with the bomb at its side.
void QueueThrowerStep(ActionManager* manager, int t, Action* bomb, Character* thrower, float d, const float* r,
                      float rate) {
  // Without a thrower just this walk is left out; the callers still queue the flight and the
  // sound.
  if (!thrower) return;
  // The thrower goes d to the side and returns to r[0]. rate scales this walk and the flight
  // alike, so the two keep their proportion.
  WaypointPath path{{r[0] + d, 240, 4 * rate}, {r[0], 240, 4 * rate}};
  auto* step = new CharacterFollowPathAction;
  step->Setup(thrower, dynamic_cast<SpriteAction*>(bomb), path);
  PushOrdered(manager, t, step);
}

}  // namespace

// r holds the start and the goal as x, y, x, y; s and e shift the two ends sideways. From 480, 240
// to 192, 240 without shifts the bomb passes through 336, 112. The flight follows the thrower's
// walk by one step.
int FightScene::ScheduleBombThrowArc(int t, Action* bomb, Character* thrower, int, float d, const float* r, float s,
                                     float e, int, float rate) {
  QueueThrowerStep(Manager(), t, bomb, thrower, d, r, rate);
  if (auto* sprite = dynamic_cast<SpriteAction*>(bomb)) {
    const std::vector<std::pair<float, float>> points{
        {r[0] + s, r[1]}, {(r[0] + r[2]) / 2, r[1] - 128}, {r[2] + e, r[3]}};
    auto* flight = new PathMoveAction;
    flight->Init(sprite, points, 4 * rate);
    PushOrdered(Manager(), t + 1, flight);
  }
  // The sound depends on the side of the thrower: kind 1 is an enemy, so the bomb is coming in. A
  // missing thrower gets the sound of a throw by the party.
  ScheduleSound(t + 1, thrower && thrower->kind == 1 ? "爆弾来た" : "爆弾投げた");
  return t + 3;
}

// Keeps the parameters, steps and return value of ScheduleBombThrowArc, so a caller can swap one
// for the other. Here just the goal is handed to the flight, with no start or peak.
int FightScene::ScheduleBombThrowSpin(int t, Action* bomb, Character* thrower, int, float d, const float* r, float,
                                      float e, int, float rate) {
  QueueThrowerStep(Manager(), t, bomb, thrower, d, r, rate);
  if (auto* sprite = dynamic_cast<SpriteAction*>(bomb)) {
    const float goal[2] = {r[2] + e, r[3]};
    auto* flight = new SpriteSpinMoveAction;
    flight->Setup(sprite, goal, 4 * rate);
    PushOrdered(Manager(), t + 1, flight);
  }
  ScheduleSound(t + 1, thrower && thrower->kind == 1 ? "爆弾来た" : "爆弾投げた");
  return t + 3;
}

// Each round fills three steps, so from step 5 two rounds return 11. Who dashes is drawn while the
// timeline is built, not while it plays.
int FightScene::ScheduleDashRounds(int t, int count) {
  for (int i = 0; i < count; ++i) {
    const std::int32_t r = Random() ? Random()->NextRaw() % 50 : 0;
    // A star battle without its enemy or its member still draws and waits, moving nobody.
    if (r % 2 == 0) {
      if (targetUnit) {
        // The enemy lunges to the right by its own width and goes back, the second move being the
        // first with its ends exchanged.
        const float w = targetUnit->chipWidth;
        const float from[3] = {192, 240, 10}, to[3] = {192 + w, 240, 10};
        ScheduleMoveUnit(t + 1, targetUnit, from, to);
        ScheduleMoveUnit(t + 2, targetUnit, to, from);
      }
    } else if (actingUnit) {
      const float from[3] = {480, 240, 10}, to[3] = {432, 240, 10};
      ScheduleMoveUnit(t + 1, actingUnit, from, to);
      ScheduleMoveUnit(t + 2, actingUnit, to, from);
    }
    ScheduleWait(t + 2, 800);
    t += 3;
  }
  return t;
}

// The text is set 48 to the right of and 32 below the point passed in.
int FightScene::ScheduleBalloon(int t, const char* picture, const std::string& text, float x, float y, int ms,
                                int value, std::uint32_t colour) {
  auto* balloon = new TimedCaptionSpriteAction;
  balloon->Setup(SpriteAction::kAtlas, picture, text.c_str(), x + 48, y + 32, value, ms, 0, colour);
  PushOrdered(Manager(), t, balloon);
  return t + 1;
}

int FightScene::ScheduleSkillBalloon(int t, int strength, bool chant) {
  // Only party members speak here. An enemy or a missing unit queues nothing and returns the step
  // it was given.
  if (!actingUnit || actingUnit->kind == 1) return t;
  const float front[3] = {480, 240, 4.0f};
  ScheduleUnitPath(t, actingUnit, front);
  const int a = t + 1;
  // This one test chooses both the stronger balloon and the yellow text; weaker skills get the
  // plain balloon with black text.
  const bool strong = strength >= 2;
  const std::string text = (chosenSkill ? chosenSkill->name : std::string()) + "！";
  ScheduleSound(a, chant ? "詠唱" : "ふきだし");
  ScheduleBalloon(a, strong ? "吹き出し（強）.png" : "吹き出し（普）.png", text, 320, 144, 1500, -1,
                  strong ? 0xFFFFFF00u : 0xFF000000u);
  // From step 4 the unit walks forward on 4, the balloon appears on 5 and the caller goes on at 7.
  return a + 2;
}

void FightScene::ScheduleEnemyFleeWithDigit(int t, Character* enemy, const float* p, const float* q, bool followPath,
                                            bool showDigit, int digit) {
  // Other units are ignored, so PlayLaughMiss can pass its target without testing it.
  if (!enemy || enemy->kind != 1) return;
  ScheduleUnitMirrored(t, enemy, 1);
  // The digit appears at this same point: p if it is given, otherwise the enemy's home.
  const float start[2] = {p ? p[0] : enemy->home.x, p ? p[1] : enemy->home.y};
  if (followPath) {
    // The goal is one unit width left of the edge, so no part of the enemy stays in view.
    const float from[3] = {start[0], start[1], 1.0f}, to[3] = {-enemy->chipWidth, start[1], 1.0f};
    ScheduleMoveUnit(t + 1, enemy, from, to);
  } else {
    // An offset and not a place: even from x 288 the enemy ends at -224, beyond the left edge.
    const float away[3] = {-512, 0, 1.0f};
    ScheduleUnitPathRelative(t + 1, enemy, away);
  }
  if (!showDigit) return;
  // A negative digit asks for a random one. The next line then keeps 2 to 7 and makes everything
  // else 1.
  if (digit < 0) digit = Random() ? Random()->Roll(6) : 1;
  const std::string picture = GetDigitPictureName(digit >= 2 && digit <= 7 ? digit : 1);
  Action* sprite = AddStickySprite(picture.c_str(), start[0], start[1]);
  PushOrdered(Manager(), t + 1, sprite);
  // With a start given, the digit slides on to q, or to the enemy's home without it, one step
  // after it appeared. Without p it stays where it is.
  if (p) {
    const float end[2] = {q ? q[0] : enemy->home.x, q ? q[1] : enemy->home.y};
    auto* move = new SpritePathAction;
    move->SetupFrom(static_cast<SpriteAction*>(sprite), start, Waypoint{end[0], end[1], 1.0f});
    PushOrdered(Manager(), t + 2, move);
  }
}

// ---- slots 24 and 25 (slot 23 is in SwordFinishers.cpp) ----

namespace {

// Steps 1 and 2 of both notices: the target charges through the acting unit and off the right.
void QueueChargeThrough(FightScene& scene, int t) {
  const float front[3] = {480, 240, 10}, off[3] = {608, 240, 10};
  // These moves take t and t + 1, so both notices bring the enemy back at t + 3, when it is
  // already off the right side.
  if (scene.targetUnit) {
    scene.ScheduleUnitPath(t, scene.targetUnit, front);
    scene.ScheduleUnitPath(t + 1, scene.targetUnit, off);
  }
  scene.ScheduleSound(t, "痛そうな音");
  QueueUnitJitter(scene.actions.get(), t, scene.actingUnit, 0.5f, 1.0f);
}

}  // namespace

// The enemy left on the right and returns from beyond the left edge to the middle place. The
// sound, the aura and the strike all begin on t + 5.
int FightScene::PlayAuraNotice(int t) {
  QueueChargeThrough(*this, t);
  const float from[3] = {-52, 240, 0.7f}, to[3] = {192, 240, 0.7f};
  if (targetUnit) ScheduleMoveUnit(t + 3, targetUnit, from, to);
  ScheduleWait(t + 4, 2000);
  ScheduleSound(t + 5, "オーラ");
  ScheduleRainbowAura(t + 5);
  return PlaySwordStrike(t + 5);
}

// The member goes down and rises again between two door actions before the strike. From step 0, b
// is 2, c is 5, d is 11 and the strike begins at 14.
int FightScene::PlayDeadReach(int t) {
  QueueChargeThrough(*this, t);
  const int b = t + 2;
  ScheduleSound(b, "死んだふりリーチ");
  const float from[3] = {-52, 240, 0.7f}, to[3] = {192, 240, 0.7f};
  if (targetUnit) ScheduleMoveUnit(b + 1, targetUnit, from, to);
  if (actingUnit) ScheduleActorDown(b + 2, 1);
  const int c = b + 3;
  CreateDoorAction(Manager(), c + 1, 0);
  ScheduleWait(c + 3, 2000);
  // Takes back the fallen flag set at b + 2, so that the member is up again before the strike.
  if (actingUnit) ScheduleActorDown(c + 5, 0);
  const int d = c + 6;
  CreateDoorAction(Manager(), d + 1, 1);
  ScheduleSound(d + 2, "オーラ");
  ScheduleRainbowAura(d + 2);
  return PlaySwordStrike(d + 3);
}
