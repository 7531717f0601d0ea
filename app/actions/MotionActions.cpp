/*
 * Moves sprites, characters, float pairs and drawable objects over time, and flies a few pictures
 * of its own. The target is an untyped pointer that each class casts to the kind it moves, so
 * Setup must receive the matching kind. Where a path comes through the owner pointer, Prepare
 * takes it over; OnStart, where defined, usually reads the live position, so that moves finished
 * in the meantime count. Update then advances progress, writes the new position and returns 1 when
 * done. Waypoint routes share WaypointWalk, curves share HermitePoint and shakes share
 * JitterFactor.
 */
#include "app/actions/MotionActions.h"

#include <algorithm>
#include <cmath>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/actions/ActionServices.h"
#include "app/actions/SpriteActions.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/SoundManager.h"
#include "media/SoundNames.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"
#include "platform/Debug.h"
#include "ui/Window.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
float SinDegrees(float d) { return std::sin(d * kRadiansPerDegree); }
float StepSeconds(Action& a) { return FrameClock::Instance()->ElapsedSeconds(&a.startTime); }
Character* FigureOf(const Action& a) { return static_cast<Character*>(a.target); }

// Writes x and y only; the other two position values of the sprite stay as they are. A null target
// is skipped, so the action still runs out its time.
void WriteSprite(Action& a, const float point[2]) {
  if (auto* s = static_cast<SpriteAction*>(a.target)) {
    s->position[0] = point[0];
    s->position[1] = point[1];
  }
}

// The picture whole, centred on the point, layer 3, sub-layer 1, in the colour and alpha given.
float DrawCentred(const std::string& picture, const float point[2], float rotation, float alpha, std::uint32_t rgb) {
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases || picture.empty()) return 0;
  return atlases->DrawSpriteCentreOrCorner(SpriteAction::kAtlas, picture, 3, 1, point, nullptr, nullptr, rotation,
                                           alpha, rgb, 0);
}

// Takes the owner's path out of it.
WaypointPath TakeOwnerPath(Action& a) {
  // The swap leaves the caller's path empty, so a second call for the same owner yields nothing.
  // The cast is unchecked: owner must be null or point at a WaypointPath.
  WaypointPath taken;
  if (auto* path = static_cast<WaypointPath*>(a.owner)) taken.swap(*path);
  return taken;
}

}  // namespace

void HermitePoint(const float p0[2], const float t0[2], const float p1[2], const float t1[2], float s, float out[2]) {
  const float s2 = s * s, s3 = s2 * s;
  // Cubic Hermite weights. At s = 0 only p0 counts and at s = 1 only p1, so the curve meets both
  // ends exactly. At s = 0.5 the weights are 0.5, 0.5, 0.125 and -0.125: the midpoint of the ends,
  // shifted by an eighth of t0 - t1.
  const float h1 = 2 * s3 - 3 * s2 + 1, h2 = -2 * s3 + 3 * s2, h3 = s3 - 2 * s2 + s, h4 = s3 - s2;
  for (int i = 0; i < 2; ++i) out[i] = h1 * p0[i] + h2 * p1[i] + h3 * t0[i] + h4 * t1[i];
}

int JitterFactor(int n) {
  static const int kFactors[8] = {0, 1, 2, 1, 0, -1, -2, -1};
  // The second modulo keeps the index in range for negative n, as % keeps the sign in C++: -1
  // gives 7 and so the factor -1. The pattern repeats every eight steps and sums to zero.
  return kFactors[((n % 8) + 8) % 8];
}

void PlayNamedSound(const std::string& soundName) {
  if (soundName.empty()) return;
  const std::string* file = media::FindSoundEffectFile(soundName);
  // A name missing from the sound table is played as if it were a file name itself.
  SoundManager::Instance()->Play(file ? *file : soundName);
}

void WaypointWalk::MakeRelative(float x, float y) {
  from[0] = x;
  from[1] = y;
  // Turns waypoints given as offsets into screen positions: from (100, 50), an offset of (20, 0)
  // becomes (120, 50). It must run only once per walk, since a second call would shift the list
  // again.
  for (Waypoint& w : list) {
    w.x += x;
    w.y += y;
  }
}

// ---- sprite movers

MoveByAction* MoveByAction::Setup(SpriteAction* sprite, const float offset[3], int durationMs) {
  target = sprite;
  for (int i = 0; i < 4; ++i) from[i] = sprite ? sprite->position[i] : 0;
  // Only three offsets are given, so the fourth position value keeps its start. A null offset
  // makes a move that merely waits out its duration.
  for (int i = 0; i < 4; ++i) to[i] = from[i] + (i < 3 && offset ? offset[i] : 0);
  duration = static_cast<float>(durationMs);
  return this;
}

