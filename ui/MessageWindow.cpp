/*
 * Cuts message texts into pieces, stores each piece as a window element and shows a growing number
 * of them. HandleInput runs once per update and advances the shared counter revealed, DrawElements
 * draws that many pieces, and the return value of HandleInput tells the caller whether the window
 * is done. The subclasses mostly replace HandleInput, so they share the cutting and drawing and
 * differ in when they return something other than 0. Filling in a new text has to go with a
 * restart of the counter, or its first pieces appear at once.
 */
#include "ui/MessageWindow.h"

#include <memory>

#include "data/GameSystem.h"
#include "media/SoundManager.h"
#include "media/TextRenderer.h"
#include "platform/Text.h"
#include "ui/WindowStack.h"

namespace {

constexpr char kPlayOpen[] = "%play[";

}  // namespace

void SplitMessagePieces(std::string_view text, std::vector<std::string>* out) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (platform::IsCp932LeadByte(c)) {
      // The trail byte may be a backslash: "ソn" is one character and an "n", no mark.
      if (i + 1 < text.size()) out->emplace_back(text.substr(i, 2));
      // A lead byte at the very end moves i one past the size, which still ends the loop.
      i += 2;
    } else if (c == '\\') {
      if (i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
        out->emplace_back(text.substr(i, 2));
        i += 2;
      } else {
        // The empty piece still counts in PieceCount, so a lone backslash takes up one step of the
        // reveal.
        out->emplace_back();
        i += 1;
      }
    } else {
      if (platform::IsCp932CharacterByte(c)) out->emplace_back(text.substr(i, 1));
      i += 1;
    }
  }
}

bool IsLineMark(const std::string& piece) { return piece == "\\n" || piece == "\\t"; }

// ---- the base ----

void MessageWindow::AddTextElements(const std::vector<std::string>& texts) {
  // Only the main list is emptied; fixed elements stay.
  elements.clear();
  std::vector<std::string> pieces;
  for (const std::string& t : texts) SplitMessagePieces(t, &pieces);
  elements.reserve(pieces.size());
  for (std::string& piece : pieces) {
    auto element = std::make_unique<WindowElement>();
    element->ownedText = std::make_unique<std::string>(std::move(piece));
    elements.push_back(std::move(element));
  }
}

void MessageWindow::OnOpen(std::intptr_t parameter) {
  // Window::Open calls this before BuildContent, so the text copied here is the one that gets cut
  // into pieces. With a null parameter the earlier text is shown again.
  revealed = 0;
  if (const auto* newText = reinterpret_cast<const std::string*>(parameter)) text = *newText;
}

void MessageWindow::BuildContent() { AddTextElements({text}); }

int MessageWindow::HandleInput() {
  ++revealed;
  // The counter has already gone up, so with 3 pieces the keys are first read on the fourth call.
  return revealed > PieceCount() ? IsAnyKeyPressed() : 0;
}

void MessageWindow::SetText(const std::string& newText, std::uint32_t colour) {
  // This call is virtual: in an AutoMessageWindow it also takes out the sound directives and plays
  // them. The member text is left alone, so a later BuildContent goes back to the old text.
  AddTextElements({newText});
  for (auto& element : elements) element->colour = colour;
  revealed = 0;
}

void MessageWindow::ArrangeGrid() {
  float penX = 0, penY = 0;
  for (auto& element : elements) {
    element->x = penX;
    element->y = penY;
    if (!textRenderer || !element->ownedText) continue;
    const TextSize size = textRenderer->MeasureHalfExtent(*element->ownedText);
    penX += size.width;
    if (penX > static_cast<float>(width)) {
      penX = 0;
      penY += size.height;
    }
  }
  FitFrame(nullptr);
}

