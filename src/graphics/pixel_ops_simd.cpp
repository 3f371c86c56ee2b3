// The vector path: SSE2 (always there on x86-64) and AVX2 (used when the processor reports it).
// Bytes are widened to 16-bit lanes, multiplied, added, shifted and packed back, which is exact:
// with weights that sum to at most 256 no 16-bit sum can exceed 255 · 256. The all-zero test of
// the grouped mask blend is made per 64-bit lane, so groups keep their meaning at any alignment.
#include "graphics/pixel_ops_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Without this macro the file defines only the two lookups returning null, which leaves `PixelOps`
// on the reference loops.
#define ZORVEL_PIXEL_X86 1
#endif

namespace zorvel {

#ifdef ZORVEL_PIXEL_X86
namespace {

// --- SSE2, 16 bytes (two groups) at a time ---

inline __m128i load16(const uint8_t* p) {
  // Unaligned loads are required: rows are entered at any pixel, an offset of 3 · x bytes.
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// (a · wa + b · wb) >> 8 per byte, the weights given as 16-bit lanes.
inline __m128i mix16(__m128i a, __m128i b, __m128i waLo, __m128i waHi, __m128i wbLo, __m128i wbHi) {
  // Interleaving with zero turns each byte into a 16-bit lane, low eight bytes in `lo` and high
  // eight in `hi`. The weights come as separate low and high vectors because a mask supplies a
  // different weight for every byte.
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), waLo),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wbLo));
  const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), waHi),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wbHi));
  // The shift must be logical, since sums reach 65280 and would count as negative if signed.
  // Afterwards each lane is at most 255, so the saturating pack changes nothing.
  return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}

inline __m128i masked16(__m128i bg, __m128i pic, __m128i m) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i inv = _mm_xor_si128(m, _mm_set1_epi8(-1));  // 255 − m
  return mix16(bg, pic, _mm_unpacklo_epi8(inv, zero), _mm_unpackhi_epi8(inv, zero),
               _mm_unpacklo_epi8(m, zero), _mm_unpackhi_epi8(m, zero));
}

// Weight 256 fits a 16-bit lane though not a byte. Of 100 bytes, six rounds take 96 and the
// reference loop the last 4, so no read or write passes the end.
void weightedSse2(const uint8_t* x, const uint8_t* y, size_t bytes, unsigned wx, unsigned wy,
                  uint8_t* out) {
  const __m128i vx = _mm_set1_epi16(short(wx)), vy = _mm_set1_epi16(short(wy));
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16)
    store16(out + i, mix16(load16(x + i), load16(y + i), vx, vx, vy, vy));
  reference::weighted(x + i, y + i, bytes - i, wx, wy, out + i);
}

// Two groups share each vector, yet each must decide for itself whether it is clear. An odd last
// group goes to the reference loop.
void maskedGroupsSse2(const uint8_t* bg, const uint8_t* pic, const uint8_t* mask, size_t groups,
                      uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  size_t g = 0;
  for (; g + 2 <= groups; g += 2) {
    const size_t at = g * 8;
    const __m128i m = load16(mask + at), b = load16(bg + at);
    // SSE2 has no 64-bit compare: a group is clear when both of its 32-bit halves are.
    const __m128i z = _mm_cmpeq_epi32(m, zero);
    // The shuffle swaps the two 32-bit halves inside each group, so the AND is all ones only when
    // both halves were zero. A group whose only nonzero byte is its last compares as (ones, 0),
    // swaps to (0, ones) and ends as 0.
    const __m128i clear = _mm_and_si128(z, _mm_shuffle_epi32(z, _MM_SHUFFLE(2, 3, 0, 1)));
    const int bits = _mm_movemask_epi8(clear);
    if (bits == 0xFFFF) {
      // In place, the background bytes are already where they belong, so the store is skipped.
      if (out != bg) store16(out + at, b);
      continue;
    }
    __m128i v = masked16(b, load16(pic + at), m);
    // One group is clear and the other not: the clear one must get the background bytes back
    // unchanged, as the formula would have turned a 200 into 199.
    if (bits != 0) v = _mm_or_si128(_mm_and_si128(clear, b), _mm_andnot_si128(clear, v));
    store16(out + at, v);
  }
  reference::maskedGroups(bg + g * 8, pic + g * 8, mask + g * 8, groups - g, out + g * 8);
}

// No all-zero test here, so the split between vector rounds and the scalar tail cannot affect the
// result.
void maskedBytesSse2(const uint8_t* bg, const uint8_t* pic, const uint8_t* mask, size_t bytes,
                     uint8_t* out) {
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16)
    store16(out + i, masked16(load16(bg + i), load16(pic + i), load16(mask + i)));
  reference::maskedBytes(bg + i, pic + i, mask + i, bytes - i, out + i);
}

// With level at most 255 a product reaches 65025, which still fits an unsigned 16-bit lane; the
// low half kept by the multiply is therefore the whole product.
void scaleSse2(const uint8_t* src, size_t bytes, unsigned level, uint8_t* out) {
  const __m128i zero = _mm_setzero_si128(), lv = _mm_set1_epi16(short(level));
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    const __m128i s = load16(src + i);
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), lv), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), lv), 8);
    store16(out + i, _mm_packus_epi16(lo, hi));
  }
  reference::scale(src + i, bytes - i, level, out + i);
}

