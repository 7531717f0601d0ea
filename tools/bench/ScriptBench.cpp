// What the instruction budget allows a script per entry: a bare endless loop run until the
// budget stops it, at a quarter of the budget and at the whole one, in the same run. The
// whole budget should stay well inside a 25 ms frame.
#include <benchmark/benchmark.h>

#include "platform/Debug.h"
#include "script/ScriptHost.h"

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

}  // namespace
