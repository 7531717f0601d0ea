/*
 * Loads window layouts from a cached XML document and gives windows their elements, sizes, frames
 * and drawing. Open lets the subclass build its content, then Parse appends the layout's elements
 * and arranges and fits everything; later updates go to HandleInput and drawing goes from the
 * frame inwards to the elements. Measuring stores a size in each main element, and fitting reads
 * those sizes to set the window's size and its two rectangles, so measuring has to come first.
 * Element positions are relative to the window's own point, so moving the window moves its
 * content.
 */
#include "ui/Window.h"

#include <cmath>
#include <cstdlib>

#include "data/Character.h"
#include "data/GameSystem.h"
#include "media/DrawRecord.h"
#include "media/Graphics.h"
#include "media/SpriteGeometry.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/Text.h"

// ---- the kept layout file ----

namespace windowlayouts {

namespace {

// The flag is separate from the pointer so that a file that failed to load counts as tried and is
// not read again on each open.
struct Kept {
  bool read = false;
  std::unique_ptr<pugi::xml_document> document;  // null: missing or damaged
};

Kept& TheKept() {
  static Kept kept;
  return kept;
}

}  // namespace

const pugi::xml_document* Document() {
  Kept& kept = TheKept();
  if (!kept.read) {
    // Set before the attempt, so a missing or damaged file is tried and reported only once until
    // Forget.
    kept.read = true;
    if (const ByteBuffer bytes = ReadDataFile(kFileName)) {
      auto doc = std::make_unique<pugi::xml_document>();
      std::string error;
      if (ParseXmlBytes(*doc, bytes.view(), &error)) {
        kept.document = std::move(doc);
      } else {
        platform::DebugPrintf("%s: %s; windows open without their layouts\n", kFileName, error.c_str());
      }
    }
  }
  return kept.document.get();
}

bool UseText(std::string_view bytes) {
  Kept& kept = TheKept();
  kept.read = true;
  kept.document = std::make_unique<pugi::xml_document>();
  std::string error;
  if (ParseXmlBytes(*kept.document, bytes, &error)) return true;
  // A failed parse leaves read set and the document null: Document then returns null and does not
  // fall back to the file. The earlier document is gone in either case.
  kept.document.reset();
  return false;
}

void Forget() {
  Kept& kept = TheKept();
  kept.read = false;
  // Destroys the document, so pointers and nodes taken from it before this call must no longer be
  // used.
  kept.document.reset();
}

// Strips trailing blanks, both ASCII ones and the double-byte space 0x81 0x40. Blanks inside the
// name stay: "A B " has its last non-blank end at 3 and gives "A B". A name of blanks alone gives
// an empty string.
std::string NodeName(const std::string& windowName) {
  // Scanned by characters: a trail byte 0x40 behind a lead byte is no blank of its own.
  std::size_t end = 0, i = 0;
  const std::size_t n = windowName.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(windowName[i]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    // A lead byte at the very end counts as a single byte, so the read of i + 1 below stays inside
    // the string.
    const std::size_t len = lead && i + 1 < n ? 2 : 1;
    const bool blank = (len == 1 && (c == ' ' || c == '\t')) ||
                       (len == 2 && c == 0x81 && static_cast<unsigned char>(windowName[i + 1]) == 0x40);
    i += len;
    if (!blank) end = i;
  }
  return windowName.substr(0, end);
}

}  // namespace windowlayouts

// ---- elements ----

WindowElement::WindowElement(const WindowElement& other)
    : alignment(other.alignment),
      boundValue(other.boundValue),
      ownedText(other.ownedText ? std::make_unique<std::string>(*other.ownedText) : nullptr),
      iconName(other.iconName),
      prefix(other.prefix),
      suffix(other.suffix),
      fullWidth(other.fullWidth),
      x(other.x),
      y(other.y),
      width(other.width),
      height(other.height),
      iconCount(other.iconCount),
      value(other.value),
      attachedObject(other.attachedObject),
      colour(other.colour) {}

