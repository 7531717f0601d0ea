// Message windows: a text cut into pieces of one character each, revealed one more piece
// per frame like a typewriter. The two-character marks "\n" and "\t" (a backslash and a
// letter, as the data stores them) break the line; the classes differ in how they end:
// by themselves, never, at a key after the last piece, or at each "\t" and then a key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Window.h"

// The layout every message window is opened under.
inline constexpr char kMessageWindowLayout[] = "メッセージウインドウ";

// Cuts a CP932 text into pieces: a double-byte character, a mark "\n" or "\t", or any other
// single byte. A backslash before another letter gives an empty piece and the letter its
// own; bytes that start no character, and a lead byte without its trail byte at the end,
// give none.
void SplitMessagePieces(std::string_view text, std::vector<std::string>* out);
// True for the two line marks.
bool IsLineMark(const std::string& piece);

class MessageWindow : public Window {
 public:
  // The strings' pieces, one owning element each, in place of the main list; the strings
  // run on without a line break between them.
  void AddTextElements(const std::vector<std::string>& texts) override;
  // Restarts the reveal; a non-null parameter is a pointer to the new text, copied.
  void OnOpen(std::intptr_t parameter) override;
  void BuildContent() override;
  // The abstract base's input: one more piece; once all are shown, any key.
  int HandleInput() override;
  // The flow arrangement: pieces side by side, a new line past the width, then the frame.
  void ArrangeGrid() override;
  // The revealed pieces along a pen that wraps kWrapMargin pixels before the right edge.
  void DrawElements(float depth, const float* offset) override;

  // A piece that brings the pen this close to the width ends its row: a box fitted to its
  // text measures the rows against width - kWrapMargin (Window::MeasureRows).
  static constexpr int kWrapMargin = 16;

  // Replaces the pieces by those of the text, in that ARGB colour, and restarts the reveal.
  void SetText(const std::string& newText, std::uint32_t colour);
  int PieceCount() const { return static_cast<int>(elements.size()); }

  int revealed = 0;  // counts up by one per frame, past the piece count too
  std::string text;
};

// Done by itself one frame after its last piece; "%play[name]" in a line plays the sound.
class AutoMessageWindow : public MessageWindow {
 public:
  int HandleInput() override;
  void AddTextElements(const std::vector<std::string>& texts) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// Reveals and never answers: the question of a yes/no window, a description box.
class PassiveMessageWindow : public MessageWindow {
 public:
  int HandleInput() override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// Stops at each "\t" with the more-mark until a key; 1 on the key after the last piece.
class KeyWaitMessageWindow : public MessageWindow {
 public:
  int HandleInput() override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// As the key-wait window, but the key that ends the text also empties it.
class FrameMessageWindow : public KeyWaitMessageWindow {
 public:
  int HandleInput() override;
};

// A notice: once its text is shown, any key closes every window (its cancel code, -2).
class NoticeWindow : public MessageWindow {
 public:
  NoticeWindow();
  int HandleInput() override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// The escape item's notice: the closing key also sets the game system's escape flag, which
// sends the field back to the town.
class EscapeNoticeWindow : public NoticeWindow {
 public:
  int HandleInput() override;
};
