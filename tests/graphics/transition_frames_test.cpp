/*
 * Checks the drawing steps of the picture transitions against formulas written out again here. The
 * blending tests take seeded noise pictures, run one step or frame and compare single bytes with
 * the expected mix. Where a transition runs in steps, a second part runs them all and asks for
 * exactly the new picture, so that no rounding residue of the old one may remain. Shapes and
 * random orders are checked by the pixels, blocks or rows they cover.
 */
#include "graphics/transition_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>

namespace zorvel {
namespace {

// The sequence of mt19937 is fixed by the C++ standard, so a seed gives the same picture on every
// platform and a failure can be repeated.
Bitmap noise(uint32_t seed, int w = 800, int h = 600) {
  Bitmap b(w, h);
  std::mt19937 rng(seed);
  for (uint8_t& v : b.bytes()) v = uint8_t(rng());
  return b;
}

int byteAt(const Bitmap& b, int x, int y, int c) { return b.row(y)[3 * x + c]; }

TEST(Iris, DiscCoversExactlyThePixelsTheWalkReaches) {
  // Every pixel inside radius r − 1 is covered and nothing beyond r + 1.5 (the walk rounds
  // outwards by up to a pixel), at any radius.
  for (int r : {5, 95, 295, 495}) {
    Bitmap covered(800, 600);
    // Both ends of a span are inclusive, hence the + 1 in the width: 3 to 7 is five pixels.
    irisSpans(r, [&](int y, int x0, int x1) {
      covered.fillRect({x0, y, x1 - x0 + 1, 1}, 0xFFFFFF);
    });
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        const double d = std::hypot(x - 400, y - 300);
        const bool in = covered.pixel(x, y) != 0;
        // Between r - 1 and r + 1.5 either answer passes; for r = 95 that is a distance above 94
        // and below 96.5.
        if (d <= r - 1) {
          ASSERT_TRUE(in) << r << " at " << x << "," << y;
        } else if (d >= r + 1.5) {
          ASSERT_FALSE(in) << r << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Iris, LargestDefaultStepLeavesTheCornersOld) {
  // With S020 = 400 and S021 = 300 the last radius is 495: the far corners stay uncovered.
  Bitmap covered(800, 600);
  irisSpans(495, [&](int y, int x0, int x1) { covered.fillRect({x0, y, x1 - x0 + 1, 1}, 1); });
  // The corners lie 500 (0,0) to about 498.6 (799,599) from the centre at 400,300, just past the
  // 496.5 that a radius of 495 may reach.
  for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}})
    EXPECT_EQ(covered.pixel(x, y), 0u) << x << "," << y;
}

TEST(RandomOrders, BlocksArePermutedAndRowsSplitIntoTwoParts) {
  Random r1(7), r2(7), r3(8);
  const auto a = randomBlockOrder(r1);
  // A set drops duplicates, so this counts the distinct blocks.
  EXPECT_EQ(std::set<int>(a.begin(), a.end()).size(), 100u);
  EXPECT_EQ(a, randomBlockOrder(r2));  // the same seed gives the same order
  EXPECT_NE(a, randomBlockOrder(r3));

  Random rows(99);
  const std::vector<RowPart> parts = randomHalfRowParts(rows);
  ASSERT_EQ(parts.size(), 1200u);
  std::vector<int> covered(600, 0);
  // Holds where the part starting at column 0 ends. It stays -1 for a row without such a part,
  // which then fails the range check below.
  std::vector<int> split(600, -1);
  for (const RowPart& p : parts) {
    ASSERT_TRUE(p.y >= 0 && p.y < 600);
    covered[size_t(p.y)] += p.x1 - p.x0;
    if (p.x0 == 0) split[size_t(p.y)] = p.x1;
  }
  for (int y = 0; y < 600; ++y) {
    EXPECT_EQ(covered[size_t(y)], 800) << y;
    EXPECT_TRUE(split[size_t(y)] >= 20 && split[size_t(y)] < 620) << y;
  }
}

TEST(SoftWipe, OneStepBlendsTheSpanAndAllStepsEndNew) {
  const Bitmap oldP = noise(1), newP = noise(2);
  const PixelOps ops(PixelMode::kVector);
  const auto mask = softWipeMask();
  Bitmap effect = oldP;
  softWipeStep(ops, oldP, newP, 96, mask, effect);
  for (int y : {0, 311, 599}) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(byteAt(effect, 95, y, c), byteAt(oldP, 95, y, c));        // left of the span
      EXPECT_EQ(byteAt(effect, 96 + 20, y, c), byteAt(newP, 116, y, c));  // the zero part
      for (int k : {0, 1, 100, 255}) {
        const int x = 96 + 32 + k;
        // In the ramp the weights add up to 255 but the shift divides by 256: new 200 and old 50
        // at k = 100 give 36000 >> 8 = 140. Even k = 0 falls just short of the new byte, so only
        // the zero part can finish a column.
        const int want = (byteAt(newP, x, y, c) * (255 - k) + byteAt(oldP, x, y, c) * k) >> 8;
        EXPECT_EQ(byteAt(effect, x, y, c), want) << k;
      }
      EXPECT_EQ(byteAt(effect, 96 + 288, y, c), byteAt(oldP, 96 + 288, y, c));  // right of it
    }
  }
  effect = oldP;
  // The span moves right by 8, so the last step to touch a column has it among the span's first 8,
  // inside the zero part, which copies the new picture. The last x0 is 792, enough for column 799.
  for (int x0 = -280; x0 < 800; x0 += 8) softWipeStep(ops, oldP, newP, x0, mask, effect);
  EXPECT_TRUE(effect == newP);
}

