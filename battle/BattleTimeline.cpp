// The timeline builders: each makes one action (or a fixed pair), keys it at the game clock
// plus its step on the scene's action manager and returns the next free step, so that the
// battle's presentations chain one call into the next. Also the enemy burst and the sheet
// animations read from effect records.
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/animations/AnimationSupport.h"
#include "data/AttributeKeys.h"
#include "data/AttributeRecord.h"
#include "data/Character.h"
#include "ui/Window.h"
#include "ui/WindowActions.h"

namespace {

// Must stay equal to the one kind that CountActionsOfKind accepts; for another value it returns 0
// and windows would be drawn over each other.
constexpr int kInfoKind = 1;

// A pop-up that shows a picture of the caller's choosing in place of its empty picture.
template <class Base>
class NamedPopupAction : public Base {
 public:
  explicit NamedPopupAction(std::string picture) : picture_(std::move(picture)) {}
  const char* EmptyPicture() const override { return picture_.c_str(); }

 private:
  // The action keeps its own copy, because EmptyPicture hands out a pointer into it and the
  // caller's text may be gone by the time the pop-up is drawn.
  std::string picture_;
};

// Base decides the kind of pop-up. The wrapper with a picture is created only when a name is
// given; otherwise a plain Base keeps its own empty picture.
template <class Base>
void QueuePopup(ActionManager* manager, int step, int value, const float* position, std::uint32_t colour,
                const char* name) {
  NumberPopupBase* popup = name ? static_cast<NumberPopupBase*>(new NamedPopupAction<Base>(name)) : new Base;
  const float at[2] = {position ? position[0] : 0, position ? position[1] : 0};
  // The mask drops the top byte and leaves red, green and blue: 0xFFFF0000 is passed on as
  // 0xFF0000.
  popup->SetNumber(value, at, colour & 0xFFFFFF);
  PushOrdered(manager, step, popup);
}

// Information windows queued or running in the scene's manager.
int RunningInfoWindows(ActionManager* manager) {
  // A window may wait in any of these three queues. Windows put into other queues would not be
  // counted and could share a row with a new one.
  return FightScene::CountActionsOfKind(kInfoKind, manager->ordered) +
         FightScene::CountActionsOfKind(kInfoKind, manager->main) +
         FightScene::CountActionsOfKind(kInfoKind, manager->parallel);
}

}  // namespace

// ---- the four shared with other scenes ----

int FightScene::ScheduleCutInReset(ActionManager* manager, int step) {
  // Returns the same step, so whatever the caller queues next starts together with the reset.
  PushOrdered(manager, step, new ClearCutInAction);
  return step;
}

// The sound and the blinking share one step and the step is not advanced, so SpinReel can announce
// without delaying its digit.
int FightScene::ScheduleDoorFlashNotice(ActionManager* manager, int step) {
  auto* sound = new PlaySoundAction;
  sound->SetName("扉フラッシュ予告音");
  PushOrdered(manager, step, sound);
  auto* blink = new DoorBlinkAction;
  blink->params[0] = 100;
  PushOrdered(manager, step, blink);
  return step;
}

// The sequence takes a step of its own, so the next action follows it.
int FightScene::ScheduleFrameSequence(ActionManager* manager, int step, Character* target, const int* frames, int count,
                                      int frameMs) {
  auto* sequence = new FrameSequenceAction;
  sequence->Init(target, frames, count, frameMs);
  PushOrdered(manager, step, sequence);
  return step + 1;
}

int FightScene::ScheduleSoundStop(ActionManager* manager, int step, const char* sound) {
  auto* stop = new StopSoundAction;
  stop->SetName(sound);
  // The stop goes into ordered2 directly and not through PushOrdered, so its start time has to be
  // set here, as the game clock plus the step.
  stop->startTime = GameTime() + static_cast<std::uint32_t>(step);
  manager->ordered2.push_back(stop);
  return step + 1;
}

