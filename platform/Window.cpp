/*
 * Owns one SDL window and its OpenGL context, and turns SDL's event queue into handler calls and a
 * table of held keys. Create takes a share in SDL, makes the window and context and stores both;
 * Destroy undoes this in reverse order. While no window exists, the other members do nothing or
 * report zero or default values. The caller drains events by calling PumpOneEvent until it returns
 * false; key events pass through HandleKey, which updates the table before it calls a handler. The
 * key table, the count of SDL users and the message box switch belong to the process, so several
 * windows share them.
 */
#include "platform/Window.h"

#include <SDL.h>

#include <cstring>

#include "platform/Debug.h"
#include "platform/Text.h"

namespace platform {

namespace {

std::uint8_t g_keys[SDL_NUM_SCANCODES] = {};
bool g_boxesSuppressed = false;
int g_sdlUsers = 0;

// A true result must be paired with one ReleaseSdl call. A false result has taken no share and
// needs none.
bool AcquireSdl() {
  // Video outlives the last window, so a window opened later skips this step and only starts the
  // joysticks again.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    DebugPrintf("SDL_Init: %s\n", SDL_GetError());
    return false;
  }
  // SDL unloads the GL driver with the last GL window; a test or a benchmark that closes its
  // window and opens another would load it again, and the unloaded driver's thread-local
  // blocks trip the leak checker at exit. One reference of our own keeps it loaded.
  static const bool driverHeld = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)driverHeld;
  if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    DebugPrintf("SDL joysticks: %s\n", SDL_GetError());  // the game runs on without them
  }
  ++g_sdlUsers;
  return true;
}

// The video part of SDL stays initialised until the process ends: quitting it unloads the
// GL driver, whose allocations would then count as leaks in the sanitizer build. The
// joysticks, with their device-watching thread, go with the last window.
void ReleaseSdl() {
  // With two windows open the count goes from 2 to 1 and the joysticks stay; the second close
  // takes it to 0 and stops them. The test for a positive count keeps an unpaired call from
  // driving it below zero.
  if (g_sdlUsers > 0 && --g_sdlUsers == 0) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// SDL expects UTF-8. Text that cannot be converted is passed on with its bytes unchanged, so the
// caller still has something to show.
std::string ToUtf8(const std::string& cp932) {
  auto u = Cp932ToUtf8(cp932);
  return u ? *u : cp932;
}

}  // namespace

Window::~Window() { Destroy(); }

bool Window::Create(const std::string& title) {
  // A second call keeps the existing window and also its old title.
  if (window_) return true;
  if (!AcquireSdl()) return false;
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* w = SDL_CreateWindow(ToUtf8(title).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) {
    DebugPrintf("SDL_CreateWindow: %s\n", SDL_GetError());
    ReleaseSdl();
    return false;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    DebugPrintf("SDL_GL_CreateContext: %s\n", SDL_GetError());
    SDL_DestroyWindow(w);
    ReleaseSdl();
    return false;
  }
  SDL_GL_MakeCurrent(w, ctx);
  // Interval 0 asks for swaps that do not wait for the display's refresh, so the pace of the
  // frames has to come from elsewhere.
  SDL_GL_SetSwapInterval(0);
  // Stored only once both exist: a non-null window_ therefore implies a context, and the other
  // methods test window_ alone.
  window_ = w;
  context_ = ctx;
  // The table is shared, so a key whose release an earlier window never saw would otherwise still
  // count as held.
  ClearKeyStates();
  return true;
}

bool Window::MakeCurrent() {
  if (!window_) return false;
  if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) != 0) {
    DebugPrintf("SDL_GL_MakeCurrent: %s\n", SDL_GetError());
    return false;
  }
  return true;
}

// The context goes before the window it was made for. Clearing the pointers makes a repeated call
// harmless, such as the destructor's after an explicit Destroy, and gives the SDL share back just
// once.
void Window::Destroy() {
  if (!window_) return;
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  window_ = nullptr;
  context_ = nullptr;
  ReleaseSdl();
}

void Window::Show() {
  if (window_) SDL_ShowWindow(static_cast<SDL_Window*>(window_));
}

void Window::Hide() {
  if (window_) SDL_HideWindow(static_cast<SDL_Window*>(window_));
}

bool Window::IsVisible() const {
  return window_ && (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_SHOWN) != 0;
}

void Window::SetClientSize(int width, int height) {
  if (window_) SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
}

void Window::GetClientSize(int* width, int* height) const {
  *width = 0;
  *height = 0;
  if (window_) SDL_GetWindowSize(static_cast<SDL_Window*>(window_), width, height);
}

void Window::GetDrawableSize(int* width, int* height) const {
  *width = 0;
  *height = 0;
  if (window_) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), width, height);
}

void Window::GetScreenSize(int* width, int* height) const {
  SDL_DisplayMode mode;
  // Without a window, or when SDL cannot tell which display it is on, display 0 is asked.
  int display = window_ ? SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_)) : 0;
  if (display < 0) display = 0;
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
    *width = mode.w;
    *height = mode.h;
  } else {
    *width = 640;
    *height = 480;
  }
}

