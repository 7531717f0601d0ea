// One heavy presentation frame queued and rendered headless: a rainbow beam across the
// screen, 256 flying pictures and the 120-strip snapshot wave. Compare it with
// "Sprites2000/QueueAndRender/runs_of_16_textures" of the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/actions/ActionServices.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "media/GpuSpriteServices.h"
#include "media/Graphics.h"
#include "media/TextureAtlas.h"
#include "media/TextureManager.h"
#include "platform/Debug.h"
#include "tools/bench/BenchDevice.h"

namespace {

void HeavyPresentationFrame(benchmark::State& state) {
  if (!BenchGpuDevice()) {
    state.SkipWithError("no display or no OpenGL 3.3");
    return;
  }
  TextureManager* tm = TextureManager::Instance();
  for (const char* name : {"effectCircle.png", "star.png", TextureTransitionAction::kOut}) {
    if (!tm->Find(name)) tm->CreateTexture(name, name[0] == 'E' ? 1024 : 32, name[0] == 'E' ? 1024 : 32, 0);
  }
  // No atlas file here: the pictures are drawn from the plain textures of their names.
  platform::SetDebugOutputEnabled(false);
  TextureAtlas atlases(GpuSpriteServices::Instance());
  actionservices::SetAtlases(&atlases);
  FrameClock::Instance()->gameTime = 100000;
  {
    ActionManager manager;
    auto* beam = new StretchSpriteAction;
    beam->Setup("effectCircle.png", 480, 240, 40, 200, 440, 0, 20, 0);
    beam->startTime = FrameClock::Instance()->gameTime;
    manager.parallel.push_back(beam);
    for (int i = 0; i < 256; ++i) {
      auto* flyer = new WaypointImageAction;
      const float x = static_cast<float>((i * 37) % 600), y = static_cast<float>((i * 53) % 440);
      flyer->Setup("", "star.png", {{x, y, 1}, {640 - x, 480 - y, 0.5f}}, 1.0f, 3, 0);
      flyer->startTime = FrameClock::Instance()->gameTime;
      manager.parallel.push_back(flyer);
    }
    auto* snapshot = new TextureTransitionAction;
    snapshot->SetName(TextureTransitionAction::kOut);
    snapshot->capture = 0;
    snapshot->SetupFadeIn(nullptr);
    snapshot->startTime = FrameClock::Instance()->gameTime;
    Graphics* g = Graphics::Instance();
    FrameClock::Instance()->gameTime += 300;  // the beam at full length
    manager.Update();
    std::size_t queued = 0;
    for (auto _ : state) {
      g->ClearDrawQueue();
      snapshot->Draw(0.2f, nullptr);  // empties the queue and lays its 120 strips
      manager.Draw(0.5f, nullptr);    // the beam and the flying pictures over it
      queued = g->QueuedCount();
      g->RenderFrame(0);
      g->Device()->Finish();
    }
    state.counters["sprites"] = static_cast<double>(queued);
    state.counters["draw_calls"] = g->DrawCallsOfLastFrame();
    delete snapshot;
  }
  actionservices::SetAtlases(nullptr);
  platform::SetDebugOutputEnabled(true);
}

}  // namespace

BENCHMARK(HeavyPresentationFrame)->Name("Presentation/HeavyFrame")->Unit(benchmark::kMicrosecond);