// ---- information windows ----

int FightScene::ScheduleInfoMessage(int step, const std::string& text) {
  auto* info = new InfoWindowAction(text);
  // Each window already queued or running pushes the new one down a row of 32: with two present it
  // is placed at y 64. The count must be taken before this window is pushed, or it would count
  // itself.
  info->position[1] = 32.0f * static_cast<float>(RunningInfoWindows(Manager()));
  // The message is queued one step after the one passed in, and that later step is also the return
  // value.
  PushOrdered(Manager(), step + 1, info);
  return step + 1;
}

// Returns its own step, so an action queued with the result shares the step of the wait.
int FightScene::ScheduleInfoWait(int step, const std::string& text) {
  PushOrdered(Manager(), step, new InfoWindowWaitAction(text));
  return step;
}

int FightScene::ScheduleInfoNotice(int step, const std::string& text) {
  auto* info = new InfoWindowAction(text);
  // The notice does not hold up the timeline, so several can be on view together; the rows below
  // keep neighbours apart.
  info->blocking = 0;
  if (RunningInfoWindows(Manager()) == 0) {
    infoStacking = 0;
  } else {
    // Notices alternate between two rows while any window remains: the first is at y 0 with the
    // counter at 0, the second at 32, the third at 0 again.
    ++infoStacking;
    info->position[1] = 32.0f * static_cast<float>(infoStacking % 2);
  }
  PushOrdered(Manager(), step, info);
  return step;
}

// The flag is handed on as it is, and the step is not advanced.
int FightScene::ScheduleWindowVisible(int step, Window* window, int flag) {
  auto* set = new SetWindowVisibleAction;
  set->target = window;
  set->params[0] = flag;
  PushOrdered(Manager(), step, set);
  return step;
}

// ---- pop-up numbers ----

void FightScene::SchedulePopupNumber(int step, int value, const float* position, std::uint32_t colour,
                                     const char* name) {
  // A missing position places the pop-up at 0, 0 and does not skip it.
  QueuePopup<DamagePopupAction>(Manager(), step, value, position, colour, name);
}

void FightScene::SchedulePopupNumberOrZero(int step, int value, const float* position, std::uint32_t colour,
                                           const char* name) {
  // Differs from SchedulePopupNumber just in the class of pop-up it creates.
  QueuePopup<NumberPopupAction>(Manager(), step, value, position, colour, name);
}

// ---- waits, shakes, prompts and sounds ----

int FightScene::ScheduleWait(int step, int ms) { return CreateWaitAction(Manager(), step, ms); }

int FightScene::ScheduleShakeFlash(int step, const std::vector<Character*>& units) {
  static const float kColours[8] = {1, 1, 1, 1, 0, 1, 1, 1};
  for (Character* unit : units) {
    auto* shake = new ShakeFlashAction;
    shake->Setup(unit, 4.0f, 180, kColours);
    // Non-blocking shakes let all units in the list shake during the same step, and the step is
    // returned unchanged for the same reason.
    shake->blocking = 0;
    PushOrdered(Manager(), step, shake);
  }
  return step;
}

int FightScene::ScheduleShakeFlashBurst(int step, const std::vector<Character*>& units) {
  ScheduleShakeFlash(step, units);
  // The shakes of the first step do not block, so the removal follows them directly on the next
  // one.
  CreateRemoveActionAction(Manager(), step + 1, nullptr);
  return step + 1;
}

// Without a position the prompt stands at the top centre, 320, 32; ScheduleSwordAttack relies on
// this.
int FightScene::SchedulePressButtonPrompt(int step, const char* picture, const float* position) {
  auto* prompt = new PromptSpriteAction;
  prompt->Setup(SpriteAction::kAtlas, picture, position ? position[0] : 320, position ? position[1] : 32, 0,
                0xFFFFFFFF);
  PushOrdered(Manager(), step, prompt);
  return step + 1;
}