// An attribute that is absent leaves its field at the value it had, so the defaults of the element
// hold for whatever the layout does not mention.
void WindowElement::Parse(const pugi::xml_node& node) {
  name = node.name();
  if (pugi::xml_attribute a = node.attribute("alignment")) {
    const std::string_view text = a.value();
    alignment = spriteflags::kTop;
    if (platform::ContainsText(text, "左")) alignment |= spriteflags::kLeft;
    if (platform::ContainsText(text, "右")) alignment |= spriteflags::kRight;
  }
  // Any text that is not empty switches this on, "0" included.
  if (pugi::xml_attribute a = node.attribute("全角")) fullWidth = a.value()[0] != '\0' ? 1 : 0;
  // Element places are whole pixels, unlike the window's own point.
  if (pugi::xml_attribute a = node.attribute("x")) x = static_cast<float>(std::atoi(a.value()));
  if (pugi::xml_attribute a = node.attribute("y")) y = static_cast<float>(std::atoi(a.value()));
  if (pugi::xml_attribute a = node.attribute("文字列")) {
    // The text is stored twice: ownedText is what gets measured and drawn, and layoutText keeps
    // the layout's wording when ownedText is replaced.
    ownedText = std::make_unique<std::string>(a.value());
    layoutText = a.value();
  }
  if (pugi::xml_attribute a = node.attribute("出力")) outputKey = a.value();
  if (pugi::xml_attribute a = node.attribute("プレフィックス")) prefix = a.value();
  if (pugi::xml_attribute a = node.attribute("サフィックス")) suffix = a.value();
  if (pugi::xml_attribute a = node.attribute("次")) next = a.value();
}

// Colours are ARGB with full opacity. The comparison is exact, so "s", an empty grade or an
// unknown one gets the last colour, which differs slightly from that of "D".
std::uint32_t GradeColour(const std::string& grade) {
  if (grade == "S") return 0xff00ffffu;
  if (grade == "A") return 0xffff0000u;
  if (grade == "B") return 0xffffc0cbu;
  if (grade == "C") return 0xffb9c42fu;
  if (grade == "D") return 0xffffd400u;
  return 0xffffd000u;
}

// ---- the window ----

Window::Window() : textRenderer(std::make_unique<TextRenderer>()) { textRenderer->SetPageFormat(512, 512, 32); }

Window::~Window() {
  // The renderer's resources are released while the renderer still exists; the member's own
  // destruction follows after this body.
  if (textRenderer) textRenderer->ReleaseAll();
}

int Window::IsAnyKeyPressed() {
  const InputFrame& f = GameSystem::Instance()->input.frame;
  // The whole chain of || is the condition of the ?:, so the result is exactly 1 or 0. Directions
  // count as keys as well as the first two buttons.
  return f.moveX != 0 || f.moveY != 0 || f.buttons[0] || f.buttons[1] ? 1 : 0;
}

// Applies every node that carries the window's name: a later node overrides the numbers of an
// earlier one, while their child elements add up. Without a matching node the window is still
// measured and fitted with the values it already has.
int Window::Parse(const pugi::xml_document& document) {
  const std::string nodeName = windowlayouts::NodeName(name_);
  bool automatic = false;
  for (const pugi::xml_node& node : FindElements(document, nodeName.c_str())) {
    if (pugi::xml_attribute a = node.attribute("行")) rows = std::atoi(a.value());
    if (pugi::xml_attribute a = node.attribute("列")) columns = std::atoi(a.value());
    if (pugi::xml_attribute a = node.attribute("幅")) width = std::atoi(a.value());
    if (pugi::xml_attribute a = node.attribute("高さ")) height = std::atoi(a.value());
    if (pugi::xml_attribute a = node.attribute("配置"); a && std::string_view(a.value()) == "自動") automatic = true;
    anchor = spriteflags::kTop;
    if (pugi::xml_attribute a = node.attribute("基点")) {
      const std::string_view text = a.value();
      // A given anchor starts from nothing, so only the sides it names are set; top is implied
      // only when the attribute is absent.
      anchor = 0;
      if (platform::ContainsText(text, "左")) anchor |= spriteflags::kLeft;
      if (platform::ContainsText(text, "右")) anchor |= spriteflags::kRight;
      if (platform::ContainsText(text, "上")) anchor |= spriteflags::kTop;
      if (platform::ContainsText(text, "下")) anchor |= spriteflags::kBottom;
    }
    if (pugi::xml_attribute a = node.attribute("x")) x = static_cast<float>(std::atof(a.value()));
    if (pugi::xml_attribute a = node.attribute("y")) y = static_cast<float>(std::atof(a.value()));
    // Read after the other width attribute, so this one wins when both are present.
    if (pugi::xml_attribute a = node.attribute("width")) width = std::atoi(a.value());
    // The point is kept apart because fitting changes x and y; later placements start again from
    // this copy.
    anchorX = x;
    anchorY = y;
    ParseChildren(node);
    // Taken before fitting, so a negative value, meaning fit to the content, can still be
    // recognised afterwards.
    layoutWidth = width;
    layoutHeight = height;
  }
  if (columns == 0) columns = 1;
  if (rows == 0) rows = 1;
  const int count = static_cast<int>(elements.size());
  // A negative count is worked out from the number of elements: 7 elements in 2 columns give 7 / 2
  // = 3 rows, rounded down. If both are negative, there is one column and a row per element. The
  // zero checks above keep both divisions defined.
  if (rows < 0) {
    if (columns < 0) columns = 1;
    rows = count / columns;
  }
  // Columns can still be negative only when rows was positive from the start, so the divisor is at
  // least 1.
  if (columns < 0) columns = count / rows;
  if (automatic) {
    // The call is virtual, so a message window flows its pieces here instead of using a grid.
    ArrangeGrid();
  } else {
    int size[2];
    // Needed for the sizes it stores in the elements; FitFrame ignores the array itself.
    MeasureElements(size);
    FitFrame(size);
  }
  return 0;
}

