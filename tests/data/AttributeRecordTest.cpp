/*
 * Exercises the record that keeps each attribute as text in one public map and converts it to a
 * number on every read. The record tests drive it through readers, writers and arithmetic, then
 * look straight into `attributes`, so what a call returns and what it leaves stored are checked
 * separately. That split matters because some readers add a missing key and others leave the map
 * alone. Later tests cover 32-bit wrapping, clamping, merging, key order and two small text
 * lookups.
 */
#include <gtest/gtest.h>

#include "data/AttributeRecord.h"

namespace {

TEST(AttributeRecord, InsertingReadersCreateTheKey) {
  AttributeRecord r;
  // These four calls must leave the map empty, so they run before the first GetInt, which inserts
  // "HP" with the text "0".
  EXPECT_EQ(r.PeekInt("HP"), 0);
  EXPECT_FALSE(r.Has("HP"));
  EXPECT_EQ(r.FindString("HP"), nullptr);
  EXPECT_EQ(r.IsEmptyValue("HP"), 0);
  EXPECT_TRUE(r.attributes.empty());

  EXPECT_EQ(r.GetInt("HP"), 0);
  EXPECT_EQ(r.attributes.at("HP"), "0");

  EXPECT_EQ(r.GetString("名前"), "");
  EXPECT_TRUE(r.Has("名前"));
  // The answer is 1 only for a key that is present with empty text; a missing key and a filled one
  // both give 0.
  EXPECT_EQ(r.IsEmptyValue("名前"), 1);
  EXPECT_EQ(r.IsEmptyValue("HP"), 0);

  EXPECT_FLOAT_EQ(r.GetFloat("倍率"), 0.0f);
  EXPECT_EQ(r.attributes.at("倍率"), "0");

  // The reference leads to the stored text itself, so the assignment lands in the map under a key
  // this call has just created.
  r.GetStringRef("武器") = "guid-1";
  EXPECT_EQ(r.attributes.at("武器"), "guid-1");
  EXPECT_EQ(r.attributes.size(), 4u);
}

TEST(AttributeRecord, TextToNumberConventions) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {{"12abc", 12},
               {"abc", 0},
               {"", 0},
               {"  -7", -7},
               {"+5", 5},
               {"0012", 12},
               {"3.9", 3},
               // Past the 32-bit range: the nearest value.
               {"2147483648", 2147483647},
               {"-2147483649", INT32_MIN},
               {"99999999999999999999999", 2147483647}};
  for (const Case& c : cases) {
    AttributeRecord r;
    r.SetString("v", c.text);
    EXPECT_EQ(r.GetInt("v"), c.value) << c.text;
    EXPECT_EQ(r.attributes.at("v"), c.text) << "reading does not rewrite the text";
  }
  AttributeRecord r;
  r.SetString("f", "1.25x");
  EXPECT_FLOAT_EQ(r.GetFloat("f"), 1.25f);
  r.SetString("f", "0.1");
  EXPECT_FLOAT_EQ(r.GetFloat("f"), 0.1f);
}

TEST(AttributeRecord, NumbersAreWrittenAsPlainDecimalText) {
  AttributeRecord r;
  EXPECT_EQ(r.SetInt("HP", -3), -3);
  EXPECT_EQ(r.attributes.at("HP"), "-3");
  r.StoreInt("MP", 0);
  EXPECT_EQ(r.attributes.at("MP"), "0");
  r.StoreInt("EXP", 2147483647);
  EXPECT_EQ(r.attributes.at("EXP"), "2147483647");
  r.SetString("BEXP", "5");
  EXPECT_EQ(r.SubtractInt("BEXP", 10), -5);
  EXPECT_EQ(r.attributes.at("BEXP"), "-5");
  r.SetString("x", "junk");
  // "junk" reads as 0, so the sum is 0 + 4 and the old text is replaced by "4".
  EXPECT_EQ(r.AddInt("x", 4), 4);
  EXPECT_EQ(r.attributes.at("x"), "4");
  // Clearing keeps the key and empties its text; if the key were erased, at() would throw.
  r.ClearValue("x");
  EXPECT_EQ(r.attributes.at("x"), "");
}

TEST(AttributeRecord, ArithmeticOnMissingKeys) {
  AttributeRecord r;
  EXPECT_EQ(r.AddInt("a", 3), 3);
  EXPECT_EQ(r.AccumulateInt("b", 7), 7);
  EXPECT_EQ(r.AccumulateInt("b", 2), 9);
  EXPECT_EQ(r.SubtractInt("c", 4), -4);
  EXPECT_EQ(r.attributes.at("a"), "3");
  EXPECT_EQ(r.attributes.at("b"), "9");
  EXPECT_EQ(r.attributes.at("c"), "-4");
}

