// Kinds 7, 11, 12, 17 and 18: sword skills in which the member leaves its place, cuts the
// target or the whole enemy line, runs off the screen and comes back in from the right. All
// five end with the same return and bring the member home themselves.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/animations/AnimationSupport.h"
#include "battle/animations/RoutineHelpers.h"
#include "data/AttributeRecord.h"
#include "data/Character.h"
#include "data/SkillTable.h"

using animations::GuardSpeed;
using animations::IndexOfName;
using animations::Queue;
using animations::RecordSpeed;
using animations::SkillName;

namespace {

constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

// One clone of the member: the member's figure drawn through its marked draw at the clone's
// own point, which the clone's tweens move (the member itself waits off the screen).
class CloneFigure : public DrawableObject {
 public:
  explicit CloneFigure(Character* unit) : unit_(unit) {}
  void DrawAt(const float[2], int arg, int flag) override {
    if (!unit_) return;
    FigurePoint at;
    at.x = point[0];
    at.y = point[1];
    at.facing = unit_->position.facing;
    at.time = unit_->position.time;
    unit_->DrawAppearanceMarked(at, arg, flag);
  }

 private:
  Character* unit_;
};

// The clone's draw action owns its figure, so the figure lives exactly as long as it is drawn;
// the tweens that move it run before the draw action is removed.
class CloneDrawAction : public ObjectDrawAction {
 public:
  CloneDrawAction(Character* unit, const float at[2], int drawArg) : figure_(std::make_unique<CloneFigure>(unit)) {
    figure_->point[0] = at[0];
    figure_->point[1] = at[1];
    Setup(figure_.get(), at, drawArg);
    blocking = 0;
  }
  DrawableObject* Figure() const { return figure_.get(); }

 private:
  std::unique_ptr<CloneFigure> figure_;
};

// The return all five share: the member right of its home at k, its marks cleared at k + 1,
// its walk home at k + 2.
void ScheduleSwordReturn(FightScene& scene, int k) {
  Character* a = scene.actingUnit;
  if (!a) return;
  const float right[2] = {a->home.x + 256, a->home.y};
  scene.ScheduleSetUnitPosition(k, a, right);
  scene.ScheduleKeepCount(k + 1, a, 0);
  const float home[3] = {a->home.x, a->home.y, 2.0f};
  scene.ScheduleUnitPath(k + 2, a, home);
}

}  // namespace

int FightScene::AnimateCloneSlash(int& step, int critical) {
  static const int kCounts[4] = {2, 3, 4, 6};
  // Offsets from the target's home; clone j's opposite point is clone (j ^ 1)'s.
  static const float kOffsets[6][2] = {{64, 0}, {-64, 0}, {64, -64}, {-64, 64}, {64, 64}, {-64, -64}};
  const int i =
      std::max(0, IndexOfName(SkillName(chosenSkill), {"分身斬り", "大分身斬り", "超分身斬り", "真分身斬り"}));
  const int n = kCounts[i];
  const int s = ScheduleSkillBalloon(step, critical, false);
  Character* a = actingUnit;
  Character* t = targetUnit;
  const float tx = t ? t->home.x : 0, ty = t ? t->home.y : 0;
  float points[6][3];
  for (int j = 0; j < 6; ++j) {
    points[j][0] = tx + kOffsets[j][0];
    points[j][1] = ty + kOffsets[j][1];
    points[j][2] = 4.0f;
  }
  if (a) {
    ScheduleUnitPath(s + 1, a, points[0]);
    const float offRight[3] = {1024, 0, 1024.0f};
    ScheduleUnitPathRelative(s + 2, a, offRight);
  }
  CloneDrawAction* clones[6] = {};
  for (int j = 0; j < n; ++j) {
    clones[j] = Queue(Manager(), s + 2 + 2 * j, new CloneDrawAction(a, points[j], j % 2));
    ScheduleSound(s + 2 + 2 * j, "ボン");
    ScheduleWait(s + 3 + 2 * j, 150);
  }
  const int b = s + 2 + 2 * n;
  for (int j = 0; j < n; ++j) {
    const float through[3] = {tx, ty, 4.0f};
    Queue(Manager(), b + j, (new DelayedTweenAction)->Setup(clones[j]->Figure(), through, 0));
    ScheduleSound(b + j, "剣で斬る");
    Queue(Manager(), b + j + 1, (new DelayedTweenAction)->Setup(clones[j]->Figure(), points[j ^ 1], 0));
    ScheduleRemoveAction(b + j + 2, clones[j]);
  }
  const int e = b + n + 3;
  ScheduleWait(e, 100);
  ScheduleSwordReturn(*this, e + 1);
  step = e + 3;
  return step;
}

