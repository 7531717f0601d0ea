// The chase reach ("RA" 2): it opens like a plain miss, the enemy running off with a wrong
// digit; then the member gives chase over a scrolling background, leaps after the enemy and
// either skewers it (the hit) or overshoots into the lower-left door panel while the enemy
// laughs. The balloon's and the background's colours lean on "RE".
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/DoorActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/ReachDraws.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"

namespace {

RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }
std::int32_t DrawFrom(int n) { return n > 0 && Random() ? Random()->NextRaw() % n + 1 : 0; }

std::int32_t Counter(const char* key) {
  PartyManager* party = GameSystem::Instance()->party;
  return party ? party->GetCounter(key) : 0;
}

// Every digit on the field slides sideways by dx, so the field seems to scroll; a slide back
// (dx > 0) starts where the slide away left the digit.
void SlideStickies(ActionManager* manager, int step, const std::deque<Action*>& sprites, float dx, float speed) {
  for (Action* a : sprites) {
    auto* sprite = static_cast<SpriteAction*>(a);
    const float from[2] = {sprite->position[0] - (dx > 0 ? dx : 0), sprite->position[1]};
    auto* slide = new SpritePathAction;
    slide->SetupFrom(sprite, from, Waypoint{from[0] + dx, from[1], speed});
    PushOrdered(manager, step, slide);
  }
}

}  // namespace

int ChaseDrawRange(int re) { return re == 1 ? 240 : re == 5 ? 720 : 0; }

bool ChaseRedBalloonOf(int re, int r) { return (re == 1 && r <= 120) || (re == 5 && r <= 280); }

bool ChaseRedBackgroundOf(int re, int r) { return (re == 1 && r <= 150) || (re == 5 && r <= 220); }

int FightScene::PlayChaseReach(int step) {
  const std::int32_t re = Counter("RE");
  const int n = ChaseDrawRange(re);
  const bool redBalloon = ChaseRedBalloonOf(re, DrawFrom(n));
  const bool redBackground = ChaseRedBackgroundOf(re, DrawFrom(n));
  const int first = reelDigits.empty() ? 0 : reelDigits[0];

  // The false ending: a miss to all appearances.
  int t = ScheduleMemberAdvance(step);
  t = ScheduleWait(t, 2000);
  ScheduleSound(t, "キャラが敵の前まで移動");
  t = ScheduleSwordAttack(t, true);
  t = ScheduleWait(t, 1000);
  ScheduleEnemyFleeWithDigit(t, targetUnit, nullptr, nullptr, false, true, first + 1);
  t = ScheduleWait(t + 2, 2000);

  // The chase: the field slides away to the left and the member runs after the enemy.
  SlideStickies(Manager(), t, stickySprites, -512, 4.0f);
  t = ScheduleMemberAdvance(t);
  ScheduleSound(t, "待ちやがれ");
  ScheduleBalloon(t, redBalloon ? "赤吹き出し.png" : "白吹き出し.png", "", 320, 144, 1000, -1,
                  redBalloon ? 0xFFFFFFFFu : 0xFF000000u);
  t += 2;
  ScheduleActorStepOut(t);
  auto* scroll = new ScrollSpriteAction;
  scroll->Setup(SpriteAction::kAtlas, redBackground ? "赤背景.png" : "青背景.png", 320, 240, 0, 0xFFFFFFFF);
  scroll->alpha = 0;
  scroll->layer = 8;
  scroll->blocking = 0;
  PushOrdered(Manager(), t, scroll);
  ++t;

  ScheduleSound(t, "大ジャンプ");
  const float leap[4] = {192, -16, 480, 240};
  ScheduleActorJump(t, leap, 0, 1280, 2.0f);
  if (actingUnit) {
    const float by[3] = {288, -16, 4.0f};
    ScheduleUnitPathRelative(t, actingUnit, by);
  }
  auto* fade = new FadeOutRemoveAction;
  fade->Setup(Manager(), scroll, 2.0f);
  PushOrdered(Manager(), t, fade);
  // The wrong digit stays behind off the screen when the field scrolls back.
  if (!stickySprites.empty()) stickySprites.pop_back();
  ++t;

  if (targetUnit) ScheduleUnitMirrored(t, targetUnit, 0);
  ++t;
  if (actingUnit) ScheduleKeepCount(t, actingUnit, 2);  // the dragon-sword mark
  SlideStickies(Manager(), t, stickySprites, 512, 2.0f);
  if (targetUnit) {
    const float back[3] = {512, 0, 2.0f};
    ScheduleUnitPathRelative(t, targetUnit, back);
  }
  ++t;

  if (re == 1) {
    if (actingUnit) {
      const float middle[3] = {192, 240, 4.0f};
      ScheduleUnitPath(t, actingUnit, middle);
    }
    ++t;
    const float skewer[4] = {-192, 240, 192, 240};
    ScheduleActorJump(t, skewer, 0, 512, 2.0f);
    ScheduleSound(t, "敵を串刺し");
    ScheduleEnemyBurst(t, targetUnit, nullptr);
    if (!reelDigits.empty()) {
      const std::string digit = GetDigitPictureName(reelDigits[0]);
      PushOrdered(Manager(), t, AddStickySprite(digit.c_str(), 192, 240));
    }
    ++t;
    if (actingUnit) {
      ScheduleKeepCount(t, actingUnit, 0);
      const float at[2] = {actingUnit->home.x + 128, actingUnit->home.y};
      ScheduleSetUnitPosition(t, actingUnit, at);
    }
    ++t;
    for (Character* member : PartyList()) {
      const float left[3] = {-128, 0, 2.0f};
      ScheduleUnitPathRelative(t, member, left);
    }
    return PlayStarRushEntry(t + 1);
  }

  // The miss: the member overshoots into the lower-left panel and keeps the mark.
  if (actingUnit) {
    const float panel[3] = {32, 448, 4.0f};
    ScheduleUnitPath(t, actingUnit, panel);
  }
  ++t;
  auto* shake = new DoorPanelShakeAction;
  shake->Setup(1, 2, 10);
  PushOrdered(Manager(), t, shake);
  ScheduleSound(t, "左下の扉に刺さる");
  ++t;
  ScheduleSound(t, "高笑い");
  ScheduleEnemyFleeWithDigit(t, targetUnit, nullptr, nullptr, false, true, first + 1);
  return ScheduleWait(t + 2, 1000);
}
