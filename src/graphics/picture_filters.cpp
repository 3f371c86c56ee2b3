#include "graphics/picture_filters.h"

#include <algorithm>
#include <utility>

namespace zorvel {

void applyPostFilter(Bitmap& picture, int kind, int brightness) {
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

void scaleBytesBySixteenths(Bitmap& picture, int factor) {
  // Whole 32-bit products: a script may give any factor, and only the low byte is kept.
  for (uint8_t& b : picture.bytes()) b = uint8_t((int64_t(factor) * b) >> 4);
}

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
  for (int y = std::max(fromRow, top); y < h; ++y) darkenRow(y);
}

void copyWithColourKey(const Bitmap& source, Rect area, Bitmap& target, int dx, int dy,
                       Colour key) {
  for (int y = 0; y < area.h; ++y) {
    const int sy = area.y + y, ty = dy + y;
    if (sy < 0 || sy >= source.height() || ty < 0 || ty >= target.height()) continue;
    for (int x = 0; x < area.w; ++x) {
      const int sx = area.x + x, tx = dx + x;
      if (!source.contains(sx, sy) || !target.contains(tx, ty)) continue;
      const Colour c = source.pixel(sx, sy);
      if (c != key) target.setPixel(tx, ty, c);
    }
  }
}

}  // namespace zorvel
