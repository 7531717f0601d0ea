// The raw input devices, polled once per frame: the keyboard, the mouse and every game
// controller attached at set-up. Each device keeps two state buffers and alternates them.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "platform/InputDevices.h"

namespace platform {
class Window;
}

class InputDevice {
 public:
  static constexpr std::size_t kStateSize = 272;

  virtual ~InputDevice() = default;
  virtual int Poll(std::uint32_t timeMs) = 0;
  virtual int Prepare() = 0;
  virtual int SetUpAxes() { return 0; }
  struct AxisInfo {
    std::int32_t centre = 0, minimum = 0, maximum = 0, lower = 0, upper = 0;
  };
  virtual const AxisInfo* GetAxisInfo() const { return nullptr; }

  // The buffer of this frame and of the previous one.
  std::uint8_t* Current() { return state_[Index(frameCounter)]; }
  const std::uint8_t* Current() const { return state_[Index(frameCounter)]; }
  const std::uint8_t* Previous() const { return state_[Index(frameCounter) ^ 1]; }

  platform::Window* window = nullptr;
  std::int32_t frameCounter = 0;

 protected:
  // The remainder keeps alternating 0, 1 also after the counter has wrapped to negative.
  static int Index(std::int32_t counter) { return ((counter % 2) + 2) % 2; }
  std::uint8_t state_[2][kStateSize] = {};
};

class KeyboardDevice : public InputDevice {
 public:
  int Poll(std::uint32_t timeMs) override;
  int Prepare() override { return 1; }
};

class MouseDevice : public InputDevice {
 public:
  int Poll(std::uint32_t timeMs) override;
  int Prepare() override { return 1; }
};

// The state buffer has the layout of InputFrame (six axes, sliders, hats, 128 buttons).
class JoystickDevice : public InputDevice {
 public:
  explicit JoystickDevice(int index) : index_(index) {}
  int Poll(std::uint32_t timeMs) override;
  int Prepare() override;
  int SetUpAxes() override;
  const AxisInfo* GetAxisInfo() const override { return axes_; }

 private:
  int index_;
  platform::Joystick joystick_;
  AxisInfo axes_[6];
};

class InputManager {
 public:
  static InputManager* Instance();
  static void DestroyInstance();

  int Initialize(platform::Window* window);
  void Poll();
  // The keyboard's 256 bytes of this frame, null without a keyboard.
  const std::uint8_t* GetKeyboardState() const;

  const std::vector<JoystickDevice*>& Joysticks() const { return joysticks_; }
  int presentFlags = 0;  // bit 0 keyboard, bit 1 mouse

 private:
  InputManager() = default;
  ~InputManager() = default;

  platform::Window* window_ = nullptr;
  std::list<std::unique_ptr<InputDevice>> devices_;
  KeyboardDevice* keyboard_ = nullptr;
  std::vector<JoystickDevice*> joysticks_;
};
