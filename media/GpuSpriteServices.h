// Sprite drawing and text pages on the real GPU side: textures through the texture manager,
// quads into the graphics manager's draw queue. The game installs one as the default
// service of atlases and text renderers when it has a window.
#pragma once

#include "media/SpriteTextureService.h"
#include "media/TextRenderer.h"

struct DrawRecord;

class GpuSpriteServices : public SpriteTextureService, public TextPageOutput {
 public:
  // The instance the game installs; made on first use.
  static GpuSpriteServices* Instance();

  // Sprites.
  void CreateFromMemory(const std::string& name, ByteBuffer data) override;
  bool BindPlain(const std::string& name, float* imageWidth, float* imageHeight, float* textureWidth,
                 float* textureHeight) override;
  // Text pages.
  void CreatePage(const std::string& name, int width, int height) override;
  void UploadPage(const std::string& name, const std::uint32_t* argb, int width, int height) override;
  void ReleasePage(const std::string& name) override;
  bool BindPage(const std::string& name, float* textureWidth, float* textureHeight) override;
  // Both.
  void QueueQuad(const SpriteQuad& quad) override;
};

// The draw-queue record of a sprite quad: primary texture, blend type, the four corners with
// their depth, colour and primary coordinates; record alpha left at its default.
DrawRecord DrawRecordOf(const SpriteQuad& quad);
