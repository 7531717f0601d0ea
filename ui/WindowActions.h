// The timed actions that show a window inside a scene or a script: they own their window,
// run it each frame and draw it. The event pages finish when the player has read them, the
// small information box after a second and a half (or, in its waiting form, on a key).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Action.h"

class Window;

// Runs its window until the window's update is non-zero; draws it at depth 0.1.
class RunWindowAction : public Action {
 public:
  RunWindowAction();
  ~RunWindowAction() override;
  void Prepare() override {}
  int Update() override;
  float Draw(float depth, const float* offset) override;
  // An event message window, opened as "イベントメッセージウインドウ", showing the pages
  // (taken over: the list is left empty).
  virtual void Open(std::vector<std::string>& pages);
  // Any other window its creator made and opened.
  void SetWindow(std::unique_ptr<Window> window);
  Window* GetWindow() const { return window_.get(); }

 protected:
  std::unique_ptr<Window> window_;
};

// The script's message: the pages show by themselves and turn on a key.
class ScriptMessageAction : public RunWindowAction {
 public:
  void Open(std::vector<std::string>& pages) override;
};

// The script's message frame: it keeps the window until its last key.
class ScriptMessageFrameAction : public RunWindowAction {
 public:
  void Open(std::vector<std::string>& pages) override;
  // The frame's new text in that ARGB colour, revealed from its start; nothing before Open.
  void SetText(const std::string& text, std::uint32_t textColour);
  std::uint32_t colour = 0xFFFFFFFFu;  // the frame's own colour, for texts given without one
};

// The small information box with a text, shown for 1.5 seconds of game time. The window is
// made by Prepare, or when the action starts if nothing prepared it.
class InfoWindowAction : public Action {
 public:
  explicit InfoWindowAction(std::string text);
  ~InfoWindowAction() override;
  void Prepare() override;
  void OnStart() override;
  int Update() override;
  // At the offset given, or else at the action's point.
  float Draw(float depth, const float* offset) override;
  Window* GetWindow() const { return window_.get(); }

 protected:
  std::string text_;
  std::unique_ptr<Window> window_;
};

// The information box that stays until the player closes it.
class InfoWindowWaitAction : public InfoWindowAction {
 public:
  using InfoWindowAction::InfoWindowAction;
  int Update() override;
  float Draw(float depth, const float* offset) override;
};

// target = a Window, params[0] = its visible flag; finishes at once.
class SetWindowVisibleAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

// owner = a Window or null: it rebuilds its content; finishes at once.
class RefreshWindowAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};
