#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "media/InputState.h"
#include "platform/InputDevices.h"

namespace {

// A controller state with the X and Y axes and buttons given.
struct Pad {
  std::uint8_t state[272] = {};
  Pad(std::int32_t x = 0, std::int32_t y = 0) {
    std::memcpy(state, &x, 4);
    std::memcpy(state + 4, &y, 4);
  }
  Pad& Button(int b) {
    state[48 + b] = 0x80;
    return *this;
  }
  InputState::PadState View() const { return {state, -500, 500, -500, 500}; }
};

struct Keys {
  std::uint8_t bytes[256] = {};
  Keys& Down(int k) {
    bytes[k] = 0x80;
    return *this;
  }
};

TEST(InputStateTest, HeldKeyFiresOnPressAndAfterEachFullRepeatInterval) {
  InputState s;
  std::vector<int> fired;
  Keys z;
  z.Down(InputState::kKeyZ);
  s.UpdateFrom(Keys().bytes, {}, 0);           // released at time 0
  for (int frame = 1; frame <= 48; ++frame) {  // 1.2 s at 25 ms
    s.UpdateFrom(z.bytes, {}, static_cast<std::uint32_t>(frame * 25));
    if (s.frame.buttons[0]) fired.push_back(frame);
  }
  // The interval counts from the last released frame (t = 0), then from each restart:
  // t = 525 (frame 21) and t = 1050 (frame 42).
  EXPECT_EQ(fired, (std::vector<int>{1, 21, 42}));
  s.UpdateFrom(Keys().bytes, {}, 1225);
  s.UpdateFrom(z.bytes, {}, 1250);
  EXPECT_EQ(s.frame.buttons[0], 1);  // released and pressed again fires at once
}

TEST(InputStateTest, DirectionsCombineKeysAndStickOnce) {
  struct Case {
    const char* what;
    Keys keys;
    Pad pad;
    int moveX, moveY, heldX, heldY;
  };
  std::vector<Case> cases;
  cases.push_back({"left and right", Keys().Down(203).Down(205), Pad(), 0, 0, 0, 0});
  cases.push_back({"arrow and stick together", Keys().Down(203), Pad(-1000, 0), -1, 0, -1, 0});
  cases.push_back({"stick down", Keys(), Pad(0, 800), 0, 1, 0, 1});
  cases.push_back({"stick inside the thresholds", Keys(), Pad(-500, 500), 0, 0, 0, 0});
  cases.push_back({"up arrow", Keys().Down(200), Pad(), 0, -1, 0, -1});
  for (const Case& c : cases) {
    InputState s;
    s.UpdateFrom(c.keys.bytes, {c.pad.View()}, 100);
    EXPECT_EQ(s.frame.moveX, c.moveX) << c.what;
    EXPECT_EQ(s.frame.moveY, c.moveY) << c.what;
    EXPECT_EQ(s.frame.heldX, c.heldX) << c.what;
    EXPECT_EQ(s.frame.heldY, c.heldY) << c.what;
    s.UpdateFrom(c.keys.bytes, {c.pad.View()}, 125);  // still held: no new move
    EXPECT_EQ(s.frame.moveX, 0) << c.what;
    EXPECT_EQ(s.frame.heldX, c.heldX) << c.what;
  }
}

TEST(InputStateTest, PressOnOneControllerIsNotLostToAnIdleOne) {
  InputState s;
  Pad pressed, idle;
  pressed.Button(0);
  s.UpdateFrom(nullptr, {pressed.View(), idle.View()}, 100);
  EXPECT_EQ(s.frame.buttons[0], 1);
  InputState t;
  t.UpdateFrom(nullptr, {Pad(-900, 0).View(), idle.View()}, 100);
  EXPECT_EQ(t.frame.moveX, -1);
}

TEST(InputStateTest, BindingsMapKeysAndButtonsToLogicalButtons) {
  InputState s;
  s.keyboardBindings = {30, 31, 32};  // A decide, S cancel, D a third button
  s.controllerBindings = {3, 40};     // 40 does not exist and is ignored
  Pad pad;
  pad.Button(3);
  s.UpdateFrom(Keys().Down(31).Down(32).Down(InputState::kKeyZ).bytes, {pad.View()}, 100);
  EXPECT_EQ(s.frame.buttons[0], 1);  // from the controller
  EXPECT_EQ(s.frame.buttons[1], 1);
  EXPECT_EQ(s.frame.buttons[2], 1);
  InputState z;
  z.UpdateFrom(Keys().Down(InputState::kKeyZ).bytes, {}, 100);
  EXPECT_EQ(z.frame.buttons[0], 1);
  EXPECT_EQ(z.frame.buttons[1], 0);
  // Without a keyboard the key entries keep their last values.
  z.UpdateFrom(nullptr, {}, 125);
  EXPECT_EQ(z.keys[InputState::kKeyZ].pressCount, 1);
}

TEST(KeyNumbersTest, KeyboardKeysUseTheGameNumbering) {
  struct Case {
    const char* name;
    int number;
  };
  // SDL scancodes of the keys the game names.
  const Case cases[] = {{"Z", 44},      {"X", 45},     {"Up", 200},    {"Left", 203},
                        {"Right", 205}, {"Down", 208}, {"Return", 28}, {"Escape", 1},
                        {"Space", 57},  {"A", 30},     {"F6", 64},     {"Keypad Enter", 156}};
  for (const Case& c : cases) {
    int sc = platform::ScancodeOfName(c.name);
    ASSERT_NE(sc, 0) << c.name;
    EXPECT_EQ(platform::KeyNumberOfScancode(sc), c.number) << c.name;
    EXPECT_EQ(platform::ScancodeOfKeyNumber(c.number), sc) << c.name;
  }
  // Every number stands for one key only.
  for (int n = 1; n < 256; ++n) {
    int sc = platform::ScancodeOfKeyNumber(n);
    if (sc) {
      EXPECT_EQ(platform::KeyNumberOfScancode(sc), n) << n;
    }
  }
}

}  // namespace
