// The two scans every reader of a definition script shares: one NUL-terminated line after the
// other, and the comma-separated fields of a value. They live here, below everything that reads
// such scripts, so the graphics' effect sequences and the script store use the same rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace zorvel {

// The line at `pos` of a definition script; `pos` moves past its NUL. Nothing once `pos` has
// reached the end.
std::optional<std::string_view> readDefinitionLine(ByteView script, uint32_t& pos);

// Field n (from 0) of a comma-separated value: the text between the n-th and the (n+1)-th
// comma; empty when the value has fewer fields.
std::string_view commaField(std::string_view value, int n);

// A line that a reader could not take as written, for an author's checks: the line's 1-based
// number among the script's lines, what is wrong (UTF-8) and, when the fault is a name the reader
// does not know (a key, a keyword), that name, so a checker can suggest a known one.
struct DefinitionProblem {
  int line = 0;
  std::string message;
  std::string unknownName;
  bool operator==(const DefinitionProblem&) const = default;
};

}  // namespace zorvel