int FightScene::ScheduleSound(int step, const std::string& sound) {
  // Effect records may name no sound. Nothing is queued then, yet the step still advances, so a
  // caller that chains on the result stays clear of the step it passed.
  if (sound.empty()) return step + 1;
  return CreatePlaySoundAction(Manager(), step, sound.c_str());
}

// ---- movements and flags of units ----

int FightScene::ScheduleMovePath(int step, Character* unit, float speed, const int (*points)[2], int count) {
  WaypointPath path;
  for (int i = 0; i < count; ++i)
    path.push_back({static_cast<float>(points[i][0]), static_cast<float>(points[i][1]), speed});
  auto* move = new CharacterPathAction;
  move->Attach(unit, &path);
  PushOrdered(Manager(), step, move);
  return step + 1;
}

// Acts on whichever unit is actingUnit while the timeline is built. A later change of that field
// does not redirect the queued action.
int FightScene::ScheduleActorDown(int step, int flag) {
  return CreateSetFallenFlagAction(Manager(), step, actingUnit, flag);
}

// The same grey-out as for other units, with the acting unit filled in.
int FightScene::ScheduleActorDownGrey(int step, int flag) { return ScheduleUnitDownGrey(step, actingUnit, flag); }

int FightScene::ScheduleUnitDownGrey(int step, Character* unit, int flag) {
  auto* grey = new GreyOutAction;
  grey->Setup(unit, &flag);
  PushOrdered(Manager(), step, grey);
  return step + 1;
}

// Advances the step, whereas ScheduleUnitMirrored returns nothing and leaves the counting to its
// caller.
int FightScene::ScheduleTargetMirrored(int step, int flag) {
  CreateSetMirrorFlagAction(Manager(), step, targetUnit, flag);
  return step + 1;
}

void FightScene::ScheduleUnitMirrored(int step, Character* unit, int flag) {
  CreateSetMirrorFlagAction(Manager(), step, unit, flag);
}

// position is read without a test, so unlike the prompt above it may not be null. The step comes
// back unchanged: the reach picture, its music and the presentation all begin together.
int FightScene::ScheduleShowPicture(int step, const char* picture, const float* position, int ms) {
  auto* sprite = new TimedSpriteAction;
  sprite->Setup(picture, position[0], position[1], ms, 1);
  PushOrdered(Manager(), step, sprite);
  return step;
}

int FightScene::ScheduleTargetJitter(int step, int, float amplitude) {
  auto* jitter = new JitterAction;
  // The amplitude is doubled on the way in: 3 becomes 6. The integer parameter has no effect.
  jitter->Setup(targetUnit, nullptr, 0.5f, 2 * amplitude, 5);
  PushOrdered(Manager(), step, jitter);
  return step;
}

void FightScene::ScheduleSetUnitPosition(int step, Character* unit, const float* point) {
  auto* set = new SetPositionAction;
  set->Setup(unit, point);
  PushOrdered(Manager(), step, set);
}

void FightScene::ScheduleOffsetUnitPosition(int step, Character* unit, const float* offset) {
  auto* set = new OffsetPositionAction;
  set->Setup(unit, offset);
  PushOrdered(Manager(), step, set);
}

int FightScene::ScheduleMoveUnit(int step, Character* unit, const float* from, const float* to) {
  return CreateCharacterPathAction(Manager(), step, unit, from, to);
}

// The usual walk, with the walking flag set. point holds x, y and speed, in that order.
int FightScene::ScheduleUnitPath(int step, Character* unit, const float* point) {
  return ScheduleUnitPathFlagged(step, unit, point, 1);
}

// offset is measured from where the unit is, not from the screen's origin: {-512, 0, 1} sends it
// 512 to the left at the same height.
int FightScene::ScheduleUnitPathRelative(int step, Character* unit, const float* offset) {
  auto* move = new CharacterMove2Action;
  const Waypoint to{offset[0], offset[1], offset[2]};
  move->SetupTo(unit, nullptr, &to, 1.0f);
  PushOrdered(Manager(), step, move);
  return step + 1;
}

