// What sprite drawing needs of the GPU side: textures made from image bytes, plain textures
// bound by name and quads queued for the frame. The game connects the texture manager and
// the draw queue (GpuSpriteServices); tests connect a recorder.
#pragma once

#include <string>

#include "app/ByteBuffer.h"
#include "media/SpriteGeometry.h"

class SpriteTextureService {
 public:
  virtual ~SpriteTextureService() = default;
  // A texture from image bytes in memory.
  virtual void CreateFromMemory(const std::string& name, ByteBuffer data) = 0;
  // Binds the plain texture of that name, loading it on first use; false when there is none.
  // Gives the image's size and the (padded) texture's size.
  virtual bool BindPlain(const std::string& name, float* imageWidth, float* imageHeight, float* textureWidth,
                         float* textureHeight) = 0;
  virtual void QueueQuad(const SpriteQuad& quad) = 0;
};

// The service atlases use when the game builds its atlas set; null (draws nothing) until the
// game sets one.
void SetDefaultSpriteTextureService(SpriteTextureService* service);
SpriteTextureService* DefaultSpriteTextureService();

// Hands an atlas's embedded images to the service (or drops them without one).
AtlasFile::TextureMaker TextureMakerOf(SpriteTextureService* service);

// Queues quads on the service; nothing without one.
void QueueQuads(SpriteTextureService* service, const SpriteQuad* quads, std::size_t count);
inline void QueueQuad(SpriteTextureService* service, const SpriteQuad& quad) { QueueQuads(service, &quad, 1); }

// The scrolling background from the plain picture of that name.
void QueueScrollingBackground(SpriteTextureService* service, const std::string& spriteName, const float* offset,
                              float alpha);
