// Expressions, assignments and conditions over arbitrary bytes. The bytes are used in place
// (no terminator added), so any read past the text is caught by the address checks.
#include "script/expression.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "state/random.h"
#include "state/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zorvel::VariableBanks banks;
  zorvel::Random random(1);
  // The assignments go first so that the reads below meet non-zero values, flags and indirections.
  zorvel::assign(text, banks, random);
  const zorvel::Evaluation e = zorvel::evaluateExpression(text, banks, random);
  if (e.end > text.size() || (!e.valid && e.value != 0)) __builtin_trap();
  zorvel::condition(text, banks, random);
  return 0;
}
