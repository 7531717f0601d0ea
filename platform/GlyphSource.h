// Glyph outlines of the game's font, rasterised for the text renderer. The face is found by
// family name through the system's font configuration; a family that the system does not
// have falls back to "IPAPGothic", which holds the Japanese characters the game shows.
// Metrics follow the renderer's needs: whole-pixel advance, the bitmap's origin relative to
// the pen on the baseline, the face's ascent and line height, and 65 grey levels (0..64).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct GlyphBitmap {
  int advance = 0;  // pen movement to the next character, whole pixels
  int originX = 0;  // column of the bitmap's left edge relative to the pen
  int originY = 0;  // row of the bitmap's top edge above the baseline
  int width = 0;    // bitmap size in pixels (0 x 0 for a blank such as a space)
  int height = 0;
  std::vector<std::uint8_t> levels;  // width * height coverage levels 0..64, rows top-down
};

struct GlyphFaceRequest {
  std::string faceName;  // CP932 family name, e.g. "ＭＳ Ｐゴシック"
  int pixelHeight = 37;  // em height in pixels (28 pt at 96 dpi)
  int weight = 4;        // hundreds, as 4 = regular, 7 = bold; 6 and above embolden
  bool italic = false;
  bool operator==(const GlyphFaceRequest&) const = default;
};

class GlyphSource {
 public:
  // The face for the request, shared by every caller that asks for the same one. Null when
  // neither the asked family nor the fallback can be opened (a diagnostic is printed).
  static std::shared_ptr<GlyphSource> Get(const GlyphFaceRequest& request);
  static constexpr const char* kFallbackFamily = "IPAPGothic";

  ~GlyphSource();
  GlyphSource(const GlyphSource&) = delete;
  GlyphSource& operator=(const GlyphSource&) = delete;

  int Ascent() const { return ascent_; }                     // baseline below the top of a line
  int LineHeight() const { return height_; }                 // ascent + descent
  const std::string& FamilyName() const { return family_; }  // UTF-8, as matched
  const std::string& FilePath() const { return file_; }

  // The glyph of a Unicode code point; antialiased gives 65 levels, otherwise every level
  // is 0 or 64. A code point the face lacks gives its "missing" glyph. Results are cached
  // and stay valid as long as the source lives.
  const GlyphBitmap& Glyph(char32_t codePoint, bool antialiased);

  struct Face;  // the opened font (defined with the implementation)

 private:
  GlyphSource(std::unique_ptr<Face> face, const GlyphFaceRequest& request);

  std::unique_ptr<Face> face_;
  GlyphFaceRequest request_;
  std::string family_;
  std::string file_;
  int ascent_ = 0;
  int height_ = 0;
  std::unordered_map<std::uint64_t, GlyphBitmap> cache_;
};

}  // namespace platform
