// One frame of the field's map: TileMap::Draw of a full 640 x 480 view of a map whose every
// cell has both layers, with 20 objects in view, from the sample set's "mapdata.utx": queued
// into the draw queue (the baseline of the same run) and queued plus rendered on the GPU
// (headless under Xvfb with software GL).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Archive.h"
#include "field/TileMap.h"
#include "media/GpuSpriteServices.h"
#include "media/Graphics.h"
#include "media/TextureAtlas.h"
#include "media/TextureManager.h"
#include "platform/Files.h"
#include "tools/bench/BenchDevice.h"
#include "tools/common/MapWriter.h"

namespace {

constexpr int kObjects = 20;

struct Field {
  TileMap map;
  MapObjectList objects;
  std::unique_ptr<TextureAtlas> atlases;
};

Field* MakeField() {
  if (!BenchGpuDevice()) return nullptr;
  static Field field;
  if (field.map.width == 0) {
    std::string source =
        reinterpret_cast<const char*>(u8"size 60 40\ntile . 床.png 屋根.png walk\ntile , 草.png 屋根.png block\n");
    for (int y = 0; y < 40; ++y) {
      source += "row ";
      for (int x = 0; x < 60; ++x) source += (x + y) % 3 ? '.' : ',';
      source += "\n";
    }
    TileMapContents contents;
    std::string error;
    if (!ParseMapSource(source, &contents, &error)) return nullptr;
    std::vector<char> bytes = EncodeTileMap(contents);
    bytes.resize(bytes.size() + 16, 0);
    field.map.LoadBytes("bench.map", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() - 16);
    for (int i = 0; i < kObjects; ++i) {
      auto object = std::make_unique<MapObject>();
      object->kind = i % 6 < 5 ? i % 6 + 1 : -1;  // stairs, chests, the circle and pictures
      object->x = static_cast<float>(12 + i % 10 * 2);
      object->y = static_cast<float>(10 + i / 10 * 3);
      object->image = "入口.png";
      field.objects.push_back(std::move(object));
    }
  }
  // Made again each time: the textures go with the graphics manager when another benchmark
  // shuts it down. The atlas is read from the sample folder and its page made by one draw.
  field.atlases = std::make_unique<TextureAtlas>(GpuSpriteServices::Instance());
  field.map.atlases = field.atlases.get();
  const std::string previous = platform::WorkingFolder();
  platform::SetWorkingFolder(QARN_SAMPLE_DATA_DIR);
  Archive::DestroyInstance();
  const float camera[2] = {304, 208};
  field.map.Draw(camera, &field.objects, 1, nullptr);
  Graphics::Instance()->ClearDrawQueue();
  platform::SetWorkingFolder(previous);
  Archive::DestroyInstance();
  return &field;
}

// One frame of the full view per iteration: queued, and with `render` also drawn and waited for.
void DrawView(benchmark::State& state, bool render) {
  Field* f = MakeField();
  if (!f) {
    state.SkipWithError("no display or no OpenGL 3.3");
    return;
  }
  Graphics* g = Graphics::Instance();
  const float camera[2] = {304, 208};
  for (auto _ : state) {
    g->ClearDrawQueue();
    f->map.Draw(camera, &f->objects, 1, nullptr);
    if (render) {
      g->RenderFrame(0);
      g->Device()->Finish();
    } else {
      benchmark::DoNotOptimize(g->QueuedCount());
    }
  }
  state.counters["quads"] = static_cast<double>(g->QueuedCount());
  if (render) state.counters["draw_calls"] = g->DrawCallsOfLastFrame();
}

void DrawQueueOnly(benchmark::State& state) { DrawView(state, false); }
void DrawQueueAndRender(benchmark::State& state) { DrawView(state, true); }

}  // namespace

BENCHMARK(DrawQueueOnly)->Name("TileMapView/QueueOnly")->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawQueueAndRender)->Name("TileMapView/QueueAndRender")->Unit(benchmark::kMicrosecond);