// Moves elements of that name to the fixed list, keeping their order. Entries before from are left
// where they are, even if their name matches.
void Window::MoveToFixed(std::size_t from, const char* elementName) {
  for (std::size_t i = from; i < elements.size();) {
    if (elements[i]->name == elementName) {
      fixedElements.push_back(std::move(elements[i]));
      // The next element slides into slot i, so i does not advance here; advancing would skip it.
      elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void Window::ParseChildren(const pugi::xml_node& node) {
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) {
      platform::DebugPrintf("%s: <%s> holds text, not an element; skipped\n", windowlayouts::kFileName, node.name());
      continue;
    }
    auto element = std::make_unique<WindowElement>();
    element->Parse(child);
    // Appended behind whatever BuildContent added, so content built by the class comes first in
    // the list.
    elements.push_back(std::move(element));
  }
}

void Window::AddValueElements(const std::vector<const std::string*>& values) {
  for (const std::string* value : values) {
    auto element = std::make_unique<WindowElement>();
    // Only the pointer is kept: the string has to outlive the element, and a change to it shows at
    // the next draw.
    element->boundValue = value;
    elements.push_back(std::move(element));
  }
}

void Window::AddTextElements(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    auto element = std::make_unique<WindowElement>();
    element->ownedText = std::make_unique<std::string>(text);
    elements.push_back(std::move(element));
  }
}

// The empty list adds nothing here, but the virtual call still reaches a class that overrides
// AddTextElements.
void Window::BuildContent() { AddTextElements({}); }

void Window::SetElementsNext(const std::string& text) {
  for (auto& element : elements) element->next = text;
}

void Window::ClearElements() {
  elements.clear();
  fixedElements.clear();
}

namespace {

std::unique_ptr<WindowElement> MakeTextElement(const std::string& text, int x, int y, std::uint32_t colour,
                                               int alignment) {
  auto element = std::make_unique<WindowElement>();
  element->ownedText = std::make_unique<std::string>(text);
  element->x = static_cast<float>(x);
  element->y = static_cast<float>(y);
  element->colour = colour;
  element->alignment = alignment;
  return element;
}

}  // namespace

void Window::AddTextElement(const std::string& text, int ex, int ey, std::uint32_t colour, int alignment) {
  elements.push_back(MakeTextElement(text, ex, ey, colour, alignment));
}

void Window::AddFixedTextElement(const std::string& text, int ex, int ey, std::uint32_t colour, int alignment) {
  fixedElements.push_back(MakeTextElement(text, ex, ey, colour, alignment));
}

// Gives the largest width and the largest height, which may come from different elements, cut to
// whole pixels. Without a renderer or elements both are -1. Fixed elements are not measured here.
void Window::MeasureElements(int size[2]) {
  size[0] = size[1] = -1;
  if (!textRenderer || elements.empty()) return;
  // An element with nothing to measure keeps the size measured before it in this pass.
  TextSize last{0, 0};
  for (auto& element : elements) {
    if (element->ownedText) last = textRenderer->MeasureHalfExtent(*element->ownedText);
    // Comes second, so a bound value decides the size when an element has both texts.
    if (element->boundValue) last = textRenderer->MeasureHalfExtent(*element->boundValue);
    element->width = last.width;
    element->height = last.height;
    size[0] = std::max(size[0], static_cast<int>(last.width));
    size[1] = std::max(size[1], static_cast<int>(last.height));
  }
}

