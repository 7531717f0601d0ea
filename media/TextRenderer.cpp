#include "media/TextRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/GlyphSource.h"
#include "platform/Text.h"

namespace {

// Pages and quads go nowhere until the game connects its textures and draw queue.
class MemoryOnlyOutput : public TextPageOutput {
 public:
  void CreatePage(const std::string&, int, int) override {}
  void UploadPage(const std::string&, const std::uint32_t*, int, int) override {}
  void ReleasePage(const std::string&) override {}
  bool BindPage(const std::string&, float*, float*) override { return false; }
  void QueueQuad(const SpriteQuad&) override {}
};

MemoryOnlyOutput g_memoryOnly;
TextPageOutput* g_defaultOutput = nullptr;
unsigned g_pageCounter = 0;  // one counter for every page of the process: unique names

// Calls fn(code) for every character of a CP932 text; a backslash followed by "n" calls
// onBreak instead (or is skipped when onBreak is null). Bytes that start no character
// (0x80, 0xA0, 0xFD..0xFF, a lead byte without its trail byte) are skipped.
template <typename Char, typename Break>
void ScanText(const std::string& text, Char fn, Break onBreak) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (platform::IsCp932LeadByte(c)) {
      if (i + 1 >= n) break;
      fn((c << 8) | static_cast<unsigned char>(text[i + 1]), text.data() + i, 2);
      i += 2;
    } else if (c == '\\' && i + 1 < n && text[i + 1] == 'n') {
      onBreak();
      i += 2;
    } else if (c == 0x80 || c == 0xA0 || c >= 0xFD) {
      ++i;
    } else {
      fn(c, text.data() + i, 1);
      ++i;
    }
  }
}