void MoveByAction::OnStart() {
  if (!Sprite()) return;
  for (int i = 0; i < 4; ++i) {
    // Keeps the distance from Setup but starts at the sprite's present position. Set up at x = 100
    // with offset 30 and started when the sprite is at 150, the move runs from 150 to 180. The
    // distance must be taken before from is overwritten.
    const float d = to[i] - from[i];
    from[i] = Sprite()->position[i];
    to[i] = from[i] + d;
  }
}

int MoveByAction::Update() {
  progress += StepSeconds(*this);
  // Progress is in seconds and duration in milliseconds. A duration of zero or less would make the
  // division meaningless, so it counts as complete and the sprite lands on its goal in the first
  // update.
  const float c = duration > 0 ? std::clamp(progress * 1000.0f / duration, 0.0f, 1.0f) : 1.0f;
  if (Sprite()) {
    for (int i = 0; i < 4; ++i) Sprite()->position[i] = from[i] + c * (to[i] - from[i]);
  }
  return progress * 1000.0f >= duration ? 1 : 0;
}

SpritePathAction* SpritePathAction::Setup(SpriteAction* sprite, const WaypointPath& path) {
  target = sprite;
  // The origin is the sprite's position at the time of Setup; a null sprite starts the walk at (0,
  // 0).
  walk.from[0] = sprite ? sprite->position[0] : 0;
  walk.from[1] = sprite ? sprite->position[1] : 0;
  walk.list = path;
  return this;
}

SpritePathAction* SpritePathAction::SetupFrom(SpriteAction* sprite, const float start[2], const Waypoint& waypoint) {
  target = sprite;
  // The walk begins at the given start, wherever the sprite is now; the sprite itself is not
  // touched until Update. Unlike the sprite, start must not be null.
  walk.from[0] = start[0];
  walk.from[1] = start[1];
  walk.list = {waypoint};
  return this;
}

SpritePathAction* SpritePathAction::SetupTo(SpriteAction* sprite, const Waypoint& waypoint) {
  Setup(sprite, {waypoint});
  return this;
}

int SpritePathAction::Update() {
  return walk.Step(progress, StepSeconds(*this), 1.0f, [this](const float* p) { WriteSprite(*this, p); });
}

void SpritePathStartAction::OnStart() {
  // The waypoints count as offsets from wherever the sprite stands when the action starts.
  if (Sprite()) walk.MakeRelative(Sprite()->position[0], Sprite()->position[1]);
}

SpritePath2Action* SpritePath2Action::Setup(SpriteAction* sprite, const WaypointPath& path, const char* soundName) {
  SpritePathAction::Setup(sprite, path);
  SetName(soundName);
  return this;
}

int SpritePath2Action::Update() {
  // Taken before the base update, which may use up the list. A path that was empty from the
  // beginning thus finishes without the sound.
  const bool hadLegs = !walk.list.empty();
  const int done = SpritePathAction::Update();
  if (done && hadLegs) PlayNamedSound(name);
  return done;
}

PathMoveAction* PathMoveAction::Init(SpriteAction* sprite, const std::vector<std::pair<float, float>>& points,
                                     float speed) {
  target = sprite;
  rate = speed;
  if (points.empty()) return this;
  if (points.size() < 3) {
    // Too few points for a curve: the move ends on the last one given.
    degenerate = true;
    p1[0] = points.back().first;
    p1[1] = points.back().second;
    return this;
  }
  // The curve ends at the third point, and the second only shapes the tangents; points after the
  // third are ignored. OnStart replaces the origin and both tangents when there is a sprite.
  p0[0] = points[1].first, p0[1] = points[1].second;
  p1[0] = points[2].first, p1[1] = points[2].second;
  t0[0] = points[1].first - points[0].first, t0[1] = points[1].second - points[0].second;
  t1[0] = points[2].first - points[1].first, t1[1] = points[2].second - points[1].second;
  return this;
}

void PathMoveAction::OnStart() {
  auto* s = static_cast<SpriteAction*>(target);
  if (!s || degenerate) return;
  // The second point must be saved before p0 is overwritten, as both tangents are rebuilt around
  // it. With the sprite at (0, 0), the second point (50, 100) and the third (100, 0), the tangents
  // are (50, 100) and (50, -100). Halfway the sprite is at (50, 25): it bends towards the second
  // point without reaching it.
  const float old[2] = {p0[0], p0[1]};
  p0[0] = s->position[0], p0[1] = s->position[1];
  t0[0] = old[0] - p0[0], t0[1] = old[1] - p0[1];
  t1[0] = p1[0] - old[0], t1[1] = p1[1] - old[1];
}

int PathMoveAction::Update() {
  if (degenerate) {
    WriteSprite(*this, p1);
    return 1;
  }
  progress += StepSeconds(*this) * rate;
  // The end point is written directly, so a late step cannot carry the sprite past it along the
  // curve.
  if (progress >= 1) {
    WriteSprite(*this, p1);
    return 1;
  }
  float point[2];
  HermitePoint(p0, t0, p1, t1, progress, point);
  WriteSprite(*this, point);
  return 0;
}

