// Windows: one frame of eight stacked cursor lists of ten entries (the top one updated, all
// drawn onto the draw queue), and opening a window from the kept layout file against
// reading and parsing "_window.xml" on every open, as each message page would.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Archive.h"
#include "data/GameSystem.h"
#include "media/Graphics.h"
#include "ui/CursorListWindow.h"
#include "ui/WindowStack.h"
#include "ui/windows/MenuWindows.h"

namespace {

class BenchList : public CursorListWindow {
 public:
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

void BM_EightStackedWindowsFrame(benchmark::State& state) {
  WindowStack stack;
  for (int w = 0; w < 8; ++w) {
    auto list = std::make_unique<BenchList>();
    list->anchor = 1;
    list->x = static_cast<float>(20 + 40 * w);
    list->y = static_cast<float>(20 + 20 * w);
    for (int i = 0; i < 10; ++i) list->AddTextElement("項目" + std::to_string(i), 0, 0, 0xFFFFFFFFu, 5);
    list->ArrangeGrid();
    stack.Push(std::move(list));
  }
  GameSystem::Instance()->input.frame = InputFrame{};
  Graphics* graphics = Graphics::Instance();
  for (auto _ : state) {
    graphics->ClearDrawQueue();
    benchmark::DoNotOptimize(stack.Update());
    stack.Draw(0.5f);
    benchmark::DoNotOptimize(graphics->QueuedCount());
  }
  state.counters["records"] = static_cast<double>(graphics->QueuedCount());
  graphics->ClearDrawQueue();
}
BENCHMARK(BM_EightStackedWindowsFrame)->Unit(benchmark::kMicrosecond);

// The sample layouts from the built data set; false when it is missing.
bool EnterSampleData() {
  std::error_code ec;
  std::filesystem::current_path(QARN_SAMPLE_DATA_DIR, ec);
  Archive::DestroyInstance();
  return !ec;
}

void BM_OpenWindow(benchmark::State& state) {
  if (!EnterSampleData()) {
    state.SkipWithError("no sample data");
    return;
  }
  const bool parseEachTime = state.range(0) != 0;
  windowlayouts::Forget();
  if (!windowlayouts::Document()) {
    state.SkipWithError("no _window.xml in the sample data");
    return;
  }
  for (auto _ : state) {
    if (parseEachTime) windowlayouts::Forget();
    LayoutMenuWindow window;
    window.Open("確認ウインドウ", 0);
    benchmark::DoNotOptimize(window.elements.size());
  }
  windowlayouts::Forget();
}
BENCHMARK(BM_OpenWindow)->ArgName("parseEachTime")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
