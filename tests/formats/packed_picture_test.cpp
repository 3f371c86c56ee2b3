#include "formats/packed_picture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>

#include "base/bitmap.h"
#include "base/bytes.h"
#include "base/files.h"
#include "base/png_io.h"
#include "formats/packed_picture_encoder.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

constexpr const char* kVectors[] = {"plain", "run", "delta", "run_delta", "long_repeat"};

Bytes vectorFile(const std::string& name) {
  auto data = readFile(test::vectorsDir() / "packed" / (name + ".pic"));
  EXPECT_TRUE(data) << name;
  return data.value_or(Bytes{});
}

Bitmap vectorPixels(const std::string& name) {
  auto png = readPng(test::vectorsDir() / "packed" / (name + ".png"));
  EXPECT_TRUE(png) << name;
  return png.value_or(Bitmap{});
}

// A packed picture with the given header fields around a hand-written payload.
Bytes packed(uint8_t flags, uint16_t w, uint16_t h, const Bytes& payload, uint32_t r = 0,
             uint8_t bytesPerPixel = 3) {
  ByteWriter wr;
  wr.u16(0xBEEF);
  wr.u8(flags);
  wr.u8(bytesPerPixel);
  wr.u32(uint32_t(payload.size()));
  wr.u32(r);
  wr.u16(w);
  wr.u16(h);
  wr.bytes(payload);
  return wr.take();
}

// An LZ stream of plain literals: a zero control byte before every eight bytes.
Bytes literals(const Bytes& data) {
  Bytes out;
  for (size_t i = 0; i < data.size(); ++i) {
    if (i % 8 == 0) out.push_back(0);
    out.push_back(data[i]);
  }
  return out;
}

TEST(PackedPicture, EveryReferenceVectorDecodesExactly) {
  for (const char* name : kVectors) {
    SCOPED_TRACE(name);
    Bytes file = vectorFile(name);
    std::string why;
    auto picture = decodePackedPicture(file, &why);
    ASSERT_TRUE(picture) << why;
    EXPECT_EQ(*picture, vectorPixels(name));
    // Header bytes 0 and 1 mean nothing to the reader, and bytes after the payload are not its.
    file[0] ^= 0xFF;
    file[1] ^= 0x5A;
    file.insert(file.end(), {1, 2, 3});
    auto again = decodePackedPicture(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *picture);
  }
}

TEST(PackedPicture, TruncatedVectorsFailWithAReason) {
  for (const char* name : kVectors) {
    SCOPED_TRACE(name);
    const Bytes file = vectorFile(name);
    const size_t payload = file.size() - kPackedHeaderSize;
    for (size_t step = 1; step <= 200; ++step) {
      const size_t keep = payload * step / 201;
      // Cut as a short read would: the header still claims the whole payload.
      Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(kPackedHeaderSize + keep));
      std::string why;
      EXPECT_FALSE(decodePackedPicture(cut, &why));
      EXPECT_FALSE(why.empty());
      // Cut with a consistent header: the stages themselves must notice the payload ends early.
      storeU32(cut.data() + 4, uint32_t(keep));
      why.clear();
      EXPECT_FALSE(decodePackedPicture(cut, &why)) << "payload cut to " << keep;
      EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(decodePackedPicture(ByteView(file).first(kPackedHeaderSize - 1)));
  }
}

// Whatever a damaged file decodes to, the decoder stays inside its buffers (the sanitizer build
// checks that) and either gives a picture of the header's size or a reason.
TEST(PackedPicture, DamagedVectorsDecodeOrFailCleanly) {
  std::mt19937 rng(5);
  for (const char* name : kVectors) {
    SCOPED_TRACE(name);
    const Bytes file = vectorFile(name);
    ASSERT_FALSE(file.empty());
    for (int trial = 0; trial < 300; ++trial) {
      Bytes bad = file;
      const size_t at = trial < 16 ? size_t(trial) : rng() % bad.size();
      bad[at] = uint8_t(bad[at] ^ (1u << (rng() % 8)));
      std::string why;
      auto picture = decodePackedPicture(bad, &why);
      if (picture) {
        const auto h = parsePackedPictureHeader(bad);
        EXPECT_EQ(picture->width() * picture->height(), int(h->width) * int(h->height));
      } else {
        EXPECT_FALSE(why.empty());
      }
    }
  }
}