TEST(AttributeRecord, OverflowingSumsWrapAsThirtyTwoBitNumbers) {
  AttributeRecord r;
  r.SetString("a", "2147483647");
  EXPECT_EQ(r.AddInt("a", 1), INT32_MIN);
  EXPECT_EQ(r.attributes.at("a"), "-2147483648");
  EXPECT_EQ(r.SubtractInt("a", 1), INT32_MAX);
  EXPECT_EQ(r.AccumulateInt("a", 2), INT32_MIN + 1);
  // By now "a" holds -2147483647, and taking away -2147483648 gives 1. Negating the operand first
  // would overflow, as its positive counterpart does not fit in 32 bits.
  EXPECT_EQ(r.SubtractInt("a", INT32_MIN), 1) << "subtracting the lowest number";
  r.SetString("b", "-2147483648");
  EXPECT_EQ(r.AddIntCapped("b", -1, 0), 0) << "wraps to the top, then capped";
  r.SetString("b", "2147483647");
  EXPECT_EQ(r.SubtractIntFloored("b", -1, 0), 0) << "wraps to the bottom, then floored";
}

TEST(AttributeRecord, CappedAndFlooredStoreTheClampedValue) {
  struct Case {
    const char* before;
    std::int32_t d, bound;
    bool capped;
    std::int32_t result;
  } cases[] = {
      {"80", 50, 100, true, 100}, {"150", 0, 100, true, 100}, {"50", -70, 100, true, -20},
      {"20", 30, 0, false, 0},    {"20", -30, 0, false, 50},  {"", 5, 100, true, 5},
  };
  for (const Case& c : cases) {
    AttributeRecord r;
    // An empty `before` leaves the key out altogether, so the last row starts from a missing HP: 0
    // + 5 = 5.
    if (*c.before) r.SetString("HP", c.before);
    const std::int32_t got = c.capped ? r.AddIntCapped("HP", c.d, c.bound) : r.SubtractIntFloored("HP", c.d, c.bound);
    EXPECT_EQ(got, c.result) << c.before << " " << c.d;
    EXPECT_EQ(r.attributes.at("HP"), std::to_string(c.result));
  }
}

TEST(AttributeRecord, CopyFromMergesAndKeepsTheTag) {
  AttributeRecord a, b;
  a.name = "source";
  a.tag = "sourceTag";
  a.SetString("HP", "1");
  b.tag = "mine";
  b.SetString("HP", "0");
  b.SetString("MP", "2");
  b.CopyFrom(a);
  EXPECT_EQ(b.attributes.at("HP"), "1");
  EXPECT_EQ(b.attributes.at("MP"), "2");
  EXPECT_EQ(b.name, "source");
  EXPECT_EQ(b.tag, "mine");
}

TEST(AttributeRecord, KeysIterateInCp932ByteOrder) {
  AttributeRecord r;
  r.SetString("力", "1");    // 97 CD
  r.SetString("HP", "1");    // ASCII first
  r.SetString("魔力", "1");  // 96 82
  r.SetString("ｱ", "1");     // half-width katakana B1
  std::vector<std::string> keys;
  for (const auto& [k, v] : r.attributes) keys.push_back(k);
  // In UTF-8 the bytes of 力 (E5) sort before those of 魔 (E9), so a plain string comparison would
  // swap the two middle keys.
  EXPECT_EQ(keys, (std::vector<std::string>{"HP", "魔力", "力", "ｱ"}));
}

TEST(AttributeRecord, LetterValue) {
  AttributeRecord r;
  r.SetString("A", "a");
  r.SetString("B", "b");
  r.SetString("C", "c");
  // The expected values fit the number modulo the key count: 7 mod 3 is 1, giving B, and 999 mod 3
  // is 0, giving A.
  EXPECT_EQ(r.GetLetterValue(7), "b");
  EXPECT_EQ(r.GetLetterValue(999), "a");
  AttributeRecord s;
  s.SetString("A", "a");
  s.SetString("B", "b");
  s.SetString("HP", "h");
  EXPECT_EQ(s.GetLetterValue(2), "a") << "C is missing: the first key's value";
  // The failed lookup of "C" must not insert it.
  EXPECT_EQ(s.attributes.size(), 3u);
  AttributeRecord empty;
  EXPECT_EQ(empty.GetLetterValue(5), "");
}

TEST(AttributeRecord, CurseMark) {
  for (const char* t : {"呪いの剣", "黒呪剣", "剣の呪"}) EXPECT_EQ(ContainsCurseMark(t), 1) << t;
  for (const char* t : {"", "聖なる剣", "はがねの剣"}) EXPECT_EQ(ContainsCurseMark(std::string(t)), 0) << t;
  EXPECT_EQ(ContainsCurseMark(static_cast<const char*>(nullptr)), 0);
}

}  // namespace
