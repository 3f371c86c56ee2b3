// The scans over a script's lines (line reading into the line buffer, labels, block ends and
// starts, definition key/value lines, comma fields) over arbitrary bytes. The first byte picks a
// split point: the bytes before it give the name or label to search for, the rest is the script.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/script_store.h"

using namespace zorvel;

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t split = std::min<size_t>(data[0], size - 1);
  std::string_view name(reinterpret_cast<const char*>(data + 1), split);
  ByteView script(data + 1 + split, size - 1 - split);
  const uint32_t end = uint32_t(script.size());

  // Line by line through the whole script: each read moves forward and stays inside it.
  LineBuffer line;
  uint32_t pos = 0;
  while (auto copy = copyScriptLine(script, pos, line)) {
    require(copy->next > pos && copy->next <= end);
    require(copy->copied < kLineBufferSize && line[copy->copied] == '\0');
    pos = copy->next;
  }

  int label = findLabel(script, name);
  require(label == -1 || (label > 0 && uint32_t(label) <= end));

  for (uint32_t from : {0u, end / 3, end, kScriptEnd}) {
    for (uint8_t b : {uint8_t('{'), uint8_t('}'), data[0]}) {
      uint32_t at = skipToLineStartingWith(script, from, b);
      require(at == kScriptEnd || (at >= from && at < end && script[at] == b));
    }
    uint32_t blockEnd = skipToNamedBlockEnd(script, from, name);
    require(blockEnd == kScriptEnd || (blockEnd >= from && blockEnd + 1 < end));
    uint32_t blockStart = skipToNamedBlockStart(script, from, name);
    require(blockStart == kScriptEnd || (blockStart >= from && blockStart + 1 < end));
  }

  DefinitionReader reader(script, 0, data[0] & 1);
  while (auto e = reader.next()) {
    require(reader.position() <= end);
    for (int n = -1; n < 4; ++n) {
      std::string_view f = commaField(e->value, n);
      require(f.empty() || (f.data() >= e->value.data() &&
                            f.data() + f.size() <= e->value.data() + e->value.size()));
    }
  }
  return 0;
}
