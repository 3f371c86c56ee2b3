// Conversion between script text as authors write it (UTF-8, one line per text line) and the
// stored form of a script (Shift-JIS, every line NUL-terminated). The stored form returned and
// taken here is not negated; negation belongs to packing into a script archive.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace zorvel {

// The longest stored line with its terminating NUL: the size of the engine's line buffer.
inline constexpr size_t kLineBufferSize = 2048;

struct CompiledScript {
  Bytes bytes;  // the stored form; complete only when ok
  bool ok = true;
  size_t line = 0;    // 1-based line of the first error
  size_t column = 0;  // 1-based character column of the first error (0 when the whole line)
  std::string error;  // what is wrong there
};

// Lines end in LF or CRLF; a final line break adds no empty line; a leading UTF-8 byte-order mark
// is ignored. A character without a Shift-JIS form, a NUL, a carriage return that does not end a
// line, or a line of more than 2,047 bytes once converted is an error.
CompiledScript compileScriptText(std::string_view utf8);

struct DecompiledScript {
  std::string text;  // UTF-8, one line per stored line, each ending in LF
  // 1-based lines that would not compile back to the same bytes (bytes that are not Shift-JIS,
  // characters with two codes, line-break bytes inside a line, a last line without its NUL).
  std::vector<size_t> lossyLines;
};

DecompiledScript decompileScript(ByteView stored);

}  // namespace zorvel
