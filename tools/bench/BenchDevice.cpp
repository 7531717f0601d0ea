#include "tools/bench/BenchDevice.h"

#include "media/Graphics.h"
#include "platform/Window.h"

bool BenchGpuDevice() {
  static bool tried = false, ready = false;
  static platform::Window window;
  if (tried) return ready;
  tried = true;
  if (!window.Create("qarn bench")) return false;
  Graphics* g = Graphics::Instance();
  g->Initialize(&window);
  g->EnumerateDisplayModes(0);
  ready = g->CreateDevice(nullptr, 0) == 1;
  return ready;
}
