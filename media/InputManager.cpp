#include "media/InputManager.h"

#include <cstring>

#include "platform/Clock.h"
#include "platform/Window.h"

namespace {
// The one instance, owned here: made on first use, deleted by DestroyInstance only (no
// exit-time destructor runs after the platform has gone).
InputManager* g_input = nullptr;
}  // namespace

int KeyboardDevice::Poll(std::uint32_t) {
  platform::ReadKeyboard(Current());
  return 0;
}

int MouseDevice::Poll(std::uint32_t) {
  platform::MouseState m;
  platform::ReadMouse(&m);
  std::uint8_t* s = Current();
  std::memcpy(s, &m.x, 4);
  std::memcpy(s + 4, &m.y, 4);
  std::memcpy(s + 8, &m.wheel, 4);
  std::memcpy(s + 12, m.buttons, 8);
  return 0;
}

int JoystickDevice::Prepare() { return joystick_.Open(index_) ? 1 : 0; }

int JoystickDevice::SetUpAxes() {
  // The platform reports every axis in -1000..1000; the thresholds lie halfway out.
  for (AxisInfo& a : axes_) {
    a.minimum = platform::Joystick::kAxisMin;
    a.maximum = platform::Joystick::kAxisMax;
    a.centre = (a.minimum + a.maximum) / 2;
    a.lower = a.minimum / 2 + a.centre;
    a.upper = a.centre + a.maximum / 2;
  }
  return 1;
}

int JoystickDevice::Poll(std::uint32_t) {
  platform::JoystickReading r;
  std::uint8_t* s = Current();
  if (!joystick_.Read(&r)) {
    std::memset(s, 0, 80);  // a controller that has gone reads as centred with nothing pressed
    return 0;
  }
  std::memset(s, 0, kStateSize);
  std::memcpy(s, r.axes, 24);
  std::memcpy(s + 24, r.sliders, 8);
  std::memcpy(s + 32, r.pov, 16);
  std::memcpy(s + 48, r.buttons, 128);
  return 0;
}

InputManager* InputManager::Instance() {
  if (!g_input) g_input = new InputManager();
  return g_input;
}

void InputManager::DestroyInstance() {
  delete g_input;
  g_input = nullptr;
}

int InputManager::Initialize(platform::Window* window) {
  window_ = window;
  devices_.clear();
  joysticks_.clear();
  keyboard_ = nullptr;
  presentFlags = 0;
  auto keyboard = std::make_unique<KeyboardDevice>();
  keyboard->Prepare();
  keyboard_ = keyboard.get();
  devices_.push_back(std::move(keyboard));
  presentFlags |= 1;
  auto mouse = std::make_unique<MouseDevice>();
  mouse->Prepare();
  devices_.push_back(std::move(mouse));
  presentFlags |= 2;
  int count = platform::JoystickCount();
  for (int i = 0; i < count; ++i) {
    auto pad = std::make_unique<JoystickDevice>(i);
    if (!pad->Prepare()) break;  // a controller that cannot be opened ends the enumeration
    pad->SetUpAxes();
    joysticks_.push_back(pad.get());
    devices_.push_back(std::move(pad));
  }
  for (auto& d : devices_) d->window = window;
  return 1;
}

void InputManager::Poll() {
  std::uint32_t now = platform::TimeGetTime();
  for (auto& d : devices_) {
    d->frameCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(d->frameCounter) + 1u);
    d->Poll(now);
  }
}

const std::uint8_t* InputManager::GetKeyboardState() const { return keyboard_ ? keyboard_->Current() : nullptr; }