namespace {

void SetRects(float* inner, float* outer, float x, float y, float w, float h) {
  // The two margins leave a border 2 pixels thick. With x = 100 and w = 50 the inner rectangle
  // spans 96 to 154 and the outer one 94 to 156.
  inner[0] = x - 4, inner[1] = y - 4, inner[2] = x + w + 4, inner[3] = y + h + 4;
  outer[0] = x - 6, outer[1] = y - 6, outer[2] = x + w + 6, outer[3] = y + h + 6;
}

void ClearRects(float* inner, float* outer) {
  for (int i = 0; i < 4; ++i) inner[i] = outer[i] = 0;
}

}  // namespace

// Sizes the window to its elements where the size is still negative, then places it and sets the
// rectangles. An element at x = 10 that is 80 wide gives left 10 and right 90, so the width
// becomes 100. A size already at 0 or above is kept, so a refit needs it set negative first.
void Window::FitFrame(const int[2]) {
  float left = -1, top = -1, right = 0, bottom = 0;
  auto cover = [&](const std::vector<std::unique_ptr<WindowElement>>& list) {
    for (const auto& e : list) {
      if (left < 0 || e->x < left) left = e->x;
      if (top < 0 || e->y < top) top = e->y;
      right = std::max(right, e->x + e->width);
      bottom = std::max(bottom, e->y + e->height);
    }
  };
  cover(elements);
  cover(fixedElements);
  // Without elements left and top stay at -1, so width and height stay negative: a window
  // that gets its elements after opening (the info box) is fitted to them later.
  // The content gets the same margin on the right and bottom as on the left and top.
  if (width < 0) width = static_cast<int>(left + right);
  if (height < 0) height = static_cast<int>(top + bottom);
  // The anchor point is the bottom edge here: anchorY 400 and height 120 give y = 280. Starting
  // from anchorY keeps repeated fits from drifting.
  if (anchor & spriteflags::kBottom) y = anchorY - static_cast<float>(height);
  // Moves the current x: a centred window fitted again moves by half its width again,
  // which the windows that refit themselves rely on; the layouts of those anchor left.
  if (!(anchor & (spriteflags::kLeft | spriteflags::kRight))) x -= static_cast<float>(width / 2);
  if (width >= 1) {
    SetRects(innerRect, outerRect, x, y, static_cast<float>(width), static_cast<float>(height));
  } else {
    // Empty rectangles make Draw leave out the frame and background.
    ClearRects(innerRect, outerRect);
  }
}

// Sets position and rectangles for a given size, starting from the stored anchor point, so
// repeating a call with the same size changes nothing. The members width and height are not
// updated.
void Window::PlaceFrame(int w, int h) {
  y = (anchor & spriteflags::kBottom) ? anchorY - static_cast<float>(h) : anchorY;
  if (anchor & spriteflags::kLeft) {
    x = anchorX;
  } else if (!(anchor & spriteflags::kRight)) {
    x = anchorX - static_cast<float>(w);
  }
  if (w < 1 || h < 1) {
    ClearRects(innerRect, outerRect);
  } else {
    SetRects(innerRect, outerRect, x, y, static_cast<float>(w), static_cast<float>(h));
  }
}

// Takes left, top, right and bottom and ignores the anchor. The stored anchor point stays, so a
// later PlaceFrame moves the window back to it.
void Window::SetFrameRect(const int rect[4]) {
  x = static_cast<float>(rect[0]);
  y = static_cast<float>(rect[1]);
  width = rect[2] - rect[0];
  height = rect[3] - rect[1];
  SetRects(innerRect, outerRect, x, y, static_cast<float>(width), static_cast<float>(height));
}

// Adds up the sizes already stored in the elements, so they have to be measured beforehand, and
// overwrites the window's width and height with the result.
void Window::MeasureRows(int size[2], int limit) {
  size[0] = size[1] = 0;
  int rowWidth = 0, rowHeight = 0;
  for (const auto& e : elements) {
    const int w = static_cast<int>(e->width), h = static_cast<int>(e->height);
    rowHeight = std::max(rowHeight, h);
    rowWidth += w;
    // A row closes at an element without size or once the limit is reached, and the element that
    // reaches it still belongs to the row. With a limit of 100, widths 60 and 50 close a row of
    // 110.
    if (w + h == 0 || rowWidth >= limit) {
      size[0] = std::max(size[0], rowWidth);
      size[1] += rowHeight;
      rowWidth = rowHeight = 0;
    }
  }
  width = size[0];
  height = size[1];
}

