// The path search over fixture maps: every path found walks only walkable cells from the start
// to the goal and is as short as a breadth-first count says; no path where none may be.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <queue>
#include <string>
#include <vector>

#include "script/PathSearch.h"
#include "tests/script/MapFixtures.h"

namespace {

// Checks FindPath and its two helpers on maps drawn as text. Each path found is replayed from the
// start, with 1 up, 2 right, 3 down and 4 left, and has to stay on walkable cells, reach the goal
// and have the expected length. That length is written in the table for the small maps and counted
// by BreadthFirst for the maze. The helpers name a cell by one key, the row in the upper 16 bits
// and the column in the lower.
const std::vector<std::string> kOpen = {
    "......",
    "......",
    "......",
    "......",
};
// A ring of wall round the one open cell (3, 2). It touches the bottom edge, so the way from (1,
// 2) to (5, 2) leads over the top: 2 up, 4 right, 2 down, 8 steps.
const std::vector<std::string> kWalled = {
    "......",
    "..###.",
    "..#.#.",
    "..###.",
};
const std::vector<std::string> kMaze = {
    ".#.......#", ".#.#####.#", ".#.#...#..", ".#.#.#.##.", "...#.#....",
    "####.####.", "...#......", ".#.######.", ".#........",
};

// Steps of the shortest four-way walk, -1 when there is none.
int BreadthFirst(const TileMap& map, int sx, int sy, int gx, int gy) {
  // Holds the distance from the start, with -1 for a cell not reached yet.
  std::vector<int> seen(map.cells.size(), -1);
  std::queue<std::pair<int, int>> todo;
  // The start is marked without a look at its block flag, so a walk may begin on a blocked cell,
  // just as the table expects of FindPath.
  seen[static_cast<std::size_t>(sy * map.width + sx)] = 0;
  todo.push({sx, sy});
  while (!todo.empty()) {
    auto [x, y] = todo.front();
    todo.pop();
    const int d = seen[static_cast<std::size_t>(y * map.width + x)];
    // The queue hands cells out in order of distance, so the first arrival at the goal is a
    // shortest one.
    if (x == gx && y == gy) return d;
    const int moves[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& m : moves) {
      const int nx = x + m[0], ny = y + m[1];
      // Must come before the index is computed: a column equal to the width would otherwise land
      // on the first cell of the next row.
      if (nx < 0 || ny < 0 || nx >= map.width || ny >= map.height) continue;
      const std::size_t i = static_cast<std::size_t>(ny * map.width + nx);
      if (map.cells[i].block || seen[i] >= 0) continue;
      // Marking on entry, not on removal, keeps a cell from being queued twice.
      seen[i] = d + 1;
      todo.push({nx, ny});
    }
  }
  return -1;
}

struct PathCase {
  const char* what;
  const std::vector<std::string>* rows;
  int sx, sy, gx, gy;
  int length;  // -1: no path (the result is empty)
};

TEST(PathSearchTest, PathsOverTheFixtureMaps) {
  const PathCase cases[] = {
      {"open ground, two across and one down", &kOpen, 0, 0, 2, 1, 3},
      {"open ground, corner to corner", &kOpen, 5, 3, 0, 0, 8},
      {"the start is the goal", &kOpen, 2, 2, 2, 2, -1},
      {"the goal is outside, right", &kOpen, 0, 0, 6, 0, -1},
      {"the goal is outside, below", &kOpen, 0, 0, 0, 4, -1},
      {"the goal is outside, negative", &kOpen, 0, 0, -1, 0, -1},
      {"a blocked goal", &kWalled, 0, 0, 2, 1, -1},
      {"a walled-in goal", &kWalled, 0, 0, 3, 2, -1},
      {"round the wall", &kWalled, 1, 2, 5, 2, 8},
      {"the start itself may be blocked", &kWalled, 2, 1, 0, 1, 2},
      {"out of the walled cell", &kWalled, 3, 2, 0, 0, -1},
      {"the maze, corner to corner", &kMaze, 0, 0, 0, 8, -1},
      {"the maze, to the far side", &kMaze, 0, 0, 9, 8, -1},
      {"the maze, inner room", &kMaze, 0, 0, 4, 2, -1},
      {"the maze, the long way", &kMaze, 2, 0, 0, 6, -1},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    TileMap map;
    scripttest::DrawMap(&map, *c.rows);
    // For the maze rows the table's -1 is not an expectation and is replaced by the counted
    // length.
    const int expected = c.rows == &kMaze ? BreadthFirst(map, c.sx, c.sy, c.gx, c.gy) : c.length;
    if (c.rows == &kMaze) {
      // Also catches a maze whose goal cannot be reached: the count would be -1, and an empty path
      // would otherwise pass.
      EXPECT_GT(expected, 10) << "the maze case should need a real search";
    }
    std::deque<int> path = {9, 9};  // emptied first
    FindPath(&map, &path, c.sx, c.sy, c.gx, c.gy);
    // A start that is already the goal gives an empty path too, so the path alone does not tell it
    // from an unreachable goal.
    if (expected < 0) {
      EXPECT_TRUE(path.empty());
      continue;
    }
    ASSERT_EQ(static_cast<int>(path.size()), expected);
    int x = c.sx, y = c.sy;
    for (int code : path) {
      x += code == 2 ? 1 : code == 4 ? -1 : 0;
      y += code == 3 ? 1 : code == 1 ? -1 : 0;
      ASSERT_TRUE(code >= 1 && code <= 4) << code;
      ASSERT_EQ(map.IsWalkableCell(static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(x)), 1)
          << "walks into " << x << "," << y;
    }
    EXPECT_EQ(x, c.gx);
    EXPECT_EQ(y, c.gy);
  }
}

TEST(PathSearchTest, TwoAcrossAndOneDownIsTwoRightsAndOneDown) {
  TileMap map;
  scripttest::DrawMap(&map, kOpen);
  std::deque<int> path;
  FindPath(&map, &path, 0, 0, 2, 1);
  // The three steps can come in any order with the same length, so only their number and kind are
  // compared.
  std::vector<int> sorted(path.begin(), path.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{2, 2, 3}));
  // The path still holds the three steps found above, which shows that it is emptied even without
  // a map.
  FindPath(nullptr, &path, 0, 0, 2, 1);
  EXPECT_TRUE(path.empty()) << "no map, no path";
}

