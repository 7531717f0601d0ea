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
  std::vector<DrawRecord> out;
  for (int i = 0; i < kSprites; ++i) {
    DrawRecord r;
    int t = alternating ? i % kTextures : i * kTextures / kSprites;
    r.texture = "sprite" + std::to_string(t) + ".png";
    float x = static_cast<float>((i * 37) % 600), y = static_cast<float>((i * 53) % 440);
    const float xs[4] = {x, x + 40, x, x + 40}, ys[4] = {y, y, y + 40, y + 40};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
    float z = 0.9f - 0.0004f * i;
    for (int c = 0; c < 4; ++c) {
      r.vertices[c].x = xs[c];
      r.vertices[c].y = ys[c];
      r.vertices[c].z = z;
      r.vertices[c].colour = 0xFFFFFFFFu;
      r.vertices[c].u = us[c];
      r.vertices[c].v = vs[c];
    }
    out.push_back(r);
  }
  return out;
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
