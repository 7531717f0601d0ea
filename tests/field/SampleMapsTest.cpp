// The sample data set's maps: every cell the town and dungeon tables name is walkable and
// reachable from the start by walking, as a new game finds the town (doors with a
// condition still shut).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <queue>
#include <set>

#include "app/Archive.h"
#include "data/DungeonTable.h"
#include "data/GameSystem.h"
#include "data/TownTable.h"
#include "field/TileMap.h"
#include "platform/Files.h"
#include "tests/support/TestSupport.h"

namespace {

using Cell = std::pair<int, int>;

// The cells reachable from start by steps between walkable cells, closed cells excluded.
std::set<Cell> Reachable(const TileMap& map, Cell start, const std::set<Cell>& closed) {
  // A breadth-first search. A cell is marked as seen when it is queued, not when it is taken out,
  // so it is queued once at most and the loop ends when the joined area is used up.
  std::set<Cell> seen;
  auto open = [&](Cell c) {
    // The map's cell key has y in the upper 16 bits and x in the lower 16, so (20, 10) is 10 << 16
    // | 20. The sign tests refuse steps off the top or left edge, where the cast turns -1 into
    // 0xFFFFFFFF.
    return map.IsWalkableCell(static_cast<std::uint32_t>(c.second) << 16 | static_cast<std::uint32_t>(c.first)) &&
           !closed.count(c) && c.first >= 0 && c.second >= 0;
  };
  // A blocked or closed start gives an empty set, so every later lookup in the result fails
  // visibly.
  if (!open(start)) return seen;
  std::queue<Cell> todo;
  todo.push(start);
  seen.insert(start);
  while (!todo.empty()) {
    const Cell c = todo.front();
    todo.pop();
    for (const Cell& d : {Cell{0, -1}, Cell{1, 0}, Cell{0, 1}, Cell{-1, 0}}) {
      const Cell n{c.first + d.first, c.second + d.second};
      if (open(n) && seen.insert(n).second) todo.push(n);
    }
  }
  return seen;
}

// Loads the built sample data into the GameSystem singleton afresh for each test. It needs
// QARN_BINARY_DIR to name the build folder with sample-data in it; without it the set-up stops
// with a fatal failure.
class SampleMapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both singletons could still hold what an earlier test in the same process loaded, so they
    // are dropped before the folder changes.
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
    const char* binary = std::getenv("QARN_BINARY_DIR");
    ASSERT_NE(binary, nullptr);
    const std::string dir = std::string(binary) + "/sample-data";
    ASSERT_TRUE(std::filesystem::exists(dir + "/qarn.dat")) << dir;
    // The folder must be set before Initialize, which is given no path of its own.
    ASSERT_TRUE(platform::SetWorkingFolder(dir));
    GameSystem::Instance()->Initialize(nullptr);
  }
  void TearDown() override {
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
  }
  testsupport::ScopedQuietDiagnostics quiet_;
  testsupport::ScratchFolder folder_{true};  // restores the working folder
};

