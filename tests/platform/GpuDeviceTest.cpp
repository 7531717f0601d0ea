// The GPU device on a real window (needs a display: runs under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Gpu.h"
#include "platform/Window.h"
#include "tests/support/TestSupport.h"

namespace {

// A second window that came and went leaves no GL context current; a device made for the
// first window afterwards must still find its own context (the benchmarks and the frame
// benchmark's game runs do exactly this).
TEST(GpuDeviceTest, DeviceIsMadeOnItsOwnWindowAfterAnotherWindowWasDestroyed) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScopedQuietDiagnostics quiet;
  platform::Window first;
  if (!first.Create("first")) GTEST_SKIP() << "no window";
  {
    platform::Window second;
    ASSERT_TRUE(second.Create("second"));
  }
  platform::GpuDevice device;
  ASSERT_TRUE(device.Create(&first, 640, 480));
  EXPECT_TRUE(device.IsReady());
  EXPECT_GT(device.MaxTextureSize(), 0);
  device.Destroy();
}

}  // namespace
