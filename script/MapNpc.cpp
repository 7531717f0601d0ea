/*
 * Moves, draws and scripts the people of a field map. Each Update takes the person's cells out of
 * the shared index, starts a waiting direction or resumes the move coroutine, plays one queued
 * step and enters the cells now covered. The coroutine's yields reach the directions queue through
 * CollectDirections, and TryStep turns one direction into eight frames of steps. Scripts hold
 * people and maps by address, so both are registered as handles; a count shared by all people
 * decides when a map's handle ends.
 */
#include "script/MapNpc.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "app/ActionManager.h"
#include "app/MissingNames.h"
#include "data/GameSystem.h"
#include "data/TownTable.h"
#include "field/TileMap.h"
#include "media/TextureAtlas.h"
#include "platform/Debug.h"
#include "platform/Text.h"
#include "script/ScriptHandles.h"
#include "script/ScriptHost.h"
#include "script/ScriptLua.h"

namespace {

// The row goes in the high byte and the column in the low one: row 3, column 5 gives 0x0305. Going
// through a 64-bit integer keeps a negative value well defined; -1 wraps to 255.
std::uint16_t Key(float row, float column) {
  const auto r = static_cast<std::uint8_t>(static_cast<std::int64_t>(row));
  const auto c = static_cast<std::uint8_t>(static_cast<std::int64_t>(column));
  return static_cast<std::uint16_t>(r << 8 | c);
}

// The move kind of coroutine: its yields are the person's directions.
class MoveScript : public ScriptContext {
 public:
  MoveScript(ScriptHost* host, const ScriptBinding& b, std::string file, std::deque<int>* directions)
      : ScriptContext(host, b, std::move(file)), directions_(directions) {}

 protected:
  void OnYield(lua_State* thread, int count) override { CollectDirections(thread, count, directions_); }

 private:
  // Not owned: it points into the MapNpc, whose queue must outlive this script.
  std::deque<int>* directions_;
};

class NpcMaker : public MapCharacterMaker {
 public:
  std::unique_ptr<MapCharacter> Make(TownEntry& element) override {
    auto npc = std::make_unique<MapNpc>();
    npc->Init(element);
    return npc;
  }
};

// How many people use each map: its handle goes when the last of them does.
std::map<const TileMap*, int>& MapUsers() {
  static std::map<const TileMap*, int> users;
  return users;
}

bool PlaceOfNpc(const void* handle, float* x, float* y) {
  // Checked before the cast, since a script may still hold the address of a person that is gone.
  // The outputs are left untouched on false.
  if (!scripthandles::IsLive(handle, ScriptHandleKind::kMapCharacter)) return false;
  const auto* npc = static_cast<const MapNpc*>(handle);
  *x = npc->x;
  *y = npc->y;
  return true;
}

}  // namespace

void CollectDirections(lua_State* thread, int count, std::deque<int>* directions) {
  // A yield of 1, 2 queues 2 and then 1, so the person walks right first and then up.
  for (int i = count; i >= 1; --i) {
    const int code = lua_type(thread, i) == LUA_TNUMBER ? scriptlua::ToInt(thread, i) : 0;
    if (code >= 1 && code <= 8) directions->push_back(code);
  }
  // Takes the yielded values off the thread's stack, so they are not still there at the next
  // resume.
  lua_settop(thread, 0);
}

void InstallMapNpcs() {
  // Static, because its address is handed over and has to stay valid after this function returns.
  static NpcMaker maker;
  SetMapCharacterMaker(&maker);
  scripthandles::SetMapCharacterPlace(&PlaceOfNpc);
}

MapNpc::MapNpc() = default;
MapNpc::MapNpc(TownEntry& element) { Init(element); }

MapNpc::~MapNpc() {
  // The coroutine goes first, while the queue it writes to and the handles it was given still
  // exist.
  move_.reset();
  UseMap(nullptr);
  scripthandles::Unregister(this);
}

