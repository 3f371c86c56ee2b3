/*
 * Computes the pixels, spans and orders that one step of a transition needs, without showing or
 * timing anything. The functions keep no state between calls: the caller passes the old and new
 * pictures, the progress value and the bitmap to write, and the random orders depend only on the
 * draws they take from the generator. Most frames are worked out afresh from both pictures, but
 * approachRows builds on what its previous call left in the bitmap.
 */
#include "graphics/transition_frames.h"

#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

namespace zorvel {
namespace {

constexpr int kW = 800, kH = 600;

// The view runs from the given pixel to the end of the stride, so it can include padding bytes
// after the last pixel.
std::span<const uint8_t> rowView(const Bitmap& b, int y, int fromPixel = 0) {
  return {b.row(y) + 3 * fromPixel, size_t(b.stride() - 3 * fromPixel)};
}
std::span<uint8_t> rowSpan(Bitmap& b, int y, int fromPixel = 0) {
  return {b.row(y) + 3 * fromPixel, size_t(b.stride() - 3 * fromPixel)};
}

// The zoom and slide fades loop over a fixed 800 × 600 without further clipping, so smaller
// bitmaps must be turned away first.
bool holdsScreen(const Bitmap& b) { return b.width() >= kW && b.height() >= kH; }

}  // namespace

std::array<int, 100> randomBlockOrder(Random& random) {
  std::array<int, 100> order;
  std::iota(order.begin(), order.end(), 0);
  // The partner may be any of the 100 positions, even i itself, and each i takes exactly one draw.
  // Another shuffle would give other orders from the same generator state.
  for (int i = 0; i < 100; ++i) std::swap(order[size_t(i)], order[size_t(random.next() % 100)]);
  return order;
}

std::vector<RowPart> randomHalfRowParts(Random& random) {
  std::array<int, kH> split;
  // All 600 splits are drawn before the shuffle takes its 1,200 draws; mixing the two would change
  // both. W lies in 20..619, so neither part of a row is empty.
  for (int& w : split) w = random.next() % 600 + 20;
  std::vector<int> list;
  list.reserve(2 * kH);
  for (int y = 0; y < kH; ++y) {
    list.push_back(y);
    list.push_back(y + kH);
  }
  for (size_t i = 0; i < list.size(); ++i)
    std::swap(list[i], list[size_t(2 * (random.next() % 600))]);
  std::vector<RowPart> parts;
  parts.reserve(list.size());
  // An entry encodes row and side: 5 is the left part of row 5, 605 the right part of the same
  // row.
  for (int p : list) {
    const int y = p % kH;
    const int w = split[size_t(y)];
    parts.push_back(p < kH ? RowPart{y, 0, w} : RowPart{y, w, kW});
  }
  return parts;
}

std::array<uint8_t, 288 * 3> softWipeMask() {
  std::array<uint8_t, 288 * 3> mask{};
  // Pixels 0 to 32 are 0 and pixel 287 is 255. Columns behind the moving band are not redrawn, so
  // the run of zeros lets the band jump up to 32 columns and still leave behind only columns last
  // drawn at mask 0.
  for (int p = 32; p < 288; ++p)
    for (int c = 0; c < 3; ++c) mask[size_t(3 * p + c)] = uint8_t(p - 32);
  return mask;
}

void softWipeStep(const PixelOps& ops, const Bitmap& oldPicture, const Bitmap& newPicture, int x0,
                  std::span<const uint8_t> mask, Bitmap& effect) {
  const int c0 = std::max(x0, 0), c1 = std::min(x0 + 288, kW);
  if (c1 <= c0 || c0 - x0 >= 288) return;
  const size_t groups = size_t(3 * (c1 - c0)) / kGroupBytes;
  // When the left edge clips the band, the mask must skip the same pixels: at x0 = -280 only
  // columns 0..7 are drawn, with mask pixels 280..287. The min keeps the offset within the span,
  // as subspan requires.
  const auto maskPart = mask.subspan(std::min(mask.size(), size_t(3 * (c0 - x0))));
  const int rows = std::min({oldPicture.height(), newPicture.height(), effect.height()});
  if (std::min({oldPicture.width(), newPicture.width(), effect.width()}) < c1) return;
  for (int y = 0; y < rows; ++y)
    ops.blendMasked(rowView(newPicture, y, c0), rowView(oldPicture, y, c0), groups, maskPart,
                    rowSpan(effect, y, c0));
}

void drawMosaic(const Bitmap& source, int b, Bitmap& out) {
  // A size of 0 would never advance the loops below.
  if (b <= 0) return;
  const int w = std::min(source.width(), out.width()), h = std::min(source.height(), out.height());
  for (int by = 0; by < h; by += b) {
    const int rows = std::min(b, h - by);
    for (int bx = 0; bx < w; bx += b) {
      const int cols = std::min(b, w - bx);
      const uint8_t* c = source.row(by) + 3 * bx;
      uint8_t* first = out.row(by) + 3 * bx;
      // Only the block's first row is built pixel by pixel; the others copy it. At b = 28 the last
      // column of blocks starts at 784 and is 16 pixels wide.
      for (int x = 0; x < cols; ++x) std::memcpy(first + 3 * x, c, 3);
      for (int y = 1; y < rows; ++y) std::memcpy(out.row(by + y) + 3 * bx, first, size_t(3 * cols));
    }
  }
}

void zoomFadeFrame(const PixelOps& ops, const Bitmap& oldPicture, const Bitmap& newPicture, int a,
                   Bitmap& out) {
  if (!holdsScreen(oldPicture) || !holdsScreen(newPicture) || !holdsScreen(out)) return;
  const int d = a + 300;
  if (d == 0) return;
  std::array<int, kW> xs;
  // Each output column looks up its source column, the same for every row. At a = 8, d is 308 and
  // column 0 reads old column 11; at a = 248 it reads column 182, so less of the old picture fills
  // the screen.
  for (int x = 0; x < kW; ++x)
    xs[size_t(x)] = std::clamp(400 + 76800 * (x - 400) / d / 256, 0, kW - 1);
  std::array<uint8_t, 3 * kW> zoomed;
  BlendWeights weights;
  for (int y = 0; y < kH; ++y) {
    const int ys = std::clamp(300 + 76800 * (y - 300) / d / 256, 0, kH - 1);
    const uint8_t* src = oldPicture.row(ys);
    for (int x = 0; x < kW; ++x) std::memcpy(&zoomed[size_t(3 * x)], src + 3 * xs[size_t(x)], 3);
    ops.blendRowsAt(zoomed, rowView(newPicture, y), 300, a, rowSpan(out, y), weights);
  }
}

void slideFadeFrame(const PixelOps& ops, const Bitmap& oldPicture, const Bitmap& newPicture, int a,
                    bool leftwards, Bitmap& out) {
  if (!holdsScreen(oldPicture) || !holdsScreen(newPicture) || !holdsScreen(out)) return;
  // An offset of at most 256 keeps the 800-pixel window inside the 1,056-pixel rows.
  a = std::clamp(a, 0, 256);
  constexpr int kRowPixels = 1056;
  // Cleared once: the parts beside each picture stay black.
  std::vector<uint8_t> rowA(3 * kRowPixels, 0), rowB(3 * kRowPixels, 0);
  // Both pictures stay put in their long rows and the window moves. Leftwards at a = 8, output
  // column 0 reads old column 8, and the new picture starts at column 248.
  const int atA = leftwards ? 0 : 256, atB = leftwards ? 256 : 0;
  const int offset = leftwards ? a : 256 - a;
  BlendWeights weights;
  for (int y = 0; y < kH; ++y) {
    std::memcpy(&rowA[size_t(3 * atA)], oldPicture.row(y), 3 * kW);
    std::memcpy(&rowB[size_t(3 * atB)], newPicture.row(y), 3 * kW);
    ops.blendRowsAt(std::span(rowA).subspan(size_t(3 * offset)),
                    std::span(rowB).subspan(size_t(3 * offset)), 300, a, rowSpan(out, y), weights);
  }
}

void approachRows(Bitmap& picture, const Bitmap& target, int y0, int rows, int step) {
  const int from = std::max(y0, 0);
  const int to = std::min({y0 + rows, picture.height(), target.height()});
  const size_t bytes = size_t(std::min(picture.stride(), target.stride()));
  for (int y = from; y < to; ++y) {
    uint8_t* p = picture.row(y);
    const uint8_t* t = target.row(y);
    for (size_t i = 0; i < bytes; ++i) {
      // With step 16, a byte at 100 heading for 140 goes 116, 132, 140. The largest gap, 255,
      // closes in 16 calls.
      const int d = int(t[i]) - int(p[i]);
      if (d > step) {
        p[i] = uint8_t(p[i] + step);
      } else if (d < -step) {
        p[i] = uint8_t(p[i] - step);
      } else {
        p[i] = t[i];
      }
    }
  }
}

void checkerFadePhase(const Bitmap& oldPicture, const Bitmap& newPicture, int k, int n, int phase,
                      Bitmap& out) {
  if (n <= 0) return;
  // The mix of every (old, new) pair at this level.
  std::vector<uint8_t> table(256 * 256);
  // One division per pair here replaces one per byte below. With n = 16 and k = 4, old 200 and new
  // 40 give 160; k must stay in 0..n for the result to fit a byte.
  for (int o = 0; o < 256; ++o)
    for (int v = 0; v < 256; ++v) table[size_t(o * 256 + v)] = uint8_t((o * (n - k) + v * k) / n);
  const int w = std::min({oldPicture.width(), newPicture.width(), out.width()});
  const int h = std::min({oldPicture.height(), newPicture.height(), out.height()});
  // Phases 0 and 2 share the even rows, 1 and 3 the odd ones, each pair with opposite pixels, so
  // four phases touch every pixel once.
  const int firstPixel = (phase == 0 || phase == 3) ? 0 : 1;
  for (int y = phase % 2; y < h; y += 2) {
    const uint8_t* o = oldPicture.row(y);
    const uint8_t* v = newPicture.row(y);
    uint8_t* e = out.row(y);
    for (int x = firstPixel; x < w; x += 2)
      for (int c = 3 * x; c < 3 * x + 3; ++c) e[c] = table[size_t(o[c] * 256 + v[c])];
  }
}

void fillPolygon(Bitmap& target, std::span<const PolygonPoint> points, Colour colour) {
  const size_t n = points.size();
  if (n < 3) return;
  std::vector<double> crossings;
  for (int y = 0; y < target.height(); ++y) {
    // Corners have whole coordinates, so a row centre never passes through one: no corner is
    // counted twice, and horizontal edges are skipped before the division by q.y - p.y.
    const double yc = y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < n; ++i) {
      const PolygonPoint& p = points[i];
      const PolygonPoint& q = points[(i + 1) % n];
      if ((p.y <= yc) == (q.y <= yc)) continue;
      crossings.push_back(p.x + (yc - p.y) * double(q.x - p.x) / double(q.y - p.y));
    }
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings pair up as entry and exit. A pair at 10.2 and 13.5 fills pixels 10, 11 and
    // 12.
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixels whose centres lie in [left, right).
      const int x0 = std::max(0, int(std::ceil(crossings[i] - 0.5)));
      const int x1 = std::min(target.width(), int(std::ceil(crossings[i + 1] - 0.5)));
      if (x1 > x0) target.fillRect({x0, y, x1 - x0, 1}, colour);
    }
  }
}

std::array<PolygonPoint, 10> starCorners(int R, int s) {
  std::array<PolygonPoint, 10> corners;
  for (int i = 0; i < 10; ++i) {
    // R is the angle as well as the radius, so the star turns as it grows. Angle 0 points left.
    const double theta = (36.0 * i + R) * 0.0174532925;
    const int radius = i % 2 == 0 ? R : (R + s) / 2;
    corners[size_t(i)] = {int(400 - radius * std::cos(theta)), int(300 + radius * std::sin(theta))};
  }
  return corners;
}

void drawStarMask(Bitmap& mask, int R, int s) {
  mask.fill(0);
  // Without the cap, R = 660 would give 330, which wraps to 74 in a byte.
  const uint8_t g = uint8_t(std::min(R >> 1, 255));
  const auto corners = starCorners(R, s);
  fillPolygon(mask, corners, makeColour(g, g, g));
}

}  // namespace zorvel
