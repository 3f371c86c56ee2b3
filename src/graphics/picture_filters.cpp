/*
 * Recolours, turns and copies pictures whose pixels are three bytes each. applyPostFilter picks
 * one of four filters by number, and these rewrite the picture in place, as darkenBands does.
 * negativePicture and copyWithColourKey read one bitmap and write to another.
 */
#include "graphics/picture_filters.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zorvel {

void applyPostFilter(Bitmap& picture, int kind, int brightness) {
  // A number that matches none of the cases leaves the picture unchanged.
  switch (PostFilter(kind)) {
    case PostFilter::Brightness:
      scaleBytesBySixteenths(picture, brightness);
      break;
    case PostFilter::Sepia:
      sepiaPicture(picture);
      break;
    case PostFilter::Grey:
      greyPicture(picture);
      break;
    case PostFilter::HalfTurn:
      turnPictureHalf(picture);
      break;
    default:
      break;
  }
}

// A factor of 16 changes nothing and 8 turns 200 into 100. Results above 255 wrap instead of
// stopping at white: 24 × 200 >> 4 is 300, stored as 44.
void scaleBytesBySixteenths(Bitmap& picture, int factor) {
  // Whole 32-bit products: a script may give any factor, and only the low byte is kept.
  for (uint8_t& b : picture.bytes()) b = uint8_t((int64_t(factor) * b) >> 4);
}

// The three bytes become a quarter, three quarters and the whole of their mean: 90, 120, 150 have
// the mean 120 and turn into 30, 90, 120. The buffer is walked as one run of pixels, which fits
// rows that follow each other without a gap.
void sepiaPicture(Bitmap& picture) {
  uint8_t* p = picture.data();
  for (size_t i = 0, n = picture.byteSize(); i + 2 < n; i += 3) {
    const int g = (p[i] + p[i + 1] + p[i + 2]) / 3;
    p[i] = uint8_t(g >> 2);
    p[i + 1] = uint8_t((3 * g) >> 2);
    p[i + 2] = uint8_t(g);
  }
}

void greyPicture(Bitmap& picture) {
  uint8_t* p = picture.data();
  for (size_t i = 0, n = picture.byteSize(); i + 2 < n; i += 3) {
    const uint8_t g = uint8_t((p[i] + p[i + 1] + p[i + 2]) / 3);
    p[i] = p[i + 1] = p[i + 2] = g;
  }
}

void turnPictureHalf(Bitmap& picture) {
  const int w = picture.width(), h = picture.height();
  // Each swap settles a pixel in both rows, so only the upper half is visited; going on to the
  // bottom would turn the picture back again.
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* top = picture.row(y);
    uint8_t* bottom = picture.row(h - 1 - y);
    for (int x = 0; x < w; ++x)
      std::swap_ranges(top + 3 * x, top + 3 * x + 3, bottom + 3 * (w - 1 - x));
  }
  if (h % 2 == 1) {  // the middle row turns onto itself
    uint8_t* mid = picture.row(h / 2);
    for (int x = 0; x < w / 2; ++x)
      std::swap_ranges(mid + 3 * x, mid + 3 * x + 3, mid + 3 * (w - 1 - x));
  }
}

void negativePicture(const Bitmap& source, Bitmap& out) {
  // Resized only on a difference, so repeated calls with pictures of one size reuse the same
  // bitmap.
  if (out.width() != source.width() || out.height() != source.height())
    out.resize(source.width(), source.height());
  const uint8_t* s = source.data();
  uint8_t* o = out.data();
  for (size_t i = 0, n = source.byteSize(); i < n; ++i) o[i] = uint8_t(255 - s[i]);
}

void darkenBands(Bitmap& picture, int topRows, int fromRow, int factor) {
  auto darkenRow = [&](int y) {
    uint8_t* p = picture.row(y);
    for (int i = 0; i < picture.stride(); ++i) p[i] = uint8_t((int64_t(factor) * p[i]) >> 4);
  };
  const int h = picture.height();
  const int top = std::clamp(topRows, 0, h);
  for (int y = 0; y < top; ++y) darkenRow(y);
  // Starting no higher than the end of the top band keeps a row from being darkened twice: with
  // topRows = 100 and fromRow = 50, the second loop begins at row 100.
  for (int y = std::max(fromRow, top); y < h; ++y) darkenRow(y);
}

void copyWithColourKey(const Bitmap& source, Rect area, Bitmap& target, int dx, int dy,
                       Colour key) {
  // Clip first, in 64 bits: the rectangle and the position come from a script unchecked, and the
  // loops then visit only the pixels that lie on both pictures. o is the offset inside `area`.
  const int64_t ox0 = std::max({int64_t(0), -int64_t(area.x), -int64_t(dx)});
  const int64_t oy0 = std::max({int64_t(0), -int64_t(area.y), -int64_t(dy)});
  // With area.x = 5, w = 200, dx = -10, a source 100 wide and a target 800 wide, ox runs from 10
  // to 94: source column 15 lands on target column 0. If the upper bound is not above the lower
  // one, nothing is copied.
  const int64_t ox1 =
      std::min({int64_t(area.w), int64_t(source.width()) - area.x, int64_t(target.width()) - dx});
  const int64_t oy1 =
      std::min({int64_t(area.h), int64_t(source.height()) - area.y, int64_t(target.height()) - dy});
  for (int64_t oy = oy0; oy < oy1; ++oy) {
    const int sy = int(area.y + oy), ty = int(dy + oy);
    for (int64_t ox = ox0; ox < ox1; ++ox) {
      const Colour c = source.pixel(int(area.x + ox), sy);
      if (c != key) target.setPixel(int(dx + ox), ty, c);
    }
  }
}

}  // namespace zorvel
