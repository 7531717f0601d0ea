// The sample-data folder the data benchmarks read their archive from.
#pragma once

#include <benchmark/benchmark.h>

#include "app/Archive.h"
#include "platform/Files.h"

// Makes the sample-data folder beside the build's tools/ the working folder and drops the
// archive opened before, so the next read opens the sample's; false (and the benchmark
// skipped) without that folder.
inline bool EnterSampleFolder(benchmark::State& state) {
  if (!platform::SetWorkingFolder(platform::ProgramFolder() + "../sample-data")) {
    state.SkipWithError("no sample-data folder beside the build's tools/");
    return false;
  }
  Archive::DestroyInstance();
  return true;
}