SpriteSpinMoveAction* SpriteSpinMoveAction::Setup(SpriteAction* sprite, const float goal[2], float speed) {
  target = sprite;
  to[0] = goal[0], to[1] = goal[1];
  rate = speed;
  return this;
}

void SpriteSpinMoveAction::OnStart() {
  if (auto* s = static_cast<SpriteAction*>(target)) from[0] = s->position[0], from[1] = s->position[1];
}

int SpriteSpinMoveAction::Update() {
  progress += StepSeconds(*this) * rate;
  const float c = std::min(progress, 1.0f);
  const float point[2] = {from[0] + c * (to[0] - from[0]), from[1] + c * (to[1] - from[1])};
  WriteSprite(*this, point);
  if (auto* s = static_cast<SpriteAction*>(target)) {
    // 1080 degrees are three full turns over the move. The sign follows the horizontal direction;
    // a purely vertical move turns the same way as one to the left.
    const float turn = progress * 1080.0f * kRadiansPerDegree;
    s->SetRotation(to[0] > from[0] ? turn : -turn);
  }
  return progress >= 1 ? 1 : 0;
}

HopAction* HopAction::Setup(SpriteAction* sprite, void* hopOwner) {
  Attach(sprite, hopOwner);
  return this;
}

void HopAction::OnStart() {
  // All four position values are saved because Update copies the whole set back.
  if (auto* s = static_cast<SpriteAction*>(target)) std::copy(s->position, s->position + 4, remembered);
}

int HopAction::Update() {
  auto* s = static_cast<SpriteAction*>(target);
  progress += StepSeconds(*this);
  if (progress >= 1) {
    progress = 1;
    if (s) std::copy(remembered, remembered + 4, s->position);
    return 1;
  }
  // Follows the same curve as the pop-up numbers: a 33 px hop, then a damped one of 24.75 px at
  // progress 0.75.
  float lift = std::fabs(SinDegrees(progress * 360.0f));
  if (progress >= 0.5f) lift *= 1.5f - progress;
  if (s) {
    // Each step starts again from the remembered position, so lifts don't add up. Changes that
    // other code makes to the sprite's position during the hop are overwritten.
    std::copy(remembered, remembered + 4, s->position);
    s->position[1] = remembered[1] - lift * 33.0f;
  }
  return 0;
}

void PositionJitterAction::Prepare() {
  if (auto* s = static_cast<SpriteAction*>(target)) std::copy(s->position, s->position + 4, remembered);
  // One cycle is the eight steps of JitterFactor. The owner must still point at the cycle count
  // here; with a null owner the step count is 0 and the first Step finishes.
  stepCount = owner ? 8 * *static_cast<int*>(owner) : 0;
}

PositionJitterAction* PositionJitterAction::Setup(SpriteAction* sprite, int cycles) {
  // Prepare reads the count at once; the owner word is not kept pointing at it.
  Attach(sprite, &cycles);
  owner = nullptr;
  return this;
}

int PositionJitterAction::Step() {
  ++counter;
  if (auto* s = static_cast<SpriteAction*>(target)) {
    // Restoring first keeps the shifts from piling up. Because the step count is a multiple of
    // eight, a counter that began at zero ends on factor 0, with the sprite back in its place: two
    // cycles end at step 16.
    std::copy(remembered, remembered + 4, s->position);
    s->position[0] = remembered[0] + static_cast<float>(JitterFactor(counter));
  }
  return counter >= stepCount ? 1 : 0;
}

// ---- pictures that fly on their own

WobbleSpriteAction* WobbleSpriteAction::Setup(const char* ignored, const char* picture, const float from[3],
                                              const float to[3], float speed, float wave) {
  (void)ignored;
  SetName(picture);
  start[0] = point[0] = from[0], start[1] = point[1] = from[1];
  end[0] = to[0], end[1] = to[1];
  rate = speed;
  amplitude = wave;
  return this;
}

int WobbleSpriteAction::Update() {
  progress += StepSeconds(*this) * rate;
  const float c = std::min(progress, 1.0f);
  point[0] = start[0] + c * (end[0] - start[0]);
  // 3600 degrees make ten full waves during the flight, added to the straight line in y only. The
  // first crest, a full amplitude away from the line, comes at progress 0.025.
  point[1] = start[1] + c * (end[1] - start[1]) + SinDegrees(progress * 3600.0f) * amplitude;
  if (progress >= 1) {
    progress = 1;
    return 1;
  }
  return 0;
}

float WobbleSpriteAction::Draw(float depth, const float*) {
  if (name.empty()) return depth;
  return DrawCentred(name, point, 0, 1, 0xFFFFFF);
}

void WaypointWalk::StartAtFirst(const WaypointPath& path, float point[2]) {
  list = path;
  if (list.empty()) return;
  // The first waypoint is the starting point and not a leg, so it leaves the list and its speed
  // goes unused: three waypoints make two legs. An empty path leaves the caller's point unchanged.
  point[0] = from[0] = list.front().x;
  point[1] = from[1] = list.front().y;
  list.pop_front();
}

