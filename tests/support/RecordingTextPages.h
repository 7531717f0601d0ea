// A text page output that keeps the quads a renderer queues and binds every page as a
// 512 x 512 texture: enough for tests that look at where texts are drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/TextRenderer.h"

namespace testsupport {

class RecordingTextPages : public TextPageOutput {
 public:
  std::vector<SpriteQuad> quads;
  void CreatePage(const std::string&, int, int) override {}
  void UploadPage(const std::string&, const std::uint32_t*, int, int) override {}
  void ReleasePage(const std::string&) override {}
  bool BindPage(const std::string&, float* w, float* h) override {
    *w = 512;
    *h = 512;
    return true;
  }
  void QueueQuad(const SpriteQuad& q) override { quads.push_back(q); }
};

}  // namespace testsupport
