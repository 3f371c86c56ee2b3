#include "base/bitmap.h"

#include <algorithm>
#include <cstring>

namespace zorvel {

void Bitmap::resize(int width, int height) {
  if (width <= 0 || height <= 0) width = height = 0;
  width_ = width;
  height_ = height;
  pixels_.assign(size_t(width) * size_t(height) * 3, 0);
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
  // Clip against the source.
  if (s.x < 0) { dx -= s.x; s.w += s.x; s.x = 0; }
  if (s.y < 0) { dy -= s.y; s.h += s.y; s.y = 0; }
  s.w = std::min(s.w, src.width() - s.x);
  s.h = std::min(s.h, src.height() - s.y);
  // Clip against the destination.
  if (dx < 0) { s.x -= dx; s.w += dx; dx = 0; }
  if (dy < 0) { s.y -= dy; s.h += dy; dy = 0; }
  s.w = std::min(s.w, width_ - dx);
  s.h = std::min(s.h, height_ - dy);
  if (s.w <= 0 || s.h <= 0) return;
  for (int y = 0; y < s.h; ++y)
    std::memmove(row(dy + y) + dx * 3, src.row(s.y + y) + s.x * 3, size_t(s.w) * 3);
}

}  // namespace zorvel