WaypointImageAction* WaypointImageAction::Setup(const char* ignored, const char* picture, const WaypointPath& path,
                                                float drawScale, int onLayer, int flags) {
  (void)ignored;
  SetName(picture);
  walk.StartAtFirst(path, point);
  scale = drawScale;
  layer = onLayer;
  drawFlags = flags;
  return this;
}

int WaypointImageAction::Update() {
  return walk.Step(progress, StepSeconds(*this), 1.0f, [this](const float* p) { point[0] = p[0], point[1] = p[1]; });
}

float WaypointImageAction::Draw(float depth, const float*) {
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases || name.empty()) return depth;
  const float s[2] = {scale, scale};
  return atlases->DrawSprite(SpriteAction::kAtlas, name, static_cast<std::uint32_t>(drawFlags) | 2, layer, 0, point,
                             nullptr, s, 0, 1, 0xFFFFFF, 0, false);
}

DamageNumberAction* DamageNumberAction::Setup(const char* ignored, const char* picture, const WaypointPath& path) {
  (void)ignored;
  SetName(picture);
  walk.StartAtFirst(path, point);
  return this;
}

int DamageNumberAction::Update() {
  const int done =
      walk.Step(progress, StepSeconds(*this), 1.0f, [this](const float* p) { point[0] = p[0], point[1] = p[1]; });
  // Newest first, so that Draw can take the latest positions from the front.
  history.emplace_front(point[0], point[1]);
  return done;
}

float DamageNumberAction::Draw(float depth, const float*) {
  float drawn = depth;
  const std::size_t n = std::min<std::size_t>(history.size(), 10);
  float a = 1;
  // Draws up to ten past positions, each at 0.9 of the alpha before it: 1, 0.9, 0.81 and so on,
  // down to about 0.39 for the tenth.
  for (std::size_t i = 0; i < n; ++i, a *= 0.9f) {
    const float p[2] = {history[i].first, history[i].second};
    drawn = DrawCentred(name, p, 0, a, 0xFFFFFF);
  }
  return drawn;
}

ParticleTrailAction* ParticleTrailAction::Setup(const char* ignored, const char* picture, const float start[3],
                                                const float move[3], int value, float startAngle, float turn,
                                                std::uint32_t colourRgb) {
  (void)ignored;
  SetName(picture);
  point[0] = start[0], point[1] = start[1];
  // The third start value is the rate, not a coordinate: 2 makes the particle last half a second.
  rate = start[2];
  velocity[0] = move[0], velocity[1] = move[1];
  params[0] = value;
  angle = startAngle;
  spin = turn;
  rgb = colourRgb;
  return this;
}

int ParticleTrailAction::Update() {
  progress += StepSeconds(*this) * rate;
  // The velocity is added once per update and isn't scaled by time, so the distance covered
  // depends on the number of updates, while the lifetime depends on the clock.
  point[0] += velocity[0];
  point[1] += velocity[1];
  history.emplace_front(point[0], point[1]);
  if (history.size() > 5) history.pop_back();
  angle += spin;
  if (progress >= 1) {
    progress = 1;
    return 1;
  }
  return 0;
}

float ParticleTrailAction::Draw(float depth, const float*) {
  float drawn = depth;
  float a = 1;
  for (std::size_t i = 0; i < history.size() && i < 10; ++i, a *= 0.7f) {
    const float p[2] = {history[i].first, history[i].second};
    // Subtracting one spin per place gives older copies an angle further back in the turn. Their
    // alpha falls by 0.7 each time: 1, 0.7, 0.49, 0.343, 0.24.
    drawn = DrawCentred(name, p, angle - static_cast<float>(i) * spin, a, rgb);
  }
  return drawn;
}

// ---- star flights

int WaypointSpriteBaseAction::Update() {
  if (walk.list.empty()) return 1;
  // A leg that begins with progress above zero skips OnLegStart; the Setup methods use this to
  // finish their first leg at once.
  if (progress <= 0) OnLegStart();
  const Waypoint& front = walk.list.front();
  progress += StepSeconds(*this) * front.speed;
  const float c = std::min(progress, 1.0f);
  flying[0] = walk.from[0] + c * (front.x - walk.from[0]);
  flying[1] = walk.from[1] + c * (front.y - walk.from[1]);
  if (progress >= 1) {
    // The from-point stays: each waypoint is its own flight from the same origin.
    walk.list.pop_front();
    // Cleared before OnLegEnd, so the hook already sees the state of the next leg, with the
    // finished waypoint gone from the list.
    progress = 0;
    OnLegEnd();
    if (walk.list.empty()) return 1;
    flying[0] = walk.list.front().x;
    flying[1] = walk.list.front().y;
  }
  return 0;
}