TEST(Mosaic, EveryBlockTakesItsCornerColour) {
  const Bitmap src = noise(3);
  Bitmap out(800, 600);
  for (int b : kMosaicSizes) {
    drawMosaic(src, b, out);
    for (int y = 0; y < 600; y += 7)
      for (int x = 0; x < 800; x += 5)
        ASSERT_EQ(out.pixel(x, y), src.pixel(x / b * b, y / b * b)) << b << " " << x << "," << y;
  }
}

TEST(ZoomAndSlideFades, FramesFollowTheirFormulas) {
  const Bitmap oldP = noise(4), newP = noise(5);
  const PixelOps ops(PixelMode::kVector);
  Bitmap out(800, 600);
  for (int a : {8, 128, 248}) {
    zoomFadeFrame(ops, oldP, newP, a, out);
    for (auto [x, y] : {std::pair{0, 0}, {399, 299}, {799, 599}, {123, 456}}) {
      // 76800 is 300 * 256, so the old picture is read at 300 / (a + 300) of the distance from the
      // centre and seems to grow with a. For a = 128, x = 799 reads column 679. The division
      // truncates towards the centre on both sides, where a shift would round negative offsets
      // away from it.
      const int xs = 400 + 76800 * (x - 400) / (a + 300) / 256;
      const int ys = 300 + 76800 * (y - 300) / (a + 300) / 256;
      for (int c = 0; c < 3; ++c) {
        const int want = (byteAt(newP, x, y, c) * a + byteAt(oldP, xs, ys, c) * (256 - a)) >> 8;
        ASSERT_EQ(byteAt(out, x, y, c), want) << "zoom " << a << " at " << x << "," << y;
      }
    }
  }
  // A holds old at pixels 0..799 (left) or 256..1055 (right), B new at the other place; the
  // rest of both is black.
  for (bool left : {true, false}) {
    for (int a : {8, 200, 248}) {
      slideFadeFrame(ops, oldP, newP, a, left, out);
      // The view is 800 wide on a strip of 1056 and travels from the old picture's place to the
      // new one's. To the left with a = 200, x = 7 is strip column 207: old column 207, but still
      // before the new picture at 256, so that side counts as black.
      const int offset = left ? a : 256 - a;
      const int atA = left ? 0 : 256, atB = left ? 256 : 0;
      for (int x : {0, 7, 300, 543, 799}) {
        const int i = offset + x;
        for (int c = 0; c < 3; ++c) {
          const int av = i - atA >= 0 && i - atA < 800 ? byteAt(oldP, i - atA, 9, c) : 0;
          const int bv = i - atB >= 0 && i - atB < 800 ? byteAt(newP, i - atB, 9, c) : 0;
          ASSERT_EQ(byteAt(out, x, 9, c), (bv * a + av * (256 - a)) >> 8)
              << (left ? "left " : "right ") << a << " at " << x;
        }
      }
    }
  }
}

