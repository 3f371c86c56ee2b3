#include "script/argument_splitter.h"

#include <algorithm>
#include <limits>

namespace zorvel {
namespace {

bool isSeparator(char c) { return c == ',' || c == ':'; }

// The C library's leading-number reading: an optional sign, then digits; nothing read gives 0.
// Values beyond 32 bits stop at the limit instead of overflowing.
int32_t leadingNumber(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(1) << 31);
  value = negative ? -value : value;
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::string_view ArgumentField::text() const {
  return std::string_view(
      textField.data(),
      size_t(std::find(textField.begin(), textField.end(), '\0') - textField.begin()));
}

SplitArguments splitArguments(std::string_view text) {
  SplitArguments out;
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return out;
  int field = 0;
  bool started = false;  // the current field has its text already
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (isSeparator(c)) {
      if (field + 1 >= SplitArguments::kMaxFields) break;
      ++field;
      started = false;
      ++i;
      continue;
    }
    if (c == ' ' && !started) {
      ++i;
      continue;
    }
    // A field's text: up to the next separator, of which the field keeps what fits.
    size_t end = i;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    std::string_view fieldText = text.substr(i, end - i);
    ArgumentField& f = out.fields[size_t(field)];
    if (!started) {
      std::string_view kept = fieldText.substr(0, ArgumentField::kTextSize - 1);
      std::copy(kept.begin(), kept.end(), f.textField.begin());
      const int32_t number = leadingNumber(kept);
      if (number != 0 || (!kept.empty() && kept[0] == '0')) f.value = number;
      started = true;
    }
    i = end;
  }
  out.count = field + 1;
  return out;
}

}  // namespace zorvel