float WaypointSpriteBaseAction::Draw(float depth, const float*) {
  float drawn = depth;
  if (!name.empty()) {
    if (TextureAtlas* atlases = actionservices::Atlases()) {
      drawn = atlases->DrawSprite(SpriteAction::kAtlas, name, 0, 4, 0, fixedPoint, nullptr, nullptr, 0, 1, 0xFFFFFF, 0,
                                  false);
    }
  }
  // The star is drawn as text at the flying point, even when no picture has been named.
  if (TextRenderer* text = ActionManager::SharedTextRenderer()) {
    text->DrawText("★", 0.1f, 0, flying, 1.0f, 0xFFFFFF00, 0, nullptr);
  }
  return drawn;
}

void WaypointSpriteBaseAction::RefreshOwner() const {
  if (owner) static_cast<Window*>(owner)->Refresh(0);
}

WaypointSpriteAction* WaypointSpriteAction::Setup(int count, Window* window, Character* character, const char* picture,
                                                  const Waypoint& q, const Waypoint& r) {
  target = character;
  owner = window;
  SetName(picture);
  walk.from[0] = flying[0] = q.x;
  walk.from[1] = flying[1] = q.y;
  if (count <= 0) {
    for (int i = 0; i < -count; ++i) walk.list.push_back(q);
  } else {
    // With progress already at 1, the first update completes the first leg immediately: OnLegStart
    // is skipped for it, but OnLegEnd still runs.
    progress = 1;
    for (int i = 0; i < count; ++i) walk.list.push_back(r);
  }
  return this;
}

WaypointSpriteAction* WaypointSpriteAction::SetupAbove(const char* picture, int count, Window* window,
                                                       Character* character, const Waypoint& p) {
  target = character;
  owner = window;
  SetName(picture);
  fixedPoint[0] = p.x, fixedPoint[1] = p.y;
  const float above[2] = {character ? character->position.x : 0, character ? character->position.y - 32 : -32};
  // The sign of count picks the direction. -3 queues three flights from 32 px above the character
  // down to p, while 3 queues flights from p up to that spot. Zero queues no legs, so the first
  // update finishes.
  if (count < 1) {
    walk.from[0] = above[0], walk.from[1] = above[1];
    for (int i = 0; i < -count; ++i) walk.list.push_back(p);
  } else {
    walk.from[0] = p.x, walk.from[1] = p.y;
    progress = 1;
    // The additional leg is the one used up at once by progress = 1, so a count of 2 leaves two
    // visible flights.
    for (int i = 0; i < count + 1; ++i) walk.list.push_back({above[0], above[1], 1});
  }
  flying[0] = walk.from[0], flying[1] = walk.from[1];
  return this;
}

void WaypointSpriteAction::OnLegEnd() {
  // The count changes before the window is refreshed, so the refresh can show the new value.
  // Without a character the window is still refreshed.
  if (Figure()) Figure()->AddIntCapped("星の数", 1, 10);
  RefreshOwner();
}

void WaypointSprite2Action::OnLegStart() {
  // The star is taken away as its flight begins, rather than when it lands.
  if (Figure()) Figure()->SubtractIntFloored("星の数", 1, 0);
  RefreshOwner();
}

// ---- character movers

namespace {

void WriteFigure(Character* c, const float p[2], bool walking) {
  if (!c) return;
  if (walking) {
    // A walking figure goes through SetPosition; otherwise the coordinates are set directly and
    // SetPosition is bypassed.
    c->SetPosition(p);
  } else {
    c->position.x = p[0];
    c->position.y = p[1];
  }
}

}  // namespace

void CharacterMoveAction::Prepare() {
  walk.list = TakeOwnerPath(*this);
  if (!walk.list.empty()) {
    // The first waypoint stays in the list, so it is also the first place to walk to. OnStart
    // replaces this origin with the figure's own position.
    walk.from[0] = walk.list.front().x;
    walk.from[1] = walk.list.front().y;
    rate = walk.list.front().speed;
  }
}

CharacterMoveAction* CharacterMoveAction::Setup(Character* character, WaypointPath* path, float legThreshold) {
  Attach(character, path);
  threshold = legThreshold;
  return this;
}

CharacterMoveAction* CharacterMoveAction::SetupTo(Character* character, WaypointPath* path, const Waypoint* waypoint,
                                                  float legThreshold) {
  Setup(character, path, legThreshold);
  // Setup has already taken over the path, so the waypoint becomes the last leg after those of the
  // path.
  if (waypoint) walk.list.push_back(*waypoint);
  return this;
}

void CharacterMoveAction::OnStart() {
  if (Figure()) walk.from[0] = Figure()->position.x, walk.from[1] = Figure()->position.y;
}

