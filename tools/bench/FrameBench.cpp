// CPU time of whole headless frames (under Xvfb with software GL, every thread of the process
// counted): 2,000 sprites, and the stand-in title scene stepped by the shell on the sample
// data. The anchor of each, in the same run, is SDL's software renderer drawing the same quads
// into a window of the same size and presenting them. This file includes SDL for that anchor
// only; the game's own code reaches SDL through platform/ alone.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/main/GameShell.h"
#include "media/Graphics.h"
#include "media/TextureManager.h"
#include "tools/bench/BenchDevice.h"
#include "tools/bench/BenchSprites.h"

namespace {

constexpr int kSprites = 2000;
constexpr int kTextures = 16;
constexpr int kTextureSize = 64;
constexpr int kTitleFrames = 400;

// A texture of varied colour and alpha, so that neither renderer can skip blending.
std::vector<std::uint32_t> Pattern(int size, int seed) {
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint32_t a = 64 + ((x * 3 + y * 5 + seed * 7) & 0x7F);
      argb[static_cast<std::size_t>(y) * size + x] =
          (a << 24) | ((x * 4 + seed * 16) & 0xFF) << 16 | ((y * 4) & 0xFF) << 8 | ((seed * 40) & 0xFF);
    }
  }
  return argb;
}

std::vector<DrawRecord> Sprites() {
  return BenchSpriteField(kSprites, [](int i) { return "frame" + std::to_string(i * kTextures / kSprites) + ".png"; });
}

void QarnSprites(benchmark::State& state) {
  if (!BenchGpuDevice()) {
    state.SkipWithError("no display or no OpenGL 3.3");
    return;
  }
  TextureManager* tm = TextureManager::Instance();
  Graphics* g = Graphics::Instance();
  for (int t = 0; t < kTextures; ++t) {
    const std::string name = "frame" + std::to_string(t) + ".png";
    if (tm->Find(name)) continue;
    tm->CreateTexture(name, kTextureSize, kTextureSize, 0);
    g->Device()->UploadArgb(tm->Find(name)->texture, kTextureSize, kTextureSize, Pattern(kTextureSize, t).data());
  }
  const std::vector<DrawRecord> sprites = Sprites();
  for (auto _ : state) {
    g->ClearDrawQueue();
    for (const DrawRecord& r : sprites) g->QueueSprite(r);
    g->RenderFrame(1);
    g->Device()->Finish();
  }
  state.counters["quads"] = kSprites;
}

// SDL's software renderer on a window of its own: clear, the quads, present.
class SdlAnchor {
 public:
  SdlAnchor() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window_ = SDL_CreateWindow("qarn bench anchor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               Graphics::kBackWidth, Graphics::kBackHeight, 0);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  ~SdlAnchor() {
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool Ready() const { return renderer_ != nullptr; }

  SDL_Texture* AddTexture(int size, int seed) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!t) return nullptr;
    std::vector<std::uint32_t> argb = Pattern(size, seed);
    SDL_UpdateTexture(t, nullptr, argb.data(), size * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // as the game's default filter
    textures_.push_back(t);
    return t;
  }

