// Arbitrary bytes as a restored "map" definition script, with the first line's text (up to its
// first NUL, at most 16 bytes) as the map name: the reader must never crash or read outside the
// input, it must keep to the 32 regions a choice table holds, and every problem it lists must
// name a line the script has.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "script/click_map.h"

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView input(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view name = text.substr(0, std::min<size_t>(text.find('\0'), 16));
  const auto map = readClickMap(input, name);
  if (!map) return 0;
  if (map->count < 0 || map->count > ChoiceTable::kMaxChoices) std::abort();
  const int lines = 1 + int(std::count(text.begin(), text.end(), '\0'));
  for (const DefinitionProblem& p : map->problems)
    if (p.line < 1 || p.line > lines || p.message.empty()) std::abort();
  for (int i = 0; i < map->count; ++i) {
    const ClickRegion& r = map->regions[size_t(i)];
    if (r.rect.w < 0 || r.rect.h < 0 || r.label.size() > 63) std::abort();
  }
  return 0;
}
