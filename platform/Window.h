// The game window: one SDL window with an OpenGL 3.3 core context, its event pump and the
// state of the window menu (SDL draws no menu bar, so the checked and greyed sizes are kept
// here and reached through the accelerators).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Commands the window's menu and accelerators deliver.
enum class WindowCommand {
  kSize640 = 0,
  kSize800 = 1,
  kSize1024 = 2,
  kFilterPoint,
  kFilterLinear,
  kAbout,
  kExit,
};

struct WindowMenuState {
  bool checked[3] = {true, false, false};  // 640x480, 800x600, 1024x768
  bool greyed[3] = {false, false, false};
};

class Window {
 public:
  struct Handlers {
    std::function<void(WindowCommand)> command;  // menu items and accelerators
    std::function<void(bool)> activate;          // focus gained / lost
    std::function<void()> keyUpF6;               // F6 released
    std::function<void()> close;                 // the user closed the window
  };

  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the hidden window and its GL context. False (with a diagnostic) on failure.
  bool Create(const std::string& title);
  void Destroy();
  bool IsCreated() const { return window_ != nullptr; }
  // Makes this window's GL context the current one: after another window came and went,
  // GL calls would otherwise go to no context at all.
  bool MakeCurrent();

  void Show();
  void Hide();
  bool IsVisible() const;

  // Client size in pixels; the drawable size (for presenting).
  void SetClientSize(int width, int height);
  void GetClientSize(int* width, int* height) const;
  void GetDrawableSize(int* width, int* height) const;
  // The usable screen, and the border added around a client area of that window.
  void GetScreenSize(int* width, int* height) const;
  void GetBorderSize(int* horizontal, int* vertical) const;

  WindowMenuState& Menu() { return menu_; }
  const WindowMenuState& Menu() const { return menu_; }

  void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

  // Handles one waiting event; false when none was waiting.
  bool PumpOneEvent();
  // Injects a key event as if it came from the keyboard (SDL key name such as "Z", "Up").
  static bool InjectKey(const std::string& keyName, bool down);
  static bool IsKnownKeyName(const std::string& keyName);

  // Keys held, indexed by SDL scancode (512 entries), kept from the events this window saw.
  static const std::uint8_t* KeyStates();
  static void ClearKeyStates();

  static void ShowCursor(bool show);
  void SwapBuffers();
  void* NativeHandle() const { return window_; }

 private:
  void HandleKey(const void* event);

  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  WindowMenuState menu_;
  Handlers handlers_;
};

// A modal message box (no owner). An empty caption is allowed.
void ShowMessageBox(const std::string& cp932Text, const std::string& cp932Caption, bool error);
// Turns message boxes into diagnostics only (headless runs).
void SetMessageBoxesSuppressed(bool on);

}  // namespace platform