int CharacterMoveAction::Update() {
  if (!Figure()) {
    // Without a figure the walk could never end and a blocking one would stall its timeline.
    platform::DebugPrintf("character move without a character: finished at once");
    return 1;
  }
  return walk.Step(progress, StepSeconds(*this), threshold,
                   [this](const float* p) { WriteFigure(Figure(), p, walking != 0); });
}

void CharacterMove2Action::OnStart() {
  // Sets the origin as well as shifting the waypoints, so it fully stands in for the OnStart of
  // CharacterMoveAction.
  if (Figure()) walk.MakeRelative(Figure()->position.x, Figure()->position.y);
}

void CharacterPathAction::Prepare() {
  walk.list = TakeOwnerPath(*this);
  if (!walk.list.empty()) {
    walk.from[0] = walk.list.front().x;
    walk.from[1] = walk.list.front().y;
    rate = walk.list.front().speed;
    // Here the first waypoint is purely the start and is removed, unlike in CharacterMoveAction: a
    // path of A, B, C starts at A and has the legs B and C.
    walk.list.pop_front();
  }
}

CharacterPathAction* CharacterPathAction::SetupFrom(Character* character, WaypointPath* path, const Waypoint* start,
                                                    const Waypoint* destination) {
  Attach(character, path);
  if (start) {
    walk.from[0] = start->x, walk.from[1] = start->y;
    rate = start->speed;
  }
  // Attaching may have filled the list from the path. Those legs are dropped in favour of the
  // single destination, though without a given start the origin read from the path remains.
  walk.list.clear();
  if (destination) walk.list.push_back(*destination);
  return this;
}

int CharacterPathAction::Update() {
  return walk.Step(progress, StepSeconds(*this), 1.0f, [this](const float* p) { WriteFigure(Figure(), p, true); });
}

int CharacterPath2Action::Update() {
  return walk.Step(progress, StepSeconds(*this), 1.0f, [this](const float* p) {
    WriteFigure(Figure(), p, true);
    // Home moves along with the figure, so the place where the walk ends becomes its new home.
    if (Figure()) Figure()->home.x = p[0], Figure()->home.y = p[1];
  });
}

int MoveAndSetHpAction::Update() {
  const int done = CharacterPathAction::Update();
  // "HP" is written only on the update that completes the walk; until then it keeps its value.
  if (done && Figure()) Figure()->SetInt("HP", -1);
  return done;
}

void CharacterCurveAction::Prepare() {
  const WaypointPath path = TakeOwnerPath(*this);
  if (path.empty()) {
    degenerate = true;
    return;
  }
  if (path.size() < 3) {
    degenerate = true;
    p1[0] = path.back().x, p1[1] = path.back().y;
    return;
  }
  // The curve runs from the first waypoint to the third, with the second only steering the
  // tangents. The figure's own position plays no part, so it jumps to the first waypoint when the
  // movement begins.
  p0[0] = path[0].x, p0[1] = path[0].y;
  p1[0] = path[2].x, p1[1] = path[2].y;
  t0[0] = path[1].x - path[0].x, t0[1] = path[1].y - path[0].y;
  t1[0] = path[2].x - path[1].x, t1[1] = path[2].y - path[1].y;
  degenerate = false;
}

int CharacterCurveAction::Update() {
  Character* c = FigureOf(*this);
  if (degenerate) {
    if (c) WriteFigure(c, p1, false);
    return 1;
  }
  progress += StepSeconds(*this) * rate;
  // Preset to the end point, which stands once progress reaches 1, so the curve is never evaluated
  // beyond its end.
  float point[2] = {p1[0], p1[1]};
  if (progress < 1) HermitePoint(p0, t0, p1, t1, progress, point);
  WriteFigure(c, point, false);
  return progress >= 1 ? 1 : 0;
}

CharacterPolylineAction* CharacterPolylineAction::Setup(Character* character, const float (*list)[2], int count,
                                                        float speed) {
  target = character;
  rate = speed;
  points.clear();
  for (int i = 0; list && i < count; ++i) points.emplace_back(list[i][0], list[i][1]);
  return this;
}

int CharacterPolylineAction::Update() {
  Character* c = FigureOf(*this);
  if (points.size() < 2) {
    // No line to follow: the figure goes to the one point given, if any.
    if (!points.empty()) {
      const float p[2] = {points.back().first, points.back().second};
      WriteFigure(c, p, false);
    }
    return 1;
  }
  progress += StepSeconds(*this) * rate;
  float p[2] = {points.back().first, points.back().second};
  if (progress < 1) {
    // Every segment gets an equal share of the time, so longer ones are crossed faster. With four
    // points, progress 0.5 gives k = 1.5: halfway between the second and third point. Keeping
    // progress below 1 here also keeps i + 1 inside the list.
    const float k = progress * static_cast<float>(points.size() - 1);
    const std::size_t i = static_cast<std::size_t>(k);
    const float f = k - static_cast<float>(i);
    p[0] = points[i].first + f * (points[i + 1].first - points[i].first);
    p[1] = points[i].second + f * (points[i + 1].second - points[i].second);
  }
  WriteFigure(c, p, false);
  return progress > 1 ? 1 : 0;
}

