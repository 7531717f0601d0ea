#include "script/ScriptDisplayActions.h"

#include <algorithm>
#include <cmath>

#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/TileMap.h"
#include "script/ScriptHandles.h"

namespace {

constexpr float kFigureDepth = 0.25f;

// Progress of a timed move: elapsed ms over the duration, at most 1 (1 for no duration).
float MoveProgress(float elapsedSeconds, float durationMs) {
  if (durationMs <= 0) return 1;
  return std::min(elapsedSeconds * 1000.0f / durationMs, 1.0f);
}

void PlaceFigure(Character* c, const float point[2]) {
  c->position.x = point[0];
  c->position.y = point[1];
}

}  // namespace

float ScriptTimedAction::Tick() {
  if (!started_) {
    // From the start key the script gave it (the call's clock + 1), else from now.
    started_ = true;
    stamp_ = startTime ? startTime : GameTime();
  }
  const float dt = FrameClock::Instance()->ElapsedSeconds(&stamp_);
  elapsed += dt;
  return dt;
}

CharacterViewAction::~CharacterViewAction() { scripthandles::Unregister(character_.get()); }

CharacterViewAction* CharacterViewAction::InitFromGuid(const std::string& guid, float x, float y, float dir, int keep,
                                                       float drawScale) {
  PartyManager* party = GameSystem::Instance()->party;
  const Character* npc = party ? party->FindNpcByGuid(guid) : nullptr;
  p = keep;
  scale = drawScale;
  if (!npc) return this;
  character_ = std::make_unique<Character>(*npc);
  // A member who has joined shows with his present name and looks.
  if (const Character* member = party->FindMemberOrReserveBy("guid", guid)) character_->CopyFrom(*member);
  character_->position.x = x;
  character_->position.y = y;
  character_->position.facing = dir;
  scripthandles::Register(character_.get(), ScriptHandleKind::kFigure);
  return this;
}

int CharacterViewAction::Update() {
  Tick();
  if (animate) counter += 0.1f;
  return 0;
}

float CharacterViewAction::Draw(float depth, const float*) {
  if (!character_) return depth;
  FigurePoint at = character_->position;
  // The sheet's rows run up, right, down, left: facing 1..3 is row facing - 1 and left (0) is
  // the last row, not the row above the sheet.
  const float facing = std::floor(at.facing);
  at.facing = facing <= 0 ? 4 : facing;
  at.time = std::fmod(std::floor(counter), 3.0f);
  character_->DrawAppearanceAtDepth(at, kFigureDepth, scale);
  return depth;
}

CharacterWalkAction* CharacterWalkAction::Init(Character* c, float dx, float dy, float durationMs) {
  character = c;
  if (c) {
    start[0] = current[0] = c->position.x;
    start[1] = current[1] = c->position.y;
  }
  goal[0] = start[0] + dx;
  goal[1] = start[1] + dy;
  elapsed = 0;
  duration = durationMs < 0 ? 0 : durationMs;
  return this;
}

// The figure a walk or wander moves may be deleted before it (its view removed, or made in
// another manager): the action holds only its address and ends once it no longer names a
// live figure.
bool FigureLive(const Character* character) { return scripthandles::IsLive(character, ScriptHandleKind::kFigure); }

int CharacterWalkAction::Update() {
  if (!FigureLive(character)) return 1;
  Tick();
  const float p = MoveProgress(elapsed, duration);
  for (int i = 0; i < 2; ++i) current[i] = start[i] + p * (goal[i] - start[i]);
  PlaceFigure(character, current);
  return elapsed * 1000.0f > duration ? 1 : 0;
}

float CharacterWanderAction::LegOffset(float h) {
  const double t = std::trunc(static_cast<double>(h));
  if (!(t > 0)) return 0;
  // Twice the range must fit the generator's argument.
  const std::int32_t range = static_cast<std::int32_t>(std::min(t, 1073741823.0));
  RandomGenerator* random = GameSystem::Instance()->random.get();
  if (!random) return 0;
  return static_cast<float>(random->Next(2 * range) - range);
}

