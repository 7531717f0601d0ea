#include "media/TextureAtlas.h"

AtlasFile* TextureAtlas::GetAtlas(const std::string& atlasName) {
  auto it = atlases_.find(atlasName);
  if (it == atlases_.end()) {
    Entry entry;
    auto atlas = std::make_unique<AtlasFile>();
    if (atlas->Load(atlasName)) {
      entry.atlas = std::move(atlas);
      entry.loaded = true;
    }
    it = atlases_.emplace(atlasName, std::move(entry)).first;
  }
  return it->second.atlas.get();
}

AtlasFile::TextureMaker TextureAtlas::Maker() {
  return [this](const std::string& name, char* data, unsigned size) {
    if (service_)
      service_->CreateFromMemory(name, data, size);
    else
      delete[] data;
  };
}

void TextureAtlas::GetSpriteSize(const std::string& atlasName, const std::string& spriteName, float* width,
                                 float* height) {
  if (AtlasFile* atlas = GetAtlas(atlasName)) {
    atlas->GetSpriteSize(spriteName, Maker(), width, height);
    return;
  }
  float w, h, tw, th;
  if (service_ && service_->BindPlain(spriteName, &w, &h, &tw, &th)) {
    *width = w;
    *height = h;
  }
}

bool TextureAtlas::Source(const std::string& atlasName, const std::string& spriteName, SpriteSource* out) {
  if (AtlasFile* atlas = GetAtlas(atlasName)) {
    const AtlasSprite& sprite = atlas->FindSprite(spriteName);
    atlas->EnsureTexture(sprite.textureFile, Maker());
    *out = AtlasSpriteSource(sprite);
    return true;
  }
  float w, h, tw, th;
  if (!service_ || !service_->BindPlain(spriteName, &w, &h, &tw, &th)) return false;
  *out = PlainSpriteSource(spriteName, w, h, tw, th);
  return true;
}

float TextureAtlas::DrawSpriteAtDepth(const std::string& atlasName, const std::string& spriteName,
                                      const SpriteDraw& draw) {
  SpriteSource source;
  if (Source(atlasName, spriteName, &source) && service_) service_->QueueQuad(MainSpriteQuad(source, draw));
  return draw.z;
}

float TextureAtlas::DrawWholeSpriteAtDepth(const std::string& atlasName, const std::string& spriteName,
                                           std::uint32_t flags, float z, const float* point, const float* scale,
                                           float rotation, float alpha, std::uint32_t rgb, std::uint32_t blend) {
  SpriteDraw d;
  d.flags = flags;
  d.z = z;
  d.point = point;
  d.scale = scale;
  d.rotation = rotation;
  d.alpha = alpha;
  d.rgb = rgb;
  d.blend = blend;
  return DrawSpriteAtDepth(atlasName, spriteName, d);
}

float TextureAtlas::DrawSpriteCentreOrCorner(const std::string& atlasName, const std::string& spriteName, float z,
                                             const float* centre, const float* topLeft, const float* scale,
                                             float rotation, float alpha, std::uint32_t rgb, std::uint32_t blend) {
  SpriteSource source;
  if (Source(atlasName, spriteName, &source) && service_)
    service_->QueueQuad(CentreOrCornerQuad(source, z, centre, topLeft, scale, rotation, alpha, rgb, blend));
  return z;
}

float TextureAtlas::DrawCroppedSpriteAtDepth(const std::string& atlasName, const std::string& spriteName,
                                             std::uint32_t flags, float z, const float* sourceRect,
                                             const float* destRect, const float* scale, float rotation, float alpha,
                                             std::uint32_t rgb, std::uint32_t blend) {
  SpriteSource source;
  if (Source(atlasName, spriteName, &source) && service_)
    service_->QueueQuad(RectSpriteQuad(source, flags, z, sourceRect, destRect, scale, rotation, alpha, rgb, blend));
  return z;
}

float TextureAtlas::DrawScrollingBackground(const std::string&, const std::string& spriteName, float depth,
                                            const float* offset, float alpha) {
  // Always the plain picture, also when the atlas exists.
  float w, h, tw, th;
  if (service_ && service_->BindPlain(spriteName, &w, &h, &tw, &th)) {
    for (const SpriteQuad& q :
         ScrollingBackgroundQuads(PlainSpriteSource(spriteName, w, h, tw, th), offset ? *offset : 0, alpha))
      service_->QueueQuad(q);
  }
  return depth;
}

float TextureAtlas::DrawWaveSprite(const std::string& atlasName, const std::string& spriteName, float z,
                                   const float* point, const float* rgba, float stripHeight, float phase,
                                   float phaseStep, float amplitude) {
  SpriteSource source;
  if (Source(atlasName, spriteName, &source) && service_) {
    for (const SpriteQuad& q : WaveSpriteQuads(source, z, point, rgba, stripHeight, phase, phaseStep, amplitude))
      service_->QueueQuad(q);
  }
  return z;
}

namespace {
SpriteTextureService* g_defaultSpriteService = nullptr;
}

void SetDefaultSpriteTextureService(SpriteTextureService* service) { g_defaultSpriteService = service; }
SpriteTextureService* DefaultSpriteTextureService() { return g_defaultSpriteService; }