CharacterFollowPathAction* CharacterFollowPathAction::Setup(Character* character, SpriteAction* sprite,
                                                            const WaypointPath& path) {
  target = character;
  follower = sprite;
  walk.list = path;
  return this;
}

void CharacterFollowPathAction::OnStart() {
  Character* c = FigureOf(*this);
  if (!c) return;
  walk.from[0] = c->position.x, walk.from[1] = c->position.y;
  // Remembers the gap between the two, which Update preserves: a figure at x = 100 and a sprite at
  // 80 give 20, so when the figure reaches 150 the sprite is at 130. The follower is used on every
  // update and must stay alive until the walk ends.
  offset[0] = follower ? c->position.x - follower->position[0] : 0;
  offset[1] = follower ? c->position.y - follower->position[1] : 0;
}

int CharacterFollowPathAction::Update() {
  Character* c = FigureOf(*this);
  if (!c) {
    platform::DebugPrintf("character path without a character: finished at once");
    return 1;
  }
  const int done = walk.Step(progress, StepSeconds(*this), 1.0f, [c](const float* p) { c->SetPosition(p); });
  // Done after the walk has moved the figure, so the sprite follows within the same update instead
  // of trailing by one.
  if (follower) {
    follower->position[0] = c->position.x - offset[0];
    follower->position[1] = c->position.y - offset[1];
  }
  return done;
}

SetPositionAction* SetPositionAction::Setup(Character* character, const float p[2]) {
  target = character;
  point[0] = p[0], point[1] = p[1];
  return this;
}

int SetPositionAction::Update() {
  if (Character* c = FigureOf(*this)) c->position.x = point[0], c->position.y = point[1];
  return 1;
}

int OffsetPositionAction::Update() {
  // The point serves as a distance here, so running the action again moves the figure again.
  if (Character* c = FigureOf(*this)) c->position.x += point[0], c->position.y += point[1];
  return 1;
}

int RotateCharacterAction::Update() {
  progress += StepSeconds(*this) * rate;
  // Any other value in the first parameter leaves the rotation alone, and the action only takes up
  // its time. Otherwise parameters 0, 0 and 90 give a rotation of 45 at progress 0.5.
  if (Character* c = FigureOf(*this); c && params[0] == 0) {
    const float from = static_cast<float>(params[1]), to = static_cast<float>(params[2]);
    c->rotation = from + std::min(progress, 1.0f) * (to - from);
  }
  return progress > 1 ? 1 : 0;
}

JitterAction* JitterAction::Setup(Character* character, void* jitterOwner, float forSeconds, float wave, int a) {
  target = character;
  owner = jitterOwner;
  seconds = forSeconds;
  amplitude = wave;
  params[0] = a;
  return this;
}

int JitterAction::Update() {
  progress += StepSeconds(*this);
  ++counter;
  if (Character* c = FigureOf(*this)) {
    // Only the drawing offset changes, not the figure's position, so the shake can run alongside a
    // walk. An amplitude of 3 swings through 3, 6, 3, 0, -3, -6, -3, 0. The swing advances per
    // update, but the length is measured in seconds.
    c->drawOffsetX = static_cast<float>(JitterFactor(counter)) * amplitude;
    c->drawOffsetY = 0;
  }
  return progress >= seconds ? 1 : 0;
}

void QueueUnitJitter(ActionManager* manager, int step, Character* unit, float seconds, float amplitude) {
  if (!unit) return;
  auto* jitter = new JitterAction;
  jitter->Setup(unit, nullptr, seconds, amplitude, 5);
  PushOrdered(manager, step, jitter);
}

ShakeFlashAction::~ShakeFlashAction() {
  // Update keeps returning 0, so the flash lasts until the action is destroyed, and the tint is
  // put back here. The character must therefore outlive the action.
  if (Character* c = FigureOf(*this)) c->tint = 0xFFFFFFFF;
}

ShakeFlashAction* ShakeFlashAction::Setup(Character* character, float wave, int b, const float colours[8]) {
  target = character;
  amplitude = wave;
  params[1] = b;
  // The first four values are the starting colour and the next four the other end, both in the
  // order red, green, blue, alpha.
  for (int i = 0; i < 4; ++i) from[i] = colours[i], to[i] = colours[4 + i];
  return this;
}

