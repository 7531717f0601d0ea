// The event message windows: texts of several pages, shown one page at a time by an inner
// message window. They are laid out as "イベントメッセージウインドウ" but draw only the
// inner window; they close with -2 after the last page.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/MessageWindow.h"

inline constexpr char kEventMessageLayout[] = "イベントメッセージウインドウ";
// A page beginning with this mark only plays the sound named by the rest of it.
inline constexpr char kSoundPageMark[] = "\\sound";

class EventPagesWindow : public Window {
 public:
  // Makes the inner window, takes over the pages of the std::vector<std::string> the
  // argument points at (left empty; null counts as none) and shows the first one.
  void Begin(std::intptr_t pages) override;
  void OnClose(WindowStack&) override {}
  // Only the inner window.
  int Draw(float depth, const float* offset) override;
  // Opens the inner window again with the text; nothing before Begin.
  void ShowMessage(const std::string& page);

  std::deque<std::string> pages;  // not shown yet
  std::unique_ptr<MessageWindow> inner;

 protected:
  virtual std::unique_ptr<MessageWindow> MakeInner() const = 0;
  // The front page shown and taken off the queue.
  void ShowNextPage();
};

// Each page shows by itself; a key after it has appeared turns to the next.
class PlainEventMessageWindow : public EventPagesWindow {
 public:
  int HandleInput() override;

 protected:
  std::unique_ptr<MessageWindow> MakeInner() const override { return std::make_unique<AutoMessageWindow>(); }
};

// The pages wait for keys at "\t" and at their end; a page that begins with "\sound" plays
// its sound instead of being shown.
class EventMessageWindow : public EventPagesWindow {
 public:
  int HandleInput() override;

 protected:
  std::unique_ptr<MessageWindow> MakeInner() const override { return std::make_unique<KeyWaitMessageWindow>(); }
};

// A script's message frame: the inner window's answer, and no pieces after its last key.
class MessageFrameWindow : public EventPagesWindow {
 public:
  int HandleInput() override;

 protected:
  std::unique_ptr<MessageWindow> MakeInner() const override { return std::make_unique<FrameMessageWindow>(); }
};
