#include "graphics/scene_arguments.h"

#include <algorithm>
#include <climits>

#include "base/sjis.h"

namespace zorvel {
namespace {

constexpr size_t kMaxNameLength = 64;

// The argument up to a NUL or, for the picture commands, a "]" (the inline tag's end). Two-byte
// characters are stepped over whole, so their second bytes never count as brackets.
std::string_view untilEnd(std::string_view text, bool bracketEnds) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = uint8_t(text[i]);
    if (b == 0 || (bracketEnds && b == ']')) return text.substr(0, i);
    // A NUL still ends the text where a second byte was due.
    if (isSjisLeadByte(b)) {
      if (i + 1 < text.size() && text[i + 1] == '\0') return text.substr(0, i + 1);
      ++i;
    }
  }
  return text;
}

// The name at the start of `text`, ending at a byte of `stops` or after 64 bytes; `next` is where
// the scan of what follows starts (past the stop byte).
std::string_view leadingName(std::string_view text, std::string_view stops, size_t& next) {
  size_t i = 0;
  while (i < text.size() && i < kMaxNameLength) {
    const uint8_t b = uint8_t(text[i]);
    if (stops.find(char(b)) != std::string_view::npos) {
      next = i + 1;
      return text.substr(0, i);
    }
    i += (isSjisLeadByte(b) && i + 1 < text.size()) ? 2 : 1;
  }
  i = std::min(i, text.size());
  next = i;
  return text.substr(0, i);
}

}  // namespace

int colourDigit(char c) {
  if (c >= '0' && c <= '9') return 16 * (c - '0');
  if (c >= 'a' && c <= 'f') return 16 * (c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return 16 * (c - 'A' + 10);
  if (c == 'g' || c == 'G') return 255;
  return 0;
}

Colour colourFromDigits(std::string_view text) {
  auto at = [&](size_t i) { return i < text.size() ? uint8_t(colourDigit(text[i])) : uint8_t(0); };
  return makeColour(at(0), at(1), at(2));
}

std::optional<int> leadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    v = std::min<long long>(v * 10 + (text[i] - '0'), 1LL << 32);
  if (negative) v = -v;
  return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

std::vector<int> commaNumbers(std::string_view text) {
  std::vector<int> out;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view field = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    out.push_back(leadingNumber(field).value_or(0));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

PictureArgument parsePictureArgument(std::string_view argument) {
  const std::string_view text = untilEnd(argument, true);
  PictureArgument out;
  size_t next = 0;
  out.name = std::string(leadingName(text, " ,", next));
  std::string_view rest = next < text.size() ? text.substr(next) : std::string_view{};
  if (rest.size() > 63) rest = rest.substr(0, 63);
  for (size_t i = 0; i < rest.size();) {
    const uint8_t b = uint8_t(rest[i]);
    if (b >= '0' && b <= '9') {
      int n = 0;
      for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
        n = std::min(n * 10 + (rest[i] - '0'), 99999999);
      out.transition = n;
      continue;
    }
    if (b == 'L' || b == 'l') out.side = 'L';
    if (b == 'R' || b == 'r') out.side = 'R';
    i += isSjisLeadByte(b) ? 2 : 1;
  }
  return out;
}

OverlayArgument parseOverlayArgument(std::string_view argument) {
  const std::string_view text = untilEnd(argument, false);
  OverlayArgument out;
  size_t next = 0;
  out.name = std::string(leadingName(text, ", ", next));
  if (next >= text.size()) return out;
  std::string_view rest = text.substr(next);
  if (std::optional<int> n = leadingNumber(rest)) out.transition = *n;
  // Each following field starts after the next comma, looked for within 16 characters.
  auto nextField = [&rest]() {
    const size_t comma = rest.substr(0, 16).find(',');
    if (comma == std::string_view::npos) return false;
    rest = rest.substr(comma + 1);
    return true;
  };
  if (!nextField()) return out;
  out.x = leadingNumber(rest);
  if (!nextField()) return out;
  out.y = leadingNumber(rest);
  return out;
}

}  // namespace zorvel
