/*
 * Checks the conversions between CP932, UTF-8 and UTF-16, the text searches that respect two-byte
 * characters, and the path helpers built on such texts. Narrow literals with Japanese text hold
 * CP932 bytes here, so UTF-8 is spelled out in hex escapes. Many cases turn on characters such as
 * ソ (83 5C), whose second byte equals a backslash. The strict conversions report failure as an
 * absent value, while the lossy ones put in blanks and set a flag.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include "platform/Files.h"

namespace {

TEST(Text, Cp932RoundTripsThroughUtf8AndUtf16) {
  const std::string cp932 = "町の宿屋～－ー…　１２３ソ\\n";
  auto utf8 = platform::Cp932ToUtf8(cp932);
  ASSERT_TRUE(utf8);
  // The wave mark must become U+FF5E (EF BD 9E), as in the Windows table; other Shift_JIS tables
  // give U+301C. The final backslash and n stay two characters, although the byte before them is
  // also 5C.
  EXPECT_EQ(*utf8,
            "\xE7\x94\xBA\xE3\x81\xAE\xE5\xAE\xBF\xE5\xB1\x8B\xEF\xBD\x9E\xEF\xBC\x8D\xE3\x83\xBC\xE2\x80\xA6"
            "\xE3\x80\x80\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xE3\x82\xBD\\n");
  EXPECT_EQ(platform::Utf8ToCp932(*utf8), cp932);
  auto utf16 = platform::Cp932ToUtf16(cp932);
  ASSERT_TRUE(utf16);
  EXPECT_EQ((*utf16)[0], u'\u753A');
  EXPECT_EQ(platform::Utf16ToCp932(*utf16), cp932);
  // 0x5C stays a backslash (CP932, not Shift_JIS's yen sign).
  EXPECT_EQ(platform::Cp932ToUtf8("\\"), "\\");
}

TEST(Text, FailedConversionsAreErrorsNotEmptyTexts) {
  EXPECT_FALSE(platform::Cp932ToUtf8("\x81"));              // lone lead byte
  EXPECT_FALSE(platform::Utf8ToCp932("\xF0\x9F\x98\x80"));  // no CP932 form
  EXPECT_FALSE(platform::Utf8ToCp932("\xC3"));              // broken UTF-8
  // An empty text converts successfully to an empty text, which differs from the absent value of a
  // failure.
  EXPECT_EQ(platform::Cp932ToUtf8(""), "");
  // The display form does not fail: the stray byte is written out as the four characters \x81.
  EXPECT_EQ(platform::Cp932ForDisplay("a\x81"), "a\\x81");
}

TEST(Text, FindMatchesAtCharacterBoundariesOnly) {
  // "魔" is 96 82; "当た" is 93 96 82 BD: a byte-wise find sees it in the middle.
  EXPECT_EQ(std::string("当た").find("魔"), 1u);
  EXPECT_FALSE(platform::ContainsText("当た", "魔"));
  EXPECT_TRUE(platform::ContainsText("大魔王", "魔"));
  // The bytes are 83 5C 6E 5C 6E. A byte-wise search would stop at 1, inside ソ; the real match
  // starts at 3.
  EXPECT_EQ(platform::FindText("ソn\\n", "\\n"), 3u);  // ソ is 83 5C
  // The search starts at 3, but the result still counts from the beginning of the text.
  EXPECT_EQ(platform::FindText("abcabc", "c", 3), 5u);
  EXPECT_TRUE(platform::StartsWithText("魔王の城", "魔王"));
  EXPECT_FALSE(platform::StartsWithText("魔", "魔王"));
}

// The values sit at the edges of the ranges: 81-9F and E0-FC lead a two-byte character, 00-7F and
// A1-DF stand alone, and 80, A0 and FD-FF start nothing.
TEST(Text, ByteClassesOfCp932) {
  struct Case {
    unsigned char byte;
    bool lead, character;
  } cases[] = {{0x00, false, true}, {0x5C, false, true},  {0x7F, false, true}, {0x80, false, false}, {0x81, true, true},
               {0x9F, true, true},  {0xA0, false, false}, {0xA1, false, true}, {0xDF, false, true},  {0xE0, true, true},
               {0xFC, true, true},  {0xFD, false, false}, {0xFF, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsCp932LeadByte(c.byte), c.lead) << int(c.byte);
    EXPECT_EQ(platform::IsCp932CharacterByte(c.byte), c.character) << int(c.byte);
  }
}

TEST(Text, CompareNoCaseFoldsAsciiLettersOnly) {
  EXPECT_EQ(platform::CompareNoCase("BGM01.ogg", "bgm01", 5), 0);
  // The second bytes are the codes of 'A' and 'a', so folding case byte by byte would make two
  // different characters equal.
  EXPECT_NE(platform::CompareNoCase("ア", "ヂ", 2), 0);  // 83 41 vs 83 61
  EXPECT_LT(platform::CompareNoCase("abc", "abd", 3), 0);
  // A text that ends before the given length is not equal to a longer one.
  EXPECT_NE(platform::CompareNoCase("ab", "abc", 3), 0);
}

TEST(Files, NativePathTurnsBackslashSeparatorsOnly) {
  EXPECT_EQ(platform::NativePath("event\\a.lua"), "event/a.lua");
  // In CP932 this is 83 5C 5C 95 5C and then ".txt": only the middle 5C is a separator, the other
  // two are second bytes. The result is UTF-8.
  EXPECT_EQ(platform::NativePath("ソ\\表.txt"), "\xE3\x82\xBD/\xE8\xA1\xA8.txt");
  EXPECT_FALSE(platform::NativePath("\x81"));
}

TEST(Files, AppDataFolderDefaultsAndOverride) {
  platform::SetAppDataFolder("/tmp/somewhere/");
  // The closing slash is dropped.
  EXPECT_EQ(platform::AppDataFolder(), "/tmp/somewhere");
  // An empty folder cancels the override, so the environment decides again. The default below HOME
  // is reached only once XDG_DATA_HOME is gone.
  platform::SetAppDataFolder("");
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(platform::AppDataFolder(), "/xdg/data");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(platform::AppDataFolder(), "/home/player/.local/share");
}

}  // namespace

// Half-width kana and a following voicing mark merge into one character, as ｶﾞ into ガ; ア has no
// voiced form, so its mark stays as a character of its own. Full-width small letters are raised
// too.
TEST(Text, FullWidthUpperCaseDisplayForm) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"abc XYZ", "ＡＢＣ　ＸＹＺ"},
      {"0!~", "０！～"},
      {"ｶﾞｷﾞﾊﾟｳﾞｱﾞ", "ガギパヴア゛"},
      {"ﾃｽﾄ｡", "テスト。"},
      {"全角ａｂ", "全角ＡＢ"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ToFullWidthUpper(c.in), c.out) << c.in;
  // 200 letters become 400 bytes: the result keeps 128 whole characters.
  const std::string longText(200, 'a');
  const std::string shown = platform::ToFullWidthUpper(longText);
  EXPECT_EQ(shown.size(), 256u);
  // 127 letters fill 254 bytes, so the first 漢 ends exactly at 256 and the second is dropped.
  EXPECT_EQ(platform::ToFullWidthUpper(std::string(127, 'a') + "漢漢"), std::string(shown, 0, 254) + "漢");
}

namespace {

// The lossy forms used at the script boundary: one blank for each character the other side
// lacks and for each byte that starts no well-formed character.
TEST(Text, LossyConversionsGiveOneBlankPerBadCharacterOrByte) {
  const std::pair<std::string, std::string> toCp932[] = {
      {"abc", "abc"},
      {"\xE3\x82\xBD\xE8\xA1\xA8", "ソ表"},  // trail bytes 0x5C survive
      {"a\xF0\x9F\x98\x80"
       "b",
       "a b"},  // a character CP932 lacks
      {"a\xC3"
       "b",
       "a b"},                  // a lead byte without its continuation
      {"\xC0\xAF", "  "},       // an overlong form: two bad bytes
      {"\xED\xA0\x80", "   "},  // a surrogate
      {"x\xFF", "x "},
  };
  for (const auto& [utf8, expected] : toCp932) {
    bool lossy = false;
    EXPECT_EQ(platform::Utf8ToCp932Lossy(utf8, &lossy), expected) << platform::Cp932ForDisplay(expected);
    // No input here contains a blank, so a blank in the expected text means a replacement.
    EXPECT_EQ(lossy, expected.find(' ') != std::string::npos);
  }
  const std::pair<std::string, std::string> toUtf8[] = {
      {"ソ", "\xE3\x82\xBD"},
      {"a\x80"
       "b",
       "a b"},
      {"\xFF\xFD", "  "},
      {"a\x81", "a "},
      {"\x81\x20", "  "},
  };
  for (const auto& [cp932, expected] : toUtf8) {
    bool lossy = false;
    EXPECT_EQ(platform::Cp932ToUtf8Lossy(cp932, &lossy), expected);
    // In the damaged cases one byte gives one byte, as FF FD gives two blanks, while ソ grows from
    // 2 bytes to 3. In 81 20 only the first blank is a replacement.
    EXPECT_EQ(lossy, expected.size() == cp932.size() && expected.find(' ') != std::string::npos);
  }
}

}  // namespace
