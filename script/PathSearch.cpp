/*
 * Expands cells from the start in order of cost so far plus estimated cost to the goal, then reads
 * the route back through parent links. FindPath keeps one Node per cell key in a map and a heap of
 * pointers to the waiting ones; PathNeighbours supplies the cells to try. Entering a cell costs
 * the positive number the map returns for it.
 */
#include "script/PathSearch.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "field/TileMap.h"

namespace {

struct Node {
  std::uint32_t key = 0;
  float g = 0;
  float f = 0;
  Node* parent = nullptr;
  int direction = 0;
  // Set when first queued and never cleared, so it stays true after the node leaves the heap.
  bool open = false;
};

// The node with the smallest f at the front of the heap.
bool Later(const Node* a, const Node* b) { return a->f > b->f; }

std::uint32_t CellKey(int x, int y) {
  return static_cast<std::uint32_t>(y & 0xFFFF) << 16 | static_cast<std::uint32_t>(x & 0xFFFF);
}

}  // namespace

float PathEstimate(std::uint32_t a, std::uint32_t b) {
  const float dx = std::fabs(static_cast<float>(a & 0xFFFF) - static_cast<float>(b & 0xFFFF));
  const float dy = std::fabs(static_cast<float>(a >> 16) - static_cast<float>(b >> 16));
  // From (2, 3) to (5, 7) the distances are 3 and 4, giving 4 + 0.75 = 4.75 against 7 steps.
  return std::max(dx, dy) + 0.25f * std::min(dx, dy);
}

void PathNeighbours(const TileMap* map, std::uint32_t cell, std::deque<std::uint32_t>* out) {
  out->clear();
  const std::uint32_t x = cell & 0xFFFF, y = cell >> 16;
  const auto width = static_cast<std::uint32_t>(std::max(map->width, 0));
  const auto height = static_cast<std::uint32_t>(std::max(map->height, 0));
  const auto tryCell = [&](std::uint32_t key) {
    if (map->IsWalkableCell(key) > 0) out->push_back(key);
  };
  // Coordinates are unsigned: without the x > 0 test, x - 1 would wrap at column 0 and spoil the
  // row bits.
  if (x > 0) tryCell(y << 16 | (x - 1));
  if (x + 1 < width) tryCell(y << 16 | (x + 1));
  if (y > 0) tryCell((y - 1) << 16 | x);
  if (y + 1 < height) tryCell((y + 1) << 16 | x);
}

void FindPath(const TileMap* map, std::deque<int>* result, int startX, int startY, int goalX, int goalY) {
  result->clear();
  if (!map) return;
  // Nothing moves into a goal that is outside or blocked: searching the whole reachable area
  // for it would only cost time.
  if (goalX < 0 || goalY < 0 || goalX >= map->width || goalY >= map->height) return;
  if (startX < 0 || startY < 0 || startX >= map->width || startY >= map->height) return;
  const std::uint32_t goal = CellKey(goalX, goalY), start = CellKey(startX, startY);
  if (start == goal || map->IsWalkableCell(goal) <= 0) return;

  // Rehashing an unordered_map leaves its elements in place, so the heap and parent pointers
  // survive later insertions.
  std::unordered_map<std::uint32_t, Node> nodes;
  std::vector<Node*> heap;
  std::deque<std::uint32_t> around;

  Node* first = &nodes[start];
  first->key = start;
  first->f = PathEstimate(start, goal);
  first->open = true;
  heap.push_back(first);

  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), Later);
    Node* n = heap.back();
    heap.pop_back();
    if (n->key == goal) {
      for (const Node* at = n; at->parent; at = at->parent) result->push_front(at->direction);
      return;
    }
    PathNeighbours(map, n->key, &around);
    const std::uint32_t nx = n->key & 0xFFFF, ny = n->key >> 16;
    for (const std::uint32_t m : around) {
      const int cost = map->IsWalkableCell(m);
      if (cost <= 0) continue;
      const float g = n->g + static_cast<float>(cost);
      const float f = g + PathEstimate(m, goal);
      Node* v = &nodes[m];
      // A node once queued (still waiting or already taken) is reached again only more cheaply.
      if (v->open && f > v->f) continue;
      v->key = m;
      v->g = g;
      v->f = f;
      v->parent = n;
      const std::uint32_t mx = m & 0xFFFF, my = m >> 16;
      // Neighbours differ on one axis only: from (5, 2) to (5, 1) this gives 0, then the row test
      // sets 1.
      v->direction = mx < nx ? 4 : mx > nx ? 2 : 0;
      if (my < ny) v->direction = 1;
      if (my > ny) v->direction = 3;
      if (v->open) {
        // Its f may have fallen: sift it up to its place, when it is still waiting.
        auto it = std::find(heap.begin(), heap.end(), v);
        // The range up to v is a heap except for its last element, which is just what push_heap
        // expects.
        if (it != heap.end()) std::push_heap(heap.begin(), it + 1, Later);
      } else {
        heap.push_back(v);
        std::push_heap(heap.begin(), heap.end(), Later);
        v->open = true;
      }
    }
  }
}
