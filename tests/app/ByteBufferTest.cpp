#include "app/ByteBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

std::string Padding(const ByteBuffer& b) { return std::string(b.end(), ByteBuffer::kPadding); }

TEST(ByteBuffer, CopiesAndZeroedBuffersEndInSixteenZeroBytes) {
  const std::string zeros(ByteBuffer::kPadding, '\0');
  const ByteBuffer copy = ByteBuffer::CopyOf("abc", 3);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy.view(), "abc");
  EXPECT_EQ(Padding(copy), zeros);
  // Present but empty: an empty file is not a missing one.
  const ByteBuffer none = ByteBuffer::Zeroed(0);
  EXPECT_TRUE(none);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(Padding(none), zeros);
  EXPECT_FALSE(ByteBuffer());
  EXPECT_TRUE(ByteBuffer().empty());
}

TEST(ByteBuffer, AMovedFromBufferIsAbsentAndTheBytesMoveWithoutACopy) {
  ByteBuffer first = ByteBuffer::CopyOf("payload", 7);
  const char* bytes = first.data();
  ByteBuffer second(std::move(first));
  EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  EXPECT_EQ(first.size(), 0u);
  EXPECT_EQ(first.view(), "");
  EXPECT_EQ(second.data(), bytes);

  // Assignment releases what the target held and empties the source.
  ByteBuffer third = ByteBuffer::CopyOf("old", 3);
  third = std::move(second);
  EXPECT_FALSE(second);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(second.size(), 0u);
  EXPECT_EQ(third.view(), "payload");
  EXPECT_EQ(third.data(), bytes);
  third = ByteBuffer();
  EXPECT_FALSE(third);
  EXPECT_EQ(third.size(), 0u);
}

}  // namespace
