// Bitmap files: the layouts games keep their loose pictures in, and the damaged ones refused with
// a reason.
#include "formats/bmp_picture.h"

#include <gtest/gtest.h>

#include "base/bytes.h"

namespace zorvel {
namespace {

Bitmap pattern(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(x, y, makeColour(uint8_t(7 * x), uint8_t(11 * y), uint8_t(x ^ y)));
  return b;
}

// A file header and an info header for a picture of `bits` per pixel, `height` rows (negative:
// top-down) and `palette` entries, pixels at `offset`.
Bytes header(int width, int height, int bits, uint32_t offset, uint32_t palette = 0) {
  ByteWriter w;
  w.u16(0x4D42);
  w.u32(0);
  w.u32(0);
  w.u32(offset);
  w.u32(40);
  w.i32(width);
  w.i32(height);
  w.u16(1);
  w.u16(uint16_t(bits));
  w.u32(0);
  w.u32(0);
  w.i32(0);
  w.i32(0);
  w.u32(palette);
  w.u32(0);
  return w.take();
}

TEST(BmpPicture, DecodesWhatItWritesWithRowPadding) {
  for (int w : {1, 2, 3, 4, 5, 33}) {
    const Bitmap b = pattern(w, 7);
    const auto back = decodeBmpPicture(encodeBmpPicture(b));
    ASSERT_TRUE(back) << w;
    EXPECT_TRUE(*back == b) << w;
  }
}

TEST(BmpPicture, ReadsPaletteAndThirtyTwoBitTopDownPictures) {
  // 8 bits: two palette entries, a 3 × 2 picture whose rows are padded to 4 bytes, bottom-up.
  Bytes p8 = header(3, 2, 8, 14 + 40 + 8, 2);
  for (uint8_t v : {10, 20, 30, 0, 200, 100, 50, 0}) p8.push_back(v);
  for (uint8_t v : {1, 0, 1, 0, 0, 1, 0, 0}) p8.push_back(v);
  const auto a = decodeBmpPicture(p8);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->pixel(0, 1), makeColour(50, 100, 200));  // the bottom row comes first
  EXPECT_EQ(a->pixel(0, 0), makeColour(30, 20, 10));
  EXPECT_EQ(a->pixel(1, 0), makeColour(50, 100, 200));

  // 32 bits, top-down: the first row stored is the top one; the fourth byte is ignored.
  Bytes p32 = header(2, -2, 32, 54);
  for (uint8_t v : {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 10, 11, 12, 9}) p32.push_back(v);
  const auto b = decodeBmpPicture(p32);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->pixel(0, 0), makeColour(3, 2, 1));
  EXPECT_EQ(b->pixel(1, 1), makeColour(12, 11, 10));
}

TEST(BmpPicture, RefusesDamagedFilesWithAReason) {
  const Bytes good = encodeBmpPicture(pattern(5, 4));
  Bytes shortPixels(good.begin(), good.end() - 1);
  Bytes noMagic = good;
  noMagic[0] = 'X';
  Bytes compressed = good;
  compressed[30] = 1;  // run-length coding
  Bytes huge = header(100000, 100000, 24, 54);
  Bytes zeroWidth = header(0, 4, 24, 54);
  Bytes badBits = header(4, 4, 16, 54);
  Bytes pastEnd = header(4, 4, 24, 0xFFFFFFF0u);
  for (const Bytes* bytes :
       {&shortPixels, &noMagic, &compressed, &huge, &zeroWidth, &badBits, &pastEnd}) {
    std::string why;
    EXPECT_FALSE(decodeBmpPicture(*bytes, &why));
    EXPECT_FALSE(why.empty());
  }
  for (size_t n = 0; n < 54; ++n) {
    std::string why;
    EXPECT_FALSE(decodeBmpPicture(ByteView(good.data(), n), &why)) << n;
    EXPECT_FALSE(why.empty()) << n;
  }
}

}  // namespace
}  // namespace zorvel
