#include "ui/Window.h"

#include "data/GameSystem.h"

int Window::IsAnyKeyPressed() {
  const InputFrame& f = GameSystem::Instance()->input.frame;
  return f.moveX != 0 || f.moveY != 0 || f.buttons[0] || f.buttons[1] ? 1 : 0;
}
