// The scheduling operations declared with the action manager.
#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/Character.h"

// The door goes in one step after the given one, and that same step comes back. With step 4 it
// sits at 5 and 5 is returned, so an action queued at the result shares the door's step instead of
// following it.
int CreateDoorAction(ActionManager* manager, int step, int open) {
  auto* door = new DoorAction;
  door->Setup(open);
  PushOrdered(manager, step + 1, door);
  return step + 1;
}

// The wait takes the given step itself and the result is the step after it, so calls can be
// chained by passing each result on.
int CreateWaitAction(ActionManager* manager, int step, int ms) {
  auto* wait = new WaitAction;
  wait->params[0] = ms;
  PushOrdered(manager, step, wait);
  return step + 1;
}

int CreateWaitInputAction(ActionManager* manager, int step, int ms) {
  auto* wait = new WaitInputAction;
  wait->params[0] = ms;
  PushOrdered(manager, step, wait);
  return step + 1;
}

// Nothing is returned, so the caller has to advance its own step. The -1 in params[0] sets this
// apart from CreateStopMusicAction, which puts 0 there and sets no name.
void CreatePlayMusicAction(ActionManager* manager, int step, std::string name) {
  auto* music = new MusicAction;
  music->name = std::move(name);
  music->params[0] = -1;
  music->params[1] = 1;
  PushOrdered(manager, step, music);
}

void CreateStopMusicAction(ActionManager* manager, int step) {
  auto* music = new MusicAction;
  music->params[0] = 0;
  PushOrdered(manager, step, music);
}

int CreatePlaySoundAction(ActionManager* manager, int step, const char* sound) {
  auto* play = new PlaySoundAction;
  play->SetName(sound);
  PushOrdered(manager, step, play);
  return step + 1;
}

// Bypasses the ordered steps: the action joins the timed list with a start time on the game clock.
// At game time 12000 a delay of 500 gives 12500. The result is the delay and must not be used as a
// step.
int CreateDelayedPlaySoundAction(ActionManager* manager, int delayMs, const char* sound) {
  auto* play = new PlaySoundAction;
  play->SetName(sound);
  play->startTime = GameTime() + static_cast<std::uint32_t>(delayMs);
  manager->timed.push_back(play);
  return delayMs;
}

int CreateSpriteMoveAction(ActionManager* manager, int step, float x0, float y0, float x1, float y1, int ignored,
                           const char* picture, const char* sound) {
  (void)ignored;
  auto* sprite = new SpriteAction;
  sprite->Setup(SpriteAction::kAtlas, picture, x0, y0, 0, 0xFFFFFFFF);
  sprite->alpha = 1.0f;
  sprite->blocking = 0;
  PushOrdered(manager, step, sprite);
  SpritePathAction* move = nullptr;
  if (sound) {
    auto* withSound = new SpritePath2Action;
    withSound->Setup(sprite, {{x1, y1, 4.0f}}, sound);
    move = withSound;
  } else {
    move = new SpritePathAction;
    move->Setup(sprite, {{x1, y1, 4.0f}});
  }
  // WaypointWalk::Step interpolates from this point, so it has to match where the sprite was
  // placed or the leg would begin elsewhere.
  move->walk.from[0] = x0;
  move->walk.from[1] = y0;
  PushOrdered(manager, step + 1, move);
  return step + 2;
}

void CreateRemoveActionAction(ActionManager* manager, int step, Action* action) {
  auto* remove = new RemoveActionAction;
  remove->target = manager;
  remove->owner = action;
  PushOrdered(manager, step, remove);
}

// Both arrays need three floats: x, y and the speed of the leg.
int CreateCharacterPathAction(ActionManager* manager, int step, Character* character, const float* from,
                              const float* to) {
  auto* path = new CharacterPathAction;
  const Waypoint start{from[0], from[1], from[2]}, destination{to[0], to[1], to[2]};
  path->SetupFrom(character, nullptr, &start, &destination);
  PushOrdered(manager, step, path);
  return step + 1;
}

int CreateCharacterMoveAction(ActionManager* manager, int step, Character* character, const float* to) {
  auto* move = new CharacterMoveAction;
  const Waypoint destination{to[0], to[1], to[2]};
  // The threshold 1 ends the leg at its waypoint and not short of it.
  move->SetupTo(character, nullptr, &destination, 1.0f);
  move->rate = 1.0f;
  PushOrdered(manager, step, move);
  return step + 1;
}

int CreateSetFallenFlagAction(ActionManager* manager, int step, Character* unit, int value) {
  auto* set = new SetFallenFlagAction;
  // The address is that of a parameter, which is gone once this function returns; it may not be
  // kept.
  set->Setup(unit, &value);
  PushOrdered(manager, step, set);
  return step + 1;
}

void CreateSetMirrorFlagAction(ActionManager* manager, int step, Character* unit, int value) {
  auto* set = new SetMirrorFlagAction;
  set->Setup(unit, &value);
  PushOrdered(manager, step, set);
}

int CreateSetMarkBitsAction(ActionManager* manager, int step, Character* character, int value) {
  auto* set = new SetMarkBitsAction;
  set->target = character;
  set->params[0] = value;
  PushOrdered(manager, step, set);
  return step + 1;
}

void CreateEnemyFleeActions(ActionManager* manager, int step, Character* unit, const float* from, int ignored) {
  (void)ignored;
  // A null unit or another kind queues nothing, not even the mirror flag.
  if (!unit || unit->kind != 1) return;
  CreateSetMirrorFlagAction(manager, step, unit, 1);
  const float first[2] = {from ? from[0] : unit->home.x, from ? from[1] : unit->home.y};
  WaypointPath path{{first[0], first[1], 1.0f}, {-unit->chipWidth, first[1], 1.0f}, {-512.0f, 0.0f, 1.0f}};
  // The waypoints are screen points: the flight goes off the left edge. Taken as offsets from
  // where the enemy stands they would send it right and down, off the bottom of the screen.
  auto* flee = new CharacterMoveAction;
  flee->Setup(unit, &path, 1.0f);
  flee->rate = 1.0f;
  // The flight comes a step after the mirror flag. Two steps are used and none is returned, so the
  // caller must count them.
  PushOrdered(manager, step + 1, flee);
}
