// Kinds 5, 6 and 8: an object held in front of the member for 300 ms, then thrown (or shot)
// at the target with a fading trail; the target shakes when it lands. A flight always takes
// half a second (two legs' worth of progress per second), so the object is faster towards a
// far enemy.
#include <algorithm>
#include <cstdint>
#include <string>

#include "app/actions/ActionServices.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/animations/RoutineHelpers.h"
#include "data/Character.h"
#include "data/SkillTable.h"
#include "media/SpriteGeometry.h"
#include "media/TextureAtlas.h"

using animations::IndexOfName;
using animations::Queue;
using animations::SkillName;

namespace {

// The held object is drawn in front of the figures (layer 3); a smaller layer is nearer.
constexpr int kHeldLayer = 2;
// The thrown and shot objects are held centred on the point their flight leaves from, so the
// throw does not jump; the aerial ki ball hangs from its upper-left corner at the top of the
// jump.
constexpr std::uint32_t kHeldCentred = 0;
constexpr std::uint32_t kHeldByCorner = spriteflags::kLeft | spriteflags::kTop;
constexpr float kFlightSpeed = 2.0f;

// The picture's size in the atlas; 0 x 0 when there is no atlas or no such picture.
void PictureSize(const std::string& picture, float* w, float* h) {
  *w = *h = 0;
  if (TextureAtlas* atlases = actionservices::Atlases()) atlases->GetSpriteSize(SpriteAction::kAtlas, picture, w, h);
}

SpriteAction* QueueHeldObject(ActionManager* manager, int step, const std::string& picture, float x, float y,
                              std::uint32_t anchor) {
  auto* held = new SpriteAction;
  held->Setup(SpriteAction::kAtlas, picture.c_str(), x, y, 1, 0xFFFFFFFF);
  held->layer = kHeldLayer;
  held->drawFlags = static_cast<int>(anchor);
  return Queue(manager, step, held, true);
}

// The object's flight from (x, y) to the target's centre; the step waits for it.
void QueueFlight(ActionManager* manager, int step, const std::string& picture, float x, float y, Character* target) {
  WaypointPath path{{x, y, kFlightSpeed}};
  if (target)
    path.push_back({target->home.x + target->chipWidth / 2, target->home.y - target->chipHeight / 2, kFlightSpeed});
  auto* flight = new DamageNumberAction;
  flight->Setup(nullptr, picture.c_str(), path);
  Queue(manager, step, flight);
}

// The object held at (x, y), anchored as given, from k for 300 ms, removed at k + 2 and
// thrown at the target from the same point; a sound, when given, is queued between the
// removal and the throw.
void HoldAndThrow(FightScene& scene, int k, const std::string& picture, float x, float y, std::uint32_t anchor,
                  const char* sound = nullptr) {
  ActionManager* manager = scene.actions.get();
  SpriteAction* held = QueueHeldObject(manager, k, picture, x, y, anchor);
  scene.ScheduleWait(k + 1, 300);
  scene.ScheduleRemoveAction(k + 2, held);
  if (sound) scene.ScheduleSound(k + 2, sound);
  QueueFlight(manager, k + 2, picture, x, y, scene.targetUnit);
}

}  // namespace

int FightScene::AnimateThrow(int& step, int critical) {
  static const char* const kObjects[7] = {"ボール.png", "フォーク.png", "ナイフ.png", "砲丸.png",
                                          "槍.png",     "手裏剣.png",   "気合弾.png"};
  const int i = std::max(0, IndexOfName(SkillName(chosenSkill), {"ボール投げ", "フォーク投げ", "ナイフ投げ", "砲丸投げ",
                                                                 "槍投げ", "手裏剣投げ", "気合弾", "魔王投げ"}));
  const int s = ScheduleSkillBalloon(step, critical, false);
  // "魔王投げ" throws a new monster every time.
  const std::string picture = i == 7 ? GetRandomMonsterPicture() : kObjects[i];
  float w, h;
  PictureSize(picture, &w, &h);
  const float x = 480 - w / 2, y = 240 - h / 2;
  HoldAndThrow(*this, s + 1, picture, x, y, kHeldCentred, i == 6 ? "気合弾" : nullptr);
  ScheduleSound(s + 4, "ドン");
  ScheduleTargetJitter(s + 4, 0, static_cast<float>(i + 1));
  step = s + 4;
  return step;
}

int FightScene::AnimateArrow(int& step, int critical) {
  static const char* const kArrows[3] = {"炎の矢.png", "氷の矢.png", "雷の矢.png"};
  const int i = std::max(0, IndexOfName(SkillName(chosenSkill), {"炎の矢", "氷の矢", "雷の矢"}));
  const int s = ScheduleSkillBalloon(step, critical, false);
  const std::string picture = kArrows[i];
  float w, h;
  PictureSize(picture, &w, &h);
  const float x = 480 - w / 2, y = 240 - h / 2;
  HoldAndThrow(*this, s + 1, picture, x, y, kHeldCentred);
  ScheduleSound(s + 4, "矢の音");
  ScheduleTargetJitter(s + 5, 0, static_cast<float>(i + 1));
  step = s + 6;
  return step;
}

int FightScene::AnimateAerialKiBlast(int& step, int critical) {
  const int s = ScheduleSkillBalloon(step, critical, false);
  Character* a = actingUnit;
  const float up[4] = {400, 120, 480, 240};
  ScheduleUnitJump(s, a, up, 0, 160, 4.0f);
  HoldAndThrow(*this, s + 2, "気合弾.png", 400, 120, kHeldByCorner, "気合弾");
  ScheduleSound(s + 5, "ドン");
  ScheduleTargetJitter(s + 5, 0, 1);
  if (a) {
    const float away[4] = {800, a->home.y, 400, 120};
    ScheduleUnitJump(s + 6, a, away, 0, 1024, 4.0f);
  }
  ScheduleMoveHome(s + 7, a, 4.0f);
  step = s + 7;
  return step;
}
