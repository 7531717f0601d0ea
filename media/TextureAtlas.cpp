/*
 * Turns an atlas name and a sprite name into textured quads on the service's draw queue. The
 * drawers that take a layer compute a depth and forward to a twin that takes z; there Source
 * resolves the names, a geometry function builds the quad and the service receives it. The
 * scrolling background goes past the atlases and resolves its name among the plain textures alone.
 * Atlases load lazily into a map owned by each set, and that map also remembers failed loads. Two
 * things are shared by the whole program: the list of live sets, which lets pictures be made ahead
 * of need, and the default service pointer.
 */
#include "media/TextureAtlas.h"

#include <vector>

#include "media/DrawRecord.h"
#include "platform/Debug.h"

namespace {
// The atlas sets alive, for the frames that make pictures ahead of their first draw.
std::vector<TextureAtlas*>& LiveSets() {
  // Built on the first call, which is made inside the first set's constructor. The vector is
  // therefore complete before that set is, and is destroyed after it even when the set itself has
  // static lifetime. The pointers do not own the sets.
  static std::vector<TextureAtlas*> sets;
  return sets;
}
}  // namespace

// The service is kept as a bare pointer and must outlive the set. Null is accepted: lookups of
// plain textures then fail and queued quads are dropped.
TextureAtlas::TextureAtlas(SpriteTextureService* service) : service_(service) { LiveSets().push_back(this); }

// Without this the list would keep a dangling pointer, and the next MakeOneAheadOfAny would call
// into a dead set.
TextureAtlas::~TextureAtlas() { std::erase(LiveSets(), this); }

bool TextureAtlas::MakeOneAhead() {
  for (auto& [name, atlas] : atlases_) {
    // A null atlas is a remembered load failure and is skipped. Returning at the first success
    // limits a call to one picture, so the cost can be spread over frames. Atlases are tried in
    // name order, as the map sorts them.
    if (atlas && atlas->MakeNextTexture(TextureMakerOf(service_))) return true;
  }
  return false;
}

bool TextureAtlas::MakeOneAheadOfAny() {
  // Sets are tried in the order they were constructed. No set may be created or destroyed while
  // this loop runs, because that changes the vector being walked; there is no lock either, so
  // other threads must keep out.
  for (TextureAtlas* set : LiveSets()) {
    if (set->MakeOneAhead()) return true;
  }
  return false;
}

AtlasFile* TextureAtlas::GetAtlas(const std::string& atlasName) {
  auto it = atlases_.find(atlasName);
  if (it == atlases_.end()) {
    auto atlas = std::make_unique<AtlasFile>();
    // The service is handed over only after a successful load; a failed atlas is dropped and
    // leaves a null pointer to be stored.
    if (atlas->Load(atlasName)) {
      atlas->SetService(service_);
    } else {
      atlas.reset();
    }
    // Null is stored as well, so the next request finds the name and does not go back to the file.
    // To allow a retry, the entry would have to be erased.
    it = atlases_.emplace(atlasName, std::move(atlas)).first;
  }
  // The map keeps ownership. Entries are not erased or replaced here, so the pointer stays good
  // for the life of the set.
  return it->second.get();
}

namespace {

// The plain texture of that name as a drawing source; false when there is none.
bool PlainSource(SpriteTextureService* service, const std::string& name, SpriteSource* out) {
  float w, h, tw, th;
  // The four floats are uninitialised until BindPlain succeeds, so they are read only after it has
  // returned true.
  if (!service || !service->BindPlain(name, &w, &h, &tw, &th)) return false;
  *out = PlainSpriteSource(name, w, h, tw, th);
  return true;
}

}  // namespace

void TextureAtlas::GetSpriteSize(const std::string& atlasName, const std::string& spriteName, float* width,
                                 float* height) {
  AtlasFile* atlas = GetAtlas(atlasName);
  SpriteSource found;
  // The atlas has priority over a plain texture of the same name, the same order as in Source, so
  // the size reported belongs to the picture that would be drawn.
  if ((atlas && atlas->FindSource(spriteName, &found)) || PlainSource(service_, spriteName, &found)) {
    *width = found.width;
    *height = found.height;
  } else if (atlas) {
    atlas->GetSpriteSize(spriteName, TextureMakerOf(service_), width, height);  // its 0 x 0 record
  }
}

