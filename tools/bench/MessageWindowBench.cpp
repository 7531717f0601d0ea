// A message window of 200 characters, fully revealed, drawn once per frame: one text draw
// per piece (each piece laid out once and then drawn from the cache), against the baseline
// of the same characters drawn as one text.
#include <benchmark/benchmark.h>

#include <string>

#include "media/TextRenderer.h"
#include "tools/bench/BenchTextOutput.h"
#include "ui/MessageWindow.h"

namespace {

std::string TwoHundredCharacters() {
  const std::string line =
      "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん";
  std::string text;
  while (text.size() < 400) text += line;
  return text.substr(0, 400);  // 200 full-width characters
}

void BM_MessageWindowFrame(benchmark::State& state) {
  CountingTextOutput out;
  SetDefaultTextPageOutput(&out);
  PassiveMessageWindow window;
  window.width = 560;
  window.height = 112;
  window.x = 40;
  window.y = 344;
  window.SetText(TwoHundredCharacters(), 0xFFFFFFFFu);
  window.revealed = window.PieceCount();
  window.DrawElements(0.5f, nullptr);  // every piece laid out once
  out.quads = 0;
  for (auto _ : state) window.DrawElements(0.5f, nullptr);
  state.counters["pieces"] = window.PieceCount();
  state.counters["draws_per_frame"] = static_cast<double>(out.quads) / static_cast<double>(state.iterations());
  SetDefaultTextPageOutput(nullptr);
}
BENCHMARK(BM_MessageWindowFrame)->Unit(benchmark::kMicrosecond);

void BM_MessageTextAsOneDraw(benchmark::State& state) {
  CountingTextOutput out;
  TextRenderer renderer(nullptr, &out);
  renderer.SetPageFormat(512, 512, 32);
  const std::string text = TwoHundredCharacters();
  const float at[2] = {40, 344};
  renderer.DrawText(text, 0.5f, 5, at, 1.0f, 0xFFFFFF, 0, nullptr);
  out.quads = 0;
  for (auto _ : state) renderer.DrawText(text, 0.5f, 5, at, 1.0f, 0xFFFFFF, 0, nullptr);
  state.counters["draws_per_frame"] = static_cast<double>(out.quads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MessageTextAsOneDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
