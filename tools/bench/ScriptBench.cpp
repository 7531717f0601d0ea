// What the instruction budget allows a script per entry: a bare endless loop run until the
// budget stops it, at a quarter of the budget and at the whole one, in the same run. The
// whole budget should stay well inside a 25 ms frame. Then the library calls at the most their
// bounds let one entry do (script/ScriptLimits.h): string.rep of what its charge allows, the
// matcher on patterns whose worst case lies just inside the bound, and a plain search just
// inside its own; each should stay within a fraction of a second.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Debug.h"
#include "script/ScriptHost.h"
#include "script/ScriptLimits.h"

namespace {

void BM_BareLoopUntilTheBudget(benchmark::State& state) {
  const bool wasOn = platform::DebugOutputEnabled();
  platform::SetDebugOutputEnabled(false);
  ScriptHost host;
  host.SetInstructionBudget(static_cast<long>(state.range(0)));
  for (auto _ : state) {
    ScriptContext loop(&host, ScriptBinding{}, "loop.lua");
    loop.Load("while true do end\n", "");
    benchmark::DoNotOptimize(loop.Resume());
  }
  platform::SetDebugOutputEnabled(wasOn);
}
BENCHMARK(BM_BareLoopUntilTheBudget)
    ->ArgName("instructions")
    ->Arg(ScriptHost::kInstructionBudget / 4)
    ->Arg(ScriptHost::kInstructionBudget)
    ->Unit(benchmark::kMillisecond);

// One entry that runs the chunk; the benchmark fails when the chunk does (a bound refused it).
void RunChunk(benchmark::State& state, const std::string& chunk) {
  const bool wasOn = platform::DebugOutputEnabled();
  platform::SetDebugOutputEnabled(false);
  ScriptHost host;
  for (auto _ : state) {
    ScriptContext run(&host, ScriptBinding{}, "bench.lua");
    run.Load(chunk, "");
    run.Resume();
    if (!run.ErrorText().empty()) {
      state.SkipWithError(run.ErrorText().c_str());
      break;
    }
  }
  platform::SetDebugOutputEnabled(wasOn);
}

// string.rep at the size and count one entry's budget lets a call make.
void BM_RepAtTheBudget(benchmark::State& state) {
  const long bytes = state.range(0);
  const long count = state.range(1);
  RunChunk(state, "local s = string.rep(string.rep('x', " + std::to_string(bytes / count) + "), " +
                      std::to_string(count) + ")\n");
}
BENCHMARK(BM_RepAtTheBudget)
    ->ArgNames({"bytes", "count"})
    ->Args({490000, 490000})  // one byte at a time: bytes + count just under the budget
    ->Args({990000, 990})     // long pieces
    ->Args({0, 990000})       // the empty text
    ->Unit(benchmark::kMillisecond);

// Failing searches whose worst case lies just inside the matcher's bound: the number says how
// long the slowest calls one entry may make take.
void BM_PatternNearItsBound(benchmark::State& state) {
  static const struct {
    const char* pattern;
    std::size_t subject;
  } kCases[] = {{"a*b", 5391}, {"a*a*b", 304}, {"a-a-a-b", 84}, {"(a*)(a*)(a*)(a*)b", 39}};
  const auto& c = kCases[state.range(0)];
  state.SetLabel(std::string(c.pattern) + " over " + std::to_string(c.subject) + " bytes, at " +
                 std::to_string(scriptlimits::PatternWork(c.pattern, c.subject, true) / scriptlimits::kMaxPatternWork) +
                 " of the bound");
  RunChunk(state, "string.find(string.rep('a', " + std::to_string(c.subject) + "), '" + c.pattern + "')\n");
}
BENCHMARK(BM_PatternNearItsBound)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A plain search just inside its bound, failing at every start.
void BM_PlainFindNearItsBound(benchmark::State& state) {
  RunChunk(state, "string.find(string.rep('a', 63000), string.rep('a', 15800) .. 'b', 1, true)\n");
}
BENCHMARK(BM_PlainFindNearItsBound)->Unit(benchmark::kMillisecond);

}  // namespace