int FightScene::AnimateWindSlash(int& step, int critical) {
  const float r = RecordSpeed(FindEffectRecord(SkillName(chosenSkill)), "移動速度", 0.01f, 1.0f);
  const int s = ScheduleSkillBalloon(step, critical, false);
  Character* a = actingUnit;
  Character* t = targetUnit;
  if (a && t) {
    const float beside[3] = {t->home.x + t->chipWidth / 2, t->home.y, 4.0f};
    ScheduleUnitPath(s + 1, a, beside);
    ScheduleSound(s + 1, "剣を構える");
    ScheduleKeepCount(s + 1, a, 1);
    // The circle about the target's middle: (R, 0) turned by each angle, y down.
    const float radius = 0.75f * t->chipHeight;
    const float cx = t->home.x, cy = t->home.y - t->chipHeight / 2;
    float circle[26][2];
    for (int k = 0; k < 26; ++k) {
      const float theta = (135.0f + 11.75f * static_cast<float>(k)) * kRadiansPerDegree;
      circle[k][0] = cx + radius * std::cos(theta);
      circle[k][1] = cy + radius * std::sin(theta);
    }
    const float start[3] = {circle[0][0], circle[0][1], 8.0f};
    ScheduleUnitPathFlagged(s + 2, a, start, 0);
    Queue(Manager(), s + 3, (new CharacterPolylineAction)->Setup(a, circle, 26, r));
    const float offLeft[3] = {-288, 240, 1.0f};
    ScheduleUnitPath(s + 4, a, offLeft);
  }
  ScheduleSwordReturn(*this, s + 5);
  step = s + 7;
  return step;
}

int FightScene::AnimateBurnSlash(int& step, int critical) {
  AttributeRecord* record = FindEffectRecord(SkillName(chosenSkill));
  const float r = RecordSpeed(record, "移動速度", 0.01f, 1.0f);
  const int s = ScheduleSkillBalloon(step, critical, false);
  Character* a = actingUnit;
  Character* t = targetUnit;
  ScheduleSound(s, "剣を構える");
  if (a) ScheduleKeepCount(s, a, 1);
  int k = s + 2;
  if (a && t) {
    // In floating point: 192 / d in integers is 0 for d above 192 and the rush would never end.
    const float d = 480 - t->home.x;
    // A target at x 480 or right of it gives no distance: the rush is as fast as for d = 192
    // and has no run-through legs, which would otherwise repeat for ever.
    const float v = GuardSpeed(d > 0 ? 192.0f / d * r * 4 : 0, r * 4);
    const float onTarget[3] = {t->home.x, t->home.y, v};
    ScheduleUnitPath(s + 1, a, onTarget);
    if (record) {
      ScheduleSound(s + 2, record->GetString("効果音"));
      const std::string picture = record->GetString("画像");
      if (!picture.empty()) {
        auto* burn = new CellSpriteAction;
        burn->Setup(picture.c_str(), t->home.x, t->home.y, 0, 0, 8);
        Queue(Manager(), s + 2, burn, true);
      }
    }
    for (float x = t->home.x; d > 0 && x > 0; ++k) {
      x -= d;
      const float leg[3] = {x, t->home.y, v};
      ScheduleUnitPath(k, a, leg);
    }
  }
  ScheduleSwordReturn(*this, k + 2);
  step = k + 105;
  return step;
}

int FightScene::AnimateTerraSlash(int& step, int critical) {
  AttributeRecord* record = FindEffectRecord(SkillName(chosenSkill));
  const float r = RecordSpeed(record, "移動速度", 0.01f, 100.0f);
  const int s = ScheduleSkillBalloon(step, critical, false);
  Character* a = actingUnit;
  ScheduleSound(s, "剣を構える");
  if (a) ScheduleKeepCount(s, a, 1);
  ScheduleSound(s, record ? record->GetString("効果音") : std::string());
  auto* backdrop = new ScrollFadeSpriteAction;
  backdrop->Setup(SpriteAction::kAtlas, record ? record->GetString("画像").c_str() : "", 320, 240, 1, 0xFFFFFFFF);
  Queue(Manager(), s, backdrop, true);
  if (a) {
    const float first[3] = {288, 240, 4.8f * r}, second[3] = {96, 240, 4.8f * r}, off[3] = {-32, 240, 3.2f * r};
    ScheduleUnitPath(s + 1, a, first);
    ScheduleUnitPath(s + 3, a, second);
    ScheduleUnitPath(s + 5, a, off);
  }
  ScheduleSwordReturn(*this, s + 7);
  step = s + 9;
  return step;
}

int FightScene::AnimateSwordSheet(int& step, int critical) {
  AttributeRecord* record = FindEffectRecord(SkillName(chosenSkill));
  const float r = RecordSpeed(record, "移動速度", 0.01f, 1.0f);
  const animsupport::RecordLook look = animsupport::ReadRecordLook(record, false);
  const int s = ScheduleSkillBalloon(step, critical, false);
  Character* a = actingUnit;
  Character* t = targetUnit;
  if (a && t) {
    const float tx = t->position.x;
    // A target at x 480 or right of it (or far left) gives no positive speed: one second a leg.
    const float onTarget[3] = {tx, 240, GuardSpeed((480 - tx) * 0.025f * r, r)};
    ScheduleUnitPath(s + 1, a, onTarget);
    const float at[2] = {tx, 240};
    auto* sheet = new SheetAnimationAction;
    sheet->Setup(look.picture.c_str(), at, look.cell, look.frames, r, look.scale, look.columns, 0, 0);
    Queue(Manager(), s + 3, sheet, true);
    ScheduleSound(s + 3, look.sound);
    const float off[3] = {-128, 240, GuardSpeed((tx + 128) * 0.025f * r, r)};
    ScheduleUnitPath(s + 4, a, off);
  }
  ScheduleSwordReturn(*this, s + 6);
  // Every parallel action not kept ends here, the sheet with them.
  CreateRemoveActionAction(Manager(), s + 9, nullptr);
  step = s + 9;
  return step;
}
