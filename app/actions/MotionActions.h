// Timed actions that move things: sprites, characters, bare float pairs and pictures that fly
// along waypoints. Most walk a list of waypoints, each leg at its own speed (progress per
// second: a leg of speed 4 takes 0.25 s).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/Action.h"

class ActionManager;
class Character;
class SpriteAction;
class Window;

struct Waypoint {
  float x = 0, y = 0;
  float speed = 1;
};
using WaypointPath = std::deque<Waypoint>;

// The cubic Hermite curve at s from p0 (tangent t0) to p1 (tangent t1).
void HermitePoint(const float p0[2], const float t0[2], const float p1[2], const float t1[2], float s, float out[2]);

// The displacement factor of the jitter pattern on update n (1 on the first).
int JitterFactor(int n);

// Plays a sound by its key in the sound-name list, else by the name itself.
void PlayNamedSound(const std::string& soundName);

// The walk along a waypoint list shared by the movers.
struct WaypointWalk {
  float from[2] = {};
  WaypointPath list;
  // One update: advances the progress by dt at the front leg's speed and writes the point;
  // a leg ends when progress reaches threshold. 1 once the list is empty.
  template <typename Write>
  int Step(float& progress, float dt, float threshold, Write write) {
    if (list.empty()) return 1;
    const Waypoint& front = list.front();
    progress += dt * front.speed;
    const float c = progress < 1 ? progress : 1;
    const float point[2] = {from[0] + c * (front.x - from[0]), from[1] + c * (front.y - from[1])};
    write(point);
    if (progress >= threshold) {
      from[0] = front.x;
      from[1] = front.y;
      list.pop_front();
      progress = 0;
      if (list.empty()) return 1;
    }
    return 0;
  }
  // Starts the walk at (x, y) with the waypoints as offsets from it.
  void MakeRelative(float x, float y);
  // Takes the path and starts at its first point, which it leaves (the flying pictures start
  // on their first waypoint); point gets that place. An empty path leaves both as they are.
  void StartAtFirst(const WaypointPath& path, float point[2]);
};

// ---- sprite movers

class MoveByAction : public Action {
 public:
  void Prepare() override { target = nullptr; }
  MoveByAction* Setup(SpriteAction* sprite, const float offset[3], int durationMs);
  void OnStart() override;
  int Update() override;
  SpriteAction* Sprite() const { return static_cast<SpriteAction*>(target); }
  float from[4] = {}, to[4] = {};
  float duration = 0;
};

class SpritePathAction : public Action {
 public:
  void Prepare() override {}
  SpritePathAction* Setup(SpriteAction* sprite, const WaypointPath& path);
  SpritePathAction* SetupFrom(SpriteAction* sprite, const float start[2], const Waypoint& waypoint);
  SpritePathAction* SetupTo(SpriteAction* sprite, const Waypoint& waypoint);
  int Update() override;
  SpriteAction* Sprite() const { return static_cast<SpriteAction*>(target); }
  WaypointWalk walk;
};

class SpritePathStartAction : public SpritePathAction {
 public:
  void OnStart() override;
};

class SpritePath2Action : public SpritePathAction {
 public:
  SpritePath2Action* Setup(SpriteAction* sprite, const WaypointPath& path, const char* soundName);
  int Update() override;
};

class PathMoveAction : public Action {
 public:
  void Prepare() override {}
  // Needs three points; fewer put the sprite on the last one given and finish.
  PathMoveAction* Init(SpriteAction* sprite, const std::vector<std::pair<float, float>>& points, float speed);
  void OnStart() override;
  int Update() override;
  float p0[2] = {}, p1[2] = {}, t0[2] = {}, t1[2] = {};
  bool degenerate = false;
};

class SpriteSpinMoveAction : public Action {
 public:
  void Prepare() override {}
  SpriteSpinMoveAction* Setup(SpriteAction* sprite, const float goal[2], float speed);
  void OnStart() override;
  int Update() override;
  float from[2] = {}, to[2] = {};
};

class HopAction : public Action {
 public:
  void Prepare() override {}
  HopAction* Setup(SpriteAction* sprite, void* hopOwner);
  void OnStart() override;
  int Update() override;
  float remembered[4] = {};
};

