// The GPU device: OpenGL 3.3 core. Everything is drawn into off-screen targets whose row 0
// is the top of the picture (as image files and textures are stored), so a frame captured
// into a texture is sampled the same way as a loaded picture. The back buffer is one such
// target; Present stretches it over the window.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Window;

using TextureId = std::uint32_t;  // 0: none
using TargetId = std::uint32_t;   // 0: the back buffer

// One output vertex: position, depth, rhw, ARGB colour, three coordinate pairs (44 bytes).
struct GpuVertex {
  float x, y, z, rhw;
  std::uint32_t colour;
  float u0, v0, u1, v1, u2, v2;
};
static_assert(sizeof(GpuVertex) == 44);

enum class GpuBlend {
  kPlain,   // alpha blended, texture x colour
  kMasked,  // primary revealed through the secondary texture's alpha against a threshold
  kGrey,    // dot product of the texel with the vertex colour, texture alpha
  kInvert,  // colour squared, drawn with an inverting blend
  kBright,  // texel squared x 4, alpha x 2
};

class GpuDevice {
 public:
  GpuDevice() = default;
  ~GpuDevice();
  GpuDevice(const GpuDevice&) = delete;
  GpuDevice& operator=(const GpuDevice&) = delete;

  // Needs the window's GL context to be current. False when GL 3.3 or the shaders fail.
  bool Create(Window* window, int backWidth, int backHeight);
  void Destroy();
  bool IsReady() const { return ready_; }
  int BackWidth() const { return backWidth_; }
  int BackHeight() const { return backHeight_; }

  // The largest texture side the GPU takes (asked once when the device is made), held to
  // the limit a test set; 0 before Create.
  int MaxTextureSize() const;
  // Tests stand in for a small GPU: textures above limit x limit are refused. 0 lifts it.
  void SetTextureSizeLimit(int limit) { sizeLimit_ = limit; }
  // A texture of the size given; rgba (rows top first, 4 bytes per pixel) or null for
  // transparent black. 0 on failure, also for a side above MaxTextureSize().
  TextureId CreateTexture(int width, int height, const std::uint8_t* rgba);
  // Replaces the texture's top-left width x height pixels with ARGB words (rows top first).
  bool UploadArgb(TextureId texture, int width, int height, const std::uint32_t* argb);
  void DeleteTexture(TextureId texture);
  bool ReadTexture(TextureId texture, int width, int height, std::vector<std::uint8_t>* rgba) const;
  // true: linear, false: point; applies to every texture from the next draw on.
  void SetLinearFilter(bool linear);
  bool LinearFilter() const { return linear_; }

  TargetId CreateRenderTarget(int width, int height);
  void DeleteRenderTarget(TargetId target);
  void SetRenderTarget(TargetId target);
  // Copies the target's top-left width x height pixels into level 0 of the texture.
  bool CopyTargetToTexture(TargetId target, TextureId texture, int width, int height);

  // Clears the current target's colour (ARGB) and depth (1.0).
  void Clear(std::uint32_t argb);
  // The vertices of the frame's batches, uploaded once per frame. depthTest false: the caller
  // knows the test would pass everywhere (flat quads drawn back to front), so it is skipped.
  void UploadVertices(const GpuVertex* vertices, int count, bool depthTest = true);
  // Draws count uploaded vertices from first on (a triangle list) in logical screen pixels
  // of the current target. Every call sets the whole state it needs, so the picture never
  // depends on the batch before. factorAlpha: the record alpha 0..255. opaque: a plain batch
  // whose every fragment has alpha 1 (untextured, opaque colours), written without blending.
  void DrawBatch(GpuBlend blend, TextureId secondary, TextureId primary, std::uint8_t factorAlpha, bool opaque,
                 int first, int count);
  int DrawCalls() const { return drawCalls_; }
  void ResetDrawCalls() { drawCalls_ = 0; }

  // Waits until the GPU has carried out everything issued so far.
  void Finish();
  // Stretches the back buffer over the window's drawable area and swaps.
  void Present();
  // The back buffer (rows top first, RGBA).
  bool ReadBackBuffer(std::vector<std::uint8_t>* rgba) const;

 private:
  struct Target;
  Target* FindTarget(TargetId id) const;

  Window* window_ = nullptr;
  bool ready_ = false;
  bool linear_ = true;
  int backWidth_ = 0, backHeight_ = 0;
  int maxTextureSize_ = 0, sizeLimit_ = 0;
  int currentWidth_ = 0, currentHeight_ = 0;
  unsigned programs_[5] = {};
  int screenLoc_[5] = {};
  int factorLoc_[5] = {};
  unsigned vao_ = 0, vbo_ = 0, sampler_ = 0, whiteSampler_ = 0;
  TextureId white_ = 0;
  std::vector<Target*> targets_;  // index + 1 = id; [0] is the back buffer
  int drawCalls_ = 0;
  int batchProgram_ = -1, batchBlend_ = -1;
  TextureId batchTextures_[3] = {};
};

}  // namespace platform
