// The sprite field the sprite benchmarks share: `count` 40-pixel quads spread over the
// screen, each a little nearer than the one before, the texture of each named by `textureOf`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "media/Graphics.h"

inline std::vector<DrawRecord> BenchSpriteField(int count, const std::function<std::string(int)>& textureOf) {
  std::vector<DrawRecord> out;
  for (int i = 0; i < count; ++i) {
    DrawRecord r;
    r.texture = textureOf(i);
    const float x = static_cast<float>((i * 37) % 600), y = static_cast<float>((i * 53) % 440);
    const float xs[4] = {x, x + 40, x, x + 40}, ys[4] = {y, y, y + 40, y + 40};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
    for (int c = 0; c < 4; ++c) {
      r.vertices[c].x = xs[c];
      r.vertices[c].y = ys[c];
      r.vertices[c].z = 0.9f - 0.0004f * i;
      r.vertices[c].colour = 0xFFFFFFFFu;
      r.vertices[c].u = us[c];
      r.vertices[c].v = vs[c];
    }
    out.push_back(r);
  }
  return out;
}
