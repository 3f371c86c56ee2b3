// The inner loops behind PixelOps, one table per implementation. Lengths are in bytes except for
// the grouped mask blend, which counts 8-byte groups because its all-zero test is per group.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorvel {

struct PixelKernels {
  // out[i] := (x[i] · wx + y[i] · wy) >> 8, with wx + wy = 256.
  void (*weighted)(const uint8_t* x, const uint8_t* y, size_t bytes, unsigned wx, unsigned wy,
                   uint8_t* out);
  // Per 8-byte group: an all-zero mask group copies the background group, otherwise every byte
  // := (bg · (255 − m) + pic · m) >> 8.
  void (*maskedGroups)(const uint8_t* bg, const uint8_t* pic, const uint8_t* mask, size_t groups,
                       uint8_t* out);
  // The same formula on every byte, with no all-zero test.
  void (*maskedBytes)(const uint8_t* bg, const uint8_t* pic, const uint8_t* mask, size_t bytes,
                      uint8_t* out);
  // out[i] := (src[i] · level) >> 8, level 0..255.
  void (*scale)(const uint8_t* src, size_t bytes, unsigned level, uint8_t* out);
};

namespace reference {
// The plain scalar loops: the definition every other implementation is checked against.
void weighted(const uint8_t* x, const uint8_t* y, size_t bytes, unsigned wx, unsigned wy,
              uint8_t* out);
void maskedGroups(const uint8_t* bg, const uint8_t* pic, const uint8_t* mask, size_t groups,
                  uint8_t* out);
void maskedBytes(const uint8_t* bg, const uint8_t* pic, const uint8_t* mask, size_t bytes,
                 uint8_t* out);
void scale(const uint8_t* src, size_t bytes, unsigned level, uint8_t* out);
const PixelKernels& kernels();
}  // namespace reference

// Null where the build or the processor cannot run them.
const PixelKernels* sse2Kernels();
const PixelKernels* avx2Kernels();

}  // namespace zorvel
