/*
 * Converts text between CP932, UTF-8 and UTF-16 through iconv and scans CP932 by characters. The
 * strict conversions send the whole string through one of four process-wide converters and give
 * nothing back if any part fails; the lossy and display forms call them on single characters to
 * isolate what failed. FindText and CompareNoCase work on the CP932 bytes directly, while
 * ToFullWidthUpper rewrites the text as UTF-16 code units and converts it back.
 */
#include "platform/Text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// One converter per direction, opened on first use. iconv descriptors keep shift state,
// so each call resets it; a mutex keeps the audio thread's diagnostics safe too.
class Converter {
 public:
  // iconv_open takes the target encoding first. A failed open is kept as -1, and Run then returns
  // an empty optional on each call.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> Run(const char* in, std::size_t inLen) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Returns the descriptor to its initial state, as an earlier call may have stopped in the
    // middle of bad input.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    // The extra 16 keeps the buffer usable for empty input. Its size is no limit on the result,
    // since the loop refills it.
    std::vector<char> buf(inLen * 4 + 16);
    char* src = const_cast<char*>(in);
    std::size_t srcLeft = inLen;
    while (true) {
      char* dst = buf.data();
      std::size_t dstLeft = buf.size();
      // For empty input the null source makes this a plain state flush, which succeeds and leads
      // to the return below.
      std::size_t r = iconv(cd_, srcLeft ? &src : nullptr, &srcLeft, &dst, &dstLeft);
      // Appended before the result is examined: on E2BIG the buffer holds converted bytes that the
      // next round would overwrite.
      out.append(buf.data(), buf.size() - dstLeft);
      if (r == static_cast<std::size_t>(-1)) {
        // iconv has moved src and srcLeft past what it converted, so the next round goes on from
        // there.
        if (errno == E2BIG) continue;
        return std::nullopt;  // EILSEQ or EINVAL: not convertible
      }
      if (srcLeft == 0) {
        // flush any pending state
        dst = buf.data();
        dstLeft = buf.size();
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf.data(), buf.size() - dstLeft);
        return out;
      }
    }
  }

 private:
  iconv_t cd_;
  std::mutex mutex_;
};

Converter& Cp932ToUtf8Conv() {
  static Converter c("UTF-8", "CP932");
  return c;
}
Converter& Utf8ToCp932Conv() {
  static Converter c("CP932", "UTF-8");
  return c;
}
// Naming the byte order avoids a byte order mark and matches Cp932ToUtf16, which joins the bytes
// low first.
Converter& Cp932ToUtf16Conv() {
  static Converter c("UTF-16LE", "CP932");
  return c;
}
Converter& Utf16ToCp932Conv() {
  static Converter c("CP932", "UTF-16LE");
  return c;
}

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
  return Cp932ToUtf8Conv().Run(cp932.data(), cp932.size());
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  return Utf8ToCp932Conv().Run(utf8.data(), utf8.size());
}

namespace {

// Length of the well-formed UTF-8 sequence at text[pos] (no overlong forms, surrogates or
// values past U+10FFFF), or 0 when the byte there starts none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char c = at(0);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  // These bounds hold for the second byte only; later ones take the full 0x80 to 0xBF. Narrowing
  // them shuts out overlong forms after E0 and F0, surrogates after ED (ED A0 80 would be U+D800)
  // and values past U+10FFFF after F4.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before at(1), which would read past the end of a truncated sequence.
  if (pos + n > text.size()) return 0;
  if (at(1) < lo || at(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return n;
}

}  // namespace

std::string Utf8ToCp932Lossy(std::string_view utf8, bool* lossy) {
  if (lossy) *lossy = false;
  // Character by character is the slow way, taken only when the whole text does not convert.
  if (auto whole = Utf8ToCp932(utf8)) return *whole;
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = Utf8SequenceLength(utf8, i);
    std::optional<std::string> one = n ? Utf8ToCp932(utf8.substr(i, n)) : std::nullopt;
    if (one) {
      out += *one;
    } else {
      out += ' ';
      if (lossy) *lossy = true;
    }
    // A well-formed character without a CP932 form is skipped whole and leaves one blank; a
    // malformed byte is skipped alone.
    i += n ? n : 1;
  }
  return out;
}

std::string Cp932ToUtf8Lossy(std::string_view cp932, bool* lossy) {
  if (lossy) *lossy = false;
  if (auto whole = Cp932ToUtf8(cp932)) return *whole;
  std::string out;
  for (std::size_t i = 0; i < cp932.size();) {
    const std::size_t n = Cp932CharLength(cp932, i);
    // With 82 30, the pair fails, 82 becomes a blank and 30 is then read again as "0".
    if (auto one = Cp932ToUtf8(cp932.substr(i, n))) {
      out += *one;
      i += n;
    } else {
      // The first byte goes; a trail byte that fails with it may start a character itself.
      out += ' ';
      if (lossy) *lossy = true;
      i += 1;
    }
  }
  return out;
}

std::optional<std::u16string> Cp932ToUtf16(std::string_view cp932) {
  auto bytes = Cp932ToUtf16Conv().Run(cp932.data(), cp932.size());
  if (!bytes) return std::nullopt;
  std::u16string out(bytes->size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The casts to unsigned char stop sign extension: bytes 42 30 give 0x3042.
    out[i] = static_cast<char16_t>(static_cast<unsigned char>((*bytes)[2 * i]) |
                                   (static_cast<unsigned char>((*bytes)[2 * i + 1]) << 8));
  }
  return out;
}

