// The 25 numbered transitions. Each animates the picture area from the `PreviousScreen` (old) to
// the `ScreenLayer` (new), paced by the frame clock or by per-step deadlines, and looks at the skip
// request after its steps.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/transition_frames.h"
#include "platform/platform.h"
#include "state/variables.h"

namespace zorvel {
namespace {

constexpr int kW = kScreenWidth, kH = kScreenHeight;

}  // namespace

void Effects::transition(int n) {
  Layers& l = p_.layers;
  switch (n) {
    case 0:
      show(l.screen);
      return;
    case 1:
      return blinds(true, 15);
    case 2:
      return blinds(false, 20);
    case 3:
      return softColumnWipe();
    case 4:
      return iris();
    case 5:
      return randomBlocks();
    case 6:
      return quickCrossfade();
    case 7:
      return interlacedClose(false, 15);
    case 8:
      return interlacedClose(true, 10);
    case 9:
      return crossfade(12, 40);
    case 10:
      return growingSquares(64, 57, 0);
    case 11:
      return growingSquares(32, 59, 1);
    case 12:
      return softWipe();
    case 13:
      return crossfade(2, 50);
    case 14:
      return randomHalfRows();
    case 15:
      return dissolveByApproach();
    case 16:
      return slantedStrips();
    case 17:
      return checkeredFade();
    case 18:
      return halvesSlideIn();
    case 19:
      return push();
    case 20:
      return mosaic();
    case 21:
      return zoomFade();
    case 22:
      return slideFade(true);
    case 23:
      return slideFade(false);
    case 24:
      return star();
    default:
      // No such transition: the picture area keeps the old picture until the next repaint.
      return;
  }
}

void Effects::blinds(bool columns, int periodMs) {
  Layers& l = p_.layers;
  for (int i = 0; i < 16; ++i) {
    const uint32_t start = p_.platform.ticks();
    // Pass i copies lines i, i + 16, i + 32 and so on. The paint box keeps the earlier passes, so
    // after 16 passes every line is new and no closing show is needed.
    for (int k = i; k < (columns ? kW : kH); k += 16) {
      const Rect r = columns ? Rect{k, 0, 1, kH} : Rect{0, k, kW, 1};
      l.paintBox.copyFrom(l.screen, r, r.x, r.y);
    }
    flushPaintBox(p_.platform, p_.layers);
    // The start was read before the copying, so drawing time counts towards the period.
    waitUntil(start + uint32_t(periodMs));
    if (cutShort()) return showNewAfterSkip();
  }
}

void Effects::softColumnWipe() {
  Layers& l = p_.layers;
  for (int s = 0; s < 70; ++s) {
    const uint32_t start = p_.platform.ticks();
    for (int k = 0; k < 50; ++k) {
      // Strip k starts at step k and widens by one column a step: at s = 20, strip 20 is 1 wide,
      // strip 5 is 16 wide, and strip 4 is complete and skipped. The last strip completes at s =
      // 64, so the final five steps only flush and wait.
      const int w = s - k + 1;
      if (w >= 1 && w <= 16) l.paintBox.copyFrom(l.screen, {16 * k, 0, w, kH}, 16 * k, 0);
    }
    flushPaintBox(p_.platform, p_.layers);
    waitUntil(start + 20);
    if (cutShort()) return showNewAfterSkip();
  }
}

void Effects::iris() {
  Layers& l = p_.layers;
  const int64_t dx = std::llabs(int64_t(p_.vars.s(Sys::OverlayPlacement)) - 400);
  const int64_t dy = std::llabs(int64_t(p_.vars.s(Sys::OverlayX)) - 300);
  // The two variables only lengthen the run; the disc stays centred on (400, 300). At 400 and 300
  // the limit is 500, giving 50 radii from 5 to 495. The sums are 64-bit so that extreme values
  // cannot overflow.
  const int64_t limit = std::max(dx, dy) + 500;
  for (int64_t r = 5; r < limit; r += 10) {
    const uint32_t start = p_.platform.ticks();
    // The cap on r leaves the circle walk room for its int arithmetic. Spans can name row 600 or
    // column 800, hence the clipping, and both end columns are included, hence the + 1 in the
    // width.
    irisSpans(int(std::min<int64_t>(r, INT32_MAX / 4)), [&](int y, int x0, int x1) {
      if (y < 0 || y >= kH) return;
      x0 = std::max(x0, 0);
      x1 = std::min(x1, kW - 1);
      if (x1 >= x0) l.paintBox.copyFrom(l.screen, {x0, y, x1 - x0 + 1, 1}, x0, y);
    });
    flushPaintBox(p_.platform, p_.layers);
    waitUntil(start + 20);
    if (cutShort()) return showNewAfterSkip();
  }
}

void Effects::randomBlocks() {
  Layers& l = p_.layers;
  ensureScreenSize(l.effect);
  l.effect.copyFrom(l.previous, kScreenRect, 0, 0);
  const std::array<int, 100> order = randomBlockOrder(p_.random);
  auto drawBlock = [&](int index, int oldWeight) {
    // The sliding window reaches before the first block at the start and past the last one at the
    // end.
    if (index < 0 || index > 99) return;
    const int b = order[size_t(index)];
    // Block 37 lies at x = 560, y = 180.
    const int x = 80 * (b % 10), y = 60 * (b / 10);
    l.pixels.blendBlock(l.previous, l.screen, l.effect, x, y, oldWeight, l.weights);
    l.paintBox.copyFrom(l.effect, {x, y, 80, 60}, x, y);
  };
  for (int i = 0; i < 116;) {
    // Seventeen neighbours in the order fade at once. Block j enters at i = j with old weight 256
    // and reaches 0 at i = j + 16, so block 99 needs i = 115, the last value of the loop.
    for (int k = 0; k <= 16; ++k) drawBlock(i + k - 16, 16 * k);
    // Blocks whose last steps were dropped with slow frames still end new.
    if (i >= 4)
      for (int k = -3; k <= 0; ++k) drawBlock(i + k - 16, 0);
    flushPaintBox(p_.platform, p_.layers);
    const int frames = waitFrame(20);
    if (cutShort()) return showNewAfterSkip();
    i += frames;
  }
}

void Effects::quickCrossfade() {
  Layers& l = p_.layers;
  ensureScreenSize(l.effect);
  // At one frame per wait, a runs from 48 to 240 in 13 blends; a larger count from waitFrame skips
  // levels. The new picture itself is shown after the loop, since a never reaches 256 inside it.
  int a = 48;
  do {
    l.pixels.blendScreens(l.screen, l.previous, a, l.effect, l.weights);
    show(l.effect);
    a += 16 * waitFrame(10);
  } while (a < 256);
  show(l.screen);
  // The fade is too short to stop; a click during it still counts as a skip.
  if (cutShort()) showNewAfterSkip();
}

void Effects::interlacedClose(bool columns, int periodMs) {
  Layers& l = p_.layers;
  const int size = columns ? kW : kH;
  for (int v = 0; v < size;) {
    const uint32_t start = p_.platform.ticks();
    for (int pair = 0; pair < 5 && v < size; ++pair, v += 2) {
      // The size is even, so v takes the even lines downwards and size - 1 - v the odd lines
      // upwards: 0 and 599, 2 and 597, up to 598 and 1. The two sets cross and together cover
      // every line.
      for (int line : {v, size - 1 - v}) {
        const Rect r = columns ? Rect{line, 0, 1, kH} : Rect{0, line, kW, 1};
        l.paintBox.copyFrom(l.screen, r, r.x, r.y);
      }
    }
    flushPaintBox(p_.platform, p_.layers);
    waitUntil(start + uint32_t(periodMs));
    if (cutShort()) return showNewAfterSkip();
  }
}

void Effects::growingSquares(int cell, int steps, int offset) {
  Layers& l = p_.layers;
  const int rows = cell == 64 ? 10 : 19;
  const int half = cell / 2;
  for (int s = 0; s < steps; ++s) {
    const uint32_t start = p_.platform.ticks();
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < 25; ++c) {
        // Squares grow from their cell centres in a diagonal wave, one pixel each way per step.
        // Once h equals half, the cell is complete and later steps skip it. The farthest visible
        // 64-pixel cell (column 12, row 9) completes at s = 53; the farthest 32-pixel one (column
        // 24, row 18) at s = 57. Both come before their last step.
        const int h = s - c - r + offset;
        if (h < 1 || h > half) continue;
        const int cx = cell * c + half, cy = cell * r + half;
        l.paintBox.copyFrom(l.screen, {cx - h, cy - h, 2 * h, 2 * h}, cx - h, cy - h);
      }
    }
    flushPaintBox(p_.platform, p_.layers);
    waitUntil(start + 30);
    if (cutShort()) return showNewAfterSkip();
  }
}

