// Every texture of the game by name: image files loaded from the archive on first bind,
// blank textures (text pages, transition captures) and images handed over from memory.
#pragma once

#include <map>
#include <string>

#include "app/ByteBuffer.h"
#include "platform/Gpu.h"

struct TextureEntry {
  std::string name;
  std::string fileName;
  int referenceCount = 0;
  platform::TextureId texture = 0;  // 0 when creation failed
  std::uint32_t colourKey = 0;
  int imageWidth = 0, imageHeight = 0;
  int textureWidth = 0, textureHeight = 0;
  int extra = 0;
};

class TextureManager {
 public:
  static TextureManager* Instance();
  static void DestroyInstance();

  int CreateTexture(std::string name, int width, int height, int extra);
  // A texture from the image bytes in data (PNG or BMP); 1 when it exists afterwards.
  int CreateFromMemory(std::string name, ByteBuffer data);
  int LoadFromFile(std::string name, const int* colourKey);
  TextureEntry* SetTexture(std::string name, int stage);
  TextureEntry* FindOrLoad(std::string name);
  TextureEntry* Find(const std::string& name);
  void Release(std::string name);

  const std::map<std::string, TextureEntry>& Entries() const { return entries_; }

  int qualityMode = 2;

 private:
  TextureManager() = default;
  ~TextureManager();

  std::map<std::string, TextureEntry> entries_;
};

// Smallest power of two (2^0..2^13) that is at least n.
int NextPowerOfTwo(int n);
// The bare file name: without drive and folders ("\" and "/" both separate).
std::string BareFileName(const std::string& name);
