// The set of loaded atlases and the sprite drawers on top of it. An atlas is loaded on its
// first request; a name that failed to load stays failed, and its sprites are then drawn
// from plain textures of the same name, as are the names a loaded atlas lacks. Textures and the draw queue are reached
// through a SpriteTextureService, so this file knows neither. The layered drawers take a layer and a sub-layer for the
// depth (ComputeSpriteDepth), the AtDepth ones a depth z.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "media/AtlasFile.h"
#include "media/SpriteGeometry.h"
#include "media/SpriteTextureService.h"

class TextureAtlas {
 public:
  explicit TextureAtlas(SpriteTextureService* service);
  ~TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  // The loaded atlas, loading it on the first request; null for one that failed (not retried).
  AtlasFile* GetAtlas(const std::string& atlasName);
  // The sprite's pixel size from the atlas, else the plain texture's image size; when neither
  // exists, 0 x 0 from a loaded atlas, and the outputs stay as they were without one.
  void GetSpriteSize(const std::string& atlasName, const std::string& spriteName, float* width, float* height);

  // The drawers; each returns the depth it drew at (also when nothing could be drawn).
  float DrawSprite(const std::string& atlasName, const std::string& spriteName, std::uint32_t flags, int layer,
                   int sublayer, const float* point, const float* subRect, const float* scale, float rotation,
                   float alpha, std::uint32_t rgb, std::uint32_t blend, bool inPlace);
  float DrawSpriteAtDepth(const std::string& atlasName, const std::string& spriteName, const SpriteDraw& draw);
  float DrawWholeSprite(const std::string& atlasName, const std::string& spriteName, std::uint32_t flags, int layer,
                        int sublayer, const float* point, const float* scale, float rotation, float alpha,
                        std::uint32_t rgb, std::uint32_t blend);
  float DrawWholeSpriteAtDepth(const std::string& atlasName, const std::string& spriteName, std::uint32_t flags,
                               float z, const float* point, const float* scale, float rotation, float alpha,
                               std::uint32_t rgb, std::uint32_t blend);
  float DrawSpriteCentreOrCorner(const std::string& atlasName, const std::string& spriteName, int layer, int sublayer,
                                 const float* centre, const float* topLeft, const float* scale, float rotation,
                                 float alpha, std::uint32_t rgb, std::uint32_t blend);
  float DrawSpriteCentreOrCornerAtDepth(const std::string& atlasName, const std::string& spriteName, float z,
                                        const float* centre, const float* topLeft, const float* scale, float rotation,
                                        float alpha, std::uint32_t rgb, std::uint32_t blend);
  float DrawCroppedSprite(const std::string& atlasName, const std::string& spriteName, std::uint32_t flags, int layer,
                          int sublayer, const float* sourceRect, const float* destRect, const float* scale,
                          float rotation, float alpha, std::uint32_t rgb, std::uint32_t blend);
  float DrawCroppedSpriteAtDepth(const std::string& atlasName, const std::string& spriteName, std::uint32_t flags,
                                 float z, const float* sourceRect, const float* destRect, const float* scale,
                                 float rotation, float alpha, std::uint32_t rgb, std::uint32_t blend);
  float DrawCroppedSpriteCentred(const std::string& atlasName, const std::string& spriteName, int layer, int sublayer,
                                 const float* sourceRect, const float* destRect, const float* scale, float rotation,
                                 float alpha, std::uint32_t rgb, std::uint32_t blend);
  float DrawCroppedSpriteCentredAtDepth(const std::string& atlasName, const std::string& spriteName, float z,
                                        const float* sourceRect, const float* destRect, const float* scale,
                                        float rotation, float alpha, std::uint32_t rgb, std::uint32_t blend);
  float DrawScrollingBackground(const std::string& atlasName, const std::string& spriteName, float depth,
                                const float* offset, float alpha);
  float DrawWaveSprite(const std::string& atlasName, const std::string& spriteName, float z, const float* point,
                       const float* rgba, float stripHeight, float phase, float phaseStep, float amplitude);

  SpriteTextureService* Service() const { return service_; }

  // Makes one picture ahead of its first draw: the next page of a loaded atlas that no sprite
  // has asked for yet. False when none is left.
  bool MakeOneAhead();
  // The same for the first atlas set that has one left (the game has one set).
  static bool MakeOneAheadOfAny();

 private:
  // The drawing source of a sprite: from the atlas (texture made on first use), else the
  // plain texture of that name; false, said once per name, when neither holds it.
  bool Source(const std::string& atlasName, const std::string& spriteName, SpriteSource* out);

  SpriteTextureService* service_;
  std::map<std::string, std::unique_ptr<AtlasFile>> atlases_;  // null for a name that failed
  std::set<std::string> reportedMissing_;                      // atlas name, NUL, sprite name
};