void Effects::softWipe() {
  Layers& l = p_.layers;
  ensureScreenSize(l.effect);
  l.effect.copyFrom(l.previous, kScreenRect, 0, 0);
  const auto mask = softWipeMask();
  // The first step puts just the last 8 mask pixels over columns 0..7. The effect bitmap must
  // start as the old picture, because each step writes only the columns under the band.
  for (int x0 = -280; x0 < kW;) {
    softWipeStep(l.pixels, l.previous, l.screen, x0, mask, l.effect);
    show(l.effect);
    const int frames = waitFrame(20);
    if (cutShort()) return showNewAfterSkip();
    x0 += 8 * frames;
  }
}

void Effects::randomHalfRows() {
  Layers& l = p_.layers;
  const std::vector<RowPart> parts = randomHalfRowParts(p_.random);
  // The 1,200 parts take 50 passes. The sleep is a fixed 20 ms after each flush, so drawing time
  // adds to the total.
  for (size_t i = 0; i < parts.size(); i += 24) {
    for (size_t j = i; j < std::min(parts.size(), i + 24); ++j) {
      const RowPart& p = parts[j];
      l.paintBox.copyFrom(l.screen, {p.x0, p.y, p.x1 - p.x0, 1}, p.x0, p.y);
    }
    flushPaintBox(p_.platform, p_.layers);
    if (cutShort()) return showNewAfterSkip();
    p_.platform.sleep(20);
    p_.platform.processMessages();
  }
}