void MapNpc::UseMap(TileMap* map) {
  // Update calls this every frame; the early return keeps one person from being counted more than
  // once for a map.
  if (map == map_) return;
  if (map_) {
    auto it = MapUsers().find(map_);
    if (it != MapUsers().end() && --it->second <= 0) {
      MapUsers().erase(it);
      scripthandles::Unregister(map_);
    }
  }
  map_ = map;
  // The first user takes the count from 0 to 1 and registers the map; a second only raises it to
  // 2. In the branch above, the handle goes only when the count is back at 0.
  if (map_ && MapUsers()[map_]++ == 0) scripthandles::Register(map_, ScriptHandleKind::kMap);
}

bool MapNpc::Talk(ActionManager& actions, TileMap* map) {
  if (eventScript.empty()) return false;
  // Comes before queueing, so that the map is a live handle by the time the event script is given
  // it.
  UseMap(map);
  ScriptBinding binding;
  binding.mapCharacter = this;
  binding.map = map;
  return QueueScriptFunction(&actions, eventScript, eventFunction, binding) != nullptr;
}

void MapNpc::Init(TownEntry& element) {
  name = element.elementName;
  image = element.GetString("画像ファイル名");
  if (image.empty()) image = "01.png";
  eventScript = element.GetString("イベントスクリプト");
  eventFunction = element.GetString("イベントファンクション");
  moveScript = element.GetString("移動スクリプト");
  moveFunction = element.GetString("移動ファンクション");
  // The data gives cells and the person keeps pixels: an x of 5 becomes 160.
  x = element.GetFloat("x") * 32;
  y = element.GetFloat("y") * 32;
  facing = element.GetFloat("z");
  anim = 0;
  startX = x, startY = y, startFacing = facing, startAnim = 0;
  idleFrames = 0;
  frequency = element.GetInt("頻度");
  scripthandles::Register(this, ScriptHandleKind::kMapCharacter);
  MakeMoveScript();
}

void MapNpc::MakeMoveScript() {
  move_.reset();
  directions.clear();
  ScriptHost* host = GameScriptHost();
  // A coroutine with nothing to run would fail on every resume: a person without a move script
  // simply stands.
  if (moveScript.empty() || !host) return;
  std::string text;
  if (!ReadScriptText(moveScript, &text)) {
    platform::DebugPrintf("script %s: not found\n", moveScript.c_str());
    ReportMissingName(missing::kScript, moveScript);
    return;
  }
  ScriptBinding binding;
  binding.mapCharacter = this;
  // The script keeps the address of this person's queue, which holds because a MapNpc cannot be
  // copied or moved.
  auto script = std::make_unique<MoveScript>(host, binding, moveScript, &directions);
  // Kept only when loading succeeded, so a non-null move_ can be resumed.
  if (script->Load(text, moveFunction)) move_ = std::move(script);
}

// The coroutine is not restarted: it goes on from where it last yielded, while the movement
// already queued is dropped.
void MapNpc::ResetToStart() {
  x = startX, y = startY, facing = startFacing, anim = startAnim;
  steps.clear();
  directions.clear();  // a path handed over from elsewhere would lead astray
}

void MapNpc::Update(TileMap* map, CellIndex& index) {
  UseMap(map);
  // Last frame's cells must go first, or the person would leave a trail of blocked cells behind
  // it. Turn codes also rely on this, as TryStep then tests the person's own cell.
  for (auto it = index.begin(); it != index.end();) {
    it = it->second.kind == CellOccupant::kCharacter && it->second.character == this ? index.erase(it) : std::next(it);
  }
  // A new direction waits until the steps of the last one are played out. A blocked one is used up
  // all the same and only turns the person.
  if (steps.empty() && !directions.empty()) {
    const int d = directions.front();
    directions.pop_front();
    // Steps queued here begin in this same frame, further down.
    if (map) TryStep(map, d, index);
  } else if (steps.empty() && move_ && ++idleFrames > frequency) {
    idleFrames = 0;
    // Both are handles the script may hand to Move: the person and the map it walks.
    move_->binding.mapCharacter = this;
    move_->binding.map = map;
    // A script that returned or failed has said so once; it is not asked again.
    if (move_->Resume() != 0) move_.reset();
  }
  // Eight frames add 1, so the sheet column changes once per cell walked, and it keeps changing
  // while the person stands.
  anim += 0.125f;
  if (!steps.empty()) {
    const int code = steps.front();
    steps.pop_front();
    switch (code) {
      case 1:
        y -= 4, facing = 1;
        break;
      case 2:
        x += 4, facing = 2;
        break;
      case 3:
        y += 4, facing = 3;
        break;
      case 4:
        x -= 4, facing = 4;
        break;
      case 5:
      case 6:
      case 7:
      case 8:
        facing = static_cast<float>(code - 4);
        break;
      default:
        break;
    }
  }
  EnterCells(index);
}

