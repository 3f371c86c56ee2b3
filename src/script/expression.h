// The script language's arithmetic: expressions (left to right, no precedence, 32-bit
// wrap-around), assignment statements and the conditions of `if`, `switch` and choices.
// Texts are Shift-JIS; nothing is read past the view given, and a NUL inside it ends the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "state/random.h"
#include "state/variables.h"

namespace zorvel {

struct Evaluation {
  int32_t value = 0;  // 0 when the expression is invalid
  bool valid = true;
  // Offset of the byte that ended the expression (its terminator), or the text's size when the
  // text ran out first. An invalid expression still ends at its terminator.
  size_t end = 0;
};

// The expression at the start of `text`. Each R term draws one number from `random`.
Evaluation evaluateExpression(std::string_view text, const VariableBanks& banks, Random& random);
inline int32_t evaluate(std::string_view text, const VariableBanks& banks, Random& random) {
  return evaluateExpression(text, banks, random).value;
}

struct AssignResult {
  // S000 or S028 was written: the save and load commands must be re-enabled or disabled.
  bool saveLoadStateTouched = false;
};

// Performs the ";"-separated assignments of `text` (the argument of `calc ` and of "!" lines).
// Letter case and blanks (also tabs and full-width spaces) do not matter.
AssignResult assign(std::string_view text, VariableBanks& banks, Random& random);

// The truth of a condition such as "(V001>=3&V002=0|F010=1)": comparisons joined by "&" and "|",
// read left to right with early exits. A leading "(" is skipped and the condition ends at ")".
bool condition(std::string_view text, const VariableBanks& banks, Random& random);

}  // namespace zorvel
