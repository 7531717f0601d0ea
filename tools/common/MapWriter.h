// The tile maps' text form and the writer of the binary form the game reads (field/TileMap).
//
// The text is UTF-8, one statement a line; blank lines and lines starting with "#" are
// comments:
//   size W H                     the map's columns and rows (first)
//   tile C LAYER0 LAYER1 walk    a legend entry: the character C (any but a blank) stands for
//   tile C LAYER0 LAYER1 block   a cell with these sprites of "mapdata.utx" ("-" for none),
//                                walkable or blocked
//   row CELLS                    one line of W legend characters per row, top row first
#pragma once

#include <string>
#include <vector>

#include "field/TileMap.h"

// The text to map contents; false with "line N: problem" in *error.
bool ParseMapSource(const std::string& utf8, TileMapContents* out, std::string* error);
// The file image of the contents: names are CP932, index 0 of each table stays empty.
std::vector<char> EncodeTileMap(const TileMapContents& map);
// The contents back as text (the legend from the cells in row order); false when the names do
// not convert to UTF-8 or the map has more kinds of cell than legend characters.
bool MapToSource(const TileMapContents& map, std::string* utf8, std::string* error);
