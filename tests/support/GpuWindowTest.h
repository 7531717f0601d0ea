// The fixture of test suites that draw through the game's real GPU path (window, device,
// draw queue, OpenGL) and read the back buffer; needs a display (runs under xvfb-run).
#pragma once

#include <gtest/gtest.h>

namespace platform {
class Window;
}

namespace testsupport {

// One hidden game window with its device per suite, made before the suite's first test
// and gone after its last. A suite that needs more at its start calls these first and
// stops where DeviceReady() is false; a SetUp of its own calls GpuWindowTest::SetUp and
// returns when IsSkipped().
class GpuWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  static bool DeviceReady() { return ready_; }

  // Skips the test without a device; otherwise the device is active, clears to black and
  // has an empty draw queue.
  void SetUp() override;

 private:
  static platform::Window* window_;
  static bool ready_;
};

}  // namespace testsupport