TEST(PathSearchTest, EstimateAndNeighbours) {
  const auto key = [](std::uint32_t x, std::uint32_t y) { return y << 16 | x; };
  // The values fit the longer distance plus a quarter of the shorter: 3 + 1/4 = 3.25, and 8 + 4/4
  // = 9 below. That never exceeds the four-way step count, here 4 and 12, as a search for shortest
  // paths needs.
  EXPECT_FLOAT_EQ(PathEstimate(key(0, 0), key(3, 1)), 3.25f);
  EXPECT_FLOAT_EQ(PathEstimate(key(5, 9), key(1, 1)), 9.0f);
  EXPECT_FLOAT_EQ(PathEstimate(key(2, 2), key(2, 2)), 0.0f);
  TileMap map;
  scripttest::DrawMap(&map, kWalled);
  // The stray 77 shows that the list is emptied before it is filled.
  std::deque<std::uint32_t> out = {77};
  PathNeighbours(&map, key(1, 1), &out);
  EXPECT_EQ(out, (std::deque<std::uint32_t>{key(0, 1), key(1, 0), key(1, 2)})) << "left, right (wall), up, down";
  PathNeighbours(&map, key(0, 0), &out);
  EXPECT_EQ(out, (std::deque<std::uint32_t>{key(1, 0), key(0, 1)})) << "nothing off the top-left edge";
  PathNeighbours(&map, key(5, 3), &out);
  EXPECT_EQ(out, (std::deque<std::uint32_t>{key(5, 2)})) << "nothing off the bottom-right edge, nor into the wall";
  PathNeighbours(&map, key(3, 2), &out);
  EXPECT_TRUE(out.empty()) << "walled in";
}

}  // namespace