void Window::GetBorderSize(int* horizontal, int* vertical) const {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (window_ && SDL_GetWindowBordersSize(static_cast<SDL_Window*>(window_), &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;  // no window manager: no frame
  }
  *horizontal = left + right;
  *vertical = top + bottom;
}

void Window::ShowCursor(bool show) {
  // The cursor setting is SDL's own and not tied to a window, so this needs only the video part to
  // be running.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void Window::SwapBuffers() {
  if (window_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

// The pointer must be to an SDL_KeyboardEvent; passing it untyped keeps SDL's types out of the
// header.
void Window::HandleKey(const void* raw) {
  const SDL_KeyboardEvent& key = *static_cast<const SDL_KeyboardEvent*>(raw);
  bool down = key.type == SDL_KEYDOWN;
  // The scancode indexes g_keys directly, so values outside the table are dropped. The commands
  // below go by the key symbol instead, which follows the keyboard layout.
  if (key.keysym.scancode > SDL_SCANCODE_UNKNOWN && key.keysym.scancode < SDL_NUM_SCANCODES) {
    g_keys[key.keysym.scancode] = down ? 1 : 0;
  }
  // Holding Alt+1 sends kSize640 once, because the repeats the system generates are left out.
  // Either Alt key will do.
  if (down && (key.keysym.mod & KMOD_ALT) && !key.repeat && handlers_.command) {
    switch (key.keysym.sym) {
      case SDLK_1:
        handlers_.command(WindowCommand::kSize640);
        break;
      case SDLK_2:
        handlers_.command(WindowCommand::kSize800);
        break;
      case SDLK_3:
        handlers_.command(WindowCommand::kSize1024);
        break;
      case SDLK_8:
        handlers_.command(WindowCommand::kFilterPoint);
        break;
      case SDLK_9:
        handlers_.command(WindowCommand::kFilterLinear);
        break;
      case SDLK_SLASH:  // Alt+/ and, with Shift on most layouts, Alt+?
      case SDLK_QUESTION:
        handlers_.command(WindowCommand::kAbout);
        break;
      default:
        break;
    }
  }
  if (!down && key.keysym.sym == SDLK_F6 && handlers_.keyUpF6) handlers_.keyUpF6();
}

// True means an event was taken from the queue, even one that nothing here handles, so a loop on
// the result does not stop early.
bool Window::PumpOneEvent() {
  SDL_Event e;
  if (!SDL_PollEvent(&e)) return false;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(&e.key);
      break;
    // SDL can send this in addition to the close event when the last window is closed, so the
    // close handler has to bear being called twice.
    case SDL_QUIT:
      if (handlers_.close) handlers_.close();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        if (handlers_.close) handlers_.close();
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        if (handlers_.activate) handlers_.activate(true);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (handlers_.activate) handlers_.activate(false);
      }
      break;
    default:
      break;
  }
  return true;
}

bool Window::IsKnownKeyName(const std::string& keyName) {
  return SDL_GetScancodeFromName(keyName.c_str()) != SDL_SCANCODE_UNKNOWN;
}

// The event only joins SDL's queue; the key table and the handlers change when PumpOneEvent
// reaches it. False means an unknown name or an event that SDL did not accept.
bool Window::InjectKey(const std::string& keyName, bool down) {
  SDL_Scancode sc = SDL_GetScancodeFromName(keyName.c_str());
  if (sc == SDL_SCANCODE_UNKNOWN) return false;
  SDL_Event e;
  // Zeroing also leaves the repeat field at 0, so an injected press can trigger an Alt command.
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.type = e.type;
  e.key.timestamp = SDL_GetTicks();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  // Takes in an Alt injected earlier: after "Left Alt" down, "1" down carries the Alt bit and
  // HandleKey sends kSize640.
  e.key.keysym.mod = SDL_GetModState();
  if (sc == SDL_SCANCODE_LALT || sc == SDL_SCANCODE_RALT) {
    // Injected modifiers are tracked by hand: SDL only updates its own state from the system.
    SDL_SetModState(static_cast<SDL_Keymod>(down ? (SDL_GetModState() | KMOD_LALT) : (SDL_GetModState() & ~KMOD_ALT)));
    e.key.keysym.mod = SDL_GetModState();
  }
  return SDL_PushEvent(&e) == 1;
}

// The pointer stays valid for the whole run and shows the live table, not a snapshot.
const std::uint8_t* Window::KeyStates() { return g_keys; }

void Window::ClearKeyStates() { std::memset(g_keys, 0, sizeof g_keys); }

void SetMessageBoxesSuppressed(bool on) { g_boxesSuppressed = on; }

// The text goes to the debug output first, so it is recorded even when the box is suppressed.
void ShowMessageBox(const std::string& cp932Text, const std::string& cp932Caption, bool error) {
  DebugPrintf("%s%s%s\n", cp932Caption.c_str(), cp932Caption.empty() ? "" : ": ", cp932Text.c_str());
  if (g_boxesSuppressed) return;
  SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION, ToUtf8(cp932Caption).c_str(),
                           ToUtf8(cp932Text).c_str(), nullptr);
}

}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// The system's D-Bus library, which SDL's video layer opens, keeps a buffer it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