TEST(Approach, BytesMoveAtMostSixteenAndEveryRowArrivesAfterItsWindow) {
  const Bitmap target = noise(6);
  Bitmap p = noise(7);
  const Bitmap start = p;
  approachRows(p, target, 0, 1, 16);
  for (int x = 0; x < 2400; ++x) {
    const int before = start.row(0)[x], want = target.row(0)[x], now = p.row(0)[x];
    EXPECT_LE(std::abs(now - before), 16);
    // A byte closer than the limit must land on its target without overshooting: 100 with target
    // 110 becomes 110, while with target 200 it may not pass 116.
    if (std::abs(want - before) <= 16) {
      EXPECT_EQ(now, want);
    }
  }
  EXPECT_EQ(std::memcmp(p.row(1), start.row(1), 2400), 0);  // outside the window
  p = start;
  // A window of 128 rows moving by 8 meets each row 16 times, and 16 moves of up to 16 make 256,
  // enough for the largest difference of 255. A larger step or a smaller window would leave rows
  // short.
  for (int y0 = -124; y0 < 664; y0 += 8) approachRows(p, target, y0, 128, 16);
  EXPECT_TRUE(p == target);
}

TEST(CheckeredFade, PhasesTouchTheirPixelsAndTheLastLevelIsNew) {
  const Bitmap oldP = noise(8), newP = noise(9);
  Bitmap out = oldP;
  checkerFadePhase(oldP, newP, 5, 16, 1, out);  // odd rows, odd pixels
  for (int c = 0; c < 3; ++c) {
    // Level 5 of 16 weighs old by 11 and new by 5: 32 and 160 give 1152 / 16 = 72.
    EXPECT_EQ(byteAt(out, 3, 7, c), (byteAt(oldP, 3, 7, c) * 11 + byteAt(newP, 3, 7, c) * 5) / 16);
    EXPECT_EQ(byteAt(out, 2, 7, c), byteAt(oldP, 2, 7, c));
    EXPECT_EQ(byteAt(out, 3, 6, c), byteAt(oldP, 3, 6, c));
  }
  // At level 16 the old weight is 0, and the four phases together must reach every pixel, also
  // those the phase above left half blended.
  for (int phase = 0; phase < 4; ++phase) checkerFadePhase(oldP, newP, 16, 16, phase, out);
  EXPECT_TRUE(out == newP);
}

TEST(Polygon, FillsPixelCentresInsideAndTheStarGrowsFromTheCentre) {
  Bitmap b(20, 20);
  const PolygonPoint square[] = {{2, 3}, {12, 3}, {12, 8}, {2, 8}};
  fillPolygon(b, square, 0x0000FF);
  // Edges are half open because pixel centres decide: corners at 2 and 12 fill columns 2 to 11.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(b.pixel(x, y) != 0, x >= 2 && x < 12 && y >= 3 && y < 8) << x << "," << y;

  Bitmap mask(800, 600);
  drawStarMask(mask, 100, 40);
  EXPECT_EQ(mask.pixel(400, 300), makeColour(50, 50, 50));
  EXPECT_EQ(mask.pixel(0, 0), 0u);
  EXPECT_EQ(mask.pixel(400, 420), 0u);  // beyond the outer radius
  drawStarMask(mask, 655, 270);
  EXPECT_EQ(mask.pixel(400, 300), makeColour(255, 255, 255));  // the grey level stops at 255
}

}  // namespace
}  // namespace zorvel
