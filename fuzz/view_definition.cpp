// Arbitrary bytes as a restored "view" script: the reader must never crash or read outside the
// input, and what it gives must keep within the viewer's tables.
#include "formats/view_definition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteView input(data, size);
  // The block name comes from the script's first line, so that blocks the input defines are found.
  size_t end = 0;
  while (end < size && data[end] != 0 && end < 16) ++end;
  const std::string_view name(reinterpret_cast<const char*>(data), end);
  for (ViewReadMode mode :
       {ViewReadMode::kViewer, ViewReadMode::kPagesOnly, ViewReadMode::kButtons}) {
    ViewReadResult r = readViewBlock(input, name.empty() ? "VIEW_1" : name.substr(1), mode);
    if (!r.block) {
      if (r.error) std::abort();
      continue;
    }
    if (r.block->pages.size() > size_t(kViewMaxPages)) std::abort();
    if (mode == ViewReadMode::kButtons && !r.block->pages.empty()) std::abort();
    for (const auto& page : r.block->pages) {
      if (page.size() > size_t(kViewPageLineLimit)) std::abort();
      for (const ViewLine& line : page) {
        if (line.key.size() + line.value.size() > size) std::abort();
        if (viewItemNames(line.value).size() > size_t(kViewItemPictures)) std::abort();
        (void)viewItemNumber(line);
      }
    }
  }
  return 0;
}
