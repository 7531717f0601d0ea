// Raw input devices: the keyboard in the game's 256 key numbers (the classic PC scan-code
// numbering, Z = 44, X = 45, arrows 200/203/205/208), the mouse, and game controllers
// through SDL joysticks with axes scaled to -1000..1000.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The game's key number of an SDL scancode, 0 when the key has none.
int KeyNumberOfScancode(int sdlScancode);
// The SDL scancode of a game key number, 0 when none.
int ScancodeOfKeyNumber(int keyNumber);
// The SDL scancode of an SDL key name ("Z", "Up", "Return"), 0 when unknown.
int ScancodeOfName(const std::string& name);
// 256 bytes, 0x80 for each key held (from the events the game window has seen).
void ReadKeyboard(std::uint8_t out[256]);

struct MouseState {
  std::int32_t x = 0, y = 0, wheel = 0;
  std::uint8_t buttons[8] = {};
};
void ReadMouse(MouseState* state);

struct JoystickReading {
  std::int32_t axes[6] = {};  // X, Y, Z, rotation X, Y, Z: -1000..1000
  std::int32_t sliders[2] = {};
  std::uint32_t pov[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  std::uint8_t buttons[128] = {};  // 0x80 while pressed
};

int JoystickCount();

class Joystick {
 public:
  Joystick() = default;
  ~Joystick();
  Joystick(const Joystick&) = delete;
  Joystick& operator=(const Joystick&) = delete;

  bool Open(int index);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }
  // The range every axis reports in.
  static constexpr std::int32_t kAxisMin = -1000, kAxisMax = 1000;
  // False when the controller has gone.
  bool Read(JoystickReading* reading);
  std::string Name() const;

 private:
  void* handle_ = nullptr;  // SDL_Joystick*
};

}  // namespace platform
