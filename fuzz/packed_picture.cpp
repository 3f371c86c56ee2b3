// Packed pictures from arbitrary bytes. A picture that decodes must have the size its header
// gives; small ones are also packed again and must come back unchanged, which puts the encoder's
// output through the decoder on inputs nobody chose.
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
  if (picture->byteSize() <= 16 * 1024) {
    // One stage combination, picked by the input, keeps each run short.
    const uint8_t pick = data[size - 1];
    const PackOptions options = {(pick & 1) ? StageChoice::On : StageChoice::Off,
                                 (pick & 2) ? StageChoice::On : StageChoice::Off};
    const auto again = encodePackedPicture(*picture, options);
    if (!again) __builtin_trap();
    const auto back = decodePackedPicture(*again);
    if (!back || !(*back == *picture)) __builtin_trap();
  }
  return 0;
}