std::optional<std::string> Utf16ToCp932(std::u16string_view utf16) {
  std::string bytes(utf16.size() * 2, '\0');
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    bytes[2 * i] = static_cast<char>(utf16[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(utf16[i] >> 8);
  }
  return Utf16ToCp932Conv().Run(bytes.data(), bytes.size());
}

// Unlike the lossy form, a failed pair is passed over whole, so 82 30 shows as \x82\x30.
std::string Cp932ForDisplay(std::string_view cp932) {
  std::string out;
  for (std::size_t i = 0; i < cp932.size();) {
    std::size_t n = Cp932CharLength(cp932, i);
    auto u = Cp932ToUtf8(cp932.substr(i, n));
    if (u) {
      out += *u;
    } else {
      for (std::size_t k = 0; k < n; ++k) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(cp932[i + k]));
        out += hex;
      }
    }
    i += n;
  }
  return out;
}

std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  // The scan starts at 0 even when from is larger, because character boundaries can only be found
  // from the start. In 95 5C it steps from 0 to 2, so a search for "\" (5C) does not match the
  // trail byte.
  for (std::size_t i = 0; i < text.size(); i += Cp932CharLength(text, i)) {
    if (i >= from && text.compare(i, needle.size(), needle) == 0) return i;
  }
  return std::string_view::npos;
}

int CompareNoCase(std::string_view a, std::string_view b, std::size_t n) {
  auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; };
  bool trail = false;  // the previous byte of a was a lead byte
  for (std::size_t i = 0; i < n; ++i) {
    // Past its end a string reads as 0, so a shorter one sorts before its extensions, and two
    // strings that end together compare equal whatever n is.
    unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    if (!trail) {
      ca = lower(ca);
      cb = lower(cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
    // ca is not 0 here, so a[i] exists. Checking a alone is enough, since the bytes matched and no
    // lead byte is a letter. The !trail test keeps a trail byte in the lead range from starting
    // another character.
    trail = !trail && IsCp932LeadByte(static_cast<unsigned char>(a[i]));
  }
  return 0;
}

}  // namespace platform

namespace platform {

namespace {

// U+FF61..U+FF9F as full-width characters.
constexpr char16_t kKana[] = {0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
                              0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
                              0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
                              0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
                              0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
                              0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

// From 30AB to 30C2 plain and voiced letters alternate; the small letter at 30C3 breaks the
// pattern, so the next three are listed singly. From 30CF they run in threes: plain, voiced,
// semi-voiced. The voiced form is therefore at +1 and the semi-voiced at +2.
bool TakesVoicedMark(char16_t c) {
  return (c >= 0x30AB && c <= 0x30C2 && (c - 0x30AB) % 2 == 0) || c == 0x30C4 || c == 0x30C6 || c == 0x30C8 ||
         (c >= 0x30CF && c <= 0x30DB && (c - 0x30CF) % 3 == 0);
}
bool TakesSemiVoicedMark(char16_t c) { return c >= 0x30CF && c <= 0x30DB && (c - 0x30CF) % 3 == 0; }

// limit counts bytes: with 256, a double-byte character starting at byte 255 is dropped and 255
// bytes remain.
std::string CutAtCharacter(std::string text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + Cp932CharLength(text, end);
    if (next > limit) break;
    end = next;
  }
  text.resize(end);
  return text;
}

}  // namespace

std::string ToFullWidthUpper(std::string_view cp932) {
  constexpr std::size_t kLongest = 256;
  const std::optional<std::u16string> wide = Cp932ToUtf16(cp932);
  if (!wide) return CutAtCharacter(std::string(cp932), kLongest);
  std::u16string out;
  for (char16_t c : *wide) {
    // Upper-casing comes first so that the widening below sees capitals: "a" 61 becomes 41, then
    // FF01 + 20 = FF21.
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
    if (c >= 0xFF41 && c <= 0xFF5A) c = static_cast<char16_t>(c - 0x20);
    if (c == u' ') {
      out.push_back(0x3000);
    } else if (c >= 0x21 && c <= 0x7E) {
      out.push_back(static_cast<char16_t>(0xFF01 + (c - 0x21)));
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      const char16_t full = kKana[c - 0xFF61];
      // Taken afresh for each mark, as push_back may move the string. It looks at the output, so a
      // mark also joins a letter that was already full-width.
      char16_t* last = out.empty() ? nullptr : &out.back();
      // FF76 gives 30AB, and a following FF9E turns that into 30AC. 30A6 is handled apart because
      // its voiced form, 30F4, is not the next code. A mark with nothing to join is added as a
      // character of its own.
      if (c == 0xFF9E && last && (TakesVoicedMark(*last) || *last == 0x30A6)) {
        *last = *last == 0x30A6 ? char16_t{0x30F4} : static_cast<char16_t>(*last + 1);
      } else if (c == 0xFF9F && last && TakesSemiVoicedMark(*last)) {
        *last = static_cast<char16_t>(*last + 2);
      } else {
        out.push_back(full);
      }
    } else {
      out.push_back(c);
    }
  }
  // The cut comes after widening, which can double the length: 200 ASCII letters make 400 bytes,
  // of which 256 remain.
  const std::optional<std::string> back = Utf16ToCp932(out);
  return CutAtCharacter(back ? *back : std::string(cp932), kLongest);
}

}  // namespace platform