// A walker claims the cell ahead with its first step and frees the one behind before it arrives.
// Going up from y 64 to 32, it holds both rows at 60, but at 40 the remainder is 8 and only the
// upper row is kept.
void MapNpc::EnterCells(CellIndex& index) {
  const CellOccupant me = CellOccupant::Of(static_cast<MapCharacter*>(this));
  const std::uint16_t low = Key(std::floor(y / 32), std::floor(x / 32));
  const std::uint16_t high = Key(std::ceil(y / 32), std::ceil(x / 32));
  switch (static_cast<int>(facing)) {
    case 1:
      index[low] = me;
      if (std::fmod(y, 32.0f) > 8) index[high] = me;
      break;
    case 4:
      index[low] = me;
      if (std::fmod(x, 32.0f) > 8) index[high] = me;
      break;
    case 3:
      // The mirror case: going down from y 32 to 64, the upper row is held up to 52 and freed at
      // 56, where the remainder reaches 24.
      if (std::fmod(y, 32.0f) < 24) index[low] = me;
      index[high] = me;
      break;
    case 2:
      if (std::fmod(x, 32.0f) < 24) index[low] = me;
      index[high] = me;
      break;
    default:
      break;
  }
}

int MapNpc::TryStep(TileMap* map, int dir, CellIndex& index) {
  float tx = x, ty = y;
  switch (dir) {
    case 1:
      ty -= 32;
      break;
    case 2:
      tx += 32;
      break;
    case 3:
      ty += 32;
      break;
    case 4:
      tx -= 32;
      break;
    default:
      break;
  }
  // Set before the tests, so a person whose way is blocked still turns towards it.
  facing = static_cast<float>(dir);
  if (!map->IsWalkableAt(tx, ty)) return 0;
  // Codes 5 to 8 leave the target at the person's own place, which is free here because Update has
  // removed its entries.
  if (index.count(Key(std::ceil(ty / 32), std::ceil(tx / 32)))) return 0;
  // Eight steps of 4 pixels make one 32-pixel cell; a turn code takes the same eight frames
  // without moving.
  for (int i = 0; i < 8; ++i) steps.push_back(dir);
  return 1;
}

int MapNpcSheetRow(float facing) {
  const float face = std::floor(facing);
  return face <= 0 ? 3 : static_cast<int>(face) - 1;
}

void MapNpc::Draw(const float camera[2], int layer) {
  TextureAtlas* atlases = GameSystem::Instance()->atlases.get();
  if (!atlases) return;
  // The three columns repeat: an anim of 3.5 is floored to 3 and gives column 0 again.
  const float column = std::fmod(std::floor(anim), 3.0f), row = static_cast<float>(MapNpcSheetRow(facing));
  const float source[4] = {24 * column, 32 * row, 24 * column + 24, 32 * row + 32};
  // The 4 pixels centre a figure 24 wide in its 32-pixel cell.
  const float left = x - camera[0] + 4, top = y - camera[1];
  const float dest[4] = {left, top, left + 24, top + 32};
  atlases->DrawCroppedSprite(kAtlas, image, 0, 3, layer, source, dest, nullptr, 0, 1, 0xFFFFFF, 0);
}
