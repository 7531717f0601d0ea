// Text renderer: laying out and rasterising 100 distinct 20-character Japanese lines the
// first time, and drawing them again (100 lines overflow the renderer's pages, 40 fit). The counter per_line is the
// time per line. Two paths: memory only (pages kept in memory, quads built and dropped: the renderer's own work) and
// GPU (page textures uploaded through the texture manager, the quads queued and the frame rendered; needs a display,
// e.g. xvfb-run). The GPU figures are wall-clock time: the driver works on threads of its own.
//
// 20 full-width characters are wider than a 512-pixel page, so every line is wrapped into
// two runs (two quads), as the game would show it.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "media/GpuSpriteServices.h"
#include "media/Graphics.h"
#include "media/TextRenderer.h"
#include "tools/bench/BenchDevice.h"
#include "tools/bench/BenchTextOutput.h"

namespace {

std::vector<std::string> Lines(std::size_t count = 100) {
  const char* pool[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す", "せ", "そ",
                        "ア", "イ", "ウ", "エ", "オ", "魔", "王", "勇", "者", "剣", "盾", "宝", "箱", "扉", "町",
                        "は", "を", "に", "が", "の", "た", "だ", "。", "、", "！", "ソ", "表", "戦", "闘", "星"};
  std::mt19937 rng(11);
  std::vector<std::string> lines;
  while (lines.size() < count) {
    std::string line;
    for (int i = 0; i < 20; ++i) line += pool[rng() % (sizeof pool / sizeof *pool)];
    lines.push_back(line);
  }
  return lines;
}

void PerLine(benchmark::State& state, std::size_t lines = 100) {
  // Shown in seconds with a unit prefix, e.g. "60us".
  state.counters["per_line"] = benchmark::Counter(static_cast<double>(state.iterations() * lines),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const float kAt[2] = {20, 240};

void DrawAll(TextRenderer& renderer, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) renderer.DrawText(line, 0.5f, 5, kAt, 1.0f, 0xFFFFFF, 0, nullptr);
}

void BM_TextFirstDraw100Lines(benchmark::State& state) {
  const auto lines = Lines();
  CountingTextOutput out;
  TextRenderer renderer(nullptr, &out);
  renderer.SetPageFormat(512, 512, 32);
  for (auto _ : state) {
    state.PauseTiming();
    renderer.Reset();  // every line is new again
    state.ResumeTiming();
    DrawAll(renderer, lines);
  }
  PerLine(state);
}

// Drawing the lines again and again. 100 lines need more than the renderer's sixteen pages,
// so each round drops the pages drawn from longest ago and lays their lines out anew (the
// counter evictions_per_round); 40 lines fit, and a round is drawn from the cache alone.
void CachedDraw(benchmark::State& state, std::size_t count) {
  const auto lines = Lines(count);
  CountingTextOutput out;
  TextRenderer renderer(nullptr, &out);
  renderer.SetPageFormat(512, 512, 32);
  DrawAll(renderer, lines);
  const int evictions = renderer.EvictionCount();
  for (auto _ : state) DrawAll(renderer, lines);
  state.counters["pages"] = static_cast<double>(renderer.Pages().size());
  state.counters["evictions_per_round"] =
      static_cast<double>(renderer.EvictionCount() - evictions) / static_cast<double>(state.iterations());
  PerLine(state, count);
}
void BM_TextCachedDraw100Lines(benchmark::State& state) { CachedDraw(state, 100); }
void BM_TextCachedDraw40Lines(benchmark::State& state) { CachedDraw(state, 40); }

// First time on the GPU: layout, rasterising, the page uploads after every new text, and the
// frame that draws the lines.
void BM_TextFirstDraw100LinesGpu(benchmark::State& state) {
  if (!BenchGpuDevice()) {
    state.SkipWithError("no display or no OpenGL 3.3");
    return;
  }
  const auto lines = Lines();
  Graphics* g = Graphics::Instance();
  TextRenderer renderer(nullptr, GpuSpriteServices::Instance());
  renderer.SetPageFormat(512, 512, 32);
  for (auto _ : state) {
    state.PauseTiming();
    renderer.Reset();  // every line is new again; the old page textures are released
    g->ClearDrawQueue();
    state.ResumeTiming();
    DrawAll(renderer, lines);
    g->RenderFrame(0);
    g->Device()->Finish();
  }
  state.counters["pages"] = static_cast<double>(renderer.Pages().size());
  PerLine(state);
}

// Cached on the GPU: one bind and one queued quad per run, and the frame that draws them.
void BM_TextCachedDraw100LinesGpu(benchmark::State& state) {
  if (!BenchGpuDevice()) {
    state.SkipWithError("no display or no OpenGL 3.3");
    return;
  }
  const auto lines = Lines();
  Graphics* g = Graphics::Instance();
  TextRenderer renderer(nullptr, GpuSpriteServices::Instance());
  renderer.SetPageFormat(512, 512, 32);
  DrawAll(renderer, lines);
  for (auto _ : state) {
    g->ClearDrawQueue();
    DrawAll(renderer, lines);
    g->RenderFrame(0);
    g->Device()->Finish();
  }
  state.counters["draw_calls"] = g->DrawCallsOfLastFrame();
  PerLine(state);
}

}  // namespace

BENCHMARK(BM_TextFirstDraw100Lines)->Name("Text100Lines/FirstDraw/memory_only")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextCachedDraw100Lines)->Name("Text100Lines/Cached/memory_only")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextCachedDraw40Lines)->Name("Text40Lines/Cached/memory_only")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextFirstDraw100LinesGpu)
    ->Name("Text100Lines/FirstDraw/gpu")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_TextCachedDraw100LinesGpu)->Name("Text100Lines/Cached/gpu")->Unit(benchmark::kMicrosecond)->UseRealTime();
