// Kinds 1 to 4: the rays from the ground and from the air, the four body blows charging
// behind a growing aura, and the two dives that turn the figure sideways on the way through
// the target. The turn is the figure's draw angle, drawn while bit 0 of its effect flags is
// set; clearing the flags also puts the angle back to 0, so the member ends upright.
#include <algorithm>
#include <string>

#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/animations/RoutineHelpers.h"
#include "data/Character.h"
#include "data/SkillTable.h"

using animations::IndexOfName;
using animations::Queue;
using animations::RecordSpeed;
using animations::SkillName;

namespace {

// Bit 0 on (mode 1), or every effect flag off with the angle (mode 0).
void QueueFlagBits(ActionManager* manager, int step, Character* unit, int mode) {
  auto* flags = new FlagBitsAction;
  flags->target = unit;
  flags->params[0] = mode;
  flags->params[1] = 1;
  Queue(manager, step, flags);
}

void QueueRotation(ActionManager* manager, int step, Character* unit, float rate, int to) {
  auto* turn = new RotateCharacterAction;
  turn->target = unit;
  turn->rate = rate;
  turn->params[0] = 0;  // not held: the angle moves
  turn->params[1] = 0;
  turn->params[2] = to;
  Queue(manager, step, turn);
}

}  // namespace

int FightScene::AnimateBeam(int& step, int critical) {
  const int s = ScheduleSkillBalloon(step, critical, false);
  ScheduleBeam(s, SkillName(chosenSkill), nullptr);
  step = s + 1;
  return step;
}

int FightScene::AnimateAerialBeam(int& step, int critical) {
  const int s = ScheduleSkillBalloon(step, critical, false);
  Character* a = actingUnit;
  const float up[4] = {400, 120, 480, 240};
  ScheduleUnitJump(s, a, up, 0, 160, 4.0f);
  const float from[2] = {400, 120};
  ScheduleBeam(s + 1, SkillName(chosenSkill), from);
  if (a) {
    const float away[4] = {800, a->home.y, 400, 120};
    ScheduleUnitJump(s + 2, a, away, 0, 1024, 4.0f);
  }
  ScheduleMoveHome(s + 3, a, 4.0f);
  step = s + 4;
  return step;
}

int FightScene::AnimateBodyBlow(int& step, int critical) {
  const std::string name = SkillName(chosenSkill);
  const int i = std::max(0, IndexOfName(name, {"体当たり", "大体当たり", "超体当たり", "真体当たり"}));
  const int s = ScheduleSkillBalloon(step, critical, false);
  Character* a = actingUnit;
  Character* t = targetUnit;
  ScheduleSound(s, "オーラ");
  const int colourBase = (i % 4) * 4;
  auto* aura = new AuraSpriteAction;
  aura->Setup(a, SpriteAction::kAtlas, AuraSpriteAction::kPictures[colourBase], 480, 240, 1, colourBase, 4);
  aura->layer = 5;
  aura->drawFlags = 8;  // its bottom edge on the member's feet
  Queue(Manager(), s + 1, aura, true);
  // "ウエイト" 0 charges at once; a negative wait would never end and counts as 0.
  AttributeRecord* record = FindEffectRecord(name);
  ScheduleWait(s + 2, record ? std::max(0, record->GetInt("ウエイト")) : 1000);
  if (a && t) {
    const float impact[3] = {t->home.x + t->chipWidth / 2, t->home.y, 2.0f};
    ScheduleUnitPath(s + 3, a, impact);
    ScheduleSound(s + 4, "ドン");
    ScheduleTargetJitter(s + 4, 0, static_cast<float>(i));
    const float bounce[4] = {800, a->home.y, impact[0], impact[1]};
    ScheduleUnitJump(s + 4, a, bounce, 0, 1024, 4.0f);
  }
  ScheduleRemoveAction(s + 6, aura);
  ScheduleMoveHome(s + 7, a, 4.0f);
  step = s + 7;
  return step;
}

int FightScene::AnimateDiveAttack(int& step, int critical) {
  const std::string name = SkillName(chosenSkill);
  const int i = IndexOfName(name, {"ドロップキック", "ＳＵＰＥＲ頭突き"});
  const int s = ScheduleSkillBalloon(step, critical, false);
  Character* a = actingUnit;
  Character* t = targetUnit;
  if (i < 0 || !a) {
    step = s;
    return step;
  }
  const float rate = RecordSpeed(FindEffectRecord(name), "回転速度", 1.0f, i == 0 ? 1.0f : 16.0f);
  const float comeBackFrom[3] = {a->home.x + 256, a->home.y, 4.0f}, home[3] = {a->home.x, a->home.y, 4.0f};
  if (i == 0) {
    QueueFlagBits(Manager(), s + 1, a, 1);
    QueueRotation(Manager(), s + 1, a, rate, 90);
    ScheduleActorBeside(s + 1, t, 1.0f);
    ScheduleSound(s + 2, "デン");
    ScheduleTargetJitter(s + 2, 0, 2);
    const float through[3] = {-256, 0, 2.0f};
    ScheduleUnitPathRelative(s + 2, a, through);
    QueueFlagBits(Manager(), s + 3, a, 0);
    ScheduleMoveUnit(s + 3, a, comeBackFrom, home);
    step = s + 4;
    return step;
  }
  auto* headAura = new PulseLoopSpriteAction;
  headAura->Setup(a, SpriteAction::kAtlas, "頭突きオーラ.png", 480, 240, 1);
  headAura->layer = 5;
  headAura->drawFlags = 8;
  Queue(Manager(), s + 1, headAura, true);
  QueueFlagBits(Manager(), s + 2, a, 1);
  QueueRotation(Manager(), s + 2, a, rate, -90);
  ScheduleActorBeside(s + 2, t, 1.0f);
  ScheduleSound(s + 3, "乱舞1");
  ScheduleTargetJitter(s + 3, 0, 1);
  const float through[3] = {-480, 0, 4.0f};
  ScheduleUnitPathRelative(s + 3, a, through);
  ScheduleRemoveAction(s + 4, headAura);
  const float offScreen[2] = {768, 0};
  ScheduleSetUnitPosition(s + 5, a, offScreen);
  QueueFlagBits(Manager(), s + 5, a, 0);
  ScheduleMoveUnit(s + 5, a, comeBackFrom, home);
  step = s + 6;
  return step;
}
