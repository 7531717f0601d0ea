// The stack of open windows that the game system owns: the top window takes the input, the
// ones below stay drawn. Windows open further windows by name through Open and finish by
// the code their Update returns, which the stack turns into closing, deleting and notifying.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/Scene.h"

class Window;

class WindowStack : public WindowLayer {
 public:
  // The codes a window's Update returns.
  static constexpr int kNotify = 1;              // OnClose; the window stays
  static constexpr int kNotifyClose = 2;         // OnClose, then the top is deleted
  static constexpr int kNotifyCloseThree = 3;    // OnClose, three deleted, OnResume
  static constexpr int kCloseNotify = 4;         // removed, OnClose, then deleted
  static constexpr int kClose = -1;              // deleted without OnClose
  static constexpr int kCloseAll = -2;           // every window deleted
  static constexpr int kDebugScript = 666;       // as 2, handed to the field
  static constexpr int kEventScript = 667;       // handed to the field
  static constexpr int kNotifyCloseField = 996;  // as 2, handed to the field
  static constexpr int kCircle = 998;            // as 2, handed to the field
  static constexpr int kQuit = -999;             // handed to the field

  WindowStack();
  ~WindowStack() override;
  WindowStack(const WindowStack&) = delete;
  WindowStack& operator=(const WindowStack&) = delete;

  // Makes the class registered for the name (compared whole), opens it and puts it on top.
  // A name without a class opens nothing (a diagnostic names it).
  void Open(const std::string& name, std::intptr_t parameter);
  // The windows of higher layers (the town's facilities): a maker registered for a name is
  // asked before the stack's own classes. Its window is opened under the name with
  // parameter 0, begun with the stack and put on top. An empty maker removes the name.
  using Maker = std::function<std::unique_ptr<Window>()>;
  static void RegisterMaker(const std::string& name, Maker maker);
  static bool HasMaker(const std::string& name);
  // Runs the top window once and applies its code; call only while the stack is not empty.
  // Returns 0 or the codes the field acts on (666, 667, 996, 998, -999).
  int Update();
  // The bottom window at depth, each one above at 0.99 times the one below it.
  void Draw(float depth);
  void DrawLayer(float depth) override { Draw(depth); }
  // With 1: Refresh (with the stack) on every window, bottom to top; returns count - 1.
  int RefreshAll(int count);
  // Deletes the top window; nothing when the stack is empty.
  void DeleteTop();
  // Puts a window on top (the push that handlers use); the stack owns it from now on.
  Window* Push(std::unique_ptr<Window> window);
  // Deletes every window, top first.
  void Clear();

  bool Empty() const { return windows_.empty(); }
  std::size_t Size() const { return windows_.size(); }
  Window* Top() const { return windows_.empty() ? nullptr : windows_.front().get(); }
  // Front = top.
  const std::deque<std::unique_ptr<Window>>& Windows() const { return windows_; }
  // The stack as the pointer-sized argument Begin and Open take.
  std::intptr_t AsArgument() { return reinterpret_cast<std::intptr_t>(this); }

 private:
  std::deque<std::unique_ptr<Window>> windows_;
};
