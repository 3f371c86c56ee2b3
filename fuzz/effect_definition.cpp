// Arbitrary bytes as a restored "effect" definition script, with the first line's text (up to
// its first NUL, at most 16 bytes) as the sequence name: the reader must never crash or read
// outside the input, and what it returns must keep to its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "graphics/effect_sequence.h"

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView input(data, size);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view name = text.substr(0, std::min<size_t>(text.find('\0'), 16));
  const EffectSequence s = readEffectSequence(input, name);
  if (s.entries.size() > kMaxEffectEntries) std::abort();
  if (!s.found && (!s.entries.empty() || s.failed)) std::abort();
  if (s.failed && !s.entries.empty()) std::abort();
  for (const EffectEntry& e : s.entries) {
    if (int(e.kind) < 1 || int(e.kind) > 5) std::abort();
    if (e.colour > 0xFFFFFFu || e.level < 0 || e.level > 255) std::abort();
  }
  const EffectSequence again = readEffectSequence(input, name);
  if (again.entries != s.entries || again.failed != s.failed) std::abort();
  return 0;
}
