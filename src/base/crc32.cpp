/*
 * Builds the table at compile time and folds the input through it byte by byte; passing one
 * block's result as the next start continues the checksum.
 */
#include "base/crc32.h"

#include <array>

namespace zorvel {
namespace {

constexpr std::array<uint32_t, 256> makeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

constexpr auto kTable = makeTable();

}  // namespace

uint32_t crc32(ByteView data, uint32_t start) {
  uint32_t c = start;
  for (uint8_t b : data) c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c;
}

}  // namespace zorvel
