// Text conversion at the edges of the program. Inside, narrow strings hold CP932 bytes;
// these helpers convert to UTF-8 / UTF-16 where text leaves or enters the program, and
// scan CP932 text by characters (a trail byte may look like an ASCII letter or "\").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// CP932 -> UTF-8. Empty optional when the input is not valid CP932.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
// UTF-8 -> CP932. Empty optional when a character has no CP932 form.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
// The lossy forms, for texts that cross into and out of scripts: each character the other
// side lacks, and each byte that starts no well-formed character, becomes one blank. *lossy
// (when given) tells whether anything was replaced.
std::string Utf8ToCp932Lossy(std::string_view utf8, bool* lossy = nullptr);
std::string Cp932ToUtf8Lossy(std::string_view cp932, bool* lossy = nullptr);
// CP932 -> UTF-16 code units.
std::optional<std::u16string> Cp932ToUtf16(std::string_view cp932);
// UTF-16 -> CP932.
std::optional<std::string> Utf16ToCp932(std::u16string_view utf16);

// For diagnostics: CP932 text made printable on a UTF-8 terminal. Bytes that do not
// convert are shown as \xNN rather than dropped.
std::string Cp932ForDisplay(std::string_view cp932);

// True for the first byte of a double-byte CP932 character.
constexpr bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// False for the bytes that start no CP932 character at all: 0x80, 0xA0 and 0xFD to 0xFF.
constexpr bool IsCp932CharacterByte(unsigned char c) { return c != 0x80 && c != 0xA0 && c < 0xFD; }

// Byte length of the character starting at text[pos] (1 or 2; 1 at a lone lead byte at the end).
inline std::size_t Cp932CharLength(std::string_view text, std::size_t pos) {
  return (IsCp932LeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
}

// Position of the first occurrence of needle in text that starts at a character boundary,
// or npos. A byte-wise find would see a character inside two others.
std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from = 0);
inline bool ContainsText(std::string_view text, std::string_view needle) {
  return FindText(text, needle) != std::string_view::npos;
}
inline bool StartsWithText(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Compares the first n bytes of a and b ignoring the case of single-byte ASCII letters
// only (trail bytes of double-byte characters compare exactly). Returns <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b, std::size_t n);

// The display form of a value: letters upper-cased, "!" to "~" and the blank as full-width
// characters, half-width katakana as full-width (a voiced mark joins its letter); CP932 in and
// out, at most 256 bytes cut at a character boundary. Text that does not convert stays as it is
// (cut to the same length).
std::string ToFullWidthUpper(std::string_view cp932);

}  // namespace platform