std::string ReplaceNewlines(const std::string& text) {
  if (text.find('\n') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

}  // namespace

void SetDefaultTextPageOutput(TextPageOutput* output) { g_defaultOutput = output; }
TextPageOutput* DefaultTextPageOutput() { return g_defaultOutput ? g_defaultOutput : &g_memoryOnly; }

TextRenderer::TextRenderer(const FontDesc* font, TextPageOutput* output)
    : font_(font ? *font : FontDesc{}), output_(output ? output : DefaultTextPageOutput()) {
  // Points at the screen's 96 dots per inch, rounded: 28 pt is an em of 37 pixels.
  font_.pixelHeight = -((font_.pointSize * 96 + 36) / 72);
  platform::GlyphFaceRequest request;
  request.faceName = font_.faceName;
  request.pixelHeight = std::max(1, -font_.pixelHeight);
  request.weight = std::min(font_.weight, 9);
  request.italic = font_.italic != 0;
  glyphs_ = platform::GlyphSource::Get(request);
  if (glyphs_) {
    ascent_ = glyphs_->Ascent();
    lineHeight_ = glyphs_->LineHeight();
  }
}

TextRenderer::~TextRenderer() { ReleaseAll(); }

int TextRenderer::SetPageFormat(int width, int height, int bitsPerPixel) {
  pageWidth_ = width;
  pageHeight_ = height;
  bitsPerPixel_ = bitsPerPixel;
  NewPage();
  return 1;
}

bool TextRenderer::NewPage() {
  if (pageWidth_ <= 0 || pageHeight_ <= 0) return false;
  while (pages_.size() >= kMaxPages && EvictLeastRecentPage()) {}
  char name[32];
  std::snprintf(name, sizeof name, "%010u%03u", platform::TimeGetTime(), g_pageCounter++);
  auto page = std::make_unique<Page>();
  page->name = name;
  page->width = pageWidth_;
  page->height = pageHeight_;
  page->pixels.assign(static_cast<std::size_t>(pageWidth_) * pageHeight_, 0);
  page->lastWritten = draws_;
  current_ = page.get();
  pages_[page->name] = std::move(page);
  ++pagesNotCreated_;
  return true;
}

// A page is as recent as the latest text laid out on it or drawn from it. Pages the text now
// being laid out has written to are of this very draw and never go: its runs must all stay on
// live pages. When every page is of this draw, the cap gives way for this text.
bool TextRenderer::EvictLeastRecentPage() {
  std::map<std::string, std::uint64_t> lastUse;
  for (const auto& [name, page] : pages_) lastUse[name] = page->lastWritten;
  for (const auto& [text, layout] : cache_) {
    for (const TextRun& run : layout.runs) {
      auto it = lastUse.find(run.page);
      if (it != lastUse.end()) it->second = std::max(it->second, layout.lastDrawn);
    }
  }
  auto oldest = lastUse.end();
  for (auto it = lastUse.begin(); it != lastUse.end(); ++it) {
    if (it->second < draws_ && (oldest == lastUse.end() || it->second < oldest->second)) oldest = it;
  }
  if (oldest == lastUse.end()) return false;
  auto pageIt = pages_.find(oldest->first);
  Page& page = *pageIt->second;
  for (const std::string& text : page.texts) {
    auto it = cache_.find(text);
    if (it == cache_.end()) continue;
    const auto& runs = it->second.runs;
    if (std::any_of(runs.begin(), runs.end(), [&](const TextRun& run) { return run.page == page.name; }))
      cache_.erase(it);
  }
  if (page.created)
    output_->ReleasePage(page.name);
  else
    --pagesNotCreated_;
  if (current_ == &page) current_ = nullptr;
  pages_.erase(pageIt);
  ++evictions_;
  return true;
}

void TextRenderer::EnsureCreated(Page& page) {
  if (page.created) return;
  output_->CreatePage(page.name, page.width, page.height);
  page.created = true;
  --pagesNotCreated_;
}

void TextRenderer::ClearPage() {
  if (current_) std::fill(current_->pixels.begin(), current_->pixels.end(), 0u);
}

void TextRenderer::ReleaseAll() {
  for (auto& [name, page] : pages_) {
    if (page->created) output_->ReleasePage(name);
  }
  pages_.clear();
  pagesNotCreated_ = 0;
  current_ = nullptr;
}

void TextRenderer::Reset() {
  ReleaseAll();
  cache_.clear();
  NewPage();
  writeX_ = 0;
  writeY_ = 0;
}

const TextLayout* TextRenderer::CachedLayout(const std::string& text) const {
  auto it = cache_.find(text);
  return it == cache_.end() ? nullptr : &it->second;
}

const platform::GlyphBitmap* TextRenderer::GlyphOf(unsigned code) {
  if (!glyphs_) return nullptr;
  auto it = glyphCache_.find(code);
  if (it != glyphCache_.end()) return it->second;
  char32_t cp = 0xFFFD;
  if (code < 0x80) {
    cp = code;
  } else {
    char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
    std::string_view view = code > 0xFF ? std::string_view(bytes, 2) : std::string_view(bytes + 1, 1);
    if (auto u16 = platform::Cp932ToUtf16(view); u16 && u16->size() == 1) cp = (*u16)[0];
  }
  const platform::GlyphBitmap* g = &glyphs_->Glyph(cp, font_.antialiased != 0);
  glyphCache_.emplace(code, g);
  return g;
}

TextSize TextRenderer::MeasureChar(unsigned code) {
  const platform::GlyphBitmap* g = GlyphOf(code);
  TextSize s{g ? static_cast<float>(g->advance) : 0.0f, static_cast<float>(lineHeight_)};
  if (font_.border) {
    s.width += 4;
    s.height += 4;
  }
  return s;
}

TextSize TextRenderer::MeasureLine(const std::string& line) {
  TextSize size;
  ScanText(
      line,
      [&](unsigned code, const char*, int) {
        const TextSize c = MeasureChar(code);
        size.width += c.width;
        size.height = std::max(size.height, c.height);
      },
      [] {});
  return size;
}

std::vector<std::string> TextRenderer::WrapLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  float width = 0;
  ScanText(
      text,
      [&](unsigned code, const char* bytes, int length) {
        const float advance = MeasureChar(code).width;
        if (width + advance > static_cast<float>(pageWidth_ - 2 * kGutter)) {
          lines.push_back(current);
          lines.emplace_back();
          current.clear();
          width = 0;
        }
        current.append(bytes, static_cast<std::size_t>(length));
        width += advance;
      },
      [&] {
        lines.push_back(current);
        lines.emplace_back();
        current.clear();
        width = 0;
      });
  if (!current.empty()) lines.push_back(current);
  return lines;
}

TextSize TextRenderer::MeasureText(const std::string& text) {
  TextSize total;
  for (const std::string& line : WrapLines(ReplaceNewlines(text))) {
    if (line.empty()) continue;
    const TextSize s = MeasureLine(line);
    total.width = std::max(total.width, s.width);
    total.height += s.height;
  }
  return total;
}