class PositionJitterAction : public SteppedAction {
 public:
  void Prepare() override;  // target: the sprite; owner: an int with the cycle count
  // The same as Attach with a count of its own.
  PositionJitterAction* Setup(SpriteAction* sprite, int cycles);
  int Step() override;
  float Draw(float depth, const float*) override { return depth; }
  float remembered[4] = {};
  int counter = 0, stepCount = 0;
};

// ---- pictures that fly on their own

class WobbleSpriteAction : public Action {
 public:
  void Prepare() override {}
  WobbleSpriteAction* Setup(const char* ignored, const char* picture, const float from[3], const float to[3],
                            float speed, float amplitude);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  float start[2] = {}, end[2] = {}, point[2] = {};
  float amplitude = 0;
};

class WaypointImageAction : public Action {
 public:
  void Prepare() override {}
  WaypointImageAction* Setup(const char* ignored, const char* picture, const WaypointPath& path, float scale, int layer,
                             int drawFlags);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  WaypointWalk walk;
  float point[2] = {};
  float scale = 1;
  int layer = 4, drawFlags = 0;
};

// A picture with a trail of ten fading images behind it.
class DamageNumberAction : public Action {
 public:
  void Prepare() override {}
  DamageNumberAction* Setup(const char* ignored, const char* picture, const WaypointPath& path);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  WaypointWalk walk;
  float point[2] = {};
  std::deque<std::pair<float, float>> history;
};

class ParticleTrailAction : public Action {
 public:
  void Prepare() override {}
  ParticleTrailAction* Setup(const char* ignored, const char* picture, const float point[3], const float velocity[3],
                             int value, float angle, float spin, std::uint32_t rgb);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  float point[2] = {}, velocity[2] = {};
  float angle = 0, spin = 0;
  std::uint32_t rgb = 0xFFFFFF;
  std::deque<std::pair<float, float>> history;  // newest first, at most five
};

// Flights from one origin: every leg starts again from the set-up from-point.
class WaypointSpriteBaseAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
  float Draw(float depth, const float* offset) override;
  virtual void OnLegStart() {}
  virtual void OnLegEnd() {}
  WaypointWalk walk;
  float fixedPoint[2] = {};
  float flying[2] = {};

 protected:
  Character* Figure() const { return static_cast<Character*>(target); }
  void RefreshOwner() const;
};

// A star that flies to (or from) a character and raises its "星の数" at the end of each leg.
class WaypointSpriteAction : public WaypointSpriteBaseAction {
 public:
  WaypointSpriteAction* Setup(int count, Window* window, Character* character, const char* picture, const Waypoint& q,
                              const Waypoint& r);
  WaypointSpriteAction* SetupAbove(const char* picture, int count, Window* window, Character* character,
                                   const Waypoint& p);
  void OnLegEnd() override;
};

// The same flights lowering "星の数" at the start of each leg.
class WaypointSprite2Action : public WaypointSpriteAction {
 public:
  void OnLegStart() override;
  void OnLegEnd() override {}
};

// ---- character movers

class CharacterMoveAction : public Action {
 public:
  // Takes the owner's path (a WaypointPath), emptying it.
  void Prepare() override;
  CharacterMoveAction* Setup(Character* character, WaypointPath* path, float legThreshold);
  CharacterMoveAction* SetupTo(Character* character, WaypointPath* path, const Waypoint* waypoint, float legThreshold);
  void OnStart() override;
  int Update() override;
  Character* Figure() const { return static_cast<Character*>(target); }
  WaypointWalk walk;
  float threshold = 1;
  int walking = 1;  // set: written through SetPosition (the figure walks); clear: straight into x, y
};

class CharacterMove2Action : public CharacterMoveAction {
 public:
  void OnStart() override;
};

class CharacterPathAction : public Action {
 public:
  void Prepare() override;
  CharacterPathAction* SetupFrom(Character* character, WaypointPath* path, const Waypoint* start,
                                 const Waypoint* destination);
  int Update() override;
  Character* Figure() const { return static_cast<Character*>(target); }
  WaypointWalk walk;
};

class CharacterPath2Action : public CharacterPathAction {
 public:
  int Update() override;
};