void Effects::dissolveByApproach() {
  Layers& l = p_.layers;
  ensureScreenSize(l.previous);
  // The window of 128 rows moves down 8 at a time, so each row is visited 16 times, just enough
  // for steps of 16 to close a gap of 255. The old picture itself is altered and carries the
  // progress between steps.
  for (int y0 = -124; y0 < 664; y0 += 8) {
    approachRows(l.previous, l.screen, y0, 128, 16);
    show(l.previous);
    if (cutShort()) return showNewAfterSkip();
    p_.platform.processMessages();
  }
}

void Effects::slantedStrips() {
  Layers& l = p_.layers;
  ensureScreenSize(l.previous);
  for (int s = 0; s < 95; ++s) {
    const uint32_t deadline = p_.platform.ticks() + 30;
    for (int j = 0; j < 20; ++j) {
      // Strip c starts at column 20c on row 0 and one column further left on each row below. It is
      // 1 pixel wide at s = c and 20 wide at s = c + 19. Strip 69, the last to touch the picture,
      // completes at s = 88.
      const int c = s + j - 19, w = 20 - j;
      for (int y = 0; y < kH; ++y) {
        const int x = 20 * c - y;
        const int x0 = std::max(x, 0), x1 = std::min(x + w, kW);
        if (x1 > x0) l.previous.copyFrom(l.screen, {x0, y, x1 - x0, 1}, x0, y);
      }
    }
    // Only every second step is shown, so strips visibly widen by two pixels at a time, and 47
    // frames of 30 ms pace all 95 steps.
    if (s % 2 == 1) {
      show(l.previous);
      waitUntil(deadline);
    }
    if (cutShort()) return showNewAfterSkip();
  }
}

void Effects::checkeredFade() {
  Layers& l = p_.layers;
  const int s016 = p_.vars.s(Sys::TransitionLevels);
  const int levels = s016 >= 1 && s016 <= 128 ? s016 : 16;
  ensureScreenSize(l.effect);
  l.effect.copyFrom(l.previous, kScreenRect, 0, 0);
  // Each level is mixed from the two untouched pictures, so rounding does not build up. At k =
  // levels the mix is exactly the new picture. With 16 levels the fade takes at least 3.2 s.
  for (int k = 1; k <= levels; ++k) {
    for (int phase = 0; phase < 4; ++phase) {
      const uint32_t deadline = p_.platform.ticks() + 50;
      checkerFadePhase(l.previous, l.screen, k, levels, phase, l.effect);
      show(l.effect);
      if (cutShort()) return show(l.screen);  // cut short without S019
      waitUntil(deadline);
    }
  }
}

