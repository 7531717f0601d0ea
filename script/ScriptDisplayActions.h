// The timed actions of the script display modules: figures of characters that stand, walk a
// given offset or wander around their home, and maps shown as scenery that stand or scroll. Each keeps its own elapsed
// time, adding at least 1 ms per update, counted from its start key (scripts queue them straight into a queue, so no
// start hook runs).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/Action.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"

class Character;
class TileMap;

// Seconds since the start key (or the first update when it has none), at least 0.001 added per
// update.
class ScriptTimedAction : public Action {
 public:
  void Prepare() override {}

 protected:
  // This update's seconds, added to elapsed.
  float Tick();
  float elapsed = 0;

 private:
  bool started_ = false;
  std::uint32_t stamp_ = 0;
};

// A figure built from the NPC list (the party or reserve member of the same guid laid over it),
// standing at (x, y) with a facing (0 left, 1 up, 2 right, 3 down). Never finishes; owns the
// figure, which scripts hold as a handle while it lives.
class CharacterViewAction : public ScriptTimedAction {
 public:
  ~CharacterViewAction() override;
  // Null figure (nothing to show) when no NPC has the guid.
  CharacterViewAction* InitFromGuid(const std::string& guid, float x, float y, float dir, int p, float scale);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  Character* GetCharacter() const { return character_.get(); }

  int p = 0;  // kept for the script, no effect
  float scale = 1;
  float counter = 0;  // the walking frame is floor(counter) mod 3
  int animate = 1;    // the counter runs

 private:
  std::unique_ptr<Character> character_;
};

// Moves a figure by (dx, dy) over a duration in ms, linearly; the facing is left alone.
class CharacterWalkAction : public ScriptTimedAction {
 public:
  CharacterWalkAction* Init(Character* character, float dx, float dy, float durationMs);
  int Update() override;

  Character* character = nullptr;  // not owned
  float start[2] = {}, goal[2] = {}, current[2] = {};
  float duration = 0;
};

// Walks a figure from rest to rest around its home: after each pause a leg to a point drawn
// around home, 10 ms per pixel of its length. Never finishes.
class CharacterWanderAction : public ScriptTimedAction {
 public:
  CharacterWanderAction* Init(Character* character, float a, float b, float pauseMs);
  int Update() override;
  // The offset of a leg's goal on one axis from a home coordinate h: Next(2 trunc(h)) - trunc(h),
  // and 0 when trunc(h) <= 0 (the range would be empty).
  static float LegOffset(float home);

  Character* character = nullptr;  // not owned
  float home[2] = {}, legStart[2] = {}, legGoal[2] = {}, current[2] = {};
  bool walking = false;
  float a = 0, b = 0;  // kept for the script, read nowhere
  float pause = 0, rest = 0, legDuration = 0;
};

// A second map drawn as scenery: loaded from its file with the focus (x, y), drawn with its own
// camera and tint, no map objects. Never finishes; owns the map, which scripts hold as a handle.
class MapViewAction : public ScriptTimedAction {
 public:
  MapViewAction();
  ~MapViewAction() override;
  MapViewAction* Init(const std::string& file, float x, float y, int n);
  int Update() override { return 0; }
  float Draw(float depth, const float* offset) override;
  TileMap* GetMap() const { return map_.get(); }

  int n = 0;  // kept for the script, no effect

 private:
  std::unique_ptr<TileMap> map_;
};

// Scrolls a map's camera by (dx, dy) over a duration in ms; the map clamps the camera each
// frame, and the scroll still lasts its whole time.
class MapScrollAction : public ScriptTimedAction {
 public:
  MapScrollAction* Init(TileMap* map, float dx, float dy, float durationMs);
  int Update() override;

  TileMap* map = nullptr;  // not owned
  float start[2] = {}, goal[2] = {}, current[2] = {};
  float duration = 0;
};

// A picture a script shows (Graphic.Create): a sprite of "qarn.utx" that scripts hold as a
// handle while it lives; it releases its image when deleted.
class ScriptPictureAction : public SpriteAction {
 public:
  ScriptPictureAction();
  ~ScriptPictureAction() override;
};

// A move or fade of a script's picture. Queued straight into the main queue no start hook
// runs, so it takes its start on its first update: the move goes from where the picture
// stands then, the fade from the alpha it has then. A picture removed meanwhile ends it.
template <class Base>
class ScriptPictureStep : public Base {
 public:
  void OnStart() override;
  int Update() override;

 private:
  bool started_ = false;
};
class ScriptPictureMoveAction : public ScriptPictureStep<MoveByAction> {};
class ScriptPictureFadeAction : public ScriptPictureStep<SpriteFadeAction> {};
