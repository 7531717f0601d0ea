// A person of a field map, made from one element of the town data's people: a 3 x 4 sheet of
// 24 x 32 cells, walking cell by cell at 4 pixels a frame along the direction codes it is
// handed, blocking the cells it stands on. Talking to it runs its event script on the game's
// script host. Its move script is a coroutine on that host, resumed whenever the person has
// been idle for "頻度" + 1 frames; what it yields are the directions the person walks.
//
// Scripts see the person and its map as handles: both are registered while the person lives,
// the map as long as any person stands on it.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "field/MapCharacter.h"

struct lua_State;
class ScriptContext;

class MapNpc : public MapCharacter {
 public:
  MapNpc();
  explicit MapNpc(TownEntry& element);
  ~MapNpc() override;
  // Its handles are its own address: a copy would be a person no script can reach.
  MapNpc(const MapNpc&) = delete;
  MapNpc& operator=(const MapNpc&) = delete;
  // From the element's attributes: name, sheet ("01.png" when empty), event and move scripts,
  // cell position, facing ("z") and idle frames between moves ("頻度"); then the move script's
  // coroutine on the game's host. A person without a move script, or whose file is missing
  // (one diagnostic) or does not load, has none and stands.
  void Init(TownEntry& element);

  void Update(TileMap* map, CellIndex& index) override;
  // 1 and eight queued step codes when the cell in dir is walkable and free; it faces dir
  // either way.
  int TryStep(TileMap* map, int dir, CellIndex& index);
  void Draw(const float camera[2], int layer) override;
  void ResetToStart() override;
  const std::string& Name() const override { return name; }
  const std::string& EventScript() const override { return eventScript; }
  const std::string& EventFunction() const override { return eventFunction; }
  // The event script's function (the whole file when none is named) in the actions' idle
  // queue; its "this" is this person and its "userdata" the map.
  bool Talk(ActionManager& actions, TileMap* map) override;

  static constexpr const char* kAtlas = "qarn.utx";

  std::deque<int> steps;  // one code a frame: 1..4 move 4 pixels that way, 5..8 face code - 4
  std::string image;
  std::string eventScript;
  std::string eventFunction;
  std::string moveScript;
  std::string moveFunction;
  float x = 0, y = 0;
  float facing = 0;
  float anim = 0;
  float startX = 0, startY = 0, startFacing = 0, startAnim = 0;
  int frequency = 0;
  int idleFrames = 0;
  std::deque<int> directions;  // handed over by the move script, not yet started
  std::string name;

  // The move coroutine, null once it has returned or failed (its line was printed once) or
  // when there never was one.
  ScriptContext* MoveCoroutine() const { return move_.get(); }

 private:
  void EnterCells(CellIndex& index);
  void MakeMoveScript();
  // The map this person stands on, registered as a script handle while anyone uses it.
  void UseMap(TileMap* map);

  TileMap* map_ = nullptr;
  std::unique_ptr<ScriptContext> move_;
};

// What a move script yielded (count values on the thread's stack), from the last value to the
// first, appended to directions: the codes 1 to 8 only. A 0, a code above 8 or a value that is
// no number would give a facing with no sheet row and no cell, so it is dropped.
void CollectDirections(lua_State* thread, int count, std::deque<int>* directions);

// The row of the figure sheet a person facing this way is drawn from. The rows run up,
// right, down, left; a facing of 0 (how some data writes left) is the last row, not the
// row above the sheet.
int MapNpcSheetRow(float facing);

// Lets the field scenes make map characters of this class, and the scripts find where one
// stands.
void InstallMapNpcs();
