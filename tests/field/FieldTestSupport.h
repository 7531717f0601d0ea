// Shared by the field tests: writer-made map fixtures and a sprite service that records
// every quad drawn, by sprite name.
#pragma once

#include <string>
#include <vector>

#include "field/TileMap.h"
#include "media/SpriteTextureService.h"
#include "media/TextureAtlas.h"
#include "tools/common/MapWriter.h"

namespace fieldtest {

// Every name binds as a plain 32 x 32 texture; the quads are kept.
class RecordingSprites : public SpriteTextureService {
 public:
  std::vector<SpriteQuad> quads;
  void CreateFromMemory(const std::string&, ByteBuffer) override {}
  bool BindPlain(const std::string&, float* w, float* h, float* tw, float* th) override {
    *w = *h = *tw = *th = 32;
    return true;
  }
  void QueueQuad(const SpriteQuad& q) override { quads.push_back(q); }
  std::vector<const SpriteQuad*> Named(const std::string& name) const {
    std::vector<const SpriteQuad*> out;
    for (const SpriteQuad& q : quads)
      if (q.texture == name) out.push_back(&q);
    return out;
  }
};

// A map from its text form (ASCII sprite names), as the map tool writes it.
inline std::vector<char> MapBytes(const std::string& source) {
  TileMapContents map;
  std::string error;
  if (!ParseMapSource(source, &map, &error)) return {};
  return EncodeTileMap(map);
}

// A w x h map of walkable "floor.png" cells with a wall ring when walled, "wall.png" blocked.
inline std::string BoxSource(int w, int h, bool walled) {
  std::string s =
      "size " + std::to_string(w) + " " + std::to_string(h) + "\ntile . floor.png - walk\ntile # wall.png - block\n";
  for (int y = 0; y < h; ++y) {
    s += "row ";
    for (int x = 0; x < w; ++x) s += walled && (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? '#' : '.';
    s += "\n";
  }
  return s;
}

}  // namespace fieldtest