TEST(PackedPicture, InconsistentStreamsFail) {
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      // A back-reference of distance 2 after one byte of output.
      {"reference before the start", packed(0, 1, 1, {0x40, 0x11, 0x04})},
      // A literal run of 9 bytes where only 3 fit.
      {"literal run past the end", packed(0, 1, 1, {0x80, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
      // One literal, then a back-reference of 4 bytes where 2 remain.
      {"back-reference past the end", packed(0, 1, 1, {0x40, 0x11, 0x02})},
      // A run-stage copy of 4 bytes into a 3-byte picture.
      {"run copy past the end", packed(0x40, 1, 1, {0x00, 0x03, 1, 2, 3, 4}, 5)},
      // The run stage runs out of input after one copied byte.
      {"run input ends early", packed(0x40, 1, 1, {0x00, 0x00, 0x11}, 2)},
      {"too few bytes per pixel", packed(0, 1, 1, {0x00, 1, 2}, 0, 2)},
      // 65,535 × 65,535 pixels from a 3-byte payload: refused before anything is allocated.
      {"absurd size", packed(0, 0xFFFF, 0xFFFF, {0x00, 1, 2})},
      {"intermediate length absurd for the payload", packed(0x40, 1, 1, {0x00, 1}, 0xFFFFFFF0)},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(decodePackedPicture(c.file, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST(PackedPicture, StagesFollowTheFormat) {
  struct Case {
    const char* what;
    Bytes file;
    Bytes pixels;  // expected decoded bytes
  };
  const Case cases[] = {
      // Copy one byte, then 5 units of 2 bytes where there is room for one.
      {"run stage cuts the last run to whole units",
       packed(0x40, 1, 1, literals({0x00, 0x11, 0xA0, 0x04, 0xAA, 0xBB}), 6),
       {0x11, 0xAA, 0xBB}},
      // Copy two bytes, then a run of 2-byte units with one byte left: nothing more is written,
      // not even by the copy that follows.
      {"a cut run with no room for a unit ends decoding",
       packed(0x40, 1, 1, literals({0x01, 0x11, 0x22, 0xA0, 0x09, 0xAA, 0xBB, 0x00}), 8),
       {0x11, 0x22, 0x00}},
      {"unit sizes 1 to 4 repeat their value",
       packed(0x40, 10, 1,
              literals({0x80, 0x01, 0x01, 0xA0, 0x01, 0x02, 0x03, 0xC0, 0x01, 0x04, 0x05,
                        0x06, 0xE0, 0x01, 0x07, 0x08, 0x09, 0x0A, 0x80, 0x09, 0x00}),
              21),
       {1,  1, 2, 3, 2,  3, 4, 5, 6, 4, 5, 6, 7, 8, 9,
        10, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"delta stage sums each channel",
       packed(0x80, 3, 1, literals({10, 1, 2, 5, 1, 2, 5, 1, 2})),
       {10, 1, 2, 15, 2, 4, 20, 3, 6}},
      {"other flag bits are ignored", packed(0x3F, 1, 1, literals({1, 2, 3})), {1, 2, 3}},
      {"a fourth byte per pixel is decoded but not shown",
       packed(0, 2, 1, literals({1, 2, 3, 4, 5, 6, 7, 8}), 0, 4),
       {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    std::string why;
    auto picture = decodePackedPicture(c.file, &why);
    ASSERT_TRUE(picture) << c.what << ": " << why;
    EXPECT_EQ(picture->bytes(), c.pixels) << c.what;
  }
}

TEST(PackedPicture, LongLengthsRepeatTheLastByte) {
  // One literal, then distance-1 references of 4,096, 1,024, 256, 255 (h = 252) and 3 bytes, and
  // two more literals: 5,637 bytes, 1,879 pixels.
  const Bytes payload = {0x7C, 0x07, 0xC0, 0x00, 0xFF, 0xC0, 0x00, 0xFE, 0xC0, 0x00,
                         0xFD, 0xC0, 0x00, 0xFC, 0xC0, 0x00, 0x00, 0x07, 0x07};
  std::string why;
  auto picture = decodePackedPicture(packed(0, 1879, 1, payload), &why);
  ASSERT_TRUE(picture) << why;
  EXPECT_EQ(picture->bytes(), Bytes(1879 * 3, 0x07));
}

// ---- The encoder --------------------------------------------------------------------------------

// Counts the items of a packed picture's stages, read independently of the decoder.
struct TokenCounts {
  int literals = 0, literalRuns = 0, shortRefs = 0, mediumRefs = 0, longRefs = 0;
  std::array<int, 3> longLengths{};  // 256, 1,024, 4,096
  int copies = 0;
  std::array<int, 5> unitRuns{};  // by unit size 1–4
};

TokenCounts countTokens(const Bytes& file) {
  TokenCounts t;
  const auto h = parsePackedPictureHeader(file);
  const uint8_t* p = file.data() + kPackedHeaderSize;
  const size_t limit = h->hasRunStage() ? h->intermediateLength : h->decodedSize();
  size_t out = 0;
  size_t ip = 0;
  Bytes lz;  // the LZ output is only needed to walk the run stage
  int bits = 0;
  unsigned control = 0;
  while (out < limit) {
    if (bits == 0) control = p[ip++], bits = 8;
    --bits;
    if (!((control >> bits) & 1)) {
      ++t.literals, lz.push_back(p[ip++]), ++out;
      continue;
    }
    const unsigned f = p[ip++];
    size_t len, dist;
    if (f < 0x80 && (f & 3) == 3) {
      ++t.literalRuns;
      len = (f >> 2) + 9;
      lz.insert(lz.end(), p + ip, p + ip + len);
      ip += len, out += len;
      continue;
    } else if (f < 0x80) {
      ++t.shortRefs, dist = (f >> 2) + 1, len = (f & 3) + 2;
    } else if (f < 0xC0) {
      ++t.mediumRefs;
      const unsigned g = p[ip++];
      dist = ((f & 0x3F) << 4) + (g >> 4) + 1, len = (g & 15) + 3;
    } else {
      ++t.longRefs;
      const unsigned g = p[ip++], hh = p[ip++];
      dist = ((f & 0x3F) << 8) + g + 1;
      len = hh == 255 ? 4096 : hh == 254 ? 1024 : hh == 253 ? 256 : hh + 3;
      if (hh >= 253) ++t.longLengths[hh - 253];
    }
    for (size_t k = 0; k < len; ++k) lz.push_back(lz[lz.size() - dist]);
    out += len;
  }
  if (h->hasRunStage()) {
    size_t produced = 0;
    for (size_t i = 0; produced < h->decodedSize();) {
      const unsigned c = lz[i++];
      if (c < 0x80) {
        ++t.copies, produced += c + 1, i += c + 1;
      } else {
        const size_t count = ((c & 0x1F) << 8) + lz[i++] + 1, u = ((c >> 5) & 3) + 1;
        ++t.unitRuns[u], produced += count * u, i += u;
      }
    }
  }
  return t;
}

Bitmap noise(int w, int h, uint32_t seed) {
  Bitmap b(w, h);
  std::mt19937 rng(seed);
  for (auto& v : b.bytes()) v = uint8_t(rng());
  return b;
}

// Flat-shaded shapes with outlines over a sky gradient: what most packed pictures look like.
Bitmap gameArt(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Colour c = makeColour(uint8_t(60 + 150 * y / h), uint8_t(110 + 100 * y / h), 230);
      const int dx = x - w / 2, dy = y - h / 2;
      const int d2 = dx * dx + 2 * dy * dy, r2 = (w * w) / 9;
      if (d2 < r2) c = d2 > r2 * 9 / 10 ? 0x202020 : (dx > dy ? 0x3060C0 : 0x2050A0);
      b.setPixel(x, y, c);
    }
  return b;
}

const PackOptions kAllOptions[] = {
    {StageChoice::Off, StageChoice::Off},
    {StageChoice::On, StageChoice::Off},
    {StageChoice::Off, StageChoice::On},
    {StageChoice::On, StageChoice::On},
    {StageChoice::Automatic, StageChoice::Automatic},
};

TEST(PackedPictureEncoder, RoundTripsEveryStageCombination) {
  Bitmap gradient(200, 120);
  for (int y = 0; y < gradient.height(); ++y)
    for (int x = 0; x < gradient.width(); ++x)
      gradient.setPixel(x, y, makeColour(uint8_t(x), uint8_t(x + y), uint8_t(2 * y)));
  Bitmap flat(64, 48);
  flat.fill(0x336699);
  struct Case {
    const char* what;
    Bitmap picture;
  };
  const Case cases[] = {
      {"1 x 1", noise(1, 1, 1)},
      {"one column", noise(1, 37, 2)},
      {"odd width", gameArt(37, 23)},
      {"noise", noise(97, 31, 3)},
      {"flat", flat},
      {"gradient", gradient},
      {"game art", gameArt(320, 240)},
      {"empty", Bitmap()},
      // Over the LZ window, four parse blocks and the segments that are parsed side by side.
      {"large", gameArt(320, 280)},
  };
  for (const Case& c : cases) {
    for (const PackOptions& o : kAllOptions) {
      SCOPED_TRACE(std::string(c.what) + " run " + std::to_string(int(o.run)) + " delta " +
                   std::to_string(int(o.delta)));
      auto file = encodePackedPicture(c.picture, o);
      ASSERT_TRUE(file);
      std::string why;
      auto back = decodePackedPicture(*file, &why);
      ASSERT_TRUE(back) << why;
      EXPECT_EQ(*back, c.picture);
      const auto h = parsePackedPictureHeader(*file);
      if (o.run != StageChoice::Automatic) {
        EXPECT_EQ(h->hasRunStage(), o.run == StageChoice::On);
      }
      if (o.delta != StageChoice::Automatic) {
        EXPECT_EQ(h->hasDeltaStage(), o.delta == StageChoice::On);
      }
    }
  }
}

TEST(PackedPictureEncoder, AutomaticChoiceKeepsTheSmallest) {
  Bitmap ramp(150, 100);  // a different colour in every pixel, but constant steps: delta pays
  for (int y = 0; y < ramp.height(); ++y)
    for (int x = 0; x < ramp.width(); ++x)
      ramp.setPixel(x, y, makeColour(uint8_t(3 * x), uint8_t(5 * x + y), uint8_t(7 * x)));
  // Combinations that fall behind are left unfinished, on any thread; what is kept must still be
  // the smallest, and the same bytes on every number of threads, also where a picture's parse is
  // split into segments.
  for (const Bitmap& picture : {ramp, gameArt(200, 150), noise(80, 60, 9), gameArt(320, 280)}) {
    size_t smallest = SIZE_MAX;
    for (int k = 0; k < 4; ++k)
      smallest = std::min(smallest, encodePackedPicture(picture, kAllOptions[k])->size());
    const auto file =
        encodePackedPicture(picture, {StageChoice::Automatic, StageChoice::Automatic, 1});
    EXPECT_EQ(file->size(), smallest);
    for (unsigned threads : {2u, 4u, 0u})
      EXPECT_EQ(
          encodePackedPicture(picture, {StageChoice::Automatic, StageChoice::Automatic, threads}),
          file);
  }
  EXPECT_TRUE(parsePackedPictureHeader(*encodePackedPicture(ramp))->hasDeltaStage());
}

TEST(PackedPictureEncoder, BackReferencesReachAcrossTheSegmentsParsedApart) {
  // 10,000 bytes of noise, then the same bytes again and again over 360,000 bytes: everything
  // after the first copy is a back-reference, also where the picture's parse is split.
  const Bitmap tile = noise(100, 33, 5);  // 9,900 bytes
  Bitmap picture(400, 300);
  for (size_t i = 0; i < picture.byteSize(); ++i)
    picture.data()[i] = tile.data()[i % tile.byteSize()];
  const auto file = encodePackedPicture(picture, {StageChoice::Off, StageChoice::Off});
  ASSERT_TRUE(file);
  EXPECT_LT(file->size(), tile.byteSize() * 12 / 10);
  EXPECT_EQ(decodePackedPicture(*file), picture);
  // The same bytes however many threads pack it.
  EXPECT_EQ(encodePackedPicture(picture, {StageChoice::Off, StageChoice::Off, 1}), file);
  EXPECT_EQ(encodePackedPicture(picture, {StageChoice::Off, StageChoice::Off, 3}), file);
}

TEST(PackedPictureEncoder, UsesEveryLzItemWhereItPays) {
  // Row 0: noise with a 15-byte piece repeated 300 bytes later (medium reach), and a stretch
  // where every third pixel repeats the one two before it (short reach, with two-pixel gaps too
  // short for a literal run). Row 1: row 0 again (distance 1,800: long form). Row 2: a flat run
  // of 6,000 bytes reaching into row 5 (the long lengths), then noise to the end.
  const int w = 600;
  Bitmap b = noise(w, 6, 11);
  uint8_t* r0 = b.row(0);
  std::copy(r0 + 30, r0 + 45, r0 + 330);
  for (int x = 200; x < 260; x += 3) std::copy(r0 + 3 * x, r0 + 3 * x + 3, r0 + 3 * x + 6);
  std::copy(r0, r0 + 3 * w, b.row(1));
  std::fill(b.row(2), b.row(2) + 6000, uint8_t(0x55));
  const auto file = encodePackedPicture(b, {StageChoice::Off, StageChoice::Off});
  ASSERT_TRUE(file);
  const TokenCounts t = countTokens(*file);
  EXPECT_GT(t.literals, 0);
  EXPECT_GT(t.literalRuns, 0);
  EXPECT_GT(t.shortRefs, 0);
  EXPECT_GT(t.mediumRefs, 0);
  EXPECT_GT(t.longRefs, 0);
  EXPECT_GT(t.longLengths[0], 0);  // 256
  EXPECT_GT(t.longLengths[1], 0);  // 1,024
  EXPECT_GT(t.longLengths[2], 0);  // 4,096
  // Noise is stored at little over a byte a byte: mostly literal runs, not single literals.
  EXPECT_LT(file->size(), size_t(4 * 3 * w) * 41 / 40 + 200);
  EXPECT_EQ(*decodePackedPicture(*file), b);
}

TEST(PackedPictureEncoder, RunStageUsesEveryUnitSize) {
  // Byte patterns of period 1, 2, 3 and 4, each long enough to pay, between stretches of noise.
  Bitmap b = noise(100, 4, 21);
  const Bytes periods[] = {{0x11}, {0x21, 0x22}, {0x31, 0x32, 0x33}, {0x41, 0x42, 0x43, 0x44}};
  for (int k = 0; k < 4; ++k) {
    uint8_t* row = b.row(k);
    for (int i = 0; i < 120; ++i) row[60 + i] = periods[k][size_t(i) % periods[k].size()];
  }
  const auto file = encodePackedPicture(b, {StageChoice::On, StageChoice::Off});
  ASSERT_TRUE(file);
  const TokenCounts t = countTokens(*file);
  EXPECT_GT(t.copies, 0);
  for (int u = 1; u <= 4; ++u) EXPECT_GT(t.unitRuns[size_t(u)], 0) << "unit size " << u;
  EXPECT_EQ(*decodePackedPicture(*file), b);
}

TEST(PackedPictureEncoder, RefusesWhatTheFormatCannotHold) {
  EXPECT_FALSE(encodePackedPicture(Bitmap(65536, 1)));
  EXPECT_FALSE(encodePackedPicture(Bitmap(5000, 5000)));  // over the decoder's size limit
}

// ---- zrv picture --------------------------------------------------------------------------------

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ZrvPicture, EncodesAndDecodesThroughPng) {
  test::TempDir dir;
  const std::string zrv = (test::binDir() / "zrv").string();
  const Bitmap art = gameArt(90, 70);
  ASSERT_TRUE(writePng(dir / "in.png", art));
  struct Case {
    const char* options;
    int flags;  // the stage flags the file must carry, −1 for the encoder's choice
  };
  for (const Case& c : {Case{"", -1}, Case{" --run --no-delta", kPackedRunFlag},
                        Case{" --delta --no-run", kPackedDeltaFlag}}) {
    SCOPED_TRACE(c.options);
    ASSERT_EQ(run(zrv + " picture encode " + (dir / "in.png").string() + " " +
                  (dir / "p.pic").string() + c.options),
              0);
    const auto file = readFile(dir / "p.pic");
    ASSERT_TRUE(file);
    if (c.flags >= 0) {
      EXPECT_EQ(parsePackedPictureHeader(*file)->flags, c.flags);
    }
    ASSERT_EQ(
        run(zrv + " picture decode " + (dir / "p.pic").string() + " " + (dir / "out.png").string()),
        0);
    EXPECT_EQ(readPng(dir / "out.png"), art);
  }
  // The reference vectors decode to their own PNGs.
  ASSERT_EQ(run(zrv + " picture decode " + (test::vectorsDir() / "packed" / "run.pic").string() +
                " " + (dir / "run.png").string()),
            0);
  EXPECT_EQ(readPng(dir / "run.png"), vectorPixels("run"));
}

TEST(ZrvPicture, ErrorsPrintOneLineAndFail) {
  test::TempDir dir;
  const std::string zrv = (test::binDir() / "zrv").string();
  const Bytes junk = {1, 2, 3};
  ASSERT_TRUE(writeFileAtomic(dir / "junk.pic", junk));
  const std::string err = (dir / "err.txt").string();
  const std::string cases[] = {
      "picture",
      "picture encode " + (dir / "missing.png").string() + " " + (dir / "x.pic").string(),
      "picture decode " + (dir / "junk.pic").string() + " " + (dir / "x.png").string(),
      "picture encode a.png b.pic --sideways",
      "picture encode a.png b.pic --run --no-run",
      "picture squash a b",
  };
  for (const std::string& args : cases) {
    EXPECT_NE(run(zrv + " " + args + " 2>" + err), 0) << args;
    const auto text = readFile(err);
    ASSERT_TRUE(text);
    const std::string s(text->begin(), text->end());
    EXPECT_EQ(s.rfind("zrv: ", 0), 0u) << s;
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 1) << s;
  }
  EXPECT_FALSE(fs::exists(dir / "x.png"));
  EXPECT_EQ(run(zrv + " picture --help >/dev/null"), 0);
}

}  // namespace
}  // namespace zorvel
