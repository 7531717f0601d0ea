/*
 * Checks that new identifiers have the usual text shape and do not repeat, with the generator
 * working and with it set to fail.
 */
#include "platform/Uuid.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "tests/support/TestSupport.h"

namespace {

// 32 hex digits in groups of 8-4-4-4-12 and 4 hyphens make 36 characters; digits of either case
// pass. The cast matters because isxdigit is undefined for negative char values.
bool HasUuidShape(const std::string& s) {
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

TEST(UuidTest, NewTextsHaveTheShapeAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = platform::NewUuidText();
    EXPECT_TRUE(HasUuidShape(id)) << id;
    EXPECT_TRUE(seen.insert(id).second) << "repeated " << id;
  }
}

// A failing generator must not hand out one shared (empty) identity.
TEST(UuidTest, FailedGeneratorStillGivesDistinctTexts) {
  testsupport::ScopedQuietDiagnostics quiet;
  platform::SetUuidGeneratorFailingForTest(true);
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = platform::NewUuidText();
    EXPECT_TRUE(HasUuidShape(id)) << id;
    EXPECT_TRUE(seen.insert(id).second) << "repeated " << id;
  }
  // The switch outlives the test unless reset; EXPECT checks do not return early, so a failed one
  // still gets here.
  platform::SetUuidGeneratorFailingForTest(false);
}

}  // namespace
