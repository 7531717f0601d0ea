// Texture atlas files (".utx"): named sprites, each a pixel rectangle with texture
// coordinates inside an image; the images may be stored inside the atlas. The payload is
// LZSS-coded. Loaded from a loose file in the working folder first, then through the archive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ByteBuffer.h"

class SpriteTextureService;
struct SpriteDraw;
struct SpriteSource;

// One sprite record as stored (568 bytes).
struct AtlasSprite {
  static constexpr std::size_t kSize = 568;
  static constexpr std::size_t kNameSize = 256;
  std::string name;         // CP932, the key the game asks for ("剣.png")
  std::string textureFile;  // the image holding the sprite; empty for a missing sprite
  float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // pixels, right and bottom exclusive

  // In 64 bits: the corners come from the file, and a damaged one may lie at opposite ends
  // of the 32-bit range.
  float Width() const { return static_cast<float>(std::int64_t{right} - left); }
  float Height() const { return static_cast<float>(std::int64_t{bottom} - top); }
};

namespace atlasformat {
constexpr std::uint32_t kHeaderSize = 264;
constexpr std::size_t kIdentOffset = 4;
constexpr std::size_t kIdentFieldSize = 260;
constexpr std::size_t kIdentCompared = 53;  // "UNIONTEXTURE 1.0.0.0", a blank, the notice
constexpr std::size_t kNoticeSize = 32;
constexpr std::size_t kPayloadOffset = 272;
constexpr std::size_t kFileHeaderSize = 264;  // size word + 260-byte name of an embedded file
constexpr std::size_t kFileNameSize = 260;
constexpr char kDefaultNotice[] = "(C) Qarn sample data set authors";
// Environment variable that replaces the rights notice (32 characters).
constexpr char kNoticeVariable[] = "QARN_ATLAS_NOTICE";
}  // namespace atlasformat

// The 53 identification characters every atlas must begin with: the fixed version text,
// a blank and the rights notice (the setting, or the project's default).
std::string AtlasIdentification();

class AtlasFile {
 public:
  // Hands an embedded image to whoever makes textures: texture name and a copy of its bytes.
  using TextureMaker = std::function<void(const std::string& name, ByteBuffer data)>;

  struct Embedded {
    unsigned size = 0;
    const char* data = nullptr;  // inside the payload
  };

  AtlasFile() = default;
  AtlasFile(const AtlasFile&) = delete;
  AtlasFile& operator=(const AtlasFile&) = delete;

  // The loose file (relative to the working folder) first; when it is missing or not a valid
  // atlas, the archive's copy. A loose file that exists but cannot be read fails at once.
  bool Load(const std::string& name);
  // Parses the bytes of a whole atlas file. False, with a diagnostic, for anything that does
  // not fit the format: the atlas keeps nothing then.
  bool Parse(const std::vector<char>& bytes, const std::string& name);

  // The record of a sprite. A name the atlas lacks gets an all-zero record (no texture,
  // 0 x 0), which is remembered.
  const AtlasSprite& FindSprite(const std::string& spriteName);
  bool HasSprite(const std::string& spriteName) const { return sprites_.count(spriteName) != 0; }
  // Runs once per texture file name: an embedded image of that name is handed to make.
  void EnsureTexture(const std::string& textureFile, const TextureMaker& make);
  // Makes the texture of one embedded image no sprite has asked for yet, the first after the
  // one a sprite asked for last (wrapping to the start); false when every one is made.
  bool MakeNextTexture(const TextureMaker& make);
  // Size of a sprite after its first-use texture step.
  void GetSpriteSize(const std::string& spriteName, const TextureMaker& make, float* width, float* height);

  // Drawing straight from this atlas (the tile map draws from "mapdata.utx" so): the quads go
  // to the service the atlas was given, nothing is drawn without one, nor for a sprite the
  // atlas lacks (which is reported once). Each returns z.
  void SetService(SpriteTextureService* service) { service_ = service; }
  // The drawing quantities of a sprite the atlas holds a picture for, after its first-use
  // texture step; false (nothing to draw) for a name it lacks or a record without a texture.
  bool FindSource(const std::string& spriteName, SpriteSource* out);
  // Says once per name that the atlas has no picture for it; later calls are silent.
  void ReportMissing(const std::string& spriteName);
  float DrawSprite(const std::string& spriteName, const SpriteDraw& draw);
  float DrawWholeSprite(const std::string& spriteName, std::uint32_t flags, float z, const float* point,
                        const float* scale, float rotation, float alpha, std::uint32_t rgb, std::uint32_t blend);
  float DrawSpriteCentreOrCorner(const std::string& spriteName, float z, const float* centre, const float* topLeft,
                                 const float* scale, float rotation, float alpha, std::uint32_t rgb,
                                 std::uint32_t blend);
  float DrawSpriteInRect(const std::string& spriteName, std::uint32_t flags, float z, const float* sourceRect,
                         const float* destRect, const float* scale, float rotation, float alpha, std::uint32_t rgb,
                         std::uint32_t blend);
  // Always the plain picture of that name, as the atlas set does.
  float DrawScrollingBackground(const std::string& spriteName, float depth, const float* offset, float alpha);
  float DrawWaveSprite(const std::string& spriteName, float z, const float* point, const float* rgba, float stripHeight,
                       float phase, float phaseStep, float amplitude);

  const Embedded* FindEmbedded(const std::string& fileName) const;
  const std::string& FileName() const { return fileName_; }
  const std::map<std::string, AtlasSprite>& Sprites() const { return sprites_; }
  const std::map<std::string, Embedded>& EmbeddedFiles() const { return embedded_; }
  bool TextureMade(const std::string& textureFile) const { return texturesMade_.count(textureFile) != 0; }

 private:
  ByteBuffer payload_;  // the embedded files point into it
  std::string fileName_;
  std::map<std::string, AtlasSprite> sprites_;
  std::set<std::string> texturesMade_;
  std::string lastAsked_;  // the texture file a sprite made last
  std::map<std::string, Embedded> embedded_;
  std::set<std::string> reportedMissing_;
  SpriteTextureService* service_ = nullptr;
  void MakeTexture(const std::string& textureFile, const TextureMaker& make);
  // FindSource for the atlas's own drawers: a miss is reported.
  bool DrawSource(const std::string& spriteName, SpriteSource* out);
};
