/*
 * Reads a texture atlas, a fixed header followed by an LZSS-compressed payload of sprite records
 * and embedded texture files, and draws its sprites by name. Load tries a loose file and then the
 * archive, handing the bytes to Parse, which replaces the sprites and payload only once the whole
 * atlas has passed its checks. Textures are made on demand: a lookup has its page made on first
 * use, and MakeNextTexture makes the others one at a time, with texturesMade_ keeping both from
 * repeating work. Most draw methods resolve the name to a source first and then queue quads at the
 * service.
 */
#include "media/AtlasFile.h"

#include <cstdlib>
#include <cstring>

#include "app/Archive.h"
#include "app/ByteOrder.h"
#include "app/DataNames.h"
#include "app/LzssCodec.h"
#include "app/MissingNames.h"
#include "media/SpriteTextureService.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

float F32(const char* p) {
  // The bits are copied rather than read through a cast pointer, because p need not be aligned for
  // a float and such a read would be undefined.
  const std::uint32_t bits = ReadU32LE(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Text of a fixed-size, zero-terminated name field; a field without its zero ends at the
// field's end rather than running into the next one.
std::string FieldText(const char* p, std::size_t fieldSize) { return std::string(p, strnlen(p, fieldSize)); }

// The override counts only when its CP932 form is exactly kNoticeSize bytes long, as another
// length would change the layout of the identification text that Parse compares. Otherwise the
// default stands, and the log says so once.
std::string Notice() {
  using namespace atlasformat;
  if (const char* value = std::getenv(kNoticeVariable); value && *value) {
    auto cp932 = platform::Utf8ToCp932(value);
    if (cp932 && cp932->size() == kNoticeSize) return *cp932;
    static bool warned = false;
    if (!warned) {
      warned = true;
      platform::DebugPrintf("atlas: %s must be %zu characters; using the default notice\n", kNoticeVariable,
                            kNoticeSize);
    }
  }
  return kDefaultNotice;
}

}  // namespace

std::string AtlasIdentification() { return std::string("UNIONTEXTURE 1.0.0.0 ") + Notice(); }

bool AtlasFile::Load(const std::string& name) {
  // Cleared before anything is tried, so a failed load leaves no embedded file to make a texture
  // from.
  embedded_.clear();
  const auto native = platform::NativePath(name);
  if (native && AcceptDataName(name)) {
    platform::ReadFile loose(platform::WorkingFolder() + "/" + *native);
    if (!loose.IsOpen() && !loose.NotFound())
      platform::DebugPrintf("atlas: %s: %s; not read\n", name.c_str(), loose.Why().c_str());
    if (loose.IsOpen()) {
      const ByteBuffer bytes = Archive::ReadLoose(loose, name);
      if (!bytes) return false;
      if (Parse(std::vector<char>(bytes.begin(), bytes.end()), name)) return true;
    }
  }
  Archive* archive = Archive::Instance();
  ByteBuffer data = archive->Load(name);
  if (data && Parse(std::vector<char>(data.begin(), data.end()), name)) return true;
  // The archive answers a name with a loose file first; when that was the rejected loose
  // copy, the packed copy of the same name must still get its turn.
  auto it = archive->Index().find(name);
  if (it != archive->Index().end()) {
    // Reads the block straight from the file and offset in the index, so the loose copy cannot
    // answer a second time.
    platform::ReadFile packed(it->second.name);
    if (packed.IsOpen()) {
      data = Archive::ReadBlock(packed, it->second.offset);
      if (data && Parse(std::vector<char>(data.begin(), data.end()), name)) return true;
    }
  }
  platform::DebugPrintf("atlas: %s is missing or not a valid atlas\n", name.c_str());
  if (!name.empty()) ReportMissingName(missing::kPicture, name);
  return false;
}

// Works in locals and touches the members only at the end, so a rejection at any check leaves the
// previous sprites and payload in place.
bool AtlasFile::Parse(const std::vector<char>& bytes, const std::string& name) {
  using namespace atlasformat;
  auto reject = [&](const char* why) {
    platform::DebugPrintf("atlas: %s rejected: %s\n", name.c_str(), why);
    return false;
  };
  // Covers the fixed-offset reads below and keeps the subtraction in the compressed size test from
  // wrapping.
  if (bytes.size() < kPayloadOffset) return reject("shorter than its header");
  if (ReadU32LE(bytes.data()) != kHeaderSize) return reject("header size is not 264");
  if (std::memcmp(bytes.data() + kIdentOffset, AtlasIdentification().data(), kIdentCompared) != 0)
    return reject("identification text differs");
  const std::uint32_t decodedSize = ReadU32LE(bytes.data() + kHeaderSize);
  const std::uint32_t codedSize = ReadU32LE(bytes.data() + kHeaderSize + 4);
  if (codedSize > bytes.size() - kPayloadOffset) return reject("compressed size runs past the file");
  // No coded byte yields more than kMaxExpansion bytes; a larger claim is damage, and
  // believing it would allocate without bound.
  if (decodedSize > static_cast<std::uint64_t>(codedSize) * LzssCodec::kMaxExpansion)
    return reject("payload size does not fit the compressed size");
  // The smallest payload is two count fields of 8 bytes each: no sprites and no files make exactly
  // 16.
  if (decodedSize < 16) return reject("payload too short");
  if (decodedSize > platform::kMaxFileBytes) return reject(platform::TooLarge(decodedSize).c_str());

  ByteBuffer payload =
      LzssDecodeBuffer(decodedSize, codedSize, reinterpret_cast<const unsigned char*>(bytes.data() + kPayloadOffset));
  if (!payload) return reject("no memory for its payload");
  const std::uint64_t end = decodedSize;

  std::map<std::string, AtlasSprite> sprites;
  const std::uint64_t n = ReadU32LE(payload.data());
  // The count is a 32-bit value held in 64 bits, so the product cannot wrap. The last 8 keeps room
  // for the file count that follows the records.
  if (8 + n * AtlasSprite::kSize + 8 > end) return reject("sprite count runs past the payload");
  for (std::uint64_t i = 0; i < n; ++i) {
    const char* r = payload.data() + 8 + i * AtlasSprite::kSize;
    AtlasSprite s;
    s.name = FieldText(r, AtlasSprite::kNameSize);
    s.textureFile = FieldText(r + 256, AtlasSprite::kNameSize);
    s.uLeft = F32(r + 528);
    s.uRight = F32(r + 532);
    s.vTop = F32(r + 536);
    s.vBottom = F32(r + 540);
    s.left = static_cast<std::int32_t>(ReadU32LE(r + 544));
    s.top = static_cast<std::int32_t>(ReadU32LE(r + 548));
    s.right = static_cast<std::int32_t>(ReadU32LE(r + 552));
    s.bottom = static_cast<std::int32_t>(ReadU32LE(r + 556));
    sprites[s.name] = s;  // a repeated name keeps the later record
  }

  std::map<std::string, Embedded> embedded;
  std::uint64_t at = 8 + n * AtlasSprite::kSize;
  // The count is read as 32 bits, but its field takes up 8 bytes, hence the step of 8.
  const std::uint64_t m = ReadU32LE(payload.data() + at);
  at += 8;
  for (std::uint64_t i = 0; i < m; ++i) {
    // The header has to fit before its size can be read, and only then can the data be tested
    // against the end. A file of 100 bytes moves at by kFileHeaderSize + 100, straight to the next
    // header.
    if (at + kFileHeaderSize > end) return reject("embedded file header runs past the payload");
    const char* f = payload.data() + at;
    const std::uint64_t size = ReadU32LE(f);
    if (at + kFileHeaderSize + size > end) return reject("embedded file runs past the payload");
    embedded[FieldText(f + 4, kFileNameSize)] = {static_cast<unsigned>(size), f + kFileHeaderSize};
    at += kFileHeaderSize + size;
  }

  // Moved, not copied: the pointers in embedded lead into this buffer's memory, so the two have to
  // be replaced together.
  payload_ = std::move(payload);
  fileName_ = name;
  sprites_ = std::move(sprites);
  embedded_ = std::move(embedded);
  texturesMade_.clear();
  lastAsked_.clear();
  reportedMissing_.clear();
  return true;
}

// Adds an empty record for an unknown name, so there is a reference to return in either case. It
// stays valid until a later Parse succeeds, since inserting into a map moves no entries.
const AtlasSprite& AtlasFile::FindSprite(const std::string& spriteName) {
  auto it = sprites_.find(spriteName);
  if (it == sprites_.end()) it = sprites_.emplace(spriteName, AtlasSprite{}).first;
  return it->second;
}

void AtlasFile::MakeTexture(const std::string& textureFile, const TextureMaker& make) {
  const Embedded* file = FindEmbedded(textureFile);
  if (!file || !make) return;
  make(textureFile, ByteBuffer::CopyOf(file->data, file->size));
}

void AtlasFile::EnsureTexture(const std::string& textureFile, const TextureMaker& make) {
  // Marked before the attempt, so a page that the atlas lacks is looked up once and not again at
  // each drawing.
  if (!texturesMade_.insert(textureFile).second) return;
  lastAsked_ = textureFile;
  MakeTexture(textureFile, make);
}

bool AtlasFile::MakeNextTexture(const TextureMaker& make) {
  // Pictures of one part of the game lie on neighbouring pages (the sample's town page follows
  // the title's), so the pages after the one drawn last come first; the wrap reaches the rest.
  const auto start = embedded_.upper_bound(lastAsked_);
  // With pages a, b, c, d and b asked for last, the first pass runs through c and d, the second
  // through a and b. Pages already marked are skipped, each call handles at most one new page, and
  // false means that none is left.
  for (int pass = 0; pass < 2; ++pass) {
    const auto from = pass == 0 ? start : embedded_.begin(), to = pass == 0 ? embedded_.end() : start;
    for (auto it = from; it != to; ++it) {
      if (!texturesMade_.insert(it->first).second) continue;
      MakeTexture(it->first, make);
      return true;
    }
  }
  return false;
}

void AtlasFile::GetSpriteSize(const std::string& spriteName, const TextureMaker& make, float* width, float* height) {
  const AtlasSprite& s = FindSprite(spriteName);
  EnsureTexture(s.textureFile, make);
  *width = s.Width();
  *height = s.Height();
}

const AtlasFile::Embedded* AtlasFile::FindEmbedded(const std::string& fileName) const {
  auto it = embedded_.find(fileName);
  return it == embedded_.end() ? nullptr : &it->second;
}

// Looks up without inserting, unlike FindSprite, and writes to out only when it answers true.
bool AtlasFile::FindSource(const std::string& spriteName, SpriteSource* out) {
  auto it = sprites_.find(spriteName);
  // An empty texture name is the record of a name the atlas lacks (FindSprite adds one): its
  // quad would bind no texture and show as a plain white one.
  if (it == sprites_.end() || it->second.textureFile.empty()) return false;
  EnsureTexture(it->second.textureFile, TextureMakerOf(service_));
  *out = AtlasSpriteSource(it->second);
  return true;
}

void AtlasFile::ReportMissing(const std::string& spriteName) {
  // The insert succeeds once per name, so a sprite asked for in every frame is reported a single
  // time per loaded atlas.
  if (reportedMissing_.insert(spriteName).second) {
    platform::DebugPrintf("atlas: %s has no sprite %s; it is not drawn\n", fileName_.c_str(), spriteName.c_str());
    ReportMissingName(missing::kPicture, fileName_ + ":" + spriteName);
  }
}

bool AtlasFile::DrawSource(const std::string& spriteName, SpriteSource* out) {
  // Without a service nothing can be queued whatever the name, so the name is not reported as
  // lacking.
  if (!service_) return false;
  if (FindSource(spriteName, out)) return true;
  ReportMissing(spriteName);
  return false;
}

float AtlasFile::DrawSprite(const std::string& spriteName, const SpriteDraw& draw) {
  SpriteSource source;
  if (DrawSource(spriteName, &source)) QueueQuad(service_, MainSpriteQuad(source, draw));
  // The depth is returned whether or not a quad was queued.
  return draw.z;
}

float AtlasFile::DrawWholeSprite(const std::string& spriteName, std::uint32_t flags, float z, const float* point,
                                 const float* scale, float rotation, float alpha, std::uint32_t rgb,
                                 std::uint32_t blend) {
  return DrawSprite(spriteName, SpriteDraw{flags, z, point, nullptr, scale, rotation, alpha, rgb, blend, false});
}

float AtlasFile::DrawSpriteCentreOrCorner(const std::string& spriteName, float z, const float* centre,
                                          const float* topLeft, const float* scale, float rotation, float alpha,
                                          std::uint32_t rgb, std::uint32_t blend) {
  SpriteSource source;
  if (DrawSource(spriteName, &source))
    QueueQuad(service_, CentreOrCornerQuad(source, z, centre, topLeft, scale, rotation, alpha, rgb, blend));
  return z;
}

float AtlasFile::DrawSpriteInRect(const std::string& spriteName, std::uint32_t flags, float z, const float* sourceRect,
                                  const float* destRect, const float* scale, float rotation, float alpha,
                                  std::uint32_t rgb, std::uint32_t blend) {
  SpriteSource source;
  if (DrawSource(spriteName, &source))
    QueueQuad(service_, RectSpriteQuad(source, flags, z, sourceRect, destRect, scale, rotation, alpha, rgb, blend));
  return z;
}

float AtlasFile::DrawScrollingBackground(const std::string& spriteName, float depth, const float* offset, float alpha) {
  // Hands over the name instead of a resolved source: this method itself neither looks up the
  // sprite nor reports a lacking one.
  QueueScrollingBackground(service_, spriteName, offset, alpha);
  return depth;
}

float AtlasFile::DrawWaveSprite(const std::string& spriteName, float z, const float* point, const float* rgba,
                                float stripHeight, float phase, float phaseStep, float amplitude) {
  SpriteSource source;
  if (DrawSource(spriteName, &source)) {
    // The strips of one sprite are queued in a single call, and quads has to live until it
    // returns.
    const auto quads = WaveSpriteQuads(source, z, point, rgba, stripHeight, phase, phaseStep, amplitude);
    QueueQuads(service_, quads.data(), quads.size());
  }
  return z;
}