// For callers that want the movement without the walking flag; apart from that flag it is
// ScheduleUnitPath.
int FightScene::ScheduleUnitPathFlagged(int step, Character* unit, const float* point, int walkFlag) {
  auto* move = new CharacterMoveAction;
  const Waypoint to{point[0], point[1], point[2]};
  move->SetupTo(unit, nullptr, &to, 1.0f);
  move->walking = walkFlag;
  PushOrdered(Manager(), step, move);
  return step + 1;
}

// Starts at 480, 240, where ScheduleMemberAdvance leaves the member, and ends at 240, 240, where
// the walk in ScheduleSwordAttack begins. Changing one of these places without the others makes
// the unit jump between steps.
int FightScene::ScheduleActorCharge(int step) {
  const float from[3] = {480, 240, 1.0f}, to[3] = {240, 240, 4.0f};
  return CreateCharacterPathAction(Manager(), step, actingUnit, from, to);
}

int FightScene::ScheduleActorBeside(int step, Character* unit, float factor) {
  if (!unit) return step + 1;
  // factor counts quarters of the other unit's width, and a negative one goes to its left. Factor
  // 2 with a width of 96 gives 48 to the right. The position is read now, not when the walk
  // begins.
  const float to[3] = {unit->position.x + factor * unit->chipWidth / 4, unit->position.y, 4.0f};
  return ScheduleUnitPath(step, actingUnit, to);
}

int FightScene::ScheduleActorJump(int step, const float* rectangle, int ignored, float height, float rate) {
  return ScheduleUnitJump(step, actingUnit, rectangle, ignored, height, rate);
}

// r is end x, end y, start x, start y. A leap from 192, 240 to 536, 240 with height 1024 has its
// middle point at 364, -784. That point bends the curve and is not a place to stand.
int FightScene::ScheduleUnitJump(int step, Character* unit, const float* r, int, float height, float rate) {
  // From (x1, y1) back to (x0, y0), the tangents taken from a point height above the middle.
  WaypointPath path{{r[2], r[3], 1}, {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2 - height, 1}, {r[0], r[1], 1}};
  auto* jump = new CharacterCurveAction;
  jump->Attach(unit, &path);
  jump->rate = rate;
  PushOrdered(Manager(), step, jump);
  return step + 1;
}

int FightScene::ScheduleMoveHome(int step, Character* unit, float speed) {
  if (!unit) return step + 1;
  // The home is read while the timeline is built, so it must have its final value before this
  // call.
  const float home[3] = {unit->home.x, unit->home.y, speed};
  return ScheduleUnitPath(step, unit, home);
}

// ---- sprites ----

int FightScene::ScheduleSprite(int step, float x, float y, int layer, int value, int drawFlags, const char* picture) {
  auto* sprite = new SpriteAction;
  sprite->Setup(SpriteAction::kAtlas, picture, x, y, value, 0xFFFFFFFF);
  sprite->layer = layer;
  sprite->drawFlags = drawFlags;
  // Non-blocking, so later steps go on while the sprite is on view.
  sprite->blocking = 0;
  PushOrdered(Manager(), step, sprite);
  return step + 1;
}

int FightScene::ScheduleSpriteMove(int step, const float* from, const float* to, const char* picture,
                                   const char* text) {
  const int next = CreateSpriteMoveAction(Manager(), step, from[0], from[1], to[0], to[1], 0, picture, text);
  // The pair was queued last: the picture, then its path. The battle shows it on layer 0.
  ActionManager::Queue& queue = Manager()->ordered;
  // size() is unsigned, so without this test size() - 2 would wrap round to a huge index on a
  // short queue. The order of the pair matters, as the picture is found by its place from the end.
  if (queue.size() >= 2)
    if (auto* sprite = dynamic_cast<SpriteAction*>(queue[queue.size() - 2])) sprite->layer = 0;
  return next;
}

