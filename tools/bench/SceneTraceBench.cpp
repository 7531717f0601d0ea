// What the scene manager's call trace costs: a push and a pop applied with the trace off
// (the game's case) and on (the tests' case), in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "app/Scene.h"
#include "app/SceneManager.h"
#include "tests/support/IdleScene.h"

namespace {

using EmptyScene = testsupport::IdleScene;

void BM_PushAndPop(benchmark::State& state) {
  SceneManager manager;
  for (const char* name : {"TITLE", "TOWN"}) manager.Register(name, new EmptyScene());
  manager.ChangeScene("TITLE", 0);
  manager.EnableTrace(state.range(0) != 0);
  Scene* title = manager.Find("TITLE");
  Scene* town = manager.Find("TOWN");
  for (auto _ : state) {
    title->request.SetPush("TOWN", 0, 0);
    manager.ProcessRequest();
    town->request.SetPop(std::string(), 0);
    manager.ProcessRequest();
    manager.ClearTrace();  // keeps its capacity: the trace's own growth is not measured
    benchmark::DoNotOptimize(manager.Stack().size());
  }
}
BENCHMARK(BM_PushAndPop)->ArgName("trace")->Arg(0)->Arg(1);

}  // namespace
