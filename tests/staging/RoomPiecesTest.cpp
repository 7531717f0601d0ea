// The built room pieces of the demon-king world: each loads whole from the archive, and every
// step off a walkable border cell crosses a named opening and lands, in every piece the walk
// may join for that way, on a walkable cell that reaches (10, 8), for all six world prefixes. The
// sample's stage rows plan every world type, each with its pieces. A damaged piece is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <string>

#include "app/Archive.h"
#include "data/GameSystem.h"
#include "data/StageNumberTable.h"
#include "field/TileMap.h"
#include "platform/Files.h"
#include "staging/DemonKingTable.h"
#include "tests/support/TestSupport.h"

namespace {

using Cell = std::pair<int, int>;

bool Walkable(const TileMap& map, Cell c) {
  return c.first >= 0 && c.second >= 0 &&
         map.IsWalkableCell(static_cast<std::uint32_t>(c.second) << 16 | static_cast<std::uint32_t>(c.first));
}

std::set<Cell> Reachable(const TileMap& map, Cell start) {
  std::set<Cell> seen;
  if (!Walkable(map, start)) return seen;
  std::queue<Cell> todo;
  todo.push(start);
  seen.insert(start);
  while (!todo.empty()) {
    const Cell c = todo.front();
    todo.pop();
    for (const Cell& d : {Cell{0, -1}, Cell{1, 0}, Cell{0, 1}, Cell{-1, 0}}) {
      const Cell n{c.first + d.first, c.second + d.second};
      if (Walkable(map, n) && seen.insert(n).second) todo.push(n);
    }
  }
  return seen;
}

// The pieces the walk joins for each way out (up, right, left, down), as it draws them.
const std::vector<std::string> kJoined[4] = {
    {"上下", "下左", "下右", "上下左", "上下右", "下左右", "上下左右"},
    {"上左", "下左", "左右", "上下左", "上左右", "下左右", "上下左右"},
    {"上右", "下右", "左右", "上下右", "上左右", "下左右", "上下左右"},
    {"上下", "上左", "上右", "上下左", "上下右", "上左右", "上下左右"},
};
const char* const kSide[4] = {"上", "右", "左", "下"};

class RoomPiecesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
    const char* binary = std::getenv("QARN_BINARY_DIR");
    ASSERT_NE(binary, nullptr);
    const std::string dir = std::string(binary) + "/sample-data";
    ASSERT_TRUE(std::filesystem::exists(dir + "/qarn.dat")) << dir;
    ASSERT_TRUE(platform::SetWorkingFolder(dir));
    GameSystem::Instance()->Initialize(nullptr);
  }
  void TearDown() override {
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
  }
  const TileMap& Loaded(const std::string& name) {
    std::unique_ptr<TileMap>& map = loaded_[name];
    if (!map) {
      map = std::make_unique<TileMap>();
      map->Load(name, nullptr);
    }
    return *map;
  }
  testsupport::ScopedQuietDiagnostics quiet_;
  testsupport::ScratchFolder folder_{true};
  std::map<std::string, std::unique_ptr<TileMap>> loaded_;
};

// The prefixes of the sixteen world types, each once.
std::set<std::string> AllPrefixes() {
  std::set<std::string> prefixes;
  for (int world = 1; world <= 16; ++world) prefixes.insert(demonking::RoomPiecePrefix(world));
  return prefixes;
}

TEST_F(RoomPiecesTest, EachLoadsWholeAndEveryWayOutJoinsAWalkableRoom) {
  ASSERT_EQ(AllPrefixes().size(), 6u);
  for (const std::string& prefix : AllPrefixes()) {
    for (const char* exits : demonking::kPieceExits) {
      const std::string name = prefix + exits + ".scm";
      const ByteBuffer bytes = Archive::Instance()->ReadFile(name);
      ASSERT_TRUE(bytes) << name;
      EXPECT_EQ(bytes.size(), 532756u + 12u * 20u * 15u) << name;
      TileMap map;
      map.Load(name, nullptr);
      ASSERT_EQ(map.width, 20) << name;
      ASSERT_EQ(map.height, 15) << name;
      const std::set<Cell> inside = Reachable(map, {10, 8});
      for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 20; ++x) {
          if (!Walkable(map, {x, y})) continue;
          EXPECT_TRUE(inside.count({x, y})) << name << " " << x << "," << y;
          // Up, right, left, down off the map from this cell.
          const bool off[4] = {y == 0, x == 19, x == 0, y == 14};
          for (int side = 0; side < 4; ++side) {
            if (!off[side]) continue;
            EXPECT_NE(std::string(exits).find(kSide[side]), std::string::npos)
                << name << " " << x << "," << y << " leaves by " << side;
            for (const std::string& next : kJoined[side]) {
              const TileMap& joined = Loaded(prefix + next + ".scm");
              const Cell land = side == 0 ? Cell{x, 14} : side == 1 ? Cell{0, y} : side == 2 ? Cell{19, y} : Cell{x, 0};
              EXPECT_TRUE(Walkable(joined, land))
                  << name << " -> " << next << " at " << land.first << "," << land.second;
              EXPECT_TRUE(Reachable(joined, land).count({10, 8})) << name << " -> " << next;
            }
          }
        }
      }
    }
  }
}

// Ten world types a row for each key the trip plan can reach, all sixteen types among them and
// the last key's rows of the two rarest town types only; every planned type has its pieces.
TEST_F(RoomPiecesTest, TheStageRowsPlanEveryWorldTypeWithItsPieces) {
  const StageNumberTable* stages = GameSystem::Instance()->stageNumbers.get();
  ASSERT_NE(stages, nullptr);
  std::set<int> keys, types;
  for (const auto& [key, worlds] : stages->stages) {
    keys.insert(key);
    EXPECT_EQ(worlds.size(), 10u) << key;
    for (std::int32_t w : worlds) {
      types.insert(w);
      EXPECT_TRUE(w >= 1 && w <= 16) << key << ": " << w;
      for (const char* exits : demonking::kPieceExits)
        EXPECT_TRUE(Archive::Instance()->ReadFile(std::string(demonking::RoomPiecePrefix(w)) + exits + ".scm"))
            << key << ": " << w;
    }
  }
  EXPECT_EQ(keys, (std::set<int>{1, 10, 20, 25, 35, 40, 50, 55, 60, 65, 70, 80, 95}));
  std::set<int> all;
  for (int w = 1; w <= 16; ++w) all.insert(w);
  EXPECT_EQ(types, all);
  const std::vector<std::int32_t>* last = stages->Find(95);
  ASSERT_NE(last, nullptr);
  for (std::int32_t w : *last) EXPECT_TRUE(w == 15 || w == 16) << w;
}

TEST_F(RoomPiecesTest, ATruncatedPieceIsRefusedAndLeftEmpty) {
  const std::string name = "城上下.scm";
  const ByteBuffer bytes = Archive::Instance()->ReadFile(name);
  ASSERT_TRUE(bytes);
  for (std::size_t cut : {std::size_t{0}, std::size_t{100}, bytes.size() / 2, bytes.size() - 1}) {
    TileMap map;
    bool loaded = true;
    const std::string printed = testsupport::PrintedDiagnostics(
        [&] { loaded = map.LoadBytes(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), cut); });
    EXPECT_FALSE(loaded) << cut;
    EXPECT_FALSE(printed.empty()) << cut;
    EXPECT_EQ(map.width, 0) << cut;
    // Every probe in an empty map is outside: a walker there moves on to the next room.
    EXPECT_EQ(map.TestWalkableAt(320, 256), -1) << cut;
  }
}

}  // namespace
