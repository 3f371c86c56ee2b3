// Clipping and dispatch of the pixel routines. Everything here works out which bytes a call may
// touch; the loops themselves are in the kernel tables (pixel_ops_reference.cpp,
// pixel_ops_simd.cpp).
#include "graphics/pixel_ops.h"

#include <algorithm>
#include <initializer_list>

#include "graphics/pixel_ops_kernels.h"

namespace zorvel {
namespace {

// The division rounds down, so a partial group at the end of a span is never touched: count 10
// with spans of 80 and 33 bytes gives 4.
size_t groupsThatFit(size_t count, std::initializer_list<size_t> spanSizes) {
  for (size_t size : spanSizes) count = std::min(count, size / kGroupBytes);
  return count;
}

// Calls fn(y, bytes) for the rows of the rectangle at the origin that all bitmaps share. When the
// bitmaps are equally wide their rows are contiguous and the whole area is one call at y = 0.
template <typename Fn>
void forCommonArea(std::initializer_list<const Bitmap*> bitmaps, Fn fn) {
  int w = bitmaps.begin()[0]->width(), h = bitmaps.begin()[0]->height();
  bool sameWidth = true;
  for (const Bitmap* b : bitmaps) {
    // `w` may already have been lowered by an earlier bitmap, but whatever lowered it also cleared
    // `sameWidth`, so this still amounts to comparing with the first width.
    sameWidth = sameWidth && b->width() == w;
    w = std::min(w, b->width());
    h = std::min(h, b->height());
  }
  if (w <= 0 || h <= 0) return;
  if (sameWidth) {
    // A single run is right only while `Bitmap` keeps its rows in order without padding; 800 × 600
    // then makes one call of 1,440,000 bytes.
    fn(0, size_t(h) * size_t(w) * 3);
  } else {
    for (int y = 0; y < h; ++y) fn(y, size_t(w) * 3);
  }
}

// One row of a masked blit: whole groups with the all-zero shortcut, the pixels after them byte by
// byte without it.
void blitRow(const PixelKernels& k, uint8_t* bg, const uint8_t* pic, const uint8_t* mask,
             long long pixels) {
  // Eight pixels are 24 bytes, exactly three groups, so the split falls on a pixel boundary. For
  // 21 pixels, 2 × 3 = 6 groups cover 48 bytes (16 pixels) and the tail is 5 pixels, 15 bytes.
  const size_t groups = size_t(pixels >> 3) * 3;
  const size_t tail = size_t(pixels & 7) * 3;
  k.maskedGroups(bg, pic, mask, groups, bg);
  const size_t at = groups * kGroupBytes;
  k.maskedBytes(bg + at, pic + at, mask + at, tail, bg + at);
}

}  // namespace

// The kernels rely on the two weights adding up to 256; a = 300 is stored as (256, 0) and a = −5
// as (0, 256).
void setBlendWeights(BlendWeights& weights, int a) {
  weights.a = std::clamp(a, 0, 256);
  weights.b = 256 - weights.a;
}

PixelOps::PixelOps(PixelMode mode)
    : PixelOps(mode == PixelMode::kVector ? PixelPath::kAvx2 : PixelPath::kReference) {}

// The members start on the reference table, so `kernels_` is valid whichever lookups return null.
// A request for AVX2 steps down to SSE2 and then to the reference loops, and `path_` records what
// was really chosen.
PixelOps::PixelOps(PixelPath path) : path_(PixelPath::kReference), kernels_(&reference::kernels()) {
  if (path == PixelPath::kAvx2) {
    if (const PixelKernels* k = avx2Kernels()) {
      path_ = PixelPath::kAvx2;
      kernels_ = k;
      return;
    }
    path = PixelPath::kSse2;
  }
  if (path == PixelPath::kSse2) {
    if (const PixelKernels* k = sse2Kernels()) {
      path_ = PixelPath::kSse2;
      kernels_ = k;
    }
  }
}

bool PixelOps::pathAvailable(PixelPath path) {
  switch (path) {
    case PixelPath::kReference:
      return true;
    case PixelPath::kSse2:
      return sse2Kernels() != nullptr;
    case PixelPath::kAvx2:
      return avx2Kernels() != nullptr;
  }
  return false;
}

const char* PixelOps::pathName(PixelPath path) {
  switch (path) {
    case PixelPath::kReference:
      return "reference";
    case PixelPath::kSse2:
      return "sse2";
    case PixelPath::kAvx2:
      return "avx2";
  }
  return "?";
}

// Here `second` gets weight a, the reverse of `blendScreens`. With a = 64, bytes 200 and 100 give
// (200 · 192 + 100 · 64) >> 8 = 175.
size_t PixelOps::blendRows(ByteView first, ByteView second, size_t count, std::span<uint8_t> out,
                           const BlendWeights& weights) const {
  count = groupsThatFit(count, {first.size(), second.size(), out.size()});
  if (count == 0) return 0;
  // The weights come from a caller-owned value: keep them a valid pair whatever it holds.
  const unsigned a = unsigned(std::clamp(weights.a, 0, 256));
  // The first weight is computed from the clamped a and not read from `weights.b`, so the pair
  // adds up to 256 even if the two fields disagree.
  kernels_->weighted(first.data(), second.data(), count * kGroupBytes, 256 - a, a, out.data());
  return count;
}

size_t PixelOps::blendRowsAt(ByteView first, ByteView second, size_t count, int a,
                             std::span<uint8_t> out, BlendWeights& weights) const {
  // The weights are stored before the blend because `blendRows` reads them from the same object;
  // they stay changed even when no group fits.
  setBlendWeights(weights, a);
  return blendRows(first, second, count, out, weights);
}

size_t PixelOps::blendMasked(ByteView background, ByteView picture, size_t count, ByteView mask,
                             std::span<uint8_t> out) const {
  count = groupsThatFit(count, {background.size(), picture.size(), mask.size(), out.size()});
  if (count == 0) return 0;
  kernels_->maskedGroups(background.data(), picture.data(), mask.data(), count, out.data());
  return count;
}

// `first` gets weight a. At a = 256 the output equals `first` exactly, since (v · 256) >> 8 = v,
// and at a = 0 it equals `second`.
void PixelOps::blendScreens(const Bitmap& first, const Bitmap& second, int a, Bitmap& out,
                            BlendWeights& weights) const {
  setBlendWeights(weights, a);
  const unsigned wa = unsigned(weights.a), wb = unsigned(weights.b);
  forCommonArea({&first, &second, &out}, [&](int y, size_t bytes) {
    kernels_->weighted(first.row(y), second.row(y), bytes, wa, wb, out.row(y));
  });
}

void PixelOps::blendBlock(const Bitmap& previous, const Bitmap& screen, Bitmap& effect, int x,
                          int y, int a, BlendWeights& weights) const {
  constexpr long long kBlockWidth = 80, kBlockHeight = 60;
  // Done before clipping, so a block wholly outside the bitmaps still changes the current weights.
  setBlendWeights(weights, a);
  const long long w = std::min({previous.width(), screen.width(), effect.width()});
  const long long h = std::min({previous.height(), screen.height(), effect.height()});
  // The block edges are 64-bit, as kBlockWidth is a long long, so x near the int limit cannot
  // overflow. For x = −30 the block keeps columns 0..49, which is 150 bytes per row.
  const long long x0 = std::max<long long>(x, 0), x1 = std::min(x + kBlockWidth, w);
  const long long y0 = std::max<long long>(y, 0), y1 = std::min(y + kBlockHeight, h);
  if (x0 >= x1 || y0 >= y1) return;
  const size_t at = size_t(x0) * 3, bytes = size_t(x1 - x0) * 3;
  for (long long r = y0; r < y1; ++r) {
    const int row = int(r);
    kernels_->weighted(previous.row(row) + at, screen.row(row) + at, bytes, unsigned(weights.a),
                       unsigned(weights.b), effect.row(row) + at);
  }
}

// The mask weights add up to 255, not 256, so even the extremes lose a little: background 200
// under mask 0 becomes (200 · 255) >> 8 = 199.
void PixelOps::blendByRule(const Bitmap& previous, const Bitmap& screen, const Bitmap& rule,
                           Bitmap& effect) const {
  forCommonArea({&previous, &screen, &rule, &effect}, [&](int y, size_t bytes) {
    kernels_->maskedBytes(previous.row(y), screen.row(y), rule.row(y), bytes, effect.row(y));
  });
}

// Level 255 is not an identity either: 200 becomes 199. Level 0 gives black.
void PixelOps::scalePicture(const Bitmap& source, Bitmap& target, int level) const {
  const unsigned lv = unsigned(std::clamp(level, 0, 255));
  forCommonArea({&source, &target}, [&](int y, size_t bytes) {
    kernels_->scale(source.row(y), bytes, lv, target.row(y));
  });
}

bool PixelOps::drawMaskedSprite(Bitmap& destination, const Bitmap& image, int y, int x,
                                const Bitmap& mask) const {
  // 64-bit arithmetic: positions come from scripts and must not overflow near the int limits.
  long long px = x, py = y, sx = 0, sy = 0;
  long long w = std::min(image.width(), mask.width());
  long long h = std::min(image.height(), mask.height());
  const long long dw = destination.width(), dh = destination.height();
  // A negative position cuts columns off the left: x = −30 with a 100-pixel sprite leaves w = 70,
  // read from source column 30 and drawn at column 0.
  if (px < 0) {
    w += px;
    sx = -px;
    px = 0;
  }
  if (py < 0) {
    h += py;
    sy = -py;
    py = 0;
  }
  // Tested after the left and top cuts, which can bring w or h to zero or below; `blitRow` turns
  // its width into a size_t and needs it positive.
  if (px >= dw || py >= dh || h <= 0 || w <= 0) return false;
  w = std::min(w, dw - px);
  h = std::min(h, dh - py);
  for (long long i = 0; i < h; ++i) {
    // Groups are counted from the first visible pixel, so cutting the left edge can change which
    // mask bytes share an all-zero test.
    blitRow(*kernels_, destination.row(int(py + i)) + px * 3, image.row(int(sy + i)) + sx * 3,
            mask.row(int(sy + i)) + sx * 3, w);
  }
  return true;
}

bool PixelOps::drawHalfSplit(Bitmap& destination, int x, const Bitmap& picture, int y) const {
  // With an odd width the last column belongs to neither half: 101 columns give colour in 0..49
  // and mask in 50..99.
  const long long half = picture.width() / 2;
  const long long dw = destination.width(), dh = destination.height();
  long long px = x, py = y, sy = 0, h = picture.height();
  if (py < 0) {
    sy = -py;
    h += py;
    py = 0;
  }
  const long long left = std::max<long long>(px, 0);
  if (left >= dw || py >= dh || h < 1) return false;
  long long w = px < 0 ? half + px : half;
  if (w < 1) return false;
  w = std::min(w, dw - left);
  h = std::min(h, dh - py);
  const long long sx = px < 0 ? -px : 0;
  for (long long i = 0; i < h; ++i) {
    const uint8_t* src = picture.row(int(sy + i));
    // The mask lies `half` columns right of its colour, so both are cut alike: with half = 100 and
    // x = −30, colour comes from columns 30..99 and mask from 130..199.
    blitRow(*kernels_, destination.row(int(py + i)) + left * 3, src + sx * 3, src + (sx + half) * 3,
            w);
  }
  return true;
}

bool PixelOps::drawTopBottom(Bitmap& destination, int x, const Bitmap& picture, int y) const {
  const long long w = picture.width(), half = picture.height() / 2;
  // There is no clipping here, so this test alone keeps the row pointers in bounds. The sums are
  // 64-bit because w and half are.
  if (x < 0 || y < 0 || x + w > destination.width() || y + half > destination.height()) {
    return false;
  }
  // A 50-pixel row has 150 bytes, hence 18 groups or 144 bytes, and its last two pixels stay
  // unblended. Below three pixels there is no whole group, and the call returns false.
  const size_t groups = size_t(3 * w) / kGroupBytes;
  if (groups == 0 || half == 0) return false;
  for (long long r = 0; r < half; ++r) {
    uint8_t* bg = destination.row(int(y + r)) + size_t(x) * 3;
    kernels_->maskedGroups(bg, picture.row(int(r)), picture.row(int(half + r)), groups, bg);
  }
  return true;
}

}  // namespace zorvel
