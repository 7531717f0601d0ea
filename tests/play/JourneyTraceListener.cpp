// Every play test keeps a journey trace (app/JourneyTrace.h) of all the shell runs it makes,
// in build/tests/play/traces/SUITE.TEST.trace, made anew when the test starts, so the
// coverage checks (check-journeys.sh) see each in-process journey beside the key-file ones.
// A test that runs no shell leaves an empty trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/JourneyTrace.h"

namespace {

class JourneyTraceListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& test) override {
    const std::filesystem::path folder = std::filesystem::path(std::getenv("QARN_BINARY_DIR")) / "tests/play/traces";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string name = std::string(test.test_suite_name()) + "." + test.name();
    for (char& c : name) {
      if (c == '/') c = '_';  // parameterised names
    }
    const std::filesystem::path file = folder / (name + ".trace");
    std::filesystem::remove(file, error);
    trace_ = std::make_unique<JourneyTrace>(file.string());
    if (!trace_->IsOpen()) ADD_FAILURE() << "the journey trace " << file << " cannot be written";
  }
  void OnTestEnd(const ::testing::TestInfo&) override { trace_.reset(); }

 private:
  std::unique_ptr<JourneyTrace> trace_;
};

const bool g_installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new JourneyTraceListener());
  return true;
}();

}  // namespace
