// The two scans every reader of a definition script shares: one NUL-terminated line after the
// other, and the comma-separated fields of a value. They live here, below everything that reads
// such scripts, so the graphics' effect sequences and the script store use the same rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bytes.h"

namespace zorvel {

// The line at `pos` of a definition script; `pos` moves past its NUL. Nothing once `pos` has
// reached the end.
std::optional<std::string_view> readDefinitionLine(ByteView script, uint32_t& pos);

// Field n (from 0) of a comma-separated value: the text between the n-th and the (n+1)-th
// comma; empty when the value has fewer fields.
std::string_view commaField(std::string_view value, int n);

}  // namespace zorvel
