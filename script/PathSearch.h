// The shortest four-way path over the cells of a tile map (A*), handed to move scripts as the
// direction codes the map characters walk by: 1 up, 2 right, 3 down, 4 left.
#pragma once

#include <cstdint>
#include <deque>

class TileMap;

// Fills *result with the codes from the first step to the last; empty when the goal is the
// start, blocked, outside the map or cut off. The start cell itself need not be walkable.
void FindPath(const TileMap* map, std::deque<int>* result, int startX, int startY, int goalX, int goalY);

// Cells as y << 16 | x. max(dx, dy) + 0.25 min(dx, dy): never above the step count, so the
// first path popped at the goal is a shortest one.
float PathEstimate(std::uint32_t a, std::uint32_t b);

// The walkable cells next to cell, in the order left, right, up, down.
void PathNeighbours(const TileMap* map, std::uint32_t cell, std::deque<std::uint32_t>* out);
