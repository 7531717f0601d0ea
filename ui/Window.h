// The window base: every menu, status page and message box is a Window opened by a name.
// The name picks the nodes of the layout file "_window.xml" that give the window its place,
// size, anchor and child elements; the window then runs once per frame through Update,
// whose code drives the window stack, and draws its frame, background and elements at a
// depth. Layout reading, fitting and drawing are in Window.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/XmlDataFile.h"

class Character;
class TextRenderer;
class WindowStack;

// One thing a window shows at a place relative to the window: its own text, a live value
// owned elsewhere, a row of small icons or a character's picture (an element named
// "ファイル"). Elements come from a layout node's children or are made by code.
class WindowElement {
 public:
  WindowElement() = default;
  // Copies what the element shows (its own text as a copy of its own, a bound value as the
  // same pointer); the name, layout text, output key and next window start empty.
  WindowElement(const WindowElement& other);
  WindowElement& operator=(const WindowElement&) = delete;
  virtual ~WindowElement() = default;

  // Reads a layout child node: its tag becomes the name, then the attributes it has.
  virtual void Parse(const pugi::xml_node& node);

  std::string name;
  // spriteflags bits: 1 left, 2 right, 4 top, 8 bottom; no horizontal bit centres.
  int alignment = 5;
  const std::string* boundValue = nullptr;  // not owned; drawn as it is each frame
  std::unique_ptr<std::string> ownedText;
  std::string iconName;  // a sprite of "qarn.utx" drawn iconCount times
  std::string layoutText, prefix, suffix, outputKey;
  int fullWidth = 0;
  std::string next;  // the window that choosing this element opens
  float x = 0, y = 0;
  float width = 0, height = 0;  // as MeasureElements found them
  int iconCount = 0;
  std::int32_t value = 0;               // an amount its owner keeps with it (a room's price)
  Character* attachedObject = nullptr;  // not owned; the picture of a "ファイル" element
  std::uint32_t colour = 0xFFFFFFFFu;   // ARGB
};

// The colour a status page shows a grade letter in; only the exact letters have their own.
std::uint32_t GradeColour(const std::string& grade);

class Window : public XmlDataFile {
 public:
  Window();
  ~Window() override;

  // ---- the operations subclasses replace ----
  // The layout reader: every node named like the window, wherever it stands. Returns 0.
  int Parse(const pugi::xml_document& document) override;
  std::size_t EntryCount() const override { return elements.size(); }
  virtual void ParseChildren(const pugi::xml_node& node);
  // One element per pointer, showing the string's current value (not owned).
  virtual void AddValueElements(const std::vector<const std::string*>& values);
  // One element per text, owning a copy.
  virtual void AddTextElements(const std::vector<std::string>& texts);
  virtual void OnOpen(std::intptr_t parameter) { (void)parameter; }
  // Fills the elements made by code; they stand before the layout's children.
  virtual void BuildContent();
  virtual void OnLoaded(std::intptr_t parameter) { (void)parameter; }
  virtual int HandleInput() { return 0; }
  virtual void OnInputPolled() {}
  virtual void OnCursorMoved() {}
  virtual void ClearElements();
  virtual void ArrangeGrid();
  // The frame from the elements of both lists; the size is not used.
  virtual void FitFrame(const int size[2]);
  virtual void DrawCursor(const WindowElement& element, float depth, const float* offset);
  virtual void DrawElements(float depth, const float* offset);
  virtual void DrawFrame(float depth, const float* offset);
  virtual void DrawBackground(float depth, const float* offset);
  // Keeps the name and the parameter, builds the content, reads the layout nodes of the
  // name (trailing blanks trimmed) and calls OnLoaded. May be called again: the layout's
  // children are then appended once more.
  virtual void Open(const std::string& name, std::intptr_t parameter);
  // The code for the window stack (0: go on).
  virtual int Update();
  // Frame at depth, background at 0.999 depth, elements at 0.999² depth; returns hideBelow.
  virtual int Draw(float depth, const float* offset);
  virtual void Refresh(std::intptr_t context) { (void)context; }
  // Called once after opening by the window stack (with the stack) or by an owner.
  virtual void Begin(std::intptr_t argument) = 0;
  // Called by the window stack when the window reported that it is done.
  virtual void OnClose(WindowStack& stack) = 0;
  // Called on the window that becomes the top after three windows closed at once.
  virtual void OnResume(WindowStack& stack) { (void)stack; }
  virtual void Rearrange() { ArrangeGrid(); }
  virtual void ArrangeRowsCyclic(int n);
  virtual void ArrangeRowsBlocked(int n);

  // 1 when this step's input frame has a move or the decide or cancel button.
  static int IsAnyKeyPressed();

  // ---- helpers ----
  const std::string& GetName() const { return name_; }
  void AddTextElement(const std::string& text, int x, int y, std::uint32_t colour, int alignment);
  // The next window of every element of the main list.
  void SetElementsNext(const std::string& text);
  void AddFixedTextElement(const std::string& text, int x, int y, std::uint32_t colour, int alignment);
  // Each element's drawn size; size = the largest width and height, (-1, -1) when nothing
  // was measured.
  void MeasureElements(int size[2]);
  // Places a window of that size at its layout point; the size is not kept.
  void PlaceFrame(int width, int height);
  void SetFrameRect(const int rect[4]);
  // Rows of elements no wider than limit: sets width and height from them.
  void MeasureRows(int size[2], int limit);
  void DrawElement(const WindowElement& element, float depth, const float* offset);
  // The column count the grids divide by: a layout can leave 0 columns (列 -1 with more
  // rows than elements), which counts as one.
  int GridColumns() const { return columns < 1 ? 1 : columns; }

  // ---- state ----
  int rows = 1, columns = 1;
  int width = -1, height = -1;  // negative: taken from the elements
  int layoutWidth = 0, layoutHeight = 0;
  int anchor = 0;  // 1 left, 2 right, 4 top, 8 bottom
  float innerRect[4] = {};
  float outerRect[4] = {};
  int cancelCode = -1;
  int decideCode = 1;
  int visible = 1;
  int hideBelow = 0;
  std::vector<std::unique_ptr<WindowElement>> elements;       // cursor indexes refer to these
  std::vector<std::unique_ptr<WindowElement>> fixedElements;  // drawn and fitted, never counted
  float x = 0, y = 0;                                         // top-left of the content area
  float anchorX = 0, anchorY = 0;
  std::unique_ptr<TextRenderer> textRenderer;
  float backgroundColour[3] = {};
  float alpha = 1.0f;
  int moreMark = 0;
  std::intptr_t openParameter = 0;

 protected:
  // Moves the elements named `elementName`, from index `from` on, to the fixed list in
  // their order; the others keep theirs.
  void MoveToFixed(std::size_t from, const char* elementName);

  std::string name_;
};

// The layout file, read once per run and kept: every window opened afterwards reads its
// nodes from the same document.
namespace windowlayouts {
constexpr const char* kFileName = "_window.xml";
// The kept document, read from the archive on first use; null when the file is missing or
// not well-formed (said once).
const pugi::xml_document* Document();
// Keeps this text instead of the file (tests, benchmarks); false when it is not well-formed.
bool UseText(std::string_view bytes);
// Drops the kept document; the next use reads the file again.
void Forget();
// The layout node name of a window name: trailing blanks (half- and full-width) trimmed.
std::string NodeName(const std::string& windowName);
}  // namespace windowlayouts