void MessageWindow::DrawElements(float depth, const float* offset) {
  if (!visible || !textRenderer) return;
  float penX = 0, penY = 0;
  // A mark before anything was drawn still steps down one line of the renderer.
  float lastHeight = static_cast<float>(textRenderer->LineHeight()) * 0.5f;
  // The counter runs on past the last piece, so it is capped before it is used as an index.
  const int count = std::min(revealed, PieceCount());
  for (int i = 0; i < count; ++i) {
    const WindowElement& e = *elements[static_cast<std::size_t>(i)];
    const std::string* piece = e.boundValue ? e.boundValue : e.ownedText.get();
    if (!piece) continue;
    if (IsLineMark(*piece)) {
      penX = 0;
      penY += lastHeight;
      continue;
    }
    float at[2] = {x + e.x + penX, y + e.y + penY};
    if (offset) at[0] += offset[0], at[1] += offset[1];
    textRenderer->DrawText(*piece, depth, e.alignment, at, static_cast<float>(e.colour >> 24) / 255.0f,
                           e.colour & 0xFFFFFFu, 0, nullptr);
    const TextSize size = textRenderer->MeasureHalfExtent(*piece);
    penX += size.width;
    lastHeight = size.height;
    // With a width of 200 the row ends once the pen reaches 184. The test comes after drawing, so
    // the piece that crosses the limit stays on its row.
    if (penX >= static_cast<float>(width - kWrapMargin)) {
      penX = 0;
      penY += lastHeight;
    }
  }
}

// ---- the classes ----

int AutoMessageWindow::HandleInput() {
  ++revealed;
  return revealed > PieceCount() ? 1 : 0;
}

void AutoMessageWindow::AddTextElements(const std::vector<std::string>& texts) {
  std::vector<std::string> lines = texts;
  for (std::string& line : lines) {
    // Each directive goes and its sound plays; the search goes on where the directive was,
    // and an unclosed one stays as text.
    std::size_t from = 0;
    for (;;) {
      const std::size_t open = platform::FindText(line, kPlayOpen, from);
      if (open == std::string::npos) break;
      // sizeof counts the terminating null, hence the 1 taken off. In "A%play[x]B" open is 1,
      // nameStart 7 and close 8; erasing 8 bytes from 1 leaves "AB".
      const std::size_t nameStart = open + sizeof(kPlayOpen) - 1;
      const std::size_t close = platform::FindText(line, "]", nameStart);
      if (close == std::string::npos) break;
      const std::string soundName = line.substr(nameStart, close - nameStart);
      line.erase(open, close + 1 - open);
      // The sound starts while the pieces are being built, not when the reveal reaches the
      // directive's place.
      PlaySoundEffect(soundName);
      from = open;
    }
  }
  MessageWindow::AddTextElements(lines);
}

int PassiveMessageWindow::HandleInput() {
  ++revealed;
  return 0;
}

int KeyWaitMessageWindow::HandleInput() {
  moreMark = 0;
  // An empty window is done at once, without waiting for a key.
  if (elements.empty()) return 1;
  if (revealed < PieceCount()) {
    const WindowElement& next = *elements[static_cast<std::size_t>(revealed)];
    // The mark is looked at before it is revealed. Without a key the counter stands still, so the
    // same mark is met again on the next call.
    if (next.ownedText && *next.ownedText == "\\t") {
      moreMark = 1;
      if (!IsAnyKeyPressed()) return 0;
    }
    ++revealed;
    return 0;
  }
  moreMark = 1;
  return IsAnyKeyPressed();
}

int FrameMessageWindow::HandleInput() {
  const int result = KeyWaitMessageWindow::HandleInput();
  // From here on the list is empty, so further calls return 1 at once until new text is set.
  if (result == 1) ClearElements();
  return result;
}

NoticeWindow::NoticeWindow() { cancelCode = WindowStack::kCloseAll; }

int NoticeWindow::HandleInput() {
  ++revealed;
  return revealed > PieceCount() && IsAnyKeyPressed() ? cancelCode : 0;
}

int EscapeNoticeWindow::HandleInput() {
  if (NoticeWindow::HandleInput() == 0) return 0;
  // Reached only on the closing key, so the flag stays untouched while the notice is still being
  // shown.
  GameSystem::Instance()->flags[0] = 1;
  return WindowStack::kCloseAll;
}
