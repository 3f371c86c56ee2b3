/*
 * Fits the strip and the largest 4:3 picture into a window, then maps points through the rectangle
 * that results. Both mappings read only the layout passed in, so pointer positions agree with the
 * screen only while that layout matches the window.
 */
#include "platform/sdl/window_layout.h"

#include <algorithm>
#include <cmath>

namespace zorvel {

WindowLayout layoutWindow(int width, int height, bool reserveStrip) {
  WindowLayout l;
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Integer division keeps the scale whole: 1600 × 1248 gives min(2, 1248 / 624) = 2, hence a
  // 48-pixel strip and a 1600 × 1200 picture.
  l.uiScale =
      std::max(1, std::min(width / kPictureWidth, height / (kPictureHeight + kStripHeight)));
  int stripH = std::min(kStripHeight * l.uiScale, height);
  l.strip = {0, 0, width, stripH};

  Rect avail{0, reserveStrip ? stripH : 0, width, reserveStrip ? height - stripH : height};
  if (avail.w <= 0 || avail.h <= 0) {
    l.picture = {avail.x, avail.y, 0, 0};
    l.sharp = false;
    return l;
  }
  // Compare the two limits exactly in integers: which side binds decides the factor.
  int64_t byWidth = int64_t(avail.w) * kPictureHeight;  // height the full width would need ×800
  int64_t byHeight = int64_t(avail.h) * kPictureWidth;
  int w, h;
  if (byWidth <= byHeight) {
    w = avail.w;
    h = int(int64_t(avail.w) * kPictureHeight / kPictureWidth);
  } else {
    h = avail.h;
    w = int(int64_t(avail.h) * kPictureWidth / kPictureHeight);
  }
  // A 1-pixel-wide area gives h = 600 / 800 = 0; raising it to 1 keeps the picture non-empty for
  // the mappings.
  w = std::max(w, 1);
  h = std::max(h, 1);
  l.picture = {avail.x + (avail.w - w) / 2, avail.y + (avail.h - h) / 2, w, h};
  l.sharp =
      w % kPictureWidth == 0 && h % kPictureHeight == 0 && w / kPictureWidth == h / kPictureHeight;
  return l;
}

PicturePoint pixelToPicture(const WindowLayout& layout, double px, double py) {
  const Rect& p = layout.picture;
  if (p.empty()) return {};
  int x = int(std::floor((px - p.x) * kPictureWidth / p.w));
  int y = int(std::floor((py - p.y) * kPictureHeight / p.h));
  return {std::clamp(x, 0, kPictureWidth - 1), std::clamp(y, 0, kPictureHeight - 1)};
}

PixelPoint pictureToPixel(const WindowLayout& layout, int x, int y) {
  const Rect& p = layout.picture;
  // The half-pixel offset lets pixelToPicture return the same x and y, even when the picture is
  // shrunk.
  return {p.x + (x + 0.5) * p.w / kPictureWidth, p.y + (y + 0.5) * p.h / kPictureHeight};
}

}  // namespace zorvel
