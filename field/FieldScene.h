// The scene on which the party walks a tile map cell by cell: the town and the dungeon floors
// build on it. It owns the map, the objects on it (stairs, chests, the exit circle, pictures),
// the people and two action managers; it reads the party's input, walks the party, runs the
// window stack and turns window codes and steps into scene requests.
// The class is split over sources by subject; each section names the one that holds it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "app/Scene.h"
#include "data/PartyManager.h"
#include "field/TileMap.h"

class ActionManager;
class Character;
class MapCharacter;
class TownEntry;
class TownRecord;

// Words of the game system's flags the field scenes read and write.
namespace sceneflag {
constexpr int kEscape = 0;                // set by the escape notice: back to the town
constexpr int kCrossFadeOnReturn = 2;     // a snapshot of the scene that was left waits in "EFFECTTEXTUREOUT"
constexpr int kTownArrival = 12;          // where the town's next resume puts the party (0..3)
constexpr int kKeepMusicOnReturn = 42;    // the town's next resume leaves the music as it is
constexpr int kTownEventDone = 51;        // an event ran since the last floor: the inn runs none
constexpr int kReturnFromGameOver = 101;  // the town's next entry parks the party at (44, 0)
constexpr int kSilentTown = 102;          // the town's entries stop the music and start none
}  // namespace sceneflag

class FieldScene : public Scene {
 public:
  static constexpr const char* kSnapshotTexture = "EFFECTTEXTUREOUT";
  static constexpr const char* kCircleQuestion = "町に帰る魔方陣です。\\n町に帰還しますか？";

  // ---- the scene (FieldScene.cpp) ----
  FieldScene();
  ~FieldScene() override;
  int Update(const InputFrame* input) override;
  void ReleaseResources() override;
  // Clears the cell index, keeps the names and the parameter, makes a new empty map, then
  // OnEnterMap and OnEntered.
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  int Draw(float depth, const float* offset) override;

  // The hooks of the derived field scenes.
  virtual int OnStairs() { return 1; }
  // Fresh action managers; drawing on, no armed request.
  virtual void OnEnterMap();
  virtual MapObject* FindTreasureAhead(const TrailPoint&) { return nullptr; }
  virtual CellOccupant FindObjectAhead(const TrailPoint& pos);
  virtual MapObject* FindChestAhead(const TrailPoint& pos);
  virtual void DrawBelowNpcs(float) {}
  virtual void DrawOverlay(float) {}
  // 1 or 5 when stairs or the exit circle stand exactly at the cell, else 0.
  virtual int EventKindAt(float column, float row);
  virtual int FireEventAt(float column, float row);
  virtual int OnStep() { return 0; }
  // The encounter sequence, once per dungeon step after "EH" was counted down (EncounterSequence.cpp).
  virtual void RunEncounter();

  // Pushes the scene once the encounter presentations have played.
  void PostRequest(const std::string& name, std::intptr_t param);
  // Snapshot, fade, and 1: the default request takes the party back to the town.
  int ReturnThroughCircle();
  MapObject* AddMapObject(int kind, float column, float row, const std::string& image);
  // Deletes the object; it leaves both the list and the cell index.
  void RemoveMapObject(MapObject* object);
  int HandleFieldInput(const InputFrame* input);

  // The cell ahead of a point: (ceil(x / 32), ceil(y / 32)) moved one cell in its facing.
  static std::uint16_t CellKeyAhead(const TrailPoint& pos);
  static std::uint16_t CellKey(int column, int row) {
    return static_cast<std::uint16_t>((row & 0xFF) << 8 | (column & 0xFF));
  }

  // ---- population and conditions (FieldArea.cpp) ----
  void PopulateArea();
  int EventFlagsHold(const std::string& text) const;
  static int CompareCondition(std::int32_t value, const std::string& text);
  int EnterDungeonDoor(TownEntry& element);

  // ---- deaths and lifespans (FieldDeaths.cpp) ----
  void StepPoison();
  void CheckDeaths();
  void CollectExpiredMembers();
  void ShowExpiredMember();
  static const std::string* FindCapturingWeapon(Character* member);
  void ShowLifespanEnd(Character* member);

  // ---- the encounter lottery (EncounterLottery.cpp) ----
  // Draws the next encounter's whole outcome into the game counters, in a fixed order of draws.
  void DrawNextEncounter();
  int DrawBossEncounter();
  void DrawOutcome();
  void DrawHitReach();
  void DrawModeChange();
  void DrawPlainNotice();
  void DrawMashReach();
  void DrawMissReach();
  void DrawQuietNotice();
  void ClearReach();
  void DrawStarGroup(int cls);
  void DrawDoorFlashStep();
  void DrawExtraNotice(int cls);
  void DrawEncounterSteps();
  void DrawThunderStep();

  // ---- the encounter sequence (EncounterSequence.cpp) ----
  // Each takes a manager and a first step and returns the next free step.
  static int QueueDoorClose(ActionManager* manager, int step);
  static int QueueCaptionDoorClose(ActionManager* manager, int step, const char* picture);
  static int QueueStarEntry(ActionManager* manager, int step);
  static int QueueStarNotice(ActionManager* manager, int step, int count);
  static int QueueStarShower(ActionManager* manager, int step);
  static int QueueDemonGroupNotice(ActionManager* manager, int step, int kind);
  static int QueueThunderNotice(ActionManager* manager, int step, int count);
  static int QueueRattleNotice(ActionManager* manager, int step, float amplitude);
  // The music of the play mode; empty for a value without one.
  static std::string ModeMusicName();
  static void DrawStarCount();

  // ---- state ----
  int requestArmed = 0;
  int drawEnabled = 0;
  int fightsSinceModeChange = 0;
  CellIndex cellIndex;
  std::intptr_t enterParam = 0;
  std::unique_ptr<TileMap> tileMap;
  std::unique_ptr<ActionManager> fieldActions;
  std::unique_ptr<ActionManager> encounterActions;
  TrailPoint savedPosition;
  TownRecord* areaRecord = nullptr;
  MapObjectList mapObjects;
  std::map<std::uint16_t, MapObject*> objectIndex;
  std::deque<Character*> expiredMembers;
  std::deque<std::unique_ptr<MapCharacter>> mapCharacters;
  int drawLayer1 = 1;
  std::string areaText;

 protected:
  // The scene drawn once and caught into the snapshot texture; sets the cross-fade flag when
  // the texture took it.
  void CaptureSnapshot();
  // The death message: one page per member.
  void ShowDeaths(const std::deque<Character*>& dead);

 private:
  int RunWindows();
  std::string scriptParam_;  // the event-script text a push hands over
};
