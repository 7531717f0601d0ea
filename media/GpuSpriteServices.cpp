/*
 * Pages and pictures are known by name alone: calls look the name up again, and no texture handle
 * is kept here. A page is created, then filled, then measured with BindPage. Quads are only
 * queued; Graphics looks up their texture when it renders the queue, so the name must still have
 * its texture then.
 */
#include "media/GpuSpriteServices.h"

#include "media/DrawRecord.h"
#include "media/Graphics.h"
#include "media/TextureManager.h"

GpuSpriteServices* GpuSpriteServices::Instance() {
  static GpuSpriteServices services;
  return &services;
}

void GpuSpriteServices::CreateFromMemory(const std::string& name, ByteBuffer data) {
  TextureManager::Instance()->CreateFromMemory(name, std::move(data));
}

// On false the four outputs are left untouched, so callers may use them only after true.
bool GpuSpriteServices::BindPlain(const std::string& name, float* imageWidth, float* imageHeight, float* textureWidth,
                                  float* textureHeight) {
  const TextureEntry* e = TextureManager::Instance()->SetTexture(name, 0);
  // A picture that could not be decoded is absent, never a texture of size 0 (the drawers
  // divide by the sizes).
  if (!e || !e->texture || e->imageWidth <= 0 || e->imageHeight <= 0 || e->textureWidth <= 0 || e->textureHeight <= 0)
    return false;
  *imageWidth = static_cast<float>(e->imageWidth);
  *imageHeight = static_cast<float>(e->imageHeight);
  *textureWidth = static_cast<float>(e->textureWidth);
  *textureHeight = static_cast<float>(e->textureHeight);
  return true;
}

void GpuSpriteServices::CreatePage(const std::string& name, int width, int height) {
  TextureManager::Instance()->CreateTexture(name, width, height, 0);
}

void GpuSpriteServices::UploadPage(const std::string& name, const std::uint32_t* argb, int width, int height) {
  const TextureEntry* e = TextureManager::Instance()->Find(name);
  platform::GpuDevice* device = Graphics::Instance()->Device();
  // Device() is null until the GPU device is ready; the pixels are then dropped without a report.
  if (e && e->texture && device) device->UploadArgb(e->texture, width, height, argb);
}

void GpuSpriteServices::ReleasePage(const std::string& name) { TextureManager::Instance()->Release(name); }

bool GpuSpriteServices::BindPage(const std::string& name, float* textureWidth, float* textureHeight) {
  const TextureEntry* e = TextureManager::Instance()->Find(name);
  if (!e || !e->texture) return false;
  *textureWidth = static_cast<float>(e->textureWidth);
  *textureHeight = static_cast<float>(e->textureHeight);
  return true;
}

// The queue stores its own copy, sorted by the z of corner 0.
void GpuSpriteServices::QueueQuad(const SpriteQuad& quad) { Graphics::Instance()->QueueSprite(DrawRecordOf(quad)); }

DrawRecord DrawRecordOf(const SpriteQuad& quad) {
  // secondaryTexture stays empty, so type 0 is drawn as kPlain, never kMasked.
  DrawRecord r;
  r.texture = quad.texture;
  r.type = quad.type;
  // Corner order must be kept: RenderQueue builds triangles 0, 1, 2 and 1, 3, 2 from these
  // indices.
  for (int i = 0; i < 4; ++i) {
    const QuadCorner& c = quad.corners[i];
    DrawVertex& v = r.vertices[i];
    v.x = c.x;
    v.y = c.y;
    v.z = c.z;
    v.colour = c.colour;
    v.u = c.u;
    v.v = c.v;
  }
  return r;
}
