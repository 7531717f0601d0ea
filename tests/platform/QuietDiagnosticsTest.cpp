/*
 * Checks that the guard silences diagnostics for its scope, nests, and restores the earlier state
 * on early exit.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Debug.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Printed(const char* text) {
  testing::internal::CaptureStderr();
  platform::DebugOutput(text);
  return testing::internal::GetCapturedStderr();
}

// ASSERT_TRUE returns from the function it stands in, so the guard's destructor runs on that path.
// EXPECT_FATAL_FAILURE cannot use the caller's local variables, hence a free function.
void FailInsideAQuietScope() {
  testsupport::ScopedQuietDiagnostics quiet;
  ASSERT_TRUE(false) << "leaves the scope early";
}

TEST(ScopedQuietDiagnosticsTest, SilencesItsScopeAndRestoresTheStateItFound) {
  ASSERT_TRUE(platform::DebugOutputEnabled());
  {
    testsupport::ScopedQuietDiagnostics outer;
    EXPECT_EQ(Printed("hidden"), "");
    { testsupport::ScopedQuietDiagnostics inner; }
    EXPECT_FALSE(platform::DebugOutputEnabled()) << "an inner guard keeps the outer one's silence";
  }
  EXPECT_EQ(Printed("shown"), "shown\n");
  EXPECT_FATAL_FAILURE(FailInsideAQuietScope(), "leaves the scope early");
  EXPECT_TRUE(platform::DebugOutputEnabled()) << "restored after a failed assertion";
}

}  // namespace
