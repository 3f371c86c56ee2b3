#include "base/bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zorvel {

void Bitmap::resize(int width, int height) {
  if (width <= 0 || height <= 0) width = height = 0;
  width_ = width;
  height_ = height;
  // New zeroed storage rather than a fill of the old: see ZeroedAllocator.
  Pixels black(size_t(width) * size_t(height) * 3);
  pixels_.swap(black);
}

Colour Bitmap::pixel(int x, int y) const {
  if (!contains(x, y)) return 0;
  const uint8_t* p = row(y) + x * 3;
  return makeColour(p[2], p[1], p[0]);
}

void Bitmap::setPixel(int x, int y, Colour c) {
  if (!contains(x, y)) return;
  uint8_t* p = row(y) + x * 3;
  p[0] = colourBlue(c);
  p[1] = colourGreen(c);
  p[2] = colourRed(c);
}

void Bitmap::fill(Colour c) { fillRect({0, 0, width_, height_}, c); }

void Bitmap::fillRect(Rect r, Colour c) {
  int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  int x1 = std::min(r.x + r.w, width_), y1 = std::min(r.y + r.h, height_);
  for (int y = y0; y < y1; ++y) {
    uint8_t* p = row(y) + x0 * 3;
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = colourBlue(c);
      p[1] = colourGreen(c);
      p[2] = colourRed(c);
    }
  }
}

void Bitmap::copyFrom(const Bitmap& src, Rect s, int dx, int dy) {
  // Clip in 64 bits against both bitmaps: positions come from scripts and may lie anywhere in the
  // int range. o is the offset inside `s`.
  const int64_t ox0 = std::max({int64_t(0), -int64_t(s.x), -int64_t(dx)});
  const int64_t oy0 = std::max({int64_t(0), -int64_t(s.y), -int64_t(dy)});
  const int64_t ox1 = std::min({int64_t(s.w), int64_t(src.width()) - s.x, int64_t(width_) - dx});
  const int64_t oy1 = std::min({int64_t(s.h), int64_t(src.height()) - s.y, int64_t(height_) - dy});
  if (ox1 <= ox0 || oy1 <= oy0) return;
  const int sx = int(s.x + ox0), tx = int(dx + ox0);
  const size_t bytes = size_t(ox1 - ox0) * 3;
  // Rows of two bitmaps never overlap, and memcpy is much the cheaper call under the address
  // sanitizer, where every frame of a transition copies whole screens.
  if (&src != this) {
    for (int64_t oy = oy0; oy < oy1; ++oy)
      std::memcpy(row(int(dy + oy)) + tx * 3, src.row(int(s.y + oy)) + sx * 3, bytes);
    return;
  }
  for (int64_t oy = oy0; oy < oy1; ++oy)
    std::memmove(row(int(dy + oy)) + tx * 3, src.row(int(s.y + oy)) + sx * 3, bytes);
}

}  // namespace zorvel