void Window::ArrangeGrid() {
  int size[2];
  MeasureElements(size);
  // A window wider than the widest element widens the cells to its own width.
  if (width >= 0 && size[0] < width) size[0] = width;
  const int cols = GridColumns();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const int n = static_cast<int>(i);
    // All cells share one size. With 3 columns and cells of 40 by 12, element 4 lands in column 1
    // of row 1, at (40, 12). The column count must not be 0.
    elements[i]->x = static_cast<float>((n % cols) * size[0]);
    elements[i]->y = static_cast<float>((n / cols) * size[1]);
  }
  FitFrame(size);
}

// Sets only y and leaves x to the layout. With n = 3 the elements go to rows 0, 1, 2, 0, 1, 2, so
// each run of n fills one column. n must not be 0.
void Window::ArrangeRowsCyclic(int n) {
  int size[2];
  MeasureElements(size);
  for (std::size_t i = 0; i < elements.size(); ++i)
    elements[i]->y = static_cast<float>((static_cast<int>(i) % n) * size[1]);
  FitFrame(size);
}

// With n = 3 the elements go to rows 0, 0, 0, 1, 1, 1, so each run of n shares a row. Fixed
// elements count from 0 on their own but use the row height of the main ones. n must not be 0.
void Window::ArrangeRowsBlocked(int n) {
  int size[2];
  MeasureElements(size);
  for (std::size_t i = 0; i < elements.size(); ++i)
    elements[i]->y = static_cast<float>((static_cast<int>(i) / n) * size[1]);
  for (std::size_t j = 0; j < fixedElements.size(); ++j)
    fixedElements[j]->y = static_cast<float>((static_cast<int>(j) / n) * size[1]);
  FitFrame(size);
}

void Window::Open(const std::string& name, std::intptr_t parameter) {
  openParameter = parameter;
  // Parse looks up the layout by this name, so it has to be set first.
  name_ = name;
  OnOpen(parameter);
  BuildContent();
  // Without a document nothing is arranged or fitted, yet OnLoaded still runs.
  if (const pugi::xml_document* document = windowlayouts::Document()) Parse(*document);
  OnLoaded(parameter);
}

int Window::Update() { return HandleInput(); }

void Window::DrawCursor(const WindowElement&, float, const float*) {}

// A bound value is drawn in addition to what follows; after it comes just one of the attached
// figure, the icons or the element's own text, in that order of preference.
void Window::DrawElement(const WindowElement& e, float depth, const float* offset) {
  float pos[2] = {x + e.x, y + e.y};
  if (offset) pos[0] += offset[0], pos[1] += offset[1];
  const std::uint32_t rgb = e.colour & 0xFFFFFFu;
  if (e.boundValue && textRenderer)
    textRenderer->DrawText(*e.boundValue, depth, e.alignment, pos, 1.0f, rgb, 0, nullptr);
  if (e.name == "ファイル") {
    if (e.attachedObject) {
      const std::uint32_t now = platform::TimeGetTime();
      // The integer divisions make these two values step once every 1200 ms and every 100 ms.
      const FigurePoint at{e.x, e.y, static_cast<float>(now / 1200), static_cast<float>(now / 100)};
      e.attachedObject->DrawAppearanceAtDepth(at, depth, 2.0f);
    }
  } else if (!e.iconName.empty()) {
    TextureAtlas* atlases = GameSystem::Instance()->atlases.get();
    if (!atlases) return;
    const float scale[2] = {0.5f, 0.5f};
    for (int i = 0; i < e.iconCount; ++i) {
      // Icons stand five to a row, 11 pixels apart: icon 7 is at column 2 of row 1, offset (22,
      // 11).
      const float at[2] = {pos[0] + static_cast<float>((i % 5) * 11), pos[1] + static_cast<float>((i / 5) * 11)};
      atlases->DrawWholeSpriteAtDepth("qarn.utx", e.iconName, static_cast<std::uint32_t>(e.alignment), depth * 0.9999f,
                                      at, scale, 0, 1.0f, rgb, 0);
    }
  } else if (e.ownedText && textRenderer) {
    textRenderer->DrawText(*e.ownedText, depth, e.alignment, pos, 1.0f, rgb, 0, nullptr);
  }
}

