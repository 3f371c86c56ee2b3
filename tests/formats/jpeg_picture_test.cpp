/*
 * Tests JPEG decoding and encoding on synthetic pictures, with libjpeg's own encoder as an
 * independent source of streams. scene() draws a picture, makeJpeg() compresses it in one of four
 * kinds, and compare() measures how far the decoded bytes are from the drawn ones, because JPEG is
 * lossy and equality cannot be asked for. Further tests cut or damage the streams and check that a
 * refusal comes with a reason. The log hook and log level are global, so the tests that change
 * them set them back at the end.
 */
#include "formats/jpeg_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "base/bitmap.h"
#include "base/bytes.h"
#include "base/log_hook.h"

namespace zorvel {
namespace {

enum class JpegKind { Baseline, Progressive, Gray, Cmyk };

// Compresses a picture with libjpeg's own encoder (in memory, quality 92).
Bytes makeJpeg(const Bitmap& picture, JpegKind kind) {
  // The error manager has to be in place before jpeg_create_compress, which can already report
  // errors through it. The standard one ends the process on a fatal error, so this function has no
  // failure result.
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // A null buffer with size 0 tells jpeg_mem_dest to allocate the memory itself; it then belongs
  // to this function and is released with free() at the end.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = JDIMENSION(picture.width());
  c.image_height = JDIMENSION(picture.height());
  c.input_components = kind == JpegKind::Gray ? 1 : kind == JpegKind::Cmyk ? 4 : 3;
  c.in_color_space = kind == JpegKind::Gray   ? JCS_GRAYSCALE
                     : kind == JpegKind::Cmyk ? JCS_CMYK
                                              : JCS_EXT_BGR;
  // Derives its settings from in_color_space, so the colour space must be set before this call,
  // and the quality and progression calls must follow it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 92, TRUE);
  if (kind == JpegKind::Progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  // Four bytes a pixel fit the widest case, CMYK. The colour kinds do not use this buffer: their
  // BGR rows go to libjpeg as they are.
  Bytes row(size_t(picture.width()) * 4);
  while (c.next_scanline < c.image_height) {
    const uint8_t* src = picture.row(int(c.next_scanline));
    for (int x = 0; x < picture.width(); ++x) {
      const uint8_t* p = src + 3 * x;
      // The green byte alone serves as the gray value, which is why the grayscale test compares
      // with the green of the original.
      if (kind == JpegKind::Gray) row[size_t(x)] = p[1];
      if (kind == JpegKind::Cmyk)
        for (int k = 0; k < 4; ++k) row[size_t(4 * x + k)] = k < 3 ? p[k] : 0;
    }
    // JSAMPROW points to non-const bytes, hence the cast; libjpeg only reads the row. Writing it
    // advances next_scanline, which ends the loop.
    JSAMPROW rows[1] = {
        kind == JpegKind::Gray || kind == JpegKind::Cmyk ? row.data() : const_cast<uint8_t*>(src)};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  // buffer and size are final only after jpeg_finish_compress has flushed the output, so the copy
  // must wait until then.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}

// A smooth picture with a few hard edges, the kind of content JPEG is used for.
Bitmap scene(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The ramps stay within a byte: red 40 to 219, green 60 to 209, blue above 100.
      Colour c = makeColour(uint8_t(40 + 180 * x / w), uint8_t(60 + 150 * y / h),
                            uint8_t(200 - 100 * (x + y) / (w + h)));
      // A disc around (w / 3, h / 2) with radius h / 4; for 123 × 77 that is the centre (41, 38)
      // and a radius of about 19.
      if ((x - w / 3) * (x - w / 3) + (y - h / 2) * (y - h / 2) < h * h / 16) c = 0x2080E0;
      b.setPixel(x, y, c);
    }
  return b;
}

struct Error {
  double mean = 0;
  double farOff = 0;  // share of bytes more than 32 away (colour edges after chroma subsampling)
};

// Both pictures must have the same size and must not be empty: the loop uses a's size for b as
// well, and the sums are divided by it.
Error compare(const Bitmap& a, const Bitmap& b) {
  Error e;
  for (size_t i = 0; i < a.byteSize(); ++i) {
    const int d = std::abs(int(a.data()[i]) - int(b.data()[i]));
    e.mean += d;
    e.farOff += d > 32;
  }
  e.mean /= double(a.byteSize());
  e.farOff /= double(a.byteSize());
  return e;
}

TEST(JpegPicture, BaselineAndProgressiveDecodeToBgrWithinASmallError) {
  const Bitmap original = scene(123, 77);  // sizes that are not whole 8 × 8 or 16 × 16 blocks
  for (JpegKind kind : {JpegKind::Baseline, JpegKind::Progressive}) {
    SCOPED_TRACE(kind == JpegKind::Baseline ? "baseline" : "progressive");
    std::string why;
    auto picture = decodeJpegPicture(makeJpeg(original, kind), &why);
    ASSERT_TRUE(picture) << why;
    ASSERT_EQ(picture->width(), original.width());
    ASSERT_EQ(picture->height(), original.height());
    const Error e = compare(*picture, original);
    EXPECT_LT(e.mean, 2.5);
    EXPECT_LT(e.farOff, 0.02);
    // Channel order: the disc is 0x2080E0, so red (third byte) is large and blue small.
    const Colour c = picture->pixel(123 / 3, 77 / 2);
    // The sampled pixel (41, 38) is the centre of the disc, far from the edge where subsampled
    // chroma blurs. With red and blue swapped it would show about 0x20 for red.
    EXPECT_NEAR(colourRed(c), 0xE0, 8);
    EXPECT_NEAR(colourBlue(c), 0x20, 8);
  }
}

// The test above pins the decoder's channel order against libjpeg's encoder, so a swap found here
// points to encodeJpegPicture.
TEST(JpegPicture, OurEncoderRoundTripsThroughTheDecoder) {
  const Bitmap original = scene(123, 77);
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    auto picture = decodeJpegPicture(encodeJpegPicture(original, 92, progressive));
    ASSERT_TRUE(picture);
    EXPECT_LT(compare(*picture, original).mean, 2.5);
    EXPECT_NEAR(colourRed(picture->pixel(123 / 3, 77 / 2)), 0xE0, 8);  // not channel-swapped
  }
  EXPECT_TRUE(encodeJpegPicture(Bitmap()).empty());
}

TEST(JpegPicture, GrayscaleBecomesEqualChannels) {
  const Bitmap original = scene(40, 30);
  auto picture = decodeJpegPicture(makeJpeg(original, JpegKind::Gray));
  ASSERT_TRUE(picture);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const Colour c = picture->pixel(x, y);
      ASSERT_EQ(colourRed(c), colourGreen(c));
      ASSERT_EQ(colourBlue(c), colourGreen(c));
      EXPECT_NEAR(colourGreen(c), colourGreen(original.pixel(x, y)), 12);
    }
}

TEST(JpegPicture, TruncatedStreamsFailAndAreLogged) {
  int warnings = 0;
  // The hook holds a reference to the local counter, so it must be removed before the test
  // returns.
  setLogHook([&](LogLevel level, const std::string&) { warnings += level == LogLevel::Warn; });
  const Bitmap original = scene(64, 48);
  for (JpegKind kind : {JpegKind::Baseline, JpegKind::Progressive}) {
    // The end-of-image marker takes two bytes, so even the longest cut, 6 bytes short, also loses
    // picture data.
    const Bytes full = makeJpeg(original, kind);
    // Cut in the headers, in the picture data, and just before the end-of-image marker.
    for (size_t keep : {size_t(0), size_t(2), size_t(20), full.size() / 3, full.size() / 2,
                        full.size() - 40, full.size() - 6}) {
      // A caller that takes the reason logs it (naming the entry); else the decoder does.
      std::string why;
      warnings = 0;
      EXPECT_FALSE(decodeJpegPicture(ByteView(full).first(keep), &why)) << keep;
      EXPECT_FALSE(why.empty());
      EXPECT_EQ(warnings, 0);
      // Without a place for the reason the same cut must log exactly one warning; the counter is
      // still 0 from the call above.
      EXPECT_FALSE(decodeJpegPicture(ByteView(full).first(keep)));
      EXPECT_EQ(warnings, 1);
    }
  }
  setLogHook(nullptr);
}

TEST(JpegPicture, CorruptStreamsDecodeOrFailCleanly) {
  const LogLevel level = logLevel();
  setLogLevel(LogLevel::Error);  // hundreds of expected warnings
  const Bytes full = makeJpeg(scene(48, 32), JpegKind::Progressive);
  // The fixed seed repeats the same damage on every run, so a failing trial can be reproduced.
  std::mt19937 rng(3);
  int failures = 0;
  for (int trial = 0; trial < 300; ++trial) {
    Bytes bad = full;
    for (int k = 0; k < 3; ++k) bad[rng() % bad.size()] = uint8_t(rng());
    std::string why;
    auto picture = decodeJpegPicture(bad, &why);
    // Either outcome is accepted, since a changed byte may leave a decodable stream; a picture
    // must have a width and a refusal must have a reason.
    if (picture) {
      EXPECT_GT(picture->width(), 0);
    } else {
      EXPECT_FALSE(why.empty());
      ++failures;
    }
  }
  EXPECT_GT(failures, 0);  // the damage does reach the error path
  const Bytes notJpeg = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  EXPECT_FALSE(decodeJpegPicture(notJpeg));
  EXPECT_FALSE(decodeJpegPicture({}));
  // Four-channel pictures have no conversion to BGR: refused, not misread.
  std::string why;
  EXPECT_FALSE(decodeJpegPicture(makeJpeg(scene(16, 16), JpegKind::Cmyk), &why));
  EXPECT_FALSE(why.empty());
  setLogLevel(level);
}

}  // namespace
}  // namespace zorvel
