// Text renderer: laying out and rasterising 100 distinct 20-character Japanese lines, and
// drawing them again from the cache. The counter per_line is the time per line.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "media/TextRenderer.h"
#include "platform/Text.h"

namespace {

// Binds every page and drops the quads: what is measured is the renderer's own work.
class DiscardingOutput : public TextPageOutput {
 public:
  void CreatePage(const std::string&, int, int) override {}
  void UploadPage(const std::string&, const std::uint32_t* p, int, int) override { benchmark::DoNotOptimize(p); }
  void ReleasePage(const std::string&) override {}
  bool BindPage(const std::string&, float* w, float* h) override {
    *w = 512;
    *h = 512;
    return true;
  }
  void QueueQuad(const SpriteQuad& q) override { benchmark::DoNotOptimize(&q); }
};

std::vector<std::string> Lines() {
  const char* pool[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す", "せ", "そ",
                        "ア", "イ", "ウ", "エ", "オ", "魔", "王", "勇", "者", "剣", "盾", "宝", "箱", "扉", "町",
                        "は", "を", "に", "が", "の", "た", "だ", "。", "、", "！", "ソ", "表", "戦", "闘", "星"};
  std::mt19937 rng(11);
  std::vector<std::string> lines;
  while (lines.size() < 100) {
    std::string line;
    for (int i = 0; i < 20; ++i) line += pool[rng() % (sizeof pool / sizeof *pool)];
    lines.push_back(line);
  }
  return lines;
}

void PerLine(benchmark::State& state) {
  // Shown in seconds with a unit prefix, e.g. "60us".
  state.counters["per_line"] = benchmark::Counter(static_cast<double>(state.iterations()) * 100,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TextFirstDraw100Lines(benchmark::State& state) {
  const auto lines = Lines();
  DiscardingOutput out;
  TextRenderer renderer(nullptr, &out);
  renderer.SetPageFormat(512, 512, 32);
  const float p[2] = {320, 240};
  for (auto _ : state) {
    state.PauseTiming();
    renderer.Reset();  // every line is new again
    state.ResumeTiming();
    for (const std::string& line : lines) renderer.DrawText(line, 0.5f, 5, p, 1.0f, 0xFFFFFF, 0, nullptr);
  }
  PerLine(state);
}

void BM_TextCachedDraw100Lines(benchmark::State& state) {
  const auto lines = Lines();
  DiscardingOutput out;
  TextRenderer renderer(nullptr, &out);
  renderer.SetPageFormat(512, 512, 32);
  const float p[2] = {320, 240};
  for (const std::string& line : lines) renderer.DrawText(line, 0.5f, 5, p, 1.0f, 0xFFFFFF, 0, nullptr);
  for (auto _ : state) {
    for (const std::string& line : lines) renderer.DrawText(line, 0.5f, 5, p, 1.0f, 0xFFFFFF, 0, nullptr);
  }
  PerLine(state);
}

}  // namespace

BENCHMARK(BM_TextFirstDraw100Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextCachedDraw100Lines)->Unit(benchmark::kMicrosecond);
