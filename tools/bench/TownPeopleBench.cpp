// The town's people and the path search, read as ratios to "Sprites2000/QueueAndRender" in the
// same run: one town frame with 16 people whose move scripts are resumed on every idle frame
// ("頻度" 0), and FindPath across a 100 x 100 open map, to its far corner and to a walled-in
// cell (the whole map is expanded; the heap's linear search makes this the case to watch).
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/TownTable.h"
#include "field/TileMap.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "script/MapNpc.h"
#include "script/PathSearch.h"
#include "script/ScriptHost.h"

namespace {

void OpenMap(TileMap* map, int width, int height) {
  map->width = width;
  map->height = height;
  map->cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), MapCell{});
}

void BM_TownFrameSixteenPeople(benchmark::State& state) {
  const bool wasOn = platform::DebugOutputEnabled();
  platform::SetDebugOutputEnabled(false);
  const std::string file = "bench-walk.lua";
  const std::string path = platform::WorkingFolder() + "/" + file;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "function idle()\n  while true do\n"
                                                             "    coroutine.yield()\n  end\nend\n";
  InstallScriptHost();
  InstallMapNpcs();
  TileMap map;
  OpenMap(&map, 50, 22);
  std::vector<std::unique_ptr<MapNpc>> people;
  for (int i = 0; i < 16; ++i) {
    TownEntry element;
    element.SetString("x", std::to_string(2 + (i % 8) * 5));
    element.SetString("y", std::to_string(3 + (i / 8) * 8));
    element.SetString("z", "3");
    element.SetString("頻度", "0");
    element.SetString("移動スクリプト", file);
    element.SetString("移動ファンクション", "idle");
    people.push_back(std::make_unique<MapNpc>(element));
  }
  CellIndex cells;
  for (auto _ : state) {
    for (auto& person : people) person->Update(&map, cells);
    benchmark::DoNotOptimize(cells.size());
  }
  people.clear();
  std::filesystem::remove(path);
  platform::SetDebugOutputEnabled(wasOn);
}
BENCHMARK(BM_TownFrameSixteenPeople)->Name("TownPeople/Frame16Frequency0")->Unit(benchmark::kMicrosecond);

void BM_FindPathOpen(benchmark::State& state) {
  TileMap map;
  OpenMap(&map, 100, 100);
  std::deque<int> path;
  for (auto _ : state) {
    FindPath(&map, &path, 0, 0, 99, 99);
    benchmark::DoNotOptimize(path.size());
  }
}
BENCHMARK(BM_FindPathOpen)->Name("FindPath/Open100x100/FarCorner")->Unit(benchmark::kMicrosecond);

void BM_FindPathUnreachable(benchmark::State& state) {
  TileMap map;
  OpenMap(&map, 100, 100);
  // A ring of walls round the cell (50, 50).
  for (int y = 49; y <= 51; ++y)
    for (int x = 49; x <= 51; ++x)
      if (x != 50 || y != 50) map.cells[static_cast<std::size_t>(y * 100 + x)].block = 1;
  std::deque<int> path;
  for (auto _ : state) {
    FindPath(&map, &path, 0, 0, 50, 50);
    benchmark::DoNotOptimize(path.size());
  }
}
BENCHMARK(BM_FindPathUnreachable)->Name("FindPath/Open100x100/WalledIn")->Unit(benchmark::kMillisecond);

}  // namespace