class MoveAndSetHpAction : public CharacterPathAction {
 public:
  int Update() override;
};

class CharacterCurveAction : public Action {
 public:
  // Takes three points of the owner's path; fewer put the figure on the last one and finish.
  void Prepare() override;
  int Update() override;
  float p0[2] = {}, p1[2] = {}, t0[2] = {}, t1[2] = {};
  bool degenerate = false;
};

class CharacterPolylineAction : public Action {
 public:
  void Prepare() override {}
  CharacterPolylineAction* Setup(Character* character, const float (*points)[2], int count, float speed);
  int Update() override;
  std::vector<std::pair<float, float>> points;
};

class CharacterFollowPathAction : public Action {
 public:
  void Prepare() override {}
  CharacterFollowPathAction* Setup(Character* character, SpriteAction* follower, const WaypointPath& path);
  void OnStart() override;
  int Update() override;
  SpriteAction* follower = nullptr;
  WaypointWalk walk;
  float offset[2] = {};
};

class SetPositionAction : public Action {
 public:
  void Prepare() override {}
  SetPositionAction* Setup(Character* character, const float point[2]);
  int Update() override;
  float point[2] = {};
};

class OffsetPositionAction : public SetPositionAction {
 public:
  int Update() override;
};

class RotateCharacterAction : public Action {
 public:
  void Prepare() override {}
  // params[0] hold flag, params[1] and params[2] the whole degrees from and to.
  int Update() override;
};

class JitterAction : public Action {
 public:
  void Prepare() override {}
  JitterAction* Setup(Character* character, void* jitterOwner, float seconds, float amplitude, int a);
  int Update() override;
  float seconds = 0, amplitude = 0;
  int counter = 0;
};

// Queues a side-to-side shake of the unit at the step; nothing when the unit is null.
void QueueUnitJitter(ActionManager* manager, int step, Character* unit, float seconds, float amplitude);

class ShakeFlashAction : public Action {
 public:
  void Prepare() override {}
  ~ShakeFlashAction() override;
  ShakeFlashAction* Setup(Character* character, float amplitude, int b, const float colours[8]);
  int Update() override;
  float amplitude = 0;
  float from[4] = {}, to[4] = {};
  int counter = 0;
};

// Walks the game system's party one tile per direction (1 up, 2 right, 3 down, 4 left), each
// tile to its end before the next; finished once the last tile is queued (the party walks it
// on by itself) and at once with no directions.
class PartyWalkAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
  std::deque<int> directions;
};

// ---- float pairs

class PointPathBaseAction : public Action {
 public:
  void Prepare() override {}
  PointPathBaseAction* Setup(float* pair, const float start[2], const Waypoint& waypoint, float legThreshold);
  int Update() override;
  WaypointWalk walk;
  float threshold = 1;
};

class PointPathAction : public PointPathBaseAction {
 public:
  void Prepare() override;  // takes the owner's path
  void OnStart() override;
};

// ---- drawable objects

// What the object actions draw: a battle object that draws itself at a record.
class DrawableObject {
 public:
  virtual ~DrawableObject() = default;
  virtual void DrawAt(const float point[2], int arg, int flag) = 0;
  float point[3] = {};  // x, y and one more
  float counter = 0;
};

class DelayedTweenAction : public Action {
 public:
  void Prepare() override {}
  DelayedTweenAction* Setup(DrawableObject* object, const float goal[3], float delaySeconds);
  void OnStart() override;
  int Update() override;
  float start[3] = {}, goal[2] = {};
  float delay = 0;
};

class ObjectDrawAction : public Action {
 public:
  void Prepare() override {}
  ObjectDrawAction* Setup(DrawableObject* object, const float point[2], int arg);
  int Update() override { return 0; }
  float Draw(float depth, const float* offset) override;
  float point[2] = {};
  int arg = 0;
};

class AfterimageAction : public Action {
 public:
  void Prepare() override {}
  AfterimageAction* Setup(std::unique_ptr<DrawableObject> drawn, const float point[2], int arg);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  std::unique_ptr<DrawableObject> object;       // owned: deleted with the action
  std::deque<std::pair<float, float>> history;  // newest first
  int arg = 0;
};