void Window::DrawElements(float depth, const float* offset) {
  if (!textRenderer) return;
  for (const auto& e : elements) DrawElement(*e, depth, offset);
  for (const auto& e : fixedElements) DrawElement(*e, depth, offset);
}

namespace {

// An untextured quad from (l, t) to (r, b).
void QueueBand(float l, float t, float r, float b, float depth, std::uint32_t argb) {
  DrawRecord rec;
  // Corners run top left, top right, bottom left, bottom right, so neighbouring triples form the
  // quad's two triangles.
  const float xs[4] = {l, r, l, r}, ys[4] = {t, t, b, b};
  for (int i = 0; i < 4; ++i) {
    rec.vertices[i].x = xs[i];
    rec.vertices[i].y = ys[i];
    rec.vertices[i].z = depth;
    rec.vertices[i].colour = argb;
  }
  Graphics::Instance()->QueueSprite(rec);
}

// Expects 0 to 1 and truncates: 0.5 gives 127. The mask wraps instead of clamping, so a value
// above 1 comes out dark, 1.01 giving 1.
std::uint32_t ToByte(float v) { return static_cast<std::uint32_t>(static_cast<int>(v * 255.0f)) & 0xFFu; }

}  // namespace

void Window::DrawFrame(float depth, const float* offset) {
  const float dx = offset ? offset[0] : 0, dy = offset ? offset[1] : 0;
  const float ol = outerRect[0] + dx, ot = outerRect[1] + dy, orr = outerRect[2] + dx, ob = outerRect[3] + dy;
  const float il = innerRect[0] + dx, it = innerRect[1] + dy, ir = innerRect[2] + dx, ib = innerRect[3] + dy;
  const std::uint32_t argb = ToByte(alpha) << 24 | 0xFFFFFFu;
  // Top and bottom bands take the full width and the side bands only the height between them. The
  // corners are thus covered once; overlapping bands would show there when alpha is below 1.
  QueueBand(ol, ot, orr, it, depth, argb);
  QueueBand(ol, ib, orr, ob, depth, argb);
  QueueBand(ol, it, il, ib, depth, argb);
  QueueBand(ir, it, orr, ib, depth, argb);
}

void Window::DrawBackground(float depth, const float* offset) {
  const float dx = offset ? offset[0] : 0, dy = offset ? offset[1] : 0;
  const std::uint32_t argb = ToByte(alpha) << 24 | ToByte(backgroundColour[0]) << 16 |
                             ToByte(backgroundColour[1]) << 8 | ToByte(backgroundColour[2]);
  QueueBand(innerRect[0] + dx, innerRect[1] + dy, innerRect[2] + dx, innerRect[3] + dy, depth, argb);
}

int Window::Draw(float depth, const float* offset) {
  // A hidden window still returns hideBelow, so hiding it does not change the answer given to the
  // caller.
  if (!visible) return hideBelow;
  // A window without content size has empty rectangles: no frame, no background.
  if (outerRect[2] > outerRect[0]) {
    DrawFrame(depth, offset);
    DrawBackground(depth * 0.999f, offset);
  }
  // Runs even without a frame, so elements can show in a window that has no size. The depth
  // shrinks a little from frame to background to elements.
  DrawElements(depth * 0.999f * 0.999f, offset);
  if (moreMark && textRenderer) {
    // Blinks with a period of 900 ms: |sin| of (ms / 5) degrees.
    const float degrees = static_cast<float>(platform::TimeGetTime() / 5);
    // Alpha swings between 0.25 and 1, so the mark never disappears: 0 degrees gives 0.25, and 90
    // degrees, 450 ms later, gives 1.
    const float markAlpha = std::fabs(std::sin(degrees * 0.0174533f)) * 0.75f + 0.25f;
    float at[2] = {(innerRect[0] + innerRect[2]) * 0.5f, innerRect[3] - 32};
    if (offset) at[0] += offset[0], at[1] += offset[1];
    textRenderer->DrawText("▲", depth * 0.999f * 0.999f, 0, at, markAlpha, 0xFFFFFF, 180, nullptr);
  }
  return hideBelow;
}
