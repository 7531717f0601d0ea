// The game's four directions and two logical buttons (decide, cancel): per-key press
// counters with a fixed 500 ms repeat, and the InputFrame scenes and actions read each step.
#pragma once

#include <cstdint>
#include <vector>

// Laid out as a joystick state (272 bytes); only moves, held directions and buttons are used.
struct InputFrame {
  std::int32_t moveX = 0;  // -1 left, +1 right; on a press and on each repeat
  std::int32_t moveY = 0;  // -1 up, +1 down
  std::int32_t z = 0, rx = 0, ry = 0, rz = 0;
  std::int32_t sliders[2] = {};
  std::uint32_t pov[4] = {};
  std::uint8_t buttons[128] = {};  // [0] decide, [1] cancel: 1 when fired this step
  std::int32_t heldX = 0;          // -1 while left is held, +1 while right
  std::int32_t heldY = 0;
  std::int32_t rest[22] = {};
};
static_assert(sizeof(InputFrame) == 272);

struct KeyEntry {
  std::int32_t held = 0;
  std::int32_t pressCount = 0;
  std::int32_t releaseCount = 0;
  std::uint32_t time = 0;

  void Update(std::int32_t state, std::uint32_t now);
};

class InputState {
 public:
  static constexpr std::uint32_t kRepeatMs = 500;
  static constexpr int kKeyLeft = 203, kKeyRight = 205, kKeyUp = 200, kKeyDown = 208;
  static constexpr int kKeyZ = 44, kKeyX = 45;

  InputState();
  // Rebuilds the frame from the input manager's devices.
  void Update(std::uint32_t now);
  // The same from raw states (the keyboard's 256 bytes or null, and each controller's
  // state with its X and Y thresholds), for callers that hold the states themselves.
  struct PadState {
    const std::uint8_t* state;  // 272 bytes
    std::int32_t xLower, xUpper, yLower, yUpper;
  };
  void UpdateFrom(const std::uint8_t* keyboard, const std::vector<PadState>& pads, std::uint32_t now);

  std::vector<int> keyboardBindings{kKeyZ, kKeyX};
  std::vector<int> controllerBindings{0, 1};
  KeyEntry keys[256];
  KeyEntry directions[4];  // left, right, up, down
  KeyEntry buttons[32];
  InputFrame frame;
};
