// A test over the built sample data set (build/sample-data): the game system initialised from
// its archives, diagnostics kept quiet, and destroyed again after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Archive.h"
#include "data/GameSystem.h"
#include "platform/Files.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

inline std::string SampleDataDir() { return std::string(QARN_BINARY_DIR) + "/sample-data"; }

class SampleDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
    const std::string dir = SampleDataDir();
    ASSERT_TRUE(std::filesystem::exists(dir + "/qarn.dat")) << dir;
    ASSERT_TRUE(platform::SetWorkingFolder(dir));
    gs = GameSystem::Instance();
    gs->Initialize(nullptr);
  }
  void TearDown() override {
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
  }

  GameSystem* gs = nullptr;
  ScopedQuietDiagnostics quiet_;
  ScratchFolder folder_{true};
};

}  // namespace testsupport
