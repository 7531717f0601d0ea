// The text page output the text benchmarks share: it binds every page as 512 by 512 and
// counts the quads without drawing them, so what is measured is the renderer's and the
// windows' own work.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "media/TextRenderer.h"

class CountingTextOutput : public TextPageOutput {
 public:
  void CreatePage(const std::string&, int, int) override {}
  void UploadPage(const std::string&, const std::uint32_t* p, int, int) override { benchmark::DoNotOptimize(p); }
  void ReleasePage(const std::string&) override {}
  bool BindPage(const std::string&, float* w, float* h) override {
    *w = 512;
    *h = 512;
    return true;
  }
  void QueueQuad(const SpriteQuad& q) override {
    benchmark::DoNotOptimize(&q);
    ++quads;
  }
  long quads = 0;
};
