/*
 * Turns raw keyboard and controller states into one InputFrame per step. Each key, direction and
 * button has a KeyEntry counter that is advanced first; the frame is then built from those
 * counters, so a move or button fires where pressCount is exactly 1, while the held directions
 * follow the last state fed in.
 */
#include "media/InputState.h"

#include <cstring>

#include "media/InputManager.h"

void KeyEntry::Update(std::int32_t state, std::uint32_t now) {
  held = state;
  if (state != 0) {
    releaseCount = 0;
    // pressCount goes back to 1 once more than 500 ms have passed since time, which makes a held
    // key fire again. An idle update or a repeat sets time: idle at 1000 and held from 1016, the
    // key fires at 1016 and again at 1501. The signed difference stays right when the clock wraps.
    if (pressCount > 0 && static_cast<std::int32_t>(now - time) > static_cast<std::int32_t>(InputState::kRepeatMs)) {
      time = now;
      pressCount = 0;
    }
    ++pressCount;
  } else {
    time = now;
    pressCount = 0;
    ++releaseCount;
  }
}

InputState::InputState() = default;

void InputState::Update(std::uint32_t now) {
  InputManager* im = InputManager::Instance();
  std::vector<PadState> pads;
  for (JoystickDevice* pad : im->Joysticks()) {
    const InputDevice::AxisInfo* axes = pad->GetAxisInfo();
    pads.push_back(PadState{pad->Current(), axes[0].lower, axes[0].upper, axes[1].lower, axes[1].upper});
  }
  UpdateFrom(im->GetKeyboardState(), pads, now);
}

void InputState::UpdateFrom(const std::uint8_t* keyboard, const std::vector<PadState>& pads, std::uint32_t now) {
  if (keyboard) {
    for (int i = 0; i < 256; ++i) keys[i].Update(keyboard[i], now);
  }
  if (!pads.empty()) {
    // All controllers together feed the directions and buttons once per step, so a press
    // on one controller is not wiped out by another that is idle.
    std::int32_t dir[4] = {};
    std::uint8_t pressed[32] = {};
    for (const PadState& p : pads) {
      std::int32_t x, y;
      std::memcpy(&x, p.state, 4);
      std::memcpy(&y, p.state + 4, 4);
      if (x < p.xLower) dir[0] = 1;
      if (x > p.xUpper) dir[1] = 1;
      if (y < p.yLower) dir[2] = 1;
      if (y > p.yUpper) dir[3] = 1;
      // Buttons start at byte 48 of the InputFrame layout, after six axes, two sliders and four
      // pov values of 4 bytes each.
      for (int b = 0; b < 32; ++b) pressed[b] |= p.state[48 + b];
    }
    for (int d = 0; d < 4; ++d) directions[d].Update(dir[d], now);
    for (int b = 0; b < 32; ++b) buttons[b].Update(pressed[b], now);
  }
  // Opposite directions add up, so left and right fired together give moveX 0.
  frame = InputFrame();
  auto fired = [](const KeyEntry& e) { return e.pressCount == 1; };
  if (fired(directions[0]) || fired(keys[kKeyLeft])) frame.moveX -= 1;
  if (fired(directions[1]) || fired(keys[kKeyRight])) frame.moveX += 1;
  if (fired(directions[2]) || fired(keys[kKeyUp])) frame.moveY -= 1;
  if (fired(directions[3]) || fired(keys[kKeyDown])) frame.moveY += 1;
  if (directions[0].held || keys[kKeyLeft].held) frame.heldX -= 1;
  if (directions[1].held || keys[kKeyRight].held) frame.heldX += 1;
  if (directions[2].held || keys[kKeyUp].held) frame.heldY -= 1;
  if (directions[3].held || keys[kKeyDown].held) frame.heldY += 1;
  for (std::size_t i = 0; i < keyboardBindings.size() && i < sizeof frame.buttons; ++i) {
    int k = keyboardBindings[i];
    if (k >= 0 && k < 256 && fired(keys[k])) frame.buttons[i] = 1;
  }
  for (std::size_t i = 0; i < controllerBindings.size() && i < sizeof frame.buttons; ++i) {
    int b = controllerBindings[i];
    if (b >= 0 && b < 32 && fired(buttons[b])) frame.buttons[i] = 1;  // numbers outside 0..31 are ignored
  }
}
