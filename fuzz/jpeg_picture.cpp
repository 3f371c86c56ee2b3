// JPEG entries from arbitrary bytes: libjpeg's errors must come back as failures, never as a
// crash or a read outside the data, and a decoded picture has the size the stream declares.
#include "formats/jpeg_picture.h"

#include <cstddef>
#include <cstdint>

#include "base/log.h"

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (setLogLevel(LogLevel::Error), true);
  (void)quiet;
  std::string why;
  const auto picture = decodeJpegPicture(ByteView(data, size), &why);
  if (!picture) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  if (picture->empty() || picture->byteSize() != size_t(picture->width()) * picture->height() * 3)
    __builtin_trap();
  return 0;
}
