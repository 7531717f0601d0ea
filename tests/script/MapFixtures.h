// Small tile maps drawn as text for the path and walking tests: '#' is a blocked cell, any
// other character a walkable one; rows top to bottom.
#pragma once

#include <string>
#include <vector>

#include "field/TileMap.h"

namespace scripttest {

inline void DrawMap(TileMap* map, const std::vector<std::string>& rows) {
  map->height = static_cast<int>(rows.size());
  map->width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  map->cells.assign(static_cast<std::size_t>(map->width) * static_cast<std::size_t>(map->height), MapCell{});
  for (int y = 0; y < map->height; ++y)
    for (int x = 0; x < map->width; ++x)
      map->cells[static_cast<std::size_t>(y * map->width + x)].block = rows[y][x] == '#' ? 1 : 0;
}

}  // namespace scripttest
