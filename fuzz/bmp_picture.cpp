// Bitmap files from arbitrary bytes: a damaged header or a file cut short must come back as a
// failure with its reason, never as a crash or a read outside the data.
#include "formats/bmp_picture.h"

#include <cstddef>
#include <cstdint>

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  const auto picture = decodeBmpPicture(ByteView(data, size), &why);
  if (!picture) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  if (picture->empty() || picture->byteSize() != size_t(picture->width()) * picture->height() * 3)
    __builtin_trap();
  return 0;
}
