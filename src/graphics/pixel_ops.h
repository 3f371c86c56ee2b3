// The engine's byte-level blend routines over 24-bit rows and bitmaps: fixed-weight blends,
// per-byte mask blends in 8-byte groups, darkening, and clipped blits of the three masked-picture
// layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/bitmap.h"
#include "base/bytes.h"

namespace zorvel {

// Row routines count in groups of this many bytes, regardless of pixel boundaries.
inline constexpr size_t kGroupBytes = 8;

// The current fixed blend weights (a, 256 − a). The engine owns one of these; routines that take a
// weight store it here too, so a later `blendRows` without a weight keeps using it.
struct BlendWeights {
  int a = 0;    // 0..256
  int b = 256;  // always 256 − a
  bool operator==(const BlendWeights&) const = default;
};

// Sets the weights to (a, 256 − a); a is clamped to 0..256 so every path keeps exact results.
void setBlendWeights(BlendWeights& weights, int a);

// The engine's pixel-operation mode: 2 is the vector path chosen at start-up; anything else runs
// the plain scalar routines.
enum class PixelMode : int { kPlain = 0, kVector = 2 };

// Which implementation does the work. All give byte-identical results.
enum class PixelPath { kReference, kSse2, kAvx2 };

struct PixelKernels;

// The routines, bound to one implementation. Cheap to copy; holds no mutable state.
//
// Spans passed as `out` must either be the very same bytes as an input (in place) or not overlap
// the inputs at all. Counts are cut to what every span holds, so a short span is never overrun.
class PixelOps {
 public:
  // kVector takes AVX2 where the processor has it and SSE2 otherwise.
  explicit PixelOps(PixelMode mode = PixelMode::kVector);
  // A specific implementation; one the processor lacks falls back to the best one it has.
  explicit PixelOps(PixelPath path);

  PixelPath path() const { return path_; }
  static bool pathAvailable(PixelPath path);
  static const char* pathName(PixelPath path);

  // --- Row routines (count in groups of 8 bytes; each returns the groups actually processed) ---

  // out := (second · a + first · (256 − a)) >> 8 with the current weights.
  size_t blendRows(ByteView first, ByteView second, size_t count, std::span<uint8_t> out,
                   const BlendWeights& weights) const;
  // The same with weight a, which also becomes the current weights.
  size_t blendRowsAt(ByteView first, ByteView second, size_t count, int a, std::span<uint8_t> out,
                     BlendWeights& weights) const;
  // Per group: all eight mask bytes 0 → the background group exactly; otherwise every byte
  // := (background · (255 − m) + picture · m) >> 8.
  size_t blendMasked(ByteView background, ByteView picture, size_t count, ByteView mask,
                     std::span<uint8_t> out) const;

  // --- Whole-picture routines (on the rectangle the bitmaps have in common) ---

  // out := (first · a + second · (256 − a)) >> 8; a becomes the current weights.
  void blendScreens(const Bitmap& first, const Bitmap& second, int a, Bitmap& out,
                    BlendWeights& weights) const;
  // For the 80 × 60 block at (x, y), clipped: effect := (previous · a + screen · (256 − a)) >> 8.
  void blendBlock(const Bitmap& previous, const Bitmap& screen, Bitmap& effect, int x, int y, int a,
                  BlendWeights& weights) const;
  // effect := (previous · (255 − m) + screen · m) >> 8 for every byte, m from the rule mask, with
  // no all-zero shortcut. Showing the result is the caller's business.
  void blendByRule(const Bitmap& previous, const Bitmap& screen, const Bitmap& rule,
                   Bitmap& effect) const;
  // target := (source · level) >> 8, level clamped to 0..255.
  void scalePicture(const Bitmap& source, Bitmap& target, int level) const;

  // --- Masked blits (pixel coordinates; each returns whether any pixel was blended) ---

  // `image` at (x, y) through `mask` (a picture of the same size; a smaller one limits the area).
  // Whole groups use the all-zero shortcut; the last (width AND 7) pixels of a row are blended
  // byte by byte without it.
  bool drawMaskedSprite(Bitmap& destination, const Bitmap& image, int y, int x,
                        const Bitmap& mask) const;
  // A half-split picture (left half colour, right half mask) at (x, y), clipped to the destination.
  bool drawHalfSplit(Bitmap& destination, int x, const Bitmap& picture, int y) const;
  // A top-bottom picture (top half colour, bottom half mask) at (x, y). Refused, drawing nothing,
  // unless it lies wholly inside the destination. Only whole groups of each row are blended: the
  // bytes past the last group stay as they were.
  bool drawTopBottom(Bitmap& destination, int x, const Bitmap& picture, int y) const;

 private:
  PixelPath path_;
  const PixelKernels* kernels_;
};

}  // namespace zorvel