// Creates the sprite and lists it in stickySprites but does not queue it. The caller has to push
// it, as SpinReel, PlayHitResult and ScheduleEnemyFleeWithDigit do, because each picks its own
// step.
Action* FightScene::AddStickySprite(const char* picture, float x, float y) {
  auto* sprite = new SpriteAction;
  sprite->Setup(SpriteAction::kAtlas, picture, x, y, 0, 0xFFFFFFFF);
  sprite->keepCount = 1;
  // The digit has to stay while the battle goes on, so it may not hold up the steps behind it.
  sprite->blocking = 0;
  sprite->layer = 6;
  sprite->drawFlags = 8;  // its bottom edge on y
  stickySprites.push_back(sprite);
  return sprite;
}

// Marks a unit; the overload below marks an action. A bare nullptr fits both and will not compile,
// so pass a typed pointer.
int FightScene::ScheduleKeepCount(int step, Character* unit, int value) {
  auto* set = new SetMarkWordAction;
  set->SetupFor(unit, value);
  PushOrdered(Manager(), step, set);
  return step + 1;
}

int FightScene::ScheduleKeepCount(int step, Action* action, int value) {
  auto* set = new SetMarkWordAction;
  set->SetupFor(action, value);
  PushOrdered(Manager(), step, set);
  return step + 1;
}

void FightScene::ScheduleRemoveAction(int step, Action* action) { CreateRemoveActionAction(Manager(), step, action); }

// Queued one step after the one passed in, with nothing returned, so the caller must allow for
// that itself. A status that GetStatusCode does not know arrives as code 0.
void FightScene::ScheduleStatusEffect(int step, Character* unit, const std::string& status) {
  auto* effect = new StatusEffectAction;
  effect->target = unit;
  effect->params[0] = GetStatusCode(status);
  effect->params[1] = 1;
  PushOrdered(Manager(), step + 1, effect);
}

// The offsets are relative. The acting member gets a zero offset with the walking flag and rate 3,
// while the others are moved 160 to the right without it.
void FightScene::ScheduleActorStepOut(int step) {
  WaypointPath shared;
  for (Character* member : PartyList()) {
    auto* move = new CharacterMove2Action;
    const bool acting = member == actingUnit;
    shared.push_back(acting ? Waypoint{0, 0, 1.0f} : Waypoint{160, 0, 1.0f});
    // Each member gets a copy, so the list that grows through the loop does not depend on what
    // Setup does with the path it is handed.
    WaypointPath path = shared;
    move->Setup(member, &path, acting ? 3.0f : 1.0f);
    move->walking = acting ? 1 : 0;
    PushOrdered(Manager(), step, move);
  }
}

// Moves the whole party to the right by relative offsets of 256 within one step; the caller
// chooses the speed and whether the members walk.
void FightScene::SchedulePartyShift(int step, float speed, int walkFlag) {
  WaypointPath shared;
  for (Character* member : PartyList()) {
    auto* move = new CharacterMove2Action;
    shared.push_back({256, 0, speed});
    WaypointPath path = shared;
    move->Setup(member, &path, 1.0f);
    move->walking = walkFlag;
    PushOrdered(Manager(), step, move);
  }
}

// ---- the enemy burst ----

namespace {

// Replaces an enemy by flying quarters of its picture. Null and units other than enemies are
// ignored, so PlayHitResult may pass a missing target.
void QueueBurst(ActionManager* manager, int step, Character* enemy, const float* origin, bool parallel) {
  if (!enemy || enemy->kind != 1) return;
  // The picture is found by the unit's name, so an enemy needs a picture named exactly like it.
  const std::string picture = enemy->GetString(attr::kName) + ".png";
  // The home marks the feet, so half the height is taken off to reach the middle of the body: y
  // 240 with a height of 96 gives 192. An origin from the caller is used as it is.
  const float centre[2] = {origin ? origin[0] : enemy->home.x,
                           origin ? origin[1] : enemy->home.y - enemy->chipHeight / 2};
  QueueQuarterBurst(manager, step, picture, centre, parallel);
  // The unit is hidden on the same step as the quarters start, or the whole picture would stand
  // behind its own pieces.
  auto* hide = new HideCharacterAction;
  hide->Setup(enemy, nullptr);
  // The hiding must not block either, or a parallel burst would still hold up the timeline.
  if (parallel) hide->blocking = 0;
  PushOrdered(manager, step, hide);
}

}  // namespace