TEST_F(SampleMapsTest, EveryTownCellTheTableNamesIsReachableFromTheStart) {
  TownRecord* town = GameSystem::Instance()->towns->Find("町");
  ASSERT_NE(town, nullptr);
  TileMap map;
  map.Load(town->GetString("ファイル名"), nullptr);
  // The wanted cells below reach column 44 and row 21. Row 21 is the 22nd row, so a height of 22
  // is the least that holds it.
  ASSERT_GE(map.width, 50);
  ASSERT_GE(map.height, 22);
  bool roofs = false;
  for (const MapCell& c : map.cells) roofs |= c.layer1 != 0;
  EXPECT_TRUE(roofs) << "roofs on layer 1";

  // Town keys are packed tighter than map keys: x in the low byte, y in the next. Key 0x0A14 is
  // (20, 10). Higher bits, such as the direction in the active table, are masked off.
  auto cellOf = [](std::int32_t key) { return Cell{key & 0xFF, key >> 8 & 0xFF}; };
  std::set<Cell> closed;  // doors whose condition a new game does not meet
  for (const auto& [key, e] : town->passive)
    if (e->elementName == "扉" && e->Has("条件")) closed.insert(cellOf(key));

  const Cell start{town->GetInt("x"), town->GetInt("y")};
  EXPECT_EQ(start, Cell(20, 10));
  const std::set<Cell> reach = Reachable(map, start, closed);
  std::vector<std::pair<std::string, Cell>> wanted = {
      {"game-over arrival", {40, 6}}, {"floor-boss arrival", {18, 21}}, {"parking", {44, 0}}};
  for (const auto& [key, e] : town->passive)
    if (e->elementName == "ダンジョン") wanted.push_back({e->elementName, cellOf(key)});
  for (const auto& [key, e] : town->people)
    if (!e->Has("条件")) wanted.push_back({e->elementName, cellOf(key)});
  int facilities = 0;
  for (const auto& [key, e] : town->active) {
    wanted.push_back({e->elementName, cellOf(key)});
    // The third byte of an active key is a direction. With 0 there is no cell ahead to test and
    // the entry is not counted as a facility, but its own cell must still be reachable.
    const int d = key >> 16 & 0xFF;
    if (d == 0) continue;
    ++facilities;
    const Cell c = cellOf(key);
    // The comparisons count as 0 or 1: 1 is up, 2 right, 3 down and 4 left. From (10, 5) with
    // direction 1 the cell ahead is (10, 4).
    const Cell ahead{c.first + (d == 2) - (d == 4), c.second + (d == 3) - (d == 1)};
    EXPECT_EQ(map.IsWalkableCell(static_cast<std::uint32_t>(ahead.second) << 16 | ahead.first), 0)
        << e->elementName << ": a counter ahead";
  }
  EXPECT_EQ(facilities, 6);
  for (const auto& [what, c] : wanted)
    EXPECT_TRUE(reach.count(c)) << what << " at (" << c.first << ", " << c.second << ")";
  // People with a condition only need a walkable cell.
  for (const auto& [key, e] : town->people) {
    const Cell c = cellOf(key);
    EXPECT_EQ(map.IsWalkableCell(static_cast<std::uint32_t>(c.second) << 16 | c.first), 1) << e->elementName;
  }
}

TEST_F(SampleMapsTest, EveryDungeonCellIsJoinedToEveryStart) {
  DungeonTable* dungeons = GameSystem::Instance()->dungeons.get();
  ASSERT_FALSE(dungeons->entries.empty());
  std::set<std::string> checked;
  for (const auto& entry : dungeons->entries) {
    TileMap map;
    map.Load(entry->GetMapFile(), nullptr);
    ASSERT_GE(map.width, 20) << entry->GetMapFile();
    ASSERT_GE(map.height, 15) << entry->GetMapFile();
    std::vector<Cell> cells;
    for (const auto& p : entry->starts) cells.push_back({p.x, p.y});
    for (const auto& p : entry->stairs) cells.push_back({p.x, p.y});
    for (const auto& [colour, p] : entry->chestSpots) cells.push_back({p.x, p.y});
    // A negative exitX leaves the exit out of the cells to check.
    if (entry->exitX >= 0) cells.push_back({entry->exitX, entry->exitY});
    ASSERT_FALSE(entry->starts.empty());
    // The search is run again from each start, with no closed cells. The starts are also among the
    // cells to find, so they must reach one another too.
    for (const auto& s : entry->starts) {
      const std::set<Cell> reach = Reachable(map, {s.x, s.y}, {});
      for (const Cell& c : cells)
        EXPECT_TRUE(reach.count(c)) << entry->GetMapFile() << " (" << c.first << ", " << c.second << ")";
    }
    checked.insert(entry->GetMapFile());
  }
  // Entries that share a map collapse into one name here. The comparison fails both when a map is
  // no longer used and when a new one appears.
  EXPECT_EQ(checked, (std::set<std::string>{"boss.map", "floor1.map", "floor2.map"}));

  TileMap boss;
  boss.Load("boss.map", nullptr);
  EXPECT_EQ(boss.width, 20);
  EXPECT_EQ(boss.height, 15);
  // Row 7 must be open from column 7 to column 19, the right edge of a map 20 wide.
  for (int x = 7; x < 20; ++x) EXPECT_EQ(boss.IsWalkableCell(7u << 16 | static_cast<std::uint32_t>(x)), 1) << x;
}

}  // namespace
