// Arbitrary bytes as a restored _config script: the reader must never crash or read outside the
// input, and what it reports must be consistent with the input.
#include "formats/game_definition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteView input(data, size);
  GameDefinitionResult r = readGameDefinition(input);
  if (r.error) {
    size_t lines = 1;
    for (uint8_t b : input) lines += b == 0;
    if (r.error->line < 1 || size_t(r.error->line) > lines) std::abort();
    if (r.error->value.size() > size || r.error->key.size() > size) std::abort();
  }
  for (const NameEntry& e : r.definition.nameTable) {
    if (e.colour > 0xFFFFFFu) std::abort();
    if (!e.present && (!e.name.empty() || e.colour != 0)) std::abort();
  }
  // Reading is a function of the bytes alone.
  GameDefinitionResult again = readGameDefinition(input);
  if (again.ok() != r.ok() || again.definition.title != r.definition.title) std::abort();
  return 0;
}
