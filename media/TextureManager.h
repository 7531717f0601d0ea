// Every texture of the game by name: image files loaded from the archive on first bind,
// blank textures (text pages, transition captures) and images handed over from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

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
  // For a picture made from image bytes: the bytes, kept to make its texture again after the
  // budget put it away (texture 0 then), and the frame it was last bound in.
  ByteBuffer source;
  std::uint64_t lastBound = 0;
  // The texture's size in memory (4 bytes a pixel).
  std::size_t Bytes() const { return static_cast<std::size_t>(textureWidth) * textureHeight * 4; }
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
  // Forgets the names no file was found for, so that the next use searches again: for when
  // the files may have changed (the F6 reload).
  void ForgetMisses() { misses_.clear(); }
  // Whether a name is remembered as having no file.
  bool IsKnownMissing(const std::string& name) const { return misses_.count(name) != 0; }

  const std::map<std::string, TextureEntry>& Entries() const { return entries_; }

  // Pictures made from image bytes stay loaded once drawn, so a long game would hold every
  // picture of its data. Above this many bytes of such textures, the ones bound longest ago
  // (never those of this frame or the last) are put away and made again from their bytes when
  // next bound. The sample's 22 atlas pages take 86 MiB: it never gets there.
  static constexpr std::size_t kDefaultPictureBudget = std::size_t{128} << 20;
  void SetPictureBudget(std::size_t bytes);
  std::size_t PictureBytes() const { return pictureBytes_; }
  std::size_t PictureBudget() const { return pictureBudget_; }
  // Called once a frame is rendered: binds from now on belong to the next frame, and what a
  // frame had to make over the budget goes once it is no longer of the last two frames.
  void EndFrame();
  // Pictures made since the last call (on first draw or ahead of it); the count starts again.
  int TakePicturesMade() { return std::exchange(picturesMade_, 0); }

  int qualityMode = 2;

 private:
  TextureManager() = default;
  ~TextureManager();
  // Decodes the entry's source into a new texture; false (said, texture 0) when it cannot.
  bool MakePicture(TextureEntry& entry);
  void KeepWithinBudget();

  std::map<std::string, TextureEntry> entries_;
  std::size_t pictureBudget_ = kDefaultPictureBudget;
  std::size_t pictureBytes_ = 0;  // textures of the entries with a source
  int picturesMade_ = 0;
  std::uint64_t frame_ = 2;  // frames rendered, from 2 so that "the last frame" exists
  // Names LoadFromFile found no file for. A draw asks for its picture every frame, and each
  // search opens two names in every place a file may lie: a miss is searched for once.
  std::set<std::string> misses_;
};

// Smallest power of two (2^0..2^13) that is at least n.
int NextPowerOfTwo(int n);
// The bare file name: without drive and folders ("\" and "/" both separate).
std::string BareFileName(const std::string& name);
