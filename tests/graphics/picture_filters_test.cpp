#include "graphics/picture_filters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zorvel {
namespace {

// One pixel (blue 30, green 140, red 200) through each post filter.
TEST(PostFilter, EachKindOnOnePixel) {
  struct Case {
    int kind, brightness;
    uint8_t b, g, r;
  } cases[] = {
      {0, 16, 30, 140, 200},
      {1, 16, 30, 140, 200},
      {1, 8, 15, 70, 100},                                    // halves
      {1, 32, 60, uint8_t(280 & 0xFF), uint8_t(400 & 0xFF)},  // wraps above 127
      {2, 0, 123 >> 2, (3 * 123) >> 2, 123},                  // sepia of g = 370 / 3
      {3, 0, 123, 123, 123},
      {9, 0, 30, 140, 200},
  };
  for (const Case& c : cases) {
    Bitmap p(1, 1);
    p.setPixel(0, 0, makeColour(200, 140, 30));
    applyPostFilter(p, c.kind, c.brightness);
    EXPECT_EQ(p.pixel(0, 0), makeColour(c.r, c.g, c.b)) << c.kind << "/" << c.brightness;
  }
}

TEST(PostFilter, HalfTurnSwapsOppositePixels) {
  Bitmap p(800, 600);
  p.setPixel(0, 0, 0x112233);
  p.setPixel(10, 20, 0x445566);
  p.setPixel(400, 300, 0x778899);
  applyPostFilter(p, 4, 0);
  EXPECT_EQ(p.pixel(799, 599), 0x112233u);
  EXPECT_EQ(p.pixel(789, 579), 0x445566u);
  EXPECT_EQ(p.pixel(399, 299), 0x778899u);
  EXPECT_EQ(p.pixel(0, 0), 0u);
}

TEST(PictureFilters, NegativeBandsAndColourKey) {
  Bitmap p(4, 6);
  p.fill(makeColour(200, 100, 16));
  Bitmap neg;
  negativePicture(p, neg);
  EXPECT_EQ(neg.pixel(3, 5), makeColour(55, 155, 239));

  darkenBands(p, 2, 4, 8);  // rows 0, 1 and 4, 5 halve
  for (int y = 0; y < 6; ++y)
    EXPECT_EQ(p.pixel(0, y), (y < 2 || y >= 4) ? makeColour(100, 50, 8) : makeColour(200, 100, 16))
        << y;

  Bitmap sheet(3, 1), screen(5, 2);
  screen.fill(0x010101);
  sheet.setPixel(0, 0, 0x00FFFF00);  // cyan stays out
  sheet.setPixel(1, 0, 0x00FFFF01);  // one bit off cyan is drawn
  sheet.setPixel(2, 0, 0x000000FF);
  copyWithColourKey(sheet, {0, 0, 3, 1}, screen, 3, 1, 0x00FFFF00);
  EXPECT_EQ(screen.pixel(3, 1), 0x010101u);
  EXPECT_EQ(screen.pixel(4, 1), 0x00FFFF01u);  // the third pixel falls off the right edge
}

// Script numbers reach the colour-key copy unchecked: rectangles and positions near the ends of
// the int range draw exactly what lies on both pictures (checked pixel by pixel against the
// mapping worked out in 64 bits), and a huge rectangle costs no more than the sheet it covers.
TEST(PictureFilters, ColourKeyCopyOfExtremeRectangles) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  Bitmap sheet(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) sheet.setPixel(x, y, makeColour(uint8_t(10 + x), uint8_t(y), 9));
  sheet.setPixel(2, 2, 0x00FFFF00);
  struct Case {
    Rect area;
    int dx, dy;
  } cases[] = {
      {{0, 0, 100, 100}, kMax - 47, kMax - 47},  // a position near the end of the range
      {{-100, -100, kMax, kMax}, 0, 0},          // x2 = y2 = INT_MAX as a script gives them
      {{0, 0, 20000000, 600}, 0, 0},             // far wider than any sheet
      {{kMin, kMin, kMax, kMax}, kMax, kMin},
      {{kMax, kMax, kMax, kMax}, kMin, kMin},
      {{3, 1, 4, 4}, -2, 3},
      {{-3, -2, 6, 6}, 2, 1},
      {{0, 0, kMin, 5}, 0, 0},  // negative widths draw nothing
  };
  for (const Case& c : cases) {
    Bitmap screen(9, 6);
    screen.fill(0x010101);
    copyWithColourKey(sheet, c.area, screen, c.dx, c.dy, 0x00FFFF00);
    for (int ty = 0; ty < 6; ++ty)
      for (int tx = 0; tx < 9; ++tx) {
        const int64_t ox = int64_t(tx) - c.dx, oy = int64_t(ty) - c.dy;
        const int64_t sx = c.area.x + ox, sy = c.area.y + oy;
        const bool inside = ox >= 0 && oy >= 0 && ox < c.area.w && oy < c.area.h && sx >= 0 &&
                            sy >= 0 && sx < 7 && sy < 5;
        const Colour source = inside ? sheet.pixel(int(sx), int(sy)) : 0x00FFFF00;
        const Colour expected = source == 0x00FFFF00 ? 0x010101 : source;
        EXPECT_EQ(screen.pixel(tx, ty), expected)
            << c.area.x << "," << c.area.y << "," << c.area.w << "," << c.area.h << " at " << c.dx
            << "," << c.dy << ": pixel " << tx << "," << ty;
      }
  }
}

}  // namespace
}  // namespace zorvel
