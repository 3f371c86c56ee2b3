// Scalar pixel loops written straight from the formulas, one byte at a time. They are the engine's
// plain path and the yardstick the vector path must match byte for byte.
#include "graphics/pixel_ops_kernels.h"

namespace zorvel::reference {

void weighted(const uint8_t* x, const uint8_t* y, size_t bytes, unsigned wx, unsigned wy,
              uint8_t* out) {
  for (size_t i = 0; i < bytes; ++i) out[i] = uint8_t((x[i] * wx + y[i] * wy) >> 8);
}

void maskedGroups(const uint8_t* bg, const uint8_t* pic, const uint8_t* mask, size_t groups,
                  uint8_t* out) {
  for (size_t g = 0; g < groups; ++g) {
    const size_t at = g * 8;
    bool clear = true;
    for (size_t i = 0; i < 8; ++i) clear = clear && mask[at + i] == 0;
    if (clear) {
      for (size_t i = 0; i < 8; ++i) out[at + i] = bg[at + i];
    } else {
      maskedBytes(bg + at, pic + at, mask + at, 8, out + at);
    }
  }
}

void maskedBytes(const uint8_t* bg, const uint8_t* pic, const uint8_t* mask, size_t bytes,
                 uint8_t* out) {
  for (size_t i = 0; i < bytes; ++i) {
    const unsigned m = mask[i];
    out[i] = uint8_t((bg[i] * (255u - m) + pic[i] * m) >> 8);
  }
}

void scale(const uint8_t* src, size_t bytes, unsigned level, uint8_t* out) {
  for (size_t i = 0; i < bytes; ++i) out[i] = uint8_t((src[i] * level) >> 8);
}

const PixelKernels& kernels() {
  static constexpr PixelKernels kTable{weighted, maskedGroups, maskedBytes, scale};
  return kTable;
}

}  // namespace zorvel::reference
