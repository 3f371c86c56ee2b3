// Arbitrary bytes as a restored "sys_flashbak" definition: the reader must never crash or read
// outside the input, and what it returns must keep to its limits.
#include "formats/recollection_definition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const RecollectionDefinition d = readRecollectionDefinition(ByteView(data, size));
  if (d.categories.size() > size_t(kRecollectionCategories)) std::abort();
  for (const auto& labels : d.categories) {
    if (labels.size() > size_t(kRecollectionPagesPerCategory)) std::abort();
    for (const auto& label : labels)
      if (label.size() < 2 || label[0] != ':') std::abort();
  }
  if (d.lines.empty() || d.lines.size() > size_t(kRecollectionMaxLines)) std::abort();
  if (d.lines.back().text != ":END" || !d.lines.back().scene.empty()) std::abort();
  for (const auto& line : d.lines) {
    if ((line.text.starts_with(':') || line.text.starts_with('*')) && !line.scene.empty())
      std::abort();
    if (!line.scene.empty() && d.findScene(line.scene) < 0) std::abort();
  }
  return 0;
}