void FightScene::ScheduleEnemyBurst(int step, Character* enemy, const float* origin) {
  QueueBurst(Manager(), step, enemy, origin, false);
}

void FightScene::ScheduleEnemyBurstParallel(int step, Character* enemy, const float* origin) {
  QueueBurst(Manager(), step, enemy, origin, true);
}

// ---- sheet animations from effect records ----

using animsupport::ReadRecordLook;
using animsupport::RecordLook;

// One look read from the record feeds two ways of playing: in order with the timeline, or after a
// delay beside it. The meaning of step changes with it, from a place in the sequence to clock
// units.
void FightScene::QueueSheetOnUnit(int step, Character* unit, AttributeRecord* record, bool timed) {
  const RecordLook look = ReadRecordLook(record);
  auto* sheet = new CharacterSheetAnimationAction;
  sheet->Setup(look.picture.c_str(), unit, look.cell, look.frames, look.rate, look.scale, look.columns, 0, 0);
  if (!timed) {
    PushOrdered(Manager(), step, sheet);
    ScheduleSound(step, look.sound);
    return;
  }
  // Timed: step is a delay in clock units; neither action holds up the timeline.
  sheet->blocking = 0;
  // The timed queue is filled directly, so the start time is set by hand here, as in
  // ScheduleSoundStop.
  sheet->startTime = GameTime() + static_cast<std::uint32_t>(step);
  Manager()->timed.push_back(sheet);
  // back() below relies on the sound having just been appended to timed. With an empty name
  // nothing would be appended, and back() would be the sheet itself.
  if (!look.sound.empty()) {
    CreateDelayedPlaySoundAction(Manager(), step, look.sound.c_str());
    Manager()->timed.back()->blocking = 0;
  }
}

// step is passed by reference to match the timed variant but is not changed, so the next action
// shares the step unless the caller advances it.
int FightScene::PlaySheetEffectOnUnit(int& step, Character* unit, AttributeRecord* record) {
  QueueSheetOnUnit(step, unit, record, false);
  return step;
}

int FightScene::PlaySheetEffectOnUnitTimed(int& value, Character* unit, AttributeRecord* record) {
  // Without a record the scale is the default 100 percent, so the delay is the value itself.
  const int percent = record ? record->GetInt("倍率") : 100;
  // Whole-number arithmetic cuts the fraction off: a value of 7 at 50 percent gives a delay of 3.
  QueueSheetOnUnit(value * percent / 100, unit, record, true);
  // Advances the caller's variable by one as well as returning it, whatever the percentage was, so
  // successive calls start from rising values.
  return ++value;
}

// The rate comes from the caller and not from the record, so the travel can be timed to the
// battle; the other features of the sheet still follow the record.
int FightScene::PlaySheetEffectMoving(int& step, const float* from, const float* to, AttributeRecord* record,
                                      float rate) {
  const RecordLook look = ReadRecordLook(record, false);
  auto* sheet = new SheetAnimationMoveAction;
  sheet->Setup(look.picture.c_str(), from, to, look.cell, look.frames, rate, look.scale, look.columns, 0, 0);
  PushOrdered(Manager(), step, sheet);
  // Queued on the step of the sheet, so the sound and the movement begin together; the result of
  // the call is not needed, since the step stays as it is.
  ScheduleSound(step, look.sound);
  return step;
}
