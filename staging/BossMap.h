// The map the floor boss's walk-up stands on. Tile maps belong to the field, above the battle
// staging: the field sets the maker below when the scenes are registered, and the staging
// knows only this view of a map. Without a maker the walk-up shows no map.
#pragma once

#include <memory>
#include <string>

class BossMap {
 public:
  virtual ~BossMap() = default;
  // Reads the map file of the data archive; a missing or refused file leaves the map empty
  // (the field's reader prints the diagnostic).
  virtual void Load(const std::string& file) = 0;
  // The camera's top-left pixel, kept within the loaded map as the field's maps keep it.
  virtual void SetCamera(float x, float y) = 0;
  virtual const float* Camera() const = 0;
  // Both layers of the visible cells at full brightness.
  virtual void Draw() = 0;
};

using BossMapMaker = std::unique_ptr<BossMap> (*)();
void SetBossMapMaker(BossMapMaker maker);
// A new empty map from the maker; null without one.
std::unique_ptr<BossMap> MakeBossMap();
