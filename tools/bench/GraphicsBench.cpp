// Cost of one frame of 2,000 sprites: queueing them into the draw queue, and queueing plus
// rendering them on the GPU (headless under Xvfb with software GL). The queue-only figure is
// the baseline of the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/Graphics.h"
#include "media/TextureManager.h"
#include "tools/bench/BenchDevice.h"
#include "tools/bench/BenchSprites.h"

namespace {

constexpr int kSprites = 2000;
constexpr int kTextures = 16;

bool Device() {
  if (!BenchGpuDevice()) return false;
  // The textures go with the graphics manager when another benchmark shuts it down.
  TextureManager* tm = TextureManager::Instance();
  if (!tm->Find("sprite0.png")) {
    for (int t = 0; t < kTextures; ++t) tm->CreateTexture("sprite" + std::to_string(t) + ".png", 64, 64, 0);
  }
  return true;
}

std::vector<DrawRecord> Sprites(bool alternating) {
  return BenchSpriteField(kSprites, [alternating](int i) {
    const int t = alternating ? i % kTextures : i * kTextures / kSprites;
    return "sprite" + std::to_string(t) + ".png";
  });
}

void QueueOnly(benchmark::State& state) {
  if (!Device()) {
    state.SkipWithError("no display or no OpenGL 3.3");
    return;
  }
  std::vector<DrawRecord> sprites = Sprites(false);
  Graphics* g = Graphics::Instance();
  for (auto _ : state) {
    g->ClearDrawQueue();
    for (const DrawRecord& r : sprites) g->QueueSprite(r);
    benchmark::DoNotOptimize(g->QueuedCount());
  }
  state.counters["sprites"] = kSprites;
}

void QueueAndRender(benchmark::State& state) {
  if (!Device()) {
    state.SkipWithError("no display or no OpenGL 3.3");
    return;
  }
  std::vector<DrawRecord> sprites = Sprites(state.range(0) != 0);
  Graphics* g = Graphics::Instance();
  for (auto _ : state) {
    g->ClearDrawQueue();
    for (const DrawRecord& r : sprites) g->QueueSprite(r);
    g->RenderFrame(0);
    g->Device()->Finish();
  }
  state.counters["draw_calls"] = g->DrawCallsOfLastFrame();
}

}  // namespace

BENCHMARK(QueueOnly)->Name("Sprites2000/QueueOnly")->Unit(benchmark::kMicrosecond);
BENCHMARK(QueueAndRender)
    ->Name("Sprites2000/QueueAndRender/runs_of_16_textures")
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(QueueAndRender)
    ->Name("Sprites2000/QueueAndRender/alternating_textures")
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
