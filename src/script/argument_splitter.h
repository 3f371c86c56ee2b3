// Splits a command argument such as "2, 120:-40,face" into numbered fields, each with its text and
// its leading decimal value, for the commands whose arguments are lists of numbers and names.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zorvel {

struct ArgumentField {
  static constexpr int32_t kNoValue = -99999;
  static constexpr size_t kTextSize = 32;  // NUL-terminated: at most 31 bytes of text

  std::array<char, kTextSize> textField{};
  int32_t value = kNoValue;

  std::string_view text() const;
};

struct SplitArguments {
  static constexpr int kMaxFields = 32;

  std::array<ArgumentField, kMaxFields> fields;
  int count = 0;  // separators + 1, at most kMaxFields; 0 for an empty text
};

// "," and ":" separate fields; a blank where a field would begin is skipped; a field's text runs
// to the next separator (or NUL), of which the first 31 bytes are kept. A field's value is the
// decimal number its text begins with, unless that number reads 0 from a text that does not begin
// with "0" (so "x" and "" have no value while "0" has the value 0).
SplitArguments splitArguments(std::string_view text);

}  // namespace zorvel