int ShakeFlashAction::Update() {
  progress += StepSeconds(*this);
  ++counter;
  Character* c = FigureOf(*this);
  if (!c) return 0;
  c->drawOffsetX = static_cast<float>(JitterFactor(counter)) * amplitude;
  c->drawOffsetY = 0;
  // The absolute sine repeats every 180 degrees, so the colour swings out and back three times a
  // second and is furthest from its start after a sixth of a second.
  const float s = std::fabs(SinDegrees(progress * 540.0f));
  std::uint32_t part[4];
  for (int i = 0; i < 4; ++i) {
    // The clamp keeps each channel within 8 bits, as a larger value would spill into its neighbour
    // when the tint is packed. The fraction is cut off: 0.5 becomes 127.
    const float v = std::clamp(from[i] + s * (to[i] - from[i]), 0.0f, 1.0f);
    part[i] = static_cast<std::uint32_t>(v * 255.0f);
  }
  c->tint = (part[3] << 24) | (part[0] << 16) | (part[1] << 8) | part[2];
  return 0;
}

int PartyWalkAction::Update() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party || directions.empty()) return 1;
  party->AdvanceWalkStep();
  // A direction leaves the list only once the party has accepted it; otherwise the same one is
  // offered again on the next update.
  if (party->QueueTileWalk(directions.front())) directions.pop_front();
  // Done once the last tile is queued: the party walks it on while the next step begins.
  return directions.empty() ? 1 : 0;
}

// ---- float pairs

PointPathBaseAction* PointPathBaseAction::Setup(float* pair, const float start[2], const Waypoint& waypoint,
                                                float legThreshold) {
  target = pair;
  walk.from[0] = start[0], walk.from[1] = start[1];
  // The waypoint is appended, so calling Setup twice makes two legs. The pair isn't read here: the
  // walk starts at the given start.
  walk.list.push_back(waypoint);
  threshold = legThreshold;
  return this;
}

int PointPathBaseAction::Update() {
  return walk.Step(progress, StepSeconds(*this), threshold, [this](const float* p) {
    if (auto* pair = static_cast<float*>(target)) pair[0] = p[0], pair[1] = p[1];
  });
}

void PointPathAction::Prepare() {
  walk.list = TakeOwnerPath(*this);
  if (!walk.list.empty()) {
    // The first waypoint remains a leg. OnStart then treats the whole list as offsets from the
    // pair's value at that moment and replaces this origin.
    walk.from[0] = walk.list.front().x;
    walk.from[1] = walk.list.front().y;
    rate = walk.list.front().speed;
  }
}

void PointPathAction::OnStart() {
  if (auto* pair = static_cast<float*>(target)) walk.MakeRelative(pair[0], pair[1]);
}

// ---- drawable objects

DelayedTweenAction* DelayedTweenAction::Setup(DrawableObject* object, const float to[3], float delaySeconds) {
  target = object;
  goal[0] = to[0], goal[1] = to[1];
  // The third value is the rate, so 2 means a tween of half a second once the delay is over.
  rate = to[2];
  delay = delaySeconds;
  return this;
}

void DelayedTweenAction::OnStart() {
  // Read before the delay runs, so an object moved while waiting jumps back to this point when the
  // tween begins.
  if (auto* o = static_cast<DrawableObject*>(target)) std::copy(o->point, o->point + 3, start);
}

int DelayedTweenAction::Update() {
  const float dt = StepSeconds(*this);
  auto* o = static_cast<DrawableObject*>(target);
  // Elapsed time goes to the delay or to progress, never to both. The update that uses up the
  // delay still returns here, so movement begins with the next one.
  if (delay > 0) {
    delay -= dt;
    return 0;
  }
  progress += dt * rate;
  if (o) {
    const float c = std::min(progress, 1.0f);
    o->point[0] = start[0] + c * (goal[0] - start[0]);
    o->point[1] = start[1] + c * (goal[1] - start[1]);
    // Counts the updates in which the object is moved; those spent waiting are not included.
    o->counter += 1;
  }
  return progress > 1 ? 1 : 0;
}

ObjectDrawAction* ObjectDrawAction::Setup(DrawableObject* object, const float p[2], int drawArg) {
  target = object;
  point[0] = p[0], point[1] = p[1];
  arg = drawArg;
  return this;
}

float ObjectDrawAction::Draw(float depth, const float*) {
  if (auto* o = static_cast<DrawableObject*>(target)) o->DrawAt(point, arg, 1);
  return depth;
}

AfterimageAction* AfterimageAction::Setup(std::unique_ptr<DrawableObject> drawn, const float p[2], int drawArg) {
  // The action now owns the object, and target is just a second pointer to it, valid for as long
  // as the action holds the object.
  object = std::move(drawn);
  target = object.get();
  history.clear();
  history.emplace_front(p[0], p[1]);
  arg = drawArg;
  return this;
}

int AfterimageAction::Update() {
  if (object) history.emplace_front(object->point[0], object->point[1]);
  // Four positions are kept, the newest in front. The action never finishes by itself, so it has
  // to be removed from outside.
  if (history.size() > 4) history.pop_back();
  return 0;
}

float AfterimageAction::Draw(float depth, const float*) {
  if (!object) return depth;
  // Goes from the oldest to the newest, so later positions are painted over earlier ones.
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    const float p[2] = {it->first, it->second};
    object->DrawAt(p, arg, 0);
  }
  return depth;
}