bool TextureAtlas::Source(const std::string& atlasName, const std::string& spriteName, SpriteSource* out) {
  AtlasFile* atlas = GetAtlas(atlasName);
  if (atlas && atlas->FindSource(spriteName, out)) return true;
  // A name the atlas lacks may still be a picture of its own (a loose file, the archive).
  if (PlainSource(service_, spriteName, out)) return true;
  // Only reached when both lookups failed. A loaded atlas does its own reporting; without one,
  // this set prints the message itself.
  if (atlas) {
    atlas->ReportMissing(spriteName);
  } else if (reportedMissing_.insert(atlasName + '\0' + spriteName).second) {
    // insert().second is true only the first time a pair is seen, so a sprite drawn every frame
    // prints one line. The NUL keeps pairs apart: atlas "ab" with sprite "c" and atlas "a" with
    // sprite "bc" would otherwise both give "abc".
    platform::DebugPrintf("sprite %s: no atlas %s and no picture of that name; it is not drawn\n", spriteName.c_str(),
                          atlasName.c_str());
  }
  return false;
}

namespace {
float LayerDepth(int layer, int sublayer) { return ComputeSpriteDepth(layer, sublayer, 0, 0); }
}  // namespace

float TextureAtlas::DrawSprite(const std::string& atlasName, const std::string& spriteName, std::uint32_t flags,
                               int layer, int sublayer, const float* point, const float* subRect, const float* scale,
                               float rotation, float alpha, std::uint32_t rgb, std::uint32_t blend, bool inPlace) {
  // SpriteDraw is filled by position, so the order here must follow its declaration; several
  // neighbours are plain numbers that would convert silently if swapped.
  return DrawSpriteAtDepth(
      atlasName, spriteName,
      SpriteDraw{flags, LayerDepth(layer, sublayer), point, subRect, scale, rotation, alpha, rgb, blend, inPlace});
}

float TextureAtlas::DrawSpriteAtDepth(const std::string& atlasName, const std::string& spriteName,
                                      const SpriteDraw& draw) {
  SpriteSource source;
  if (Source(atlasName, spriteName, &source)) QueueQuad(service_, MainSpriteQuad(source, draw));
  return draw.z;
}

float TextureAtlas::DrawWholeSprite(const std::string& atlasName, const std::string& spriteName, std::uint32_t flags,
                                    int layer, int sublayer, const float* point, const float* scale, float rotation,
                                    float alpha, std::uint32_t rgb, std::uint32_t blend) {
  return DrawWholeSpriteAtDepth(atlasName, spriteName, flags, LayerDepth(layer, sublayer), point, scale, rotation,
                                alpha, rgb, blend);
}

float TextureAtlas::DrawWholeSpriteAtDepth(const std::string& atlasName, const std::string& spriteName,
                                           std::uint32_t flags, float z, const float* point, const float* scale,
                                           float rotation, float alpha, std::uint32_t rgb, std::uint32_t blend) {
  // The null is the sub-rectangle and the final false is inPlace, the two values this shorter form
  // does not ask its caller for.
  return DrawSpriteAtDepth(atlasName, spriteName,
                           SpriteDraw{flags, z, point, nullptr, scale, rotation, alpha, rgb, blend, false});
}

float TextureAtlas::DrawSpriteCentreOrCorner(const std::string& atlasName, const std::string& spriteName, int layer,
                                             int sublayer, const float* centre, const float* topLeft,
                                             const float* scale, float rotation, float alpha, std::uint32_t rgb,
                                             std::uint32_t blend) {
  return DrawSpriteCentreOrCornerAtDepth(atlasName, spriteName, LayerDepth(layer, sublayer), centre, topLeft, scale,
                                         rotation, alpha, rgb, blend);
}

float TextureAtlas::DrawSpriteCentreOrCornerAtDepth(const std::string& atlasName, const std::string& spriteName,
                                                    float z, const float* centre, const float* topLeft,
                                                    const float* scale, float rotation, float alpha, std::uint32_t rgb,
                                                    std::uint32_t blend) {
  SpriteSource source;
  if (Source(atlasName, spriteName, &source))
    QueueQuad(service_, CentreOrCornerQuad(source, z, centre, topLeft, scale, rotation, alpha, rgb, blend));
  return z;
}

