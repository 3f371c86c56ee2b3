// Packed pictures from arbitrary bytes. A picture that decodes must have the size its header
// gives; small ones are also packed again and must come back unchanged, which puts the encoder's
// output through the decoder on inputs nobody chose (only some small ones: the encoder searches
// hard and would otherwise take most of every run).
#include "formats/packed_picture.h"

#include <cstddef>
#include <cstdint>

#include "formats/packed_picture_encoder.h"

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView bytes(data, size);
  std::string why;
  const auto picture = decodePackedPicture(bytes, &why);
  if (!picture) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  const auto header = parsePackedPictureHeader(bytes);
  if (!header) __builtin_trap();
  const bool empty = header->width == 0 || header->height == 0;
  if (!empty && (picture->width() != header->width || picture->height() != header->height))
    __builtin_trap();
  // One input in four, picked by its last byte, and one stage combination, picked by the same
  // byte, keep each run short.
  const uint8_t pick = data[size - 1];
  if (picture->byteSize() <= 6 * 1024 && (pick & 12) == 0) {
    // One thread: starting threads for every input would cost more than the packing.
    const PackOptions options = {(pick & 1) ? StageChoice::On : StageChoice::Off,
                                 (pick & 2) ? StageChoice::On : StageChoice::Off, 1};
    const auto again = encodePackedPicture(*picture, options);
    if (!again) __builtin_trap();
    const auto back = decodePackedPicture(*again);
    if (!back || !(*back == *picture)) __builtin_trap();
  }
  return 0;
}
