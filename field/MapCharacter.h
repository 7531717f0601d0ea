// A person standing or walking on a field map, as the field scenes see one: it takes its frame,
// draws itself, goes back to where it started and starts its event script when talked to.
// The script subsystem makes them (its map characters are driven by move scripts); the field
// reaches that maker through the service below, so it knows no class of that subsystem.
#pragma once

#include <memory>
#include <string>

#include "data/PartyManager.h"

class ActionManager;
class TileMap;
class TownEntry;

class MapCharacter {
 public:
  virtual ~MapCharacter() = default;
  // One frame: its cells leave the index, it walks or waits, its cells enter the index again.
  virtual void Update(TileMap* map, CellIndex& index) = 0;
  virtual void Draw(const float camera[2], int layer) = 0;
  // Back to the starting position, facing and animation frame.
  virtual void ResetToStart() = 0;
  virtual const std::string& Name() const = 0;
  virtual const std::string& EventScript() const = 0;
  virtual const std::string& EventFunction() const = 0;
  // The party talks to it on map: its event script's function joins the actions' idle queue,
  // where each page the script shows waits for the one before. False, with nothing queued,
  // for a person without an event script.
  virtual bool Talk(ActionManager& actions, TileMap* map) = 0;
};

// Makes a map character from a person element of the town data.
class MapCharacterMaker {
 public:
  virtual ~MapCharacterMaker() = default;
  virtual std::unique_ptr<MapCharacter> Make(TownEntry& element) = 0;
};

// The maker the field scenes use; without one they place no people.
void SetMapCharacterMaker(MapCharacterMaker* maker);
MapCharacterMaker* CurrentMapCharacterMaker();