TextSize TextRenderer::MeasureHalfExtent(const std::string& text) {
  const TextSize s = MeasureText(text);
  return {s.width / 2, s.height / 2};
}

// Moves the write position on when something width x height, with a gutter on each side,
// does not fit the rest of the row: to the next row, or to a new page when fewer than two
// such rows remain. A line is written a gutter right of and below the write position.
void TextRenderer::MoveToFreeSpace(float width, float height) {
  if (static_cast<float>(writeX_) + width + 2 * kGutter < static_cast<float>(pageWidth_)) return;
  const int oldY = writeY_;
  writeY_ += static_cast<int>(height) + kGutter;
  writeX_ = 0;
  if (static_cast<float>(oldY) + 2 * (height + kGutter) + kGutter >= static_cast<float>(pageHeight_)) {
    NewPage();
    writeX_ = 0;
    writeY_ = 0;
  }
}

void TextRenderer::RenderGlyph(unsigned code, const TextRun& run) {
  const platform::GlyphBitmap* g = GlyphOf(code);
  if (!g || !current_) return;
  Page& page = *current_;
  page.dirty = true;
  const int top = static_cast<int>(run.y) + ascent_ - g->originY;
  const int left = writeX_ + g->originX;
  const std::uint32_t textRgb = font_.textColour & 0xFFFFFF;
  const std::uint32_t borderRgb = font_.borderColour & 0xFFFFFF;
  auto alphaOf = [&](int level) -> std::uint32_t {
    return font_.antialiased ? static_cast<std::uint32_t>(level * 3 + 63) : 0xFFu;
  };
  // Pixels outside the line's box are dropped: negative bearings, glyphs taller than the row
  // and the border stamp all reach past it. Its quad never shows them, and left in the
  // gutter they would bleed into a neighbour's edge. The page's edges clip as well.
  const int boxLeft = std::max(0, static_cast<int>(run.x)), boxTop = std::max(0, static_cast<int>(run.y));
  const int boxRight = std::min(page.width, static_cast<int>(run.x + run.width));
  const int boxBottom = std::min(page.height, static_cast<int>(run.y + run.height));
  auto put = [&](int x, int y, std::uint32_t argb, bool onlyOverLowerAlpha) {
    if (x < boxLeft || y < boxTop || x >= boxRight || y >= boxBottom) return;
    std::uint32_t& px = page.pixels[static_cast<std::size_t>(y) * page.width + x];
    if (!onlyOverLowerAlpha || (px >> 24) < (argb >> 24)) px = argb;
  };
  if (font_.border) {
    for (int i = 0; i < g->height; ++i)
      for (int j = 0; j < g->width; ++j) {
        const int v = g->levels[static_cast<std::size_t>(i) * g->width + j];
        if (v == 0) continue;
        const std::uint32_t argb = (alphaOf(v) << 24) | borderRgb;
        for (int by = 0; by < 4; ++by)
          for (int bx = 0; bx < 4; ++bx) put(left + j + bx, top + i + by, argb, true);
      }
  }
  for (int i = 0; i < g->height; ++i)
    for (int j = 0; j < g->width; ++j) {
      const int v = g->levels[static_cast<std::size_t>(i) * g->width + j];
      if (v > 0) put(left + j, top + i, (alphaOf(v) << 24) | textRgb, false);
    }
  writeX_ += g->advance + (font_.border ? 4 : 0);
}

TextSize TextRenderer::Layout(const std::string& given) {
  const std::string text = ReplaceNewlines(given);
  // A page dropped for a new one may hold texts already queued this frame; they miss that
  // one frame.
  const std::string key = given;  // given may be a text a dropped page takes with it
  if (!current_) NewPage();
  const TextSize whole = MeasureText(text);
  MoveToFreeSpace(whole.width, whole.height);

  TextLayout layout;
  layout.text = text;
  layout.width = whole.width;
  layout.height = whole.height;
  float accumulated = 0, previousHeight = 0;
  for (const std::string& line : WrapLines(text)) {
    if (line.empty()) {
      accumulated += previousHeight;
      continue;
    }
    const TextSize size = MeasureLine(line);
    MoveToFreeSpace(size.width, size.height);
    TextRun run;
    run.page = current_ ? current_->name : std::string();
    run.width = size.width;
    run.height = size.height;
    writeX_ += kGutter;
    run.x = static_cast<float>(writeX_);
    run.y = static_cast<float>(writeY_ + kGutter);
    run.yOffset = 0.5f * accumulated;
    ScanText(
        line, [&](unsigned code, const char*, int) { RenderGlyph(code, run); }, [] {});
    if (current_) {
      current_->lastWritten = draws_;
      if (current_->texts.empty() || current_->texts.back() != key) current_->texts.push_back(key);
    }
    layout.runs.push_back(std::move(run));
    previousHeight = size.height;
  }
  ++layouts_;
  layout.lastDrawn = draws_;
  cache_[key] = std::move(layout);
  return whole;
}

