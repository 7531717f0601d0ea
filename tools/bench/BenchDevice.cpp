#include "tools/bench/BenchDevice.h"

#include "media/Graphics.h"
#include "platform/Window.h"

bool BenchGpuDevice() {
  static bool tried = false, unusable = false;
  static platform::Window window;
  if (!tried) {
    tried = true;
    unusable = !window.Create("qarn bench");
  }
  if (unusable) return false;
  Graphics* g = Graphics::Instance();
  if (g->Device()) return true;
  // A fresh graphics manager (the first, or one made after a game system's shut-down destroyed
  // the last): give it the window and a device. The window's GL context lives on.
  g->Initialize(&window);
  g->EnumerateDisplayModes(0);
  unusable = g->CreateDevice(nullptr, 0) != 1;
  return !unusable;
}
