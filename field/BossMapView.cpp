/*
 * Lets the staging load, scroll and draw a field TileMap through the BossMap interface;
 * InstallBossMaps has to run before the staging asks for such a map, because it registers the
 * maker.
 */
#include "field/BossMapView.h"

#include "field/TileMap.h"
#include "staging/BossMap.h"

namespace {

class TileBossMap : public BossMap {
 public:
  void Load(const std::string& file) override { map_.Load(file, nullptr); }
  void SetCamera(float x, float y) override {
    const float at[2] = {x, y};
    map_.SetCamera(at);
  }
  const float* Camera() const override { return map_.camera; }
  void Draw() override {
    const int white = -1;
    map_.Draw(map_.camera, nullptr, 1, &white);
  }

 private:
  TileMap map_;
};

std::unique_ptr<BossMap> MakeTileBossMap() { return std::make_unique<TileBossMap>(); }

}  // namespace

void InstallBossMaps() { SetBossMapMaker(&MakeTileBossMap); }