// --- AVX2, 32 bytes (four groups) at a time; what is left goes to the SSE2 loops ---
// Unpack and pack both work within 128-bit halves, so they undo each other and keep byte order.

#define ZORVEL_AVX2 __attribute__((target("avx2")))

// The target attribute lets these functions use AVX2 instructions without enabling them for the
// whole build. They may run only on a processor that has AVX2, which is why they are reached
// solely through the table from `avx2Kernels`.
ZORVEL_AVX2 inline __m256i load32(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
ZORVEL_AVX2 inline void store32(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

ZORVEL_AVX2 inline __m256i mix32(__m256i a, __m256i b, __m256i waLo, __m256i waHi, __m256i wbLo,
                                 __m256i wbHi) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), waLo),
                                      _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wbLo));
  const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), waHi),
                                      _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wbHi));
  return _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
}

ZORVEL_AVX2 inline __m256i masked32(__m256i bg, __m256i pic, __m256i m) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i inv = _mm256_xor_si256(m, _mm256_set1_epi8(-1));
  return mix32(bg, pic, _mm256_unpacklo_epi8(inv, zero), _mm256_unpackhi_epi8(inv, zero),
               _mm256_unpacklo_epi8(m, zero), _mm256_unpackhi_epi8(m, zero));
}

// The SSE2 loop gets fewer than 32 bytes and hands its own remainder on: 60 bytes split into 32
// here, 16 there and 12 in the reference loop.
ZORVEL_AVX2 void weightedAvx2(const uint8_t* x, const uint8_t* y, size_t bytes, unsigned wx,
                              unsigned wy, uint8_t* out) {
  const __m256i vx = _mm256_set1_epi16(short(wx)), vy = _mm256_set1_epi16(short(wy));
  size_t i = 0;
  for (; i + 32 <= bytes; i += 32)
    store32(out + i, mix32(load32(x + i), load32(y + i), vx, vx, vy, vy));
  weightedSse2(x + i, y + i, bytes - i, wx, wy, out + i);
}

ZORVEL_AVX2 void maskedGroupsAvx2(const uint8_t* bg, const uint8_t* pic, const uint8_t* mask,
                                  size_t groups, uint8_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  size_t g = 0;
  for (; g + 4 <= groups; g += 4) {
    const size_t at = g * 8;
    const __m256i m = load32(mask + at), b = load32(bg + at);
    // AVX2 compares 64-bit lanes directly, so one lane is one group and the SSE2 shuffle is not
    // needed.
    const __m256i clear = _mm256_cmpeq_epi64(m, zero);
    const int bits = _mm256_movemask_epi8(clear);
    // All 32 mask bits set read as −1 in a signed int, meaning all four groups are clear.
    if (bits == -1) {
      if (out != bg) store32(out + at, b);
      continue;
    }
    __m256i v = masked32(b, load32(pic + at), m);
    // Picks `b` wherever `clear` is all ones, giving clear groups their exact background and
    // keeping the blend elsewhere.
    if (bits != 0) v = _mm256_blendv_epi8(v, b, clear);
    store32(out + at, v);
  }
  // Up to three groups remain; SSE2 takes a pair and the reference loop a single one, with the
  // same per-group test throughout.
  maskedGroupsSse2(bg + g * 8, pic + g * 8, mask + g * 8, groups - g, out + g * 8);
}

ZORVEL_AVX2 void maskedBytesAvx2(const uint8_t* bg, const uint8_t* pic, const uint8_t* mask,
                                 size_t bytes, uint8_t* out) {
  size_t i = 0;
  for (; i + 32 <= bytes; i += 32)
    store32(out + i, masked32(load32(bg + i), load32(pic + i), load32(mask + i)));
  maskedBytesSse2(bg + i, pic + i, mask + i, bytes - i, out + i);
}

ZORVEL_AVX2 void scaleAvx2(const uint8_t* src, size_t bytes, unsigned level, uint8_t* out) {
  const __m256i zero = _mm256_setzero_si256(), lv = _mm256_set1_epi16(short(level));
  size_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    const __m256i s = load32(src + i);
    const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), lv), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), lv), 8);
    store32(out + i, _mm256_packus_epi16(lo, hi));
  }
  scaleSse2(src + i, bytes - i, level, out + i);
}

#undef ZORVEL_AVX2

}  // namespace

// The table is static, so the pointer stays valid for the whole run and copies of `PixelOps` can
// share it.
const PixelKernels* sse2Kernels() {
  static constexpr PixelKernels kTable{weightedSse2, maskedGroupsSse2, maskedBytesSse2, scaleSse2};
  return &kTable;
}

const PixelKernels* avx2Kernels() {
  static constexpr PixelKernels kTable{weightedAvx2, maskedGroupsAvx2, maskedBytesAvx2, scaleAvx2};
  // The init call has to come before the feature query if this runs during static initialization,
  // when the processor data may not be filled in yet.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? &kTable : nullptr;
}

#else

const PixelKernels* sse2Kernels() { return nullptr; }
const PixelKernels* avx2Kernels() { return nullptr; }

#endif

}  // namespace zorvel
