// Japanese text drawn through texture pages: each distinct text is laid out once, its glyphs
// rasterised at twice the drawn size into 512 x 512 pages of 32-bit pixels kept in memory,
// and every line is then drawn as one half-size quad. Texts are CP932.
//
// The GPU side (page textures, uploads, quads) goes through a TextPageOutput, so the
// renderer itself knows nothing of textures or the draw queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/SpriteGeometry.h"

namespace platform {
class GlyphSource;
struct GlyphBitmap;
}  // namespace platform

struct FontDesc {
  int flags = 0;  // not interpreted
  int pointSize = 28;
  int pixelHeight = 0;  // computed: -(point size x 96 / 72), rounded; the em height
  int weight = 2;       // hundreds
  int italic = 0;
  int border = 0;       // 1: a 4 x 4 stamped border in borderColour around the glyphs
  int antialiased = 1;  // 1: 65 grey levels; 0: 1-bit glyphs
  std::uint32_t textColour = 0xFFFFFFFF;
  std::uint32_t borderColour = 0;
  std::string faceName = "ＭＳ Ｐゴシック";
  int reserved1 = 0, reserved2 = 0;  // copied along, never used
};

struct TextRun {
  std::string page;             // texture name of the page holding the line
  float width = 0, height = 0;  // page pixels
  float x = 0, y = 0;           // where the line lies on its page
  float xOffset = 0, yOffset = 0;
};

struct TextLayout {
  std::string text;
  std::deque<TextRun> runs;
  float width = 0, height = 0;  // page pixels
  std::uint64_t lastDrawn = 0;  // the renderer's draw count when it was last drawn
};

struct TextSize {
  float width = 0, height = 0;
};

// Where pages and quads go. The game connects the texture manager and the draw queue.
class TextPageOutput {
 public:
  virtual ~TextPageOutput() = default;
  // A blank page texture of that size under that name.
  virtual void CreatePage(const std::string& name, int width, int height) = 0;
  // The page's pixels (ARGB words, rows top-down) copied into its texture.
  virtual void UploadPage(const std::string& name, const std::uint32_t* argb, int width, int height) = 0;
  virtual void ReleasePage(const std::string& name) = 0;
  // Binds the page texture for the next quad; false when it cannot be bound (the line is
  // then not drawn). Gives the texture's size for the texture coordinates.
  virtual bool BindPage(const std::string& name, float* textureWidth, float* textureHeight) = 0;
  virtual void QueueQuad(const SpriteQuad& quad) = 0;
};

// The output renderers use when none is given; until the game sets one, pages stay in memory
// and nothing is drawn.
void SetDefaultTextPageOutput(TextPageOutput* output);
TextPageOutput* DefaultTextPageOutput();

class TextRenderer {
 public:
  // Transparent pixels kept free around every line on a page (and along the page's edges,
  // which the sampler wraps round): under linear filtering the edge of a line's quad
  // samples half a pixel beyond it, which must never be a neighbour's glyph.
  static constexpr int kGutter = 2;
  // Pages a renderer keeps. Pages are meant to accumulate, space never reused, until the
  // owner resets the renderer; this cap departs from that so that memory stays bounded
  // however many distinct texts a long game shows, for a renderer that lives as long as the
  // game (the shared caption renderer). When a new page would pass the cap, the page drawn
  // from longest ago goes, with every laid-out text that has a line on it (texts over
  // several pages included); those are laid out again when next drawn. Texts drawn every
  // frame therefore stay, and a set of texts that fits the pages is never laid out twice.
  static constexpr std::size_t kMaxPages = 16;

  struct Page {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // ARGB
    bool dirty = false;                 // written since its last upload
    // Made on the output on its first upload or draw: most scenes keep a page that no text
    // ever reaches, and each would otherwise cost a blank texture at start-up.
    bool created = false;
    std::uint64_t lastWritten = 0;  // the draw count when a text was last laid out on it
    // Texts laid out with a line on this page (a text laid out again elsewhere stays listed).
    std::vector<std::string> texts;
  };

  explicit TextRenderer(const FontDesc* font = nullptr, TextPageOutput* output = nullptr);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Stores the page format and starts a first page; returns 1.
  int SetPageFormat(int width, int height, int bitsPerPixel);

  // Lays the text out when it is new, uploads the pages it wrote, and queues one quad per
  // line. Returns the size in page pixels ({0, 0} for an empty text).
  TextSize DrawText(const std::string& text, float z, int anchorFlags, const float* position, float alpha,
                    std::uint32_t rgb, int rotationDegrees, const float* scale);
  // Widest line and the sum of line heights as the text would be laid out, page pixels.
  TextSize MeasureText(const std::string& text);
  // The drawn size: half the measured one.
  TextSize MeasureHalfExtent(const std::string& text);

  void ClearPage();   // zeroes the current page's pixels only
  void Reset();       // drops every page and the cache; a new first page at (0, 0)
  void ReleaseAll();  // drops every page and its texture

  // Lines as the wrapping rule splits them (at the page width less the gutters on both
  // sides); empty entries mark breaks.
  std::vector<std::string> WrapLines(const std::string& text);

  const FontDesc& Font() const { return font_; }
  const std::map<std::string, std::unique_ptr<Page>>& Pages() const { return pages_; }
  const Page* CurrentPage() const { return current_; }
  const TextLayout* CachedLayout(const std::string& text) const;
  int WriteX() const { return writeX_; }
  int WriteY() const { return writeY_; }
  int Ascent() const { return ascent_; }
  int LineHeight() const { return lineHeight_; }
  // Number of texts laid out (rasterised) since construction.
  int LayoutCount() const { return layouts_; }
  // Number of pages dropped because a new one would pass the cap.
  int EvictionCount() const { return evictions_; }

 private:
  bool NewPage();
  bool EvictLeastRecentPage();
  void EnsureCreated(Page& page);
  const platform::GlyphBitmap* GlyphOf(unsigned code);
  TextSize MeasureChar(unsigned code);
  TextSize MeasureLine(const std::string& line);
  TextSize Layout(const std::string& text);
  void MoveToFreeSpace(float width, float height);
  void RenderGlyph(unsigned code, const TextRun& run);
  void UploadTouchedPages();

  FontDesc font_;
  TextPageOutput* output_;
  std::shared_ptr<platform::GlyphSource> glyphs_;
  int ascent_ = 0, lineHeight_ = 0;
  int pageWidth_ = 512, pageHeight_ = 512, bitsPerPixel_ = 32;
  std::map<std::string, std::unique_ptr<Page>> pages_;
  int pagesNotCreated_ = 0;  // lets a draw skip the page lookup once every page exists
  Page* current_ = nullptr;
  std::map<std::string, TextLayout> cache_;
  int writeX_ = 0, writeY_ = 0;
  int layouts_ = 0;
  int evictions_ = 0;
  std::uint64_t draws_ = 0;                                      // DrawText calls: the clock of page use
  std::map<unsigned, const platform::GlyphBitmap*> glyphCache_;  // by CP932 code
};