void Effects::halvesSlideIn() {
  Layers& l = p_.layers;
  // The halves enter from the outer edges with their inner sides leading: at d = 32 the left edge
  // shows new columns 368..399 and the right edge 400..431. Steps of 32 go from 384 to 416 and
  // miss 400, so the closing show completes the picture.
  for (int d = 32; d <= 400;) {
    l.paintBox.copyFrom(l.screen, {400 - d, 0, d, kH}, 0, 0);
    l.paintBox.copyFrom(l.screen, {400, 0, d, kH}, kW - d, 0);
    flushPaintBox(p_.platform, p_.layers);
    const int frames = waitFrame(40);
    if (cutShort()) return showNewAfterSkip();
    d += 32 * frames;
  }
  show(l.screen);
}

void Effects::push() {
  Layers& l = p_.layers;
  // The new picture enters from the left and moves the old one right: at d = 20, new columns
  // 780..799 fill columns 0..19 and old column 0 stands at 20. The loop ends before d = 800, which
  // the closing show supplies.
  for (int d = 0; d < kW;) {
    l.paintBox.copyFrom(l.screen, {kW - d, 0, d, kH}, 0, 0);
    l.paintBox.copyFrom(l.previous, {0, 0, kW - d, kH}, d, 0);
    flushPaintBox(p_.platform, p_.layers);
    const int frames = waitFrame(15);
    if (cutShort()) return showNewAfterSkip();
    d += 20 * frames;
  }
  show(l.screen);
}

void Effects::mosaic() {
  Layers& l = p_.layers;
  ensureScreenSize(l.effect);
  const int sizes = int(kMosaicSizes.size());
  for (int i = 0; i < sizes;) {
    drawMosaic(l.previous, kMosaicSizes[size_t(i)], l.effect);
    show(l.effect);
    const int frames = waitFrame(80);
    if (cutShort()) return showNewAfterSkip();
    i += frames;
  }
  // The pictures are exchanged at the coarsest size. This loop starts there even if late frames
  // made the first one jump past its end.
  for (int i = sizes - 1; i >= 0;) {
    drawMosaic(l.screen, kMosaicSizes[size_t(i)], l.effect);
    show(l.effect);
    const int frames = waitFrame(80);
    if (cutShort()) return showNewAfterSkip();
    i -= frames;
  }
  show(l.screen);
}

void Effects::zoomFade() {
  Layers& l = p_.layers;
  ensureScreenSize(l.effect);
  // Levels 8 to 248 make 31 frames when none is dropped; the closing show stands for level 256.
  for (int a = 8; a <= 248;) {
    zoomFadeFrame(l.pixels, l.previous, l.screen, a, l.effect);
    show(l.effect);
    const int frames = waitFrame(15);
    if (cutShort()) return showNewAfterSkip();
    a += 8 * frames;
  }
  show(l.screen);
}

void Effects::slideFade(bool leftwards) {
  Layers& l = p_.layers;
  ensureScreenSize(l.effect);
  // Level 256 would place the new picture exactly at column 0, so the closing show continues the
  // movement without a jump.
  for (int a = 8; a <= 248;) {
    slideFadeFrame(l.pixels, l.previous, l.screen, a, leftwards, l.effect);
    show(l.effect);
    const int frames = waitFrame(15);
    if (cutShort()) return showNewAfterSkip();
    a += 8 * frames;
  }
  show(l.screen);
}

void Effects::star() {
  Layers& l = p_.layers;
  ensureScreenSize(l.effect);
  Bitmap ruleMask(kW, kH);  // `RuleMask`: lives only while the star runs
  int R = 5, s = 0;
  do {
    drawStarMask(ruleMask, R, s);
    l.pixels.blendByRule(l.previous, l.screen, ruleMask, l.effect);
    show(l.effect);
    if (cutShort()) return show(l.screen);  // cut short without S019
    const int frames = waitFrame(40);
    // R grows by 5 per elapsed frame, but s gets a fixed 2 per drawing on top of the frames. One
    // frame per wait gives (5, 0), (10, 3), (15, 6); a wait of two frames adds 10 and 4, so
    // dropped frames change the star's shape slightly.
    s += frames + 2;
    R += 5 * frames;
  } while (R < 660);
  show(l.screen);
}

}  // namespace zorvel
