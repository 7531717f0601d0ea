/*
 * Keeps one window and device for a whole suite: the suite's set-up records in ready_ whether the
 * device was made, each test's SetUp skips without it, and the suite's teardown destroys both.
 */
#include "tests/support/GpuWindowTest.h"

#include "media/Graphics.h"
#include "platform/Window.h"

namespace testsupport {

platform::Window* GpuWindowTest::window_ = nullptr;
bool GpuWindowTest::ready_ = false;

void GpuWindowTest::SetUpTestSuite() {
  ready_ = false;
  window_ = new platform::Window();
  // Returning here leaves ready_ false but window_ set, so TearDownTestSuite still deletes it.
  if (!window_->Create("qarn test")) return;
  Graphics* graphics = Graphics::Instance();
  graphics->Initialize(window_);
  graphics->EnumerateDisplayModes(0);
  ready_ = graphics->CreateDevice(nullptr, 0) == 1;
}

void GpuWindowTest::TearDownTestSuite() {
  Graphics::DestroyInstance();  // its textures first, while the device lives
  delete window_;
  window_ = nullptr;
  ready_ = false;
}

void GpuWindowTest::SetUp() {
  if (!ready_) GTEST_SKIP() << "no display or no OpenGL 3.3";
  Graphics* graphics = Graphics::Instance();
  graphics->active = 1;
  graphics->clearColour = 0xFF000000u;
  graphics->ClearDrawQueue();
}

}  // namespace testsupport
