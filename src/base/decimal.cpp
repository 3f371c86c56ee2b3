/*
 * Parses in 64 bits and clamps after each digit, so "-12abc" gives -12, "99999999999" gives
 * 2147483647 and its negative gives -2147483647.
 */
#include "base/decimal.h"

#include <algorithm>
#include <cstdint>

namespace zorvel {

int leadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    v = std::min<int64_t>(v * 10 + (text[i] - '0'), INT32_MAX);
  return int(negative ? -v : v);
}

}  // namespace zorvel
