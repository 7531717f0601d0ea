// Compiled into every test program: tells the tests where the sources and the build are,
// as environment variables QARN_SOURCE_DIR and QARN_BINARY_DIR (unless already set).
#include <cstdlib>

namespace {
const bool g_environment = [] {
  setenv("QARN_SOURCE_DIR", QARN_SOURCE_DIR, 0);
  setenv("QARN_BINARY_DIR", QARN_BINARY_DIR, 0);
  return true;
}();
}  // namespace
