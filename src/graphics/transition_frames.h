// The picture arithmetic of single transition frames, apart from their pacing: the iris disc, the
// block and half-row orders, the soft wipe's mask, the mosaic, the zoom and slide fades, the
// dissolve by approach, the checkered fade and the star's rule mask. Every routine works on
// 800 × 600 pictures and clips to what the bitmaps hold.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "base/bitmap.h"
#include "graphics/pixel_ops.h"
#include "state/random.h"

namespace zorvel {

// Calls span(row, firstColumn, lastColumn) for the horizontal spans of the iris disc of radius r
// about (400, 300), produced by the midpoint circle walk. Spans may repeat and may lie partly
// outside the picture (the caller clips); columns are inclusive.
template <typename Span>
void irisSpans(int r, Span&& span) {
  int x = r, y = 0, e = r;
  while (x >= y) {
    if (y <= 300) {
      const int h = std::min(x, 400);
      span(300 - y, 400 - h, 400 + h);
      span(300 + y, 400 - h, 400 + h);
    }
    if (x <= 300) {
      const int h = std::min(y, 400);
      span(300 - x, 400 - h, 400 + h);
      span(300 + x, 400 - h, 400 + h);
    }
    e -= 2 * y - 1;
    ++y;
    if (e < 0) {
      e += 2 * (x - 1);
      --x;
    }
  }
}

// The order in which the 100 blocks of the random-blocks transition fade in: 0..99, then for each
// i an exchange of P[i] with P[draw mod 100].
std::array<int, 100> randomBlockOrder(Random& random);

// One part of a row for the random half-rows transition.
struct RowPart {
  int y = 0;
  int x0 = 0;  // first column
  int x1 = 0;  // one past the last column
};
// The 1,200 parts in the order they are revealed: every row y is split at W[y] = draw mod 600 + 20
// into part y (columns 0..W[y] − 1) and part y + 600 (the rest); the list y, y + 600 for y in order
// is shuffled by exchanging L[i] with L[2 × (draw mod 600)].
std::vector<RowPart> randomHalfRowParts(Random& random);

// The soft wipe's mask row, 288 pixels of 3 bytes: 32 pixels of 0, then 0, 1, …, 255.
std::array<uint8_t, 288 * 3> softWipeMask();
// One step of the soft wipe at x0: on every row, the span from max(x0, 0) to min(x0 + 288, 800)
// of `effect` := blendMasked(background = new, picture = old, mask pixel at column − x0).
void softWipeStep(const PixelOps& ops, const Bitmap& oldPicture, const Bitmap& newPicture, int x0,
                  std::span<const uint8_t> mask, Bitmap& effect);

// The mosaic sizes of the mosaic transition.
inline constexpr std::array<int, 10> kMosaicSizes{2, 3, 4, 6, 8, 12, 16, 20, 28, 40};
// Every b × b block of `out` (corners at multiples of b) takes the source's colour at its corner.
void drawMosaic(const Bitmap& source, int b, Bitmap& out);

// The zoom-fade frame of level a: the old picture magnified about (400, 300) by 76,800 / 256 /
// (a + 300), faded towards the new one: out := (new · a + zoomed · (256 − a)) >> 8.
void zoomFadeFrame(const PixelOps& ops, const Bitmap& oldPicture, const Bitmap& newPicture, int a,
                   Bitmap& out);

// The slide-fade frame of level a. Leftwards: old slides left by a pixels and fades out while new
// comes in from 256 − a pixels to the right; otherwise the mirror image.
void slideFadeFrame(const PixelOps& ops, const Bitmap& oldPicture, const Bitmap& newPicture, int a,
                    bool leftwards, Bitmap& out);

// The rows y0..y0 + rows − 1 (those inside the picture) of `picture` move towards `target` by at
// most `step` per byte, reaching it when closer than that.
void approachRows(Bitmap& picture, const Bitmap& target, int y0, int rows, int step);

// One phase (0..3) of level k of n of the checkered fade: on the rows y ≡ phase (mod 2), every
// second pixel from pixel 0 (phases 0 and 3) or pixel 1 (phases 1 and 2) of `out` takes, per
// channel, (old · (n − k) + new · k) / n.
void checkerFadePhase(const Bitmap& oldPicture, const Bitmap& newPicture, int k, int n, int phase,
                      Bitmap& out);

struct PolygonPoint {
  int x = 0, y = 0;
};
// Fills the polygon (even-odd rule, pixel centres) with `colour`, clipped to the bitmap.
void fillPolygon(Bitmap& target, std::span<const PolygonPoint> points, Colour colour);
// The ten corners of the star of outer radius R and step s: corner i at 36 · i + R degrees, at
// radius R for even i and (R + s) / 2 for odd i, about (400, 300).
std::array<PolygonPoint, 10> starCorners(int R, int s);
// The star transition's rule mask for (R, s): black with the star filled in grey min(R >> 1, 255).
void drawStarMask(Bitmap& mask, int R, int s);

}  // namespace zorvel