CharacterWanderAction* CharacterWanderAction::Init(Character* c, float keepA, float keepB, float pauseMs) {
  character = c;
  if (c) {
    home[0] = current[0] = c->position.x;
    home[1] = current[1] = c->position.y;
  }
  a = keepA;
  b = keepB;
  pause = pauseMs;
  walking = false;
  rest = 0;
  return this;
}

int CharacterWanderAction::Update() {
  if (!FigureLive(character)) return 1;
  const float dt = Tick();
  if (!walking) {
    rest += dt * 1000.0f;
    if (rest > pause) {
      rest = 0;
      current[0] = character->position.x;
      current[1] = character->position.y;
      for (int i = 0; i < 2; ++i) {
        legStart[i] = current[i];
        legGoal[i] = home[i] + LegOffset(home[i]);
      }
      elapsed = 0;
      walking = true;
      legDuration = std::hypot(legGoal[0] - legStart[0], legGoal[1] - legStart[1]) * 10.0f;
    }
    return 0;
  }
  const float p = MoveProgress(elapsed, legDuration);
  for (int i = 0; i < 2; ++i) current[i] = legStart[i] + p * (legGoal[i] - legStart[i]);
  PlaceFigure(character, current);
  if (elapsed * 1000.0f > legDuration) walking = false;
  return 0;
}

MapViewAction::MapViewAction() = default;

MapViewAction::~MapViewAction() {
  if (map_) {
    scripthandles::Unregister(map_.get());
    map_->Release();
  }
}

MapViewAction* MapViewAction::Init(const std::string& file, float x, float y, int keep) {
  n = keep;
  map_ = std::make_unique<TileMap>();
  const float focus[2] = {x, y};
  // No name (one the scripts may not use): an empty map with its camera, which draws nothing.
  if (file.empty()) {
    map_->camera[0] = x - 304, map_->camera[1] = y - 224;
  } else {
    map_->Load(file, focus);
  }
  scripthandles::Register(map_.get(), ScriptHandleKind::kMap);
  return this;
}

float MapViewAction::Draw(float depth, const float*) {
  if (map_ && map_->visible) map_->Draw(nullptr, nullptr, 1, nullptr);
  return depth;
}

MapScrollAction* MapScrollAction::Init(TileMap* onMap, float dx, float dy, float durationMs) {
  map = onMap;
  if (map) {
    start[0] = current[0] = map->camera[0];
    start[1] = current[1] = map->camera[1];
  }
  goal[0] = start[0] + dx;
  goal[1] = start[1] + dy;
  elapsed = 0;
  duration = durationMs < 0 ? 0 : durationMs;
  return this;
}

int MapScrollAction::Update() {
  // The map may go before the scroll does (its view removed, its manager cleared).
  if (!scripthandles::IsLive(map, ScriptHandleKind::kMap)) return 1;
  Tick();
  const float p = MoveProgress(elapsed, duration);
  for (int i = 0; i < 2; ++i) current[i] = start[i] + p * (goal[i] - start[i]);
  map->SetCamera(current);
  return elapsed * 1000.0f > duration ? 1 : 0;
}

ScriptPictureAction::ScriptPictureAction() {
  textureHeld = 1;
  scripthandles::Register(this, ScriptHandleKind::kPicture);
}

ScriptPictureAction::~ScriptPictureAction() { scripthandles::Unregister(this); }

template <class Base>
void ScriptPictureStep<Base>::OnStart() {
  if (started_) return;
  started_ = true;
  // A delayed step starts from the timed queue: its picture may be gone by then.
  if (scripthandles::IsLive(this->target, ScriptHandleKind::kPicture)) Base::OnStart();
}

template <class Base>
int ScriptPictureStep<Base>::Update() {
  if (!scripthandles::IsLive(this->target, ScriptHandleKind::kPicture)) return 1;
  OnStart();
  return Base::Update();
}

template class ScriptPictureStep<MoveByAction>;
template class ScriptPictureStep<SpriteFadeAction>;
