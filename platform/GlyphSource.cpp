/*
 * Resolves a font request to a font file through fontconfig, opens it with FreeType and turns code
 * points into small coverage bitmaps. Get looks in a process-wide map first; on a miss it runs
 * MatchFamily for the asked name, then for the fallback, and hands the result to OpenFace. The
 * source it builds owns its FreeType library and face. Glyph renders through that face on first
 * use and answers from the source's cache afterwards. Neither the map nor the cache is locked, so
 * calls must not overlap between threads.
 */
#include "platform/GlyphSource.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/Debug.h"
#include "platform/Text.h"

namespace platform {

struct GlyphSource::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face belongs to the library, so it goes first. Either pointer may be null when OpenFace
  // gave up halfway.
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

struct Match {
  std::string file;
  int index = 0;
  std::string family;
};

// The font file fontconfig chooses for a family, accepted only when the chosen font really
// carries that family name: fontconfig answers every request with some default face.
bool MatchFamily(const std::string& utf8Family, Match* out) {
  // Runs once; if FcInit fails, every later match fails too.
  static const bool ready = [] {
    if (!FcInit()) return false;
    std::atexit(FcFini);  // gives back the configuration fontconfig keeps for the process
    return true;
  }();
  if (!ready) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8Family.c_str()));
  // Both substitutions must come before FcFontMatch, which expects a pattern already completed by
  // the configuration's rules and the defaults.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  bool found = false;
  FcChar8* family = nullptr;
  // A font can list several family names, such as a Japanese and an English one, so all are
  // compared, ignoring case.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(utf8Family.c_str())) == 0) {
      found = true;
      out->family = reinterpret_cast<const char*>(family);
      break;
    }
  }
  FcChar8* file = nullptr;
  if (found && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    out->file = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &out->index) != FcResultMatch) out->index = 0;
  } else {
    found = false;
  }
  FcPatternDestroy(match);
  return found;
}

std::unique_ptr<GlyphSource::Face> OpenFace(const Match& m, int pixelHeight) {
  auto face = std::make_unique<GlyphSource::Face>();
  if (FT_Init_FreeType(&face->library) != 0) return nullptr;
  if (FT_New_Face(face->library, m.file.c_str(), m.index, &face->face) != 0) return nullptr;
  // Makes FT_Get_Char_Index in Glyph take Unicode code points.
  FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
  if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return nullptr;
  return face;
}

}  // namespace

std::shared_ptr<GlyphSource> GlyphSource::Get(const GlyphFaceRequest& request) {
  // One face per distinct request, kept for the whole run: every window owns a renderer,
  // and opening a face per window would cost more than all its glyphs.
  static std::map<std::tuple<std::string, int, int, bool>, std::shared_ptr<GlyphSource>> faces;
  // The key holds the height as asked, before the clamp below: heights 0 and -5 get separate
  // entries, both opened at 1 pixel. Failures are not stored, so a later request searches again.
  const auto key = std::make_tuple(request.faceName, request.pixelHeight, request.weight, request.italic);
  if (auto it = faces.find(key); it != faces.end()) return it->second;

  const int pixelHeight = request.pixelHeight > 0 ? request.pixelHeight : 1;
  Match match;
  auto utf8 = Cp932ToUtf8(request.faceName);
  bool found = utf8 && !utf8->empty() && MatchFamily(*utf8, &match);
  if (!found) found = MatchFamily(kFallbackFamily, &match);
  std::unique_ptr<Face> face = found ? OpenFace(match, pixelHeight) : nullptr;
  if (!face) {
    DebugPrintf("GlyphSource: no usable font for \"%s\" nor the fallback %s\n", request.faceName.c_str(),
                kFallbackFamily);
    return nullptr;
  }
  GlyphFaceRequest stored = request;
  stored.pixelHeight = pixelHeight;
  std::shared_ptr<GlyphSource> source(new GlyphSource(std::move(face), stored));
  source->family_ = match.family;
  source->file_ = match.file;
  faces.emplace(key, source);
  return source;
}

GlyphSource::GlyphSource(std::unique_ptr<Face> face, const GlyphFaceRequest& request)
    : face_(std::move(face)), request_(request) {
  const FT_Size_Metrics& m = face_->face->size->metrics;
  // FreeType gives 26.6 fixed point, 64 units to a pixel. Both parts round up so that no row is
  // cut off: an ascender of 1921 gives (1921 + 63) >> 6 = 31. The descender is negative below the
  // baseline, hence the sign change.
  ascent_ = static_cast<int>((m.ascender + 63) >> 6);
  const int descent = static_cast<int>((-m.descender + 63) >> 6);
  height_ = ascent_ + descent;
}

GlyphSource::~GlyphSource() = default;

const GlyphBitmap& GlyphSource::Glyph(char32_t codePoint, bool antialiased) {
  const std::uint64_t key = (static_cast<std::uint64_t>(codePoint) << 1) | (antialiased ? 1u : 0u);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  // Stored before loading, so a glyph that fails stays cached as an empty bitmap and is not tried
  // again.
  GlyphBitmap& out = cache_[key];

  FT_Face face = face_->face;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  const FT_Int32 loadFlags = FT_LOAD_NO_BITMAP | (antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  if (FT_Load_Glyph(face, index, loadFlags) != 0) return out;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Must precede reading the advance, which emboldening widens.
    if (request_.weight >= 6) FT_GlyphSlot_Embolden(slot);
    if (request_.italic) FT_GlyphSlot_Oblique(slot);
  }
  // Rounds to the nearest pixel: 1000 units give 1032 >> 6 = 16.
  out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return out;
  const FT_Bitmap& bm = slot->bitmap;
  out.originX = slot->bitmap_left;
  out.originY = slot->bitmap_top;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.levels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  for (int row = 0; row < out.height; ++row) {
    const unsigned char* src =
        bm.pitch >= 0 ? bm.buffer + row * bm.pitch : bm.buffer + (out.height - 1 - row) * -bm.pitch;
    std::uint8_t* dst = out.levels.data() + static_cast<std::size_t>(row) * out.width;
    for (int col = 0; col < out.width; ++col) {
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        // One bit per pixel, highest bit first: column 10 is byte 1, mask 0x20.
        dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 64 : 0;
      } else {
        const int grays = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
        // Scales to 0..64 with rounding: of 255 greys, 255 gives 64 and 128 gives 32.
        dst[col] = static_cast<std::uint8_t>((src[col] * 64 + grays / 2) / grays);
      }
    }
  }
  return out;
}

}  // namespace platform
