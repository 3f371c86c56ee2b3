// Whole-picture colour changes: the scene's post filters (brightness, sepia, grey, half turn),
// the negative of the flicker effect, the darkened bands, and the colour-keyed parts copy.
#pragma once

#include "base/bitmap.h"

namespace zorvel {

// The post filter kinds of S011; any other value leaves the scene alone.
enum class PostFilter : int { None = 0, Brightness = 1, Sepia = 2, Grey = 3, HalfTurn = 4 };

// Applies post filter `kind` (S011) to `picture`; `brightness` (S013, in sixteenths) is used by
// the brightness filter only.
void applyPostFilter(Bitmap& picture, int kind, int brightness);

// Every byte b becomes (factor × b) >> 4 kept to its low 8 bits (factors above 16 wrap around).
void scaleBytesBySixteenths(Bitmap& picture, int factor);
// g = (blue + green + red) / 3; blue := g >> 2, green := (3 × g) >> 2, red := g.
void sepiaPicture(Bitmap& picture);
// All three channels := (blue + green + red) / 3.
void greyPicture(Bitmap& picture);
// Pixel (x, y) and pixel (w − 1 − x, h − 1 − y) change places.
void turnPictureHalf(Bitmap& picture);
// out := 255 − b for every byte of `source`; `out` takes the source's size.
void negativePicture(const Bitmap& source, Bitmap& out);
// The rows 0..topRows − 1 and fromRow..h − 1: every byte b becomes (factor × b) >> 4 kept to 8
// bits. Rows outside the picture are skipped.
void darkenBands(Bitmap& picture, int topRows, int fromRow, int factor);
// Copies the rectangle `area` of `source` to (dx, dy) of `target`, clipped to both, leaving out
// the source pixels whose colour is exactly `key`.
void copyWithColourKey(const Bitmap& source, Rect area, Bitmap& target, int dx, int dy, Colour key);

}  // namespace zorvel
