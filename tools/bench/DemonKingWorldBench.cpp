// Loading the demon-king world's room pieces: LoadWorldPieces of two prefixes (30 pieces of
// 536,356 bytes) from the built archive, against plain archive reads of the same entries in
// the same run (the baseline is the first figure).
#include <benchmark/benchmark.h>

#include <string>

#include "app/Archive.h"
#include "data/GameSystem.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "staging/BossIntroScene.h"
#include "staging/DemonKingTable.h"
#include "tools/bench/BenchSampleData.h"

namespace {

void BM_RoomPiecesArchiveReads(benchmark::State& state) {
  if (!EnterSampleFolder(state)) return;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (int world : {1, 2})
      for (const char* exits : demonking::kPieceExits) {
        const ByteBuffer b =
            Archive::Instance()->ReadFile(std::string(demonking::RoomPiecePrefix(world)) + exits + ".scm");
        bytes += b.size();
        benchmark::DoNotOptimize(b.data());
      }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_RoomPiecesArchiveReads)->Unit(benchmark::kMillisecond);

void BM_LoadWorldPiecesTwoPrefixes(benchmark::State& state) {
  if (!EnterSampleFolder(state)) return;
  platform::SetDebugOutputEnabled(false);
  GameSystem::Instance()->Initialize(nullptr);
  for (auto _ : state) {
    BossIntroScene scene;
    scene.LoadWorldPieces(1);
    scene.LoadWorldPieces(2);
    benchmark::DoNotOptimize(scene.roomCache.size());
  }
  GameSystem::DestroyInstance();
  platform::SetDebugOutputEnabled(true);
}
BENCHMARK(BM_LoadWorldPiecesTwoPrefixes)->Unit(benchmark::kMillisecond);

}  // namespace