  // Draws the records' bounding rectangles: untextured ones filled with their colour, the
  // others copied from the texture given (source rectangle by the records' coordinates).
  void Frame(const std::vector<DrawRecord>& records, const std::vector<SDL_Texture*>& textureOf, int textureSize) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (std::size_t i = 0; i < records.size(); ++i) {
      const DrawRecord& r = records[i];
      const DrawVertex& a = r.vertices[0];
      const DrawVertex& b = r.vertices[3];
      SDL_Rect dst{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                   static_cast<int>(b.y - a.y)};
      const std::uint32_t c = a.colour;
      if (!textureOf[i]) {
        SDL_SetRenderDrawBlendMode(renderer_, (c >> 24) == 0xFF ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c >> 24);
        SDL_RenderFillRect(renderer_, &dst);
        continue;
      }
      SDL_Rect src{static_cast<int>(a.u * textureSize), static_cast<int>(a.v * textureSize),
                   static_cast<int>((b.u - a.u) * textureSize), static_cast<int>((b.v - a.v) * textureSize)};
      SDL_SetTextureColorMod(textureOf[i], (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
      SDL_SetTextureAlphaMod(textureOf[i], c >> 24);
      SDL_RenderCopy(renderer_, textureOf[i], &src, &dst);
    }
    SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;
};

void SdlSprites(benchmark::State& state) {
  SdlAnchor sdl;
  if (!sdl.Ready()) {
    state.SkipWithError("no display for SDL's software renderer");
    return;
  }
  std::vector<SDL_Texture*> textures;
  for (int t = 0; t < kTextures; ++t) textures.push_back(sdl.AddTexture(kTextureSize, t));
  const std::vector<DrawRecord> sprites = Sprites();
  std::vector<SDL_Texture*> textureOf;
  for (int i = 0; i < kSprites; ++i) textureOf.push_back(textures[static_cast<std::size_t>(i * kTextures / kSprites)]);
  for (auto _ : state) sdl.Frame(sprites, textureOf, kTextureSize);
  state.counters["quads"] = kSprites;
}

// The title scene's queue, kept from the game's run for the anchor.
std::vector<DrawRecord> g_titleRecords;

// Runs the game on the sample data; onFrame sees every frame after the first.
int RunTitle(std::int64_t frames, const std::function<bool(std::uint64_t)>& onFrame) {
  char folder[] = "/tmp/qarn-frame-bench-XXXXXX";
  if (!mkdtemp(folder)) return -1;
  const std::filesystem::path working = std::filesystem::current_path();
  ShellOptions o;
  o.dataDir = QARN_SAMPLE_DATA_DIR;
  o.saveDir = folder;
  o.fixedStep = true;
  o.seed = 1;
  o.frames = frames;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    if (frame == 1) return;  // the first frame loads the atlas pages and glyphs
    if (g_titleRecords.empty()) g_titleRecords = Graphics::Instance()->QueuedRecords();
    if (!onFrame(frame)) o.frames = static_cast<std::int64_t>(frame);  // the shell ends after this frame
  };
  int rc = RunShell(o);
  std::filesystem::current_path(working);
  std::filesystem::remove_all(folder);
  return rc;
}

void QarnTitle(benchmark::State& state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  // Each frame step of the shell is one iteration: the scene's tick, the queue, the draw,
  // the present and the window's events.
  std::size_t quads = 0;
  int rc = RunTitle(1 << 30, [&](std::uint64_t) {
    quads = Graphics::Instance()->QueuedCount();
    return state.KeepRunning();
  });
  if (rc != 0) state.SkipWithError("the game did not run on the sample data");
  state.counters["quads"] = static_cast<double>(quads);
}

void SdlTitle(benchmark::State& state) {
  if (g_titleRecords.empty() && getenv("DISPLAY")) RunTitle(2, [](std::uint64_t) { return true; });
  SdlAnchor sdl;
  if (!sdl.Ready() || g_titleRecords.empty()) {
    state.SkipWithError("no display, or the title's queue could not be taken");
    return;
  }
  // Textured records (text pages and the atlas page) copy from one 512 x 512 texture.
  constexpr int kPage = 512;
  SDL_Texture* page = sdl.AddTexture(kPage, 1);
  std::vector<SDL_Texture*> textureOf;
  for (const DrawRecord& r : g_titleRecords) textureOf.push_back(r.texture.empty() ? nullptr : page);
  for (auto _ : state) sdl.Frame(g_titleRecords, textureOf, kPage);
  state.counters["quads"] = static_cast<double>(g_titleRecords.size());
}

}  // namespace

BENCHMARK(QarnSprites)->Name("Frame/Sprites2000/qarn")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SdlSprites)
    ->Name("Frame/Sprites2000/sdl_software_anchor")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(QarnTitle)
    ->Name("Frame/TitleScene/qarn")
    ->MeasureProcessCPUTime()
    ->Iterations(kTitleFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SdlTitle)
    ->Name("Frame/TitleScene/sdl_software_anchor")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
