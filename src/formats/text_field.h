// A fixed-width text field of a stored file: N bytes holding Shift-JIS text and its NUL. Bytes
// after the terminator are carried along unchanged, so a file read and written again keeps them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/sjis.h"

namespace zorvel {

template <size_t N>
struct TextField {
  static_assert(N > 0);
  static constexpr size_t kWidth = N;

  std::array<uint8_t, N> bytes{};

  // The text up to the first NUL, or the whole field when it has none.
  std::string text() const { return fieldText(bytes); }
  // True when a NUL ends the text inside the field.
  bool terminated() const { return fieldTerminated(bytes); }
  // Stores `value` (up to a NUL in it) cut to N − 1 bytes without splitting a two-byte
  // character; the rest of the field becomes zeros.
  void set(std::string_view value) {
    value = value.substr(0, std::min(value.find('\0'), value.size()));
    value = sjisTruncate(value, N - 1);
    bytes.fill(0);
    std::copy(value.begin(), value.end(), bytes.begin());
  }

  bool operator==(const TextField&) const = default;
};

}  // namespace zorvel
