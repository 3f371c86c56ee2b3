// Shift-JIS (code page 932) helpers: lead-byte test, letter case that leaves double-byte
// characters alone, and conversion to and from UTF-8 through iconv "CP932".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvel {

// A byte in 0x81–0x9F or 0xE0–0xFC starts a two-byte character.
constexpr bool isSjisLeadByte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// ASCII a–z become A–Z; the second byte of a two-byte character is never touched.
std::string sjisUpper(std::string_view text);
// Equality without regard to ASCII letter case (two-byte characters compare exactly).
bool sjisEqualsNoCase(std::string_view a, std::string_view b);
// True when `text` begins with `prefix`, ignoring ASCII letter case.
bool sjisStartsWithNoCase(std::string_view text, std::string_view prefix);

// Cuts `text` to at most `maxBytes` bytes without splitting a two-byte character.
std::string_view sjisTruncate(std::string_view text, size_t maxBytes);

// `text` without a final byte that starts a two-byte character with no second byte (what a cut
// file leaves); `text` itself when it ends in whole characters.
std::string_view sjisWholeCharacters(std::string_view text);

// Shift-JIS to UTF-8. Bytes that do not convert become U+FFFD, so the result is always usable
// for display and logs.
std::string sjisToUtf8(std::string_view sjis);

struct Utf8ToSjisResult {
  std::string text;  // the converted text (complete only when ok)
  bool ok = true;
  size_t errorOffset = 0;  // byte offset in the input of the first character without a form
};
// UTF-8 to Shift-JIS; a character without a Shift-JIS form (or invalid UTF-8) stops the
// conversion and is reported by its offset.
Utf8ToSjisResult utf8ToSjis(std::string_view utf8);

// Compile-time-free helper for literal engine texts written in UTF-8 in the source.
std::string sjisFromUtf8Literal(std::string_view utf8);

}  // namespace zorvel
