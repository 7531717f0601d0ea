// The single owner of the GPU device: the 640x480 back buffer, the frame's draw queue turned
// into batched quads, presenting, texture filtering and captures of a frame into a texture.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "media/DrawRecord.h"
#include "platform/Gpu.h"

namespace platform {
class Window;
}

struct DisplayMode {
  int width = 0, height = 0, refreshRate = 0;
};

class Graphics {
 public:
  static constexpr int kBackWidth = 640, kBackHeight = 480;
  static constexpr int kFilterPoint = 1, kFilterLinear = 2;

  static Graphics* Instance();
  static void DestroyInstance();

  // Stores the window. 1.
  int Initialize(platform::Window* window);
  // The usable modes: the window sizes the screen can hold, by (height << 16 | width).
  const std::deque<DisplayMode>& EnumerateDisplayModes(int flags);
  const DisplayMode* FindDisplayMode(int ignored, int width, int height) const;
  // 1 on success; otherwise shows the failure message and returns 0. A second call
  // replaces the device. The back buffer is always 640x480.
  int CreateDevice(const DisplayMode* mode, int flags);
  platform::GpuDevice* Device() { return device_.IsReady() ? &device_ : nullptr; }

  void SetTextureFilter(int filter);
  int TextureFilter() const { return textureFilter_; }

  void ClearDrawQueue();
  void QueueSprite(const DrawRecord& record);
  std::size_t QueuedCount() const { return layers_.empty() ? 0 : layers_.front().size(); }
  // The queued records in drawing order, back to front (the frame benchmark redraws them
  // with another renderer).
  std::vector<DrawRecord> QueuedRecords() const;
  // Renders the queue into the current target; presents when present is non-zero.
  void RenderFrame(int present);
  void Present();
  // A scene's first frames carry its own start (its entry, its first draws and the pictures
  // they make): the frame that calls this and the next `frames` ones make no page ahead.
  void HoldPagesAhead(int frames);
  // Renders the queue into the named texture's top-left 640x480. 0, or -1 on failure.
  int CaptureFrameToTexture(const std::string& textureName);

  // The last presented picture (RGBA rows, top first).
  bool ReadBackBuffer(std::vector<std::uint8_t>* rgba) const;

  int active = 1;  // nothing is rendered while 0
  std::uint32_t clearColour = 0xFF000000u;
  int DrawCallsOfLastFrame() const { return lastDrawCalls_; }

 private:
  Graphics();
  ~Graphics();
  void RenderQueue();
  struct Batch {
    const DrawRecord* key;
    int first, count;
    bool opaque;
  };
  void DrawBatch(const Batch& batch);

  platform::Window* window_ = nullptr;
  platform::GpuDevice device_;
  int rendering_ = 0;
  int textureFilter_ = kFilterLinear;
  std::map<std::uint32_t, DisplayMode> modeMap_;
  std::deque<DisplayMode> modes_;
  DisplayMode currentMode_;
  std::uint32_t primitiveLimit_ = 0xFFFF;
  std::vector<platform::GpuVertex> scratch_;  // the frame's vertices, batch after batch
  std::vector<Batch> batches_;
  // Layers of the queue; only the front one is used. Equal depths keep queueing order.
  std::deque<std::multimap<float, DrawRecord>> layers_;
  int lastDrawCalls_ = 0;
  int pagesAheadHeld_ = 0;  // frames left without a page made ahead
};