void TextRenderer::UploadTouchedPages() {
  // Every page the layout wrote to is copied, not only the one it ended on: lines left on
  // an earlier page are drawn from that page's texture too.
  for (auto& [name, page] : pages_) {
    if (!page->dirty) continue;
    EnsureCreated(*page);
    output_->UploadPage(name, page->pixels.data(), page->width, page->height);
    page->dirty = false;
  }
}

TextSize TextRenderer::DrawText(const std::string& text, float z, int anchorFlags, const float* position, float alpha,
                                std::uint32_t rgb, int rotationDegrees, const float* scale) {
  if (text.empty()) return {0, 0};
  ++draws_;
  auto it = cache_.find(text);
  if (it == cache_.end()) {
    Layout(text);
    UploadTouchedPages();
    it = cache_.find(text);
  }
  TextLayout& layout = it->second;
  layout.lastDrawn = draws_;
  const float W = layout.width, H = layout.height;
  float startX = position ? position[0] : 0, startY = position ? position[1] : 0;
  switch (anchorFlags & 3) {
    case 1:
      break;
    case 2:
      startX -= W / 2;
      break;
    default:
      startX -= W / 4;
      break;
  }
  switch (anchorFlags & 0xC) {
    case 4:
      break;
    case 8:
      startY -= H / 2;
      break;
    default:
      startY -= H / 4;
      break;
  }
  const std::uint32_t colour = SpriteColour(alpha, rgb);
  int quarterTurns = 0;
  if (rotationDegrees >= 0) {
    const int r = rotationDegrees % 360;
    if (r == 90 || r == 180 || r == 270) quarterTurns = r / 90;
  }
  float cursorX = startX, cursorY = startY;
  for (const TextRun& run : layout.runs) {
    float texW = 0, texH = 0;
    if (pagesNotCreated_ > 0) {
      auto runPage = pages_.find(run.page);
      if (runPage != pages_.end()) EnsureCreated(*runPage->second);
    }
    if (!output_->BindPage(run.page, &texW, &texH) || texW <= 0 || texH <= 0) continue;
    float hw = run.width * 0.5f, hh = run.height * 0.5f;
    if (scale) {
      hw *= scale[0];
      hh *= scale[0];
    }
    if (run.yOffset > 0) {
      cursorX = startX;
      cursorY = startY;
    }
    const float left = cursorX + run.xOffset, top = cursorY + run.yOffset;
    SpriteQuad q;
    q.texture = run.page;
    const float uL = run.x / texW, uR = (run.x + run.width) / texW;
    const float vT = run.y / texH, vB = (run.y + run.height) / texH;
    q.corners[0] = {left, top, z, colour, uL, vT};
    q.corners[1] = {left + hw, top, z, colour, uR, vT};
    q.corners[2] = {left, top + hh, z, colour, uL, vB};
    q.corners[3] = {left + hw, top + hh, z, colour, uR, vB};
    // Quarter turns pass the coordinate pairs on round the corners anticlockwise (top-left,
    // bottom-left, bottom-right, top-right), so the picture turns anticlockwise and 270 degrees
    // make the cursor lists' "▲" point right, at its entry; the quad keeps its size.
    static constexpr int kRound[4] = {0, 2, 3, 1};
    for (int t = 0; t < quarterTurns; ++t) {
      float u[4], v[4];
      for (int i = 0; i < 4; ++i) {
        u[i] = q.corners[i].u;
        v[i] = q.corners[i].v;
      }
      for (int i = 0; i < 4; ++i) {
        const int from = kRound[i], to = kRound[(i + 1) % 4];
        q.corners[to].u = u[from];
        q.corners[to].v = v[from];
      }
    }
    output_->QueueQuad(q);
    cursorX += hw;
  }
  return {W, H};
}