float TextureAtlas::DrawCroppedSprite(const std::string& atlasName, const std::string& spriteName, std::uint32_t flags,
                                      int layer, int sublayer, const float* sourceRect, const float* destRect,
                                      const float* scale, float rotation, float alpha, std::uint32_t rgb,
                                      std::uint32_t blend) {
  return DrawCroppedSpriteAtDepth(atlasName, spriteName, flags, LayerDepth(layer, sublayer), sourceRect, destRect,
                                  scale, rotation, alpha, rgb, blend);
}

float TextureAtlas::DrawCroppedSpriteAtDepth(const std::string& atlasName, const std::string& spriteName,
                                             std::uint32_t flags, float z, const float* sourceRect,
                                             const float* destRect, const float* scale, float rotation, float alpha,
                                             std::uint32_t rgb, std::uint32_t blend) {
  SpriteSource source;
  if (Source(atlasName, spriteName, &source))
    QueueQuad(service_, RectSpriteQuad(source, flags, z, sourceRect, destRect, scale, rotation, alpha, rgb, blend));
  return z;
}

float TextureAtlas::DrawCroppedSpriteCentred(const std::string& atlasName, const std::string& spriteName, int layer,
                                             int sublayer, const float* sourceRect, const float* destRect,
                                             const float* scale, float rotation, float alpha, std::uint32_t rgb,
                                             std::uint32_t blend) {
  // Same path as DrawCroppedSprite with the flags fixed at 0.
  return DrawCroppedSprite(atlasName, spriteName, 0, layer, sublayer, sourceRect, destRect, scale, rotation, alpha, rgb,
                           blend);
}

float TextureAtlas::DrawCroppedSpriteCentredAtDepth(const std::string& atlasName, const std::string& spriteName,
                                                    float z, const float* sourceRect, const float* destRect,
                                                    const float* scale, float rotation, float alpha, std::uint32_t rgb,
                                                    std::uint32_t blend) {
  return DrawCroppedSpriteAtDepth(atlasName, spriteName, 0, z, sourceRect, destRect, scale, rotation, alpha, rgb,
                                  blend);
}

float TextureAtlas::DrawScrollingBackground(const std::string&, const std::string& spriteName, float depth,
                                            const float* offset, float alpha) {
  // The atlas name is ignored, and depth is handed back to the caller without reaching the quads.
  QueueScrollingBackground(service_, spriteName, offset, alpha);
  return depth;
}

float TextureAtlas::DrawWaveSprite(const std::string& atlasName, const std::string& spriteName, float z,
                                   const float* point, const float* rgba, float stripHeight, float phase,
                                   float phaseStep, float amplitude) {
  SpriteSource source;
  if (Source(atlasName, spriteName, &source)) {
    // One sprite becomes several quads here. The container must stay a named local, since
    // QueueQuads receives only a pointer into it and a count.
    const auto quads = WaveSpriteQuads(source, z, point, rgba, stripHeight, phase, phaseStep, amplitude);
    QueueQuads(service_, quads.data(), quads.size());
  }
  return z;
}

AtlasFile::TextureMaker TextureMakerOf(SpriteTextureService* service) {
  // The lambda copies the service pointer, not the service, so a stored maker must not outlive it.
  // With a null service the image bytes are simply discarded.
  return [service](const std::string& name, ByteBuffer data) {
    if (service) service->CreateFromMemory(name, std::move(data));
  };
}

void QueueQuads(SpriteTextureService* service, const SpriteQuad* quads, std::size_t count) {
  if (!service) return;
  for (std::size_t i = 0; i < count; ++i) service->QueueQuad(quads[i]);
}

void QueueScrollingBackground(SpriteTextureService* service, const std::string& spriteName, const float* offset,
                              float alpha) {
  SpriteSource plain;
  // A missing background returns silently here, unlike Source, which reports it.
  if (!PlainSource(service, spriteName, &plain)) return;
  // A null offset counts as 0, the unscrolled position.
  const auto quads = ScrollingBackgroundQuads(plain, offset ? *offset : 0, alpha);
  QueueQuads(service, quads.data(), quads.size());
}

namespace {
SpriteTextureService* g_defaultSpriteService = nullptr;
}

// Only the pointer is stored, so whoever sets it keeps ownership and should set null before
// destroying the service. Until the first call the default is null, which callers must expect.
void SetDefaultSpriteTextureService(SpriteTextureService* service) { g_defaultSpriteService = service; }
SpriteTextureService* DefaultSpriteTextureService() { return g_defaultSpriteService; }
