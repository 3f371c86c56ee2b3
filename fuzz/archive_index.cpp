// Archive headers and index tables of both layouts, against the file size they claim to come
// from. Every entry the parser keeps must lie inside that size.
#include "formats/archive_index.h"

#include <cstddef>
#include <cstdint>

using namespace zorvel;

namespace {

void check(const ArchiveIndexParse& p, uint64_t fileSize) {
  const ArchiveIndex& index = p.index;
  for (int i = 0; i < index.size(); ++i) {
    if (uint64_t(index.offset(i)) + index.entrySize(i) > fileSize) __builtin_trap();
    if (index.find(index.name(i)) > i) __builtin_trap();  // the first equal name wins
  }
  if (index.entry(index.size()).size != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteView bytes(data, size);
  for (ArchiveLayout layout : {ArchiveLayout::Script, ArchiveLayout::Media}) {
    // As a whole file, as the first bytes of a larger file (a short read), and with a file size
    // smaller than the bytes given.
    check(parseArchiveIndex(bytes, size, layout), size);
    check(parseArchiveIndex(bytes, uint64_t(size) * 3 + 7, layout), uint64_t(size) * 3 + 7);
    check(parseArchiveIndex(bytes, size / 2, layout), size / 2);
  }
  return 0;
}
