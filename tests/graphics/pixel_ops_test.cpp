/*
 * Checks the row blends, whole-picture blends and masked blits of PixelOps on the pixel paths this
 * machine can run. Formula tests use values worked out by hand, agreement tests run the vector
 * paths against kReference on the same random bytes, and clipping and blit tests compare with a
 * plain per-byte model written here. The generators have fixed seeds, so a failure repeats with
 * the same data. Results are compared byte for byte, so a change of rounding or of the all-zero
 * mask shortcut has to reach the paths and the models together.
 */
#include "graphics/pixel_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace zorvel {
namespace {

// Fills the bytes around a placed span; a changed one means a routine wrote outside its output.
constexpr uint8_t kGuard = 0xA5;
// Longer than one 32-byte AVX2 register, so a store of one register too many still lands in guard
// bytes inside the buffer.
constexpr size_t kGuardBytes = 40;

// The reference path comes first and is present on any machine; fastPaths depends on that
// position.
std::vector<PixelPath> allPaths() {
  std::vector<PixelPath> paths{PixelPath::kReference};
  for (PixelPath p : {PixelPath::kSse2, PixelPath::kAvx2})
    if (PixelOps::pathAvailable(p)) paths.push_back(p);
  return paths;
}

// Drops the reference by position. Where neither vector path is available the list is empty and
// the agreement loops have nothing to compare.
std::vector<PixelPath> fastPaths() {
  std::vector<PixelPath> paths = allPaths();
  paths.erase(paths.begin());
  return paths;
}

// The PixelOps object whose output counts as correct in the agreement tests, not to be confused
// with the PixelPath enumerator of the same name.
const PixelOps kReference(PixelPath::kReference);

// Takes one generator call per byte, so adding or reordering calls in a test changes the data that
// follows.
Bytes randomBytes(std::mt19937& rng, size_t n) {
  Bytes b(n);
  for (auto& v : b) v = uint8_t(rng());
  return b;
}

void fillRandom(std::mt19937& rng, Bitmap& b) {
  for (auto& v : b.bytes()) v = uint8_t(rng());
}

Bitmap randomBitmap(std::mt19937& rng, int w, int h) {
  Bitmap b(w, h);
  fillRandom(rng, b);
  return b;
}

// kClear lets each group take the copy shortcut, kOpaque none of them, and kMixed puts both sorts
// side by side.
enum class MaskKind { kClear, kOpaque, kMixed };

// Mixed masks hold every kind of group the shortcut must tell apart: all zero, all 255, random,
// and a single non-zero byte among zeros.
void fillMask(std::mt19937& rng, uint8_t* m, size_t n, MaskKind kind) {
  // Works in the same 8-byte groups as the blends, counted from m; the last group may be shorter.
  for (size_t at = 0; at < n; at += 8) {
    const size_t len = std::min<size_t>(8, n - at);
    // A pick of 0 is all zero, 1 all 255, 2 random and 3 a single non-zero byte. Only kMixed draws
    // the pick from the generator.
    const unsigned pick = kind == MaskKind::kClear ? 0 : kind == MaskKind::kOpaque ? 1 : rng() % 4;
    for (size_t i = 0; i < len; ++i) m[at + i] = pick == 0 ? 0 : pick == 1 ? 255 : uint8_t(rng());
    if (pick == 3) {
      std::fill(m + at, m + at + len, 0);
      // The value lies in 1..255, never 0, so the group cannot turn into a clear one. A zero test
      // that overlooks one of the eight bytes would copy here instead of blending.
      m[at + rng() % len] = uint8_t(1 + rng() % 255);
    }
  }
}

Bytes randomMask(std::mt19937& rng, size_t n, MaskKind kind) {
  Bytes m(n);
  fillMask(rng, m.data(), n, kind);
  return m;
}

const char* maskName(MaskKind k) {
  return k == MaskKind::kClear ? "clear" : k == MaskKind::kOpaque ? "opaque" : "mixed";
}

// A span at a chosen offset inside a larger buffer, with guard bytes on both sides.
struct Placed {
  // Holds offset guard bytes, then the content, then kGuardBytes more. With an offset of 0 there
  // is no guard in front.
  Bytes buffer;
  size_t offset, size;
  Placed(ByteView content, size_t off)
      : buffer(off + content.size() + kGuardBytes, kGuard), offset(off), size(content.size()) {
    std::copy(content.begin(), content.end(), buffer.begin() + long(off));
  }
  // Made from the buffer on each call and not stored, so it still points into the right buffer
  // after a Placed is copied.
  std::span<uint8_t> span() { return {buffer.data() + offset, size}; }
  ByteView view() const { return {buffer.data() + offset, size}; }
  // Looks only outside the span, so content bytes that happen to equal kGuard do not matter.
  bool guardsIntact() const {
    for (size_t i = 0; i < buffer.size(); ++i)
      if ((i < offset || i >= offset + size) && buffer[i] != kGuard) return false;
    return true;
  }
};

// Group counts to sweep: every count up to 70, then a spread up to a full 800-pixel row and past
// it.
std::vector<size_t> groupCounts() {
  std::vector<size_t> c;
  for (size_t n = 0; n <= 70; ++n) c.push_back(n);
  // A step of 9 moves the remainder modulo 4 by one each time, so the longer rows also end with 0,
  // 1, 2 and 3 groups left over after 32-byte steps.
  for (size_t n = 71; n < 300; n += 9) c.push_back(n);
  // 300 groups are 2400 bytes, one row of 800 pixels at 3 bytes each; its neighbours test one
  // group less and one more.
  for (size_t n : {255, 256, 299, 300, 301}) c.push_back(n);
  return c;
}

std::string where(PixelPath p, size_t count, size_t offset) {
  return std::string(PixelOps::pathName(p)) + " groups=" + std::to_string(count) +
         " offset=" + std::to_string(offset);
}

// ---------------------------------------------------------------------------------------------
// The formulas worked out by hand, on every path (40 bytes reach each path's vector loop and its
// tail).

TEST(PixelOpsFormula, FixedWeightBlendOfRows) {
  // In the row blends a is the weight of the second row and 256 - a that of the first.
  // blendScreens and blendBlock use it the other way round, on their first picture.
  struct Case {
    uint8_t first, second;
    int a;
    uint8_t expected;
  };
  const Case cases[] = {
      {100, 200, 64, 125},   // (200·64 + 100·192) >> 8 = 32000 >> 8
      {3, 7, 128, 5},        // (7·128 + 3·128) >> 8 = 1280 >> 8
      {10, 250, 0, 10},      // a = 0 keeps the first row exactly
      {10, 250, 256, 250},   // a = 256 takes the second exactly
      {255, 0, 1, 254},      // 255·255 >> 8
      {0, 255, 255, 254},    // 255·255 >> 8
      {255, 255, 127, 255},  // 255·(127 + 129) >> 8
      {10, 250, 300, 250},   // weights are kept within 0..256
      {10, 250, -5, 10},
  };
  for (PixelPath path : allPaths()) {
    const PixelOps ops(path);
    for (const Case& c : cases) {
      const Bytes first(40, c.first), second(40, c.second);
      Bytes out(40, 0);
      BlendWeights w;
      // The return value is the number of 8-byte groups blended, here 40 / 8 = 5.
      EXPECT_EQ(ops.blendRowsAt(first, second, 5, c.a, out, w), 5u);
      EXPECT_EQ(out, Bytes(40, c.expected)) << PixelOps::pathName(path) << " a=" << c.a;
    }
  }
}

TEST(PixelOpsFormula, MaskBlendCopiesOnlyWholeClearGroups) {
  // Per group: mask bytes, background, picture, expected bytes.
  struct Group {
    uint8_t mask[8];
    uint8_t bg, pic;
    uint8_t expected[8];
  };
  const Group groups[] = {
      // Eight zero mask bytes: the background exactly.
      {{0, 0, 0, 0, 0, 0, 0, 0}, 201, 7, {201, 201, 201, 201, 201, 201, 201, 201}},
      // One non-zero byte blends the whole group: 200·255 >> 8 = 199 for the zero bytes,
      // (200·127 + 100·128) >> 8 = 149 for the one at 128.
      {{0, 0, 0, 128, 0, 0, 0, 0}, 200, 100, {199, 199, 199, 149, 199, 199, 199, 199}},
      // A full mask gives picture · 255 / 256: 255 becomes 254.
      {{255, 255, 255, 255, 255, 255, 255, 255}, 0, 255, {254, 254, 254, 254, 254, 254, 254, 254}},
      // 255·254 >> 8 = 253 under a weight of 1, and 254 under the zero bytes of the group.
      {{1, 1, 1, 1, 0, 0, 0, 0}, 255, 0, {253, 253, 253, 253, 254, 254, 254, 254}},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 1, 255, {1, 1, 1, 1, 1, 1, 1, 1}},
  };
  Bytes bg, pic, mask, expected;
  // The second round moves the five groups on by one place within a 32-byte register, 5 being 1
  // modulo 4. Clear and blended groups share registers, so the shortcut has to be decided for each
  // 8 bytes and not for a register as a whole.
  for (int repeat = 0; repeat < 2; ++repeat) {
    for (const Group& g : groups) {
      for (int i = 0; i < 8; ++i) {
        bg.push_back(g.bg);
        pic.push_back(g.pic);
        mask.push_back(g.mask[i]);
        expected.push_back(g.expected[i]);
      }
    }
  }
  for (PixelPath path : allPaths()) {
    // 0x33 occurs nowhere in the expected bytes, so a clear group that is skipped instead of
    // copied shows up.
    Bytes out(bg.size(), 0x33);
    EXPECT_EQ(PixelOps(path).blendMasked(bg, pic, 10, mask, out), 10u);
    EXPECT_EQ(out, expected) << PixelOps::pathName(path);
  }
}

TEST(PixelOpsFormula, WholePictureRoutines) {
  for (PixelPath path : allPaths()) {
    SCOPED_TRACE(PixelOps::pathName(path));
    const PixelOps ops(path);
    BlendWeights w;
    // 13 pixels are 39 bytes a row, 4 groups and 7 bytes over. These routines must also treat the
    // bytes that fill no group, unlike the row blends.
    Bitmap a(13, 7), b(13, 7), m(13, 7), out(13, 7);
    a.fill(makeColour(200, 200, 200));
    b.fill(makeColour(100, 100, 100));

    // blendScreens weighs the first picture with a: (200·64 + 100·192) >> 8 = 125.
    ops.blendScreens(a, b, 64, out, w);
    EXPECT_EQ(out.bytes(), Bytes(out.byteSize(), 125));
    // The weights used stay in w after the call: a = 64 and 256 - 64 = 192.
    EXPECT_EQ(w, (BlendWeights{64, 192}));

    // blendBlock weighs the previous picture with a.
    ops.blendBlock(a, b, out, 0, 0, 192, w);
    // A block is 80 × 60, so at 0, 0 it covers this whole 13 × 7 picture.
    EXPECT_EQ(out.bytes(), Bytes(out.byteSize(), 175));  // (200·192 + 100·64) >> 8 = 44800 >> 8

    // blendByRule has no all-zero shortcut: a zero mask still gives background · 255 / 256.
    ops.blendByRule(a, b, m, out);
    EXPECT_EQ(out.bytes(), Bytes(out.byteSize(), 199));
    m.fill(makeColour(128, 128, 128));
    ops.blendByRule(a, b, m, out);
    // (200·127 + 100·128) >> 8 = 38200 >> 8 = 149.
    EXPECT_EQ(out.bytes(), Bytes(out.byteSize(), 149));

    // Levels are kept within 0..255, so 300 acts as 255 and -4 as 0. Full level is not an exact
    // copy: 255·255 >> 8 is 254 and 200·255 >> 8 is 199.
    struct Level {
      int level;
      uint8_t fromWhite, from200;
    };
    for (Level l : {Level{128, 127, 100}, Level{255, 254, 199}, Level{0, 0, 0},
                    Level{300, 254, 199}, Level{-4, 0, 0}}) {
      Bitmap white(13, 7);
      white.fill(makeColour(255, 255, 255));
      ops.scalePicture(white, out, l.level);
      EXPECT_EQ(out.bytes(), Bytes(out.byteSize(), l.fromWhite)) << "level " << l.level;
      ops.scalePicture(a, out, l.level);
      EXPECT_EQ(out.bytes(), Bytes(out.byteSize(), l.from200)) << "level " << l.level;
    }
  }
}

// The caller owns the weights and passes them in. blendRows reads them, while blendRowsAt,
// blendScreens and blendBlock set them first, so the order of calls on one BlendWeights matters.
TEST(PixelOpsFormula, WeightsAreStateThatWeightedRoutinesLeaveBehind) {
  BlendWeights w;
  // Fresh weights equal a = 0, which in a row blend keeps the first row.
  EXPECT_EQ(w, (BlendWeights{0, 256}));
  setBlendWeights(w, 300);
  EXPECT_EQ(w, (BlendWeights{256, 0}));
  setBlendWeights(w, -1);
  EXPECT_EQ(w, (BlendWeights{0, 256}));

  const PixelOps ops;
  const Bytes first(16, 100), second(16, 200);
  Bytes out(16, 0);
  ops.blendRowsAt(first, second, 2, 64, out, w);
  // Cleared so that the 125 checked below can only come from blendRows.
  out.assign(16, 0);
  ops.blendRows(first, second, 2, out, w);  // still 64 from blendRowsAt
  EXPECT_EQ(out, Bytes(16, 125));

  // The contents play no part; only the weights left by blendBlock are checked.
  Bitmap a(4, 4), b(4, 4), c(4, 4);
  ops.blendBlock(a, b, c, 0, 0, 32, w);
  EXPECT_EQ(w, (BlendWeights{32, 224}));
}

TEST(PixelOps, ModeSelectsTheImplementation) {
  EXPECT_EQ(PixelOps(PixelMode::kPlain).path(), PixelPath::kReference);
  // The widest path available wins: AVX2, then SSE2, then the reference.
  const PixelPath best = PixelOps::pathAvailable(PixelPath::kAvx2)   ? PixelPath::kAvx2
                         : PixelOps::pathAvailable(PixelPath::kSse2) ? PixelPath::kSse2
                                                                     : PixelPath::kReference;
  EXPECT_EQ(PixelOps(PixelMode::kVector).path(), best);
  // Asking for AVX2 on a machine without it must give the best path there is, not one that cannot
  // run.
  EXPECT_EQ(PixelOps(PixelPath::kAvx2).path(), best);
#if defined(__x86_64__)
  // SSE2 belongs to the x86-64 baseline, so it has to be available there.
  EXPECT_TRUE(PixelOps::pathAvailable(PixelPath::kSse2));
#endif
}

// ---------------------------------------------------------------------------------------------
// The vector paths against the reference: every group count, start offsets 0..31 for each span
// independently, and nothing written outside the output span.

TEST(PixelOpsAgreement, FixedWeightRows) {
  std::mt19937 rng(1);
  for (PixelPath path : fastPaths()) {
    const PixelOps ops(path);
    for (size_t count : groupCounts()) {
      const Bytes first = randomBytes(rng, count * 8), second = randomBytes(rng, count * 8);
      // Both outputs start from the same random bytes, so a group that one path leaves unwritten
      // keeps its old bytes and differs from the blended ones.
      const Bytes start = randomBytes(rng, count * 8);
      for (size_t off = 0; off < 32; ++off) {
        // 7 and 13 are odd, so while off runs through 0..31 each input also passes through all 32
        // offsets, in a different order from the output.
        const Placed f(first, (off * 7 + 3) % 32), s(second, (off * 13 + 5) % 32);
        // The ends and middle of the weight range. 256 no longer fits in a byte and 128 not in a
        // signed one, so the vector arithmetic needs wider lanes or special care there.
        for (int a : {0, 1, 127, 128, 254, 255, 256}) {
          Placed want(start, off), got(start, off);
          BlendWeights w;
          setBlendWeights(w, a);
          ASSERT_EQ(kReference.blendRows(f.view(), s.view(), count, want.span(), w), count);
          ASSERT_EQ(ops.blendRows(f.view(), s.view(), count, got.span(), w), count);
          ASSERT_EQ(got.buffer, want.buffer) << where(path, count, off) << " a=" << a;
          // Equal buffers alone would not reveal a stray write made by both paths alike, so the
          // guards are checked as well.
          ASSERT_TRUE(want.guardsIntact() && got.guardsIntact()) << where(path, count, off);
        }
      }
      // In place: the output is the first row.
      Placed want(first, count % 32), got(first, count % 32);
      BlendWeights w;
      // Reads and writes the same bytes, so a path must load a group before it stores over it.
      // want and got are separate copies because each call destroys its own input.
      kReference.blendRowsAt(want.view(), second, count, 77, want.span(), w);
      ops.blendRowsAt(got.view(), second, count, 77, got.span(), w);
      ASSERT_EQ(got.buffer, want.buffer) << where(path, count, 0) << " in place";
    }
  }
}

TEST(PixelOpsAgreement, MaskedRows) {
  std::mt19937 rng(2);
  for (PixelPath path : fastPaths()) {
    const PixelOps ops(path);
    for (MaskKind kind : {MaskKind::kClear, MaskKind::kOpaque, MaskKind::kMixed}) {
      for (size_t count : groupCounts()) {
        const Bytes bg = randomBytes(rng, count * 8), pic = randomBytes(rng, count * 8);
        for (size_t off = 0; off < 32; ++off) {
          // A new mask for each offset, so the mixed kind meets many arrangements of clear and
          // blended groups.
          const Bytes mask = randomMask(rng, count * 8, kind);
          const Placed p(pic, (off * 7 + 3) % 32), m(mask, (off * 13 + 5) % 32);
          // Separate output, then in place over the background as the blits use it.
          for (bool inPlace : {false, true}) {
            // Both begin as the background, which the in-place round then uses as its input.
            Placed want(bg, off), got(bg, off);
            const Placed b(bg, (off * 5 + 1) % 32);
            // In place, the background view and the output span are the same bytes; otherwise the
            // background sits at an offset of its own.
            const ByteView wantBg = inPlace ? want.view() : b.view();
            const ByteView gotBg = inPlace ? got.view() : b.view();
            ASSERT_EQ(kReference.blendMasked(wantBg, p.view(), count, m.view(), want.span()),
                      count);
            ASSERT_EQ(ops.blendMasked(gotBg, p.view(), count, m.view(), got.span()), count);
            // Whole buffers can be compared because want and got use the same offset and so the
            // same layout.
            ASSERT_EQ(got.buffer, want.buffer)
                << where(path, count, off) << " " << maskName(kind) << " in place=" << inPlace;
            ASSERT_TRUE(want.guardsIntact() && got.guardsIntact()) << where(path, count, off);
          }
        }
      }
    }
  }
}

TEST(PixelOpsAgreement, RowCountsAreCutToTheShortestSpan) {
  std::mt19937 rng(3);
  const Bytes a = randomBytes(rng, 64), b = randomBytes(rng, 64);
  const Bytes mask = randomMask(rng, 64, MaskKind::kOpaque);
  for (PixelPath path : allPaths()) {
    const PixelOps ops(path);
    // Room for 0, 0, 1, 2 and 3 whole groups, though 8 are asked for; 20 bytes, for instance, hold
    // 2 groups and leave 4 bytes over.
    for (size_t outBytes : {0, 7, 8, 20, 31}) {
      Placed out(Bytes(outBytes, 0), 3);
      BlendWeights w;
      setBlendWeights(w, 100);
      EXPECT_EQ(ops.blendRows(a, b, 8, out.span(), w), outBytes / 8);
      EXPECT_EQ(ops.blendMasked(a, b, 8, mask, out.span()), outBytes / 8);
      EXPECT_TRUE(out.guardsIntact()) << PixelOps::pathName(path);
      // Bytes past the last whole group that fits stay as they were.
      for (size_t i = outBytes / 8 * 8; i < outBytes; ++i) EXPECT_EQ(out.view()[i], 0);
    }
    // A short input limits the count as well.
    Bytes out(64, 0);
    // 17 bytes of background hold 2 whole groups, and the 9 mask bytes below hold 1.
    EXPECT_EQ(ops.blendMasked(ByteView(a).first(17), b, 8, mask, out), 2u);
    EXPECT_EQ(ops.blendMasked(a, b, 8, ByteView(mask).first(9), out), 1u);
  }
}

TEST(PixelOpsAgreement, WholePictures) {
  std::mt19937 rng(4);
  const Bitmap first = randomBitmap(rng, 800, 600), second = randomBitmap(rng, 800, 600);
  const Bitmap start = randomBitmap(rng, 800, 600);
  for (PixelPath path : fastPaths()) {
    SCOPED_TRACE(PixelOps::pathName(path));
    const PixelOps ops(path);
    BlendWeights w;
    for (int a : {0, 1, 127, 128, 254, 255, 256}) {
      Bitmap want = start, got = start;
      kReference.blendScreens(first, second, a, want, w);
      ops.blendScreens(first, second, a, got, w);
      ASSERT_EQ(got, want) << "a=" << a;
      // In blendScreens a weighs the first picture, so 0 must return the second exactly: x·256 >>
      // 8 is x. A weight of 256 returns the first in the same way.
      if (a == 0) {
        EXPECT_EQ(got, second);
      }
      if (a == 256) {
        EXPECT_EQ(got, first);
      }
    }
    for (MaskKind kind : {MaskKind::kClear, MaskKind::kOpaque, MaskKind::kMixed}) {
      Bitmap rule(800, 600);
      // Groups are counted through the whole picture. blendByRule has no shortcut, so a path that
      // copied clear groups would differ from the reference by the 255 / 256 scaling.
      fillMask(rng, rule.data(), rule.byteSize(), kind);
      Bitmap want = start, got = start;
      kReference.blendByRule(first, second, rule, want);
      ops.blendByRule(first, second, rule, got);
      ASSERT_EQ(got, want) << maskName(kind);
    }
    for (int level : {0, 1, 127, 254, 255}) {
      Bitmap want = start, got = start;
      kReference.scalePicture(first, want, level);
      ops.scalePicture(first, got, level);
      ASSERT_EQ(got, want) << "level=" << level;
    }
    // 720, 540 fits exactly into the bottom right corner. At -79, 599 and at 799, -59 only one
    // pixel of the block is inside, and at -40, -30 a quarter of it.
    for (auto [x, y] : {std::pair{0, 0}, {720, 540}, {13, 7}, {-79, 599}, {799, -59}, {-40, -30}}) {
      Bitmap want = start, got = start;
      kReference.blendBlock(first, second, want, x, y, 200, w);
      ops.blendBlock(first, second, got, x, y, 200, w);
      ASSERT_EQ(got, want) << "block at " << x << "," << y;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Whole-picture routines on bitmaps of different sizes work on the area they share and leave
// everything else alone; checked against the formula byte by byte.

TEST(PixelOpsClipping, WholePicturesUseTheCommonArea) {
  // The pictures all differ in size: the shared width of 11 comes from second and the shared
  // height of 9 from first, so no single picture gives the area.
  std::mt19937 rng(5);
  const Bitmap first = randomBitmap(rng, 17, 9), second = randomBitmap(rng, 11, 13);
  Bitmap rule(15, 12);
  fillMask(rng, rule.data(), rule.byteSize(), MaskKind::kMixed);
  const Bitmap start = randomBitmap(rng, 14, 10);
  for (PixelPath path : allPaths()) {
    SCOPED_TRACE(PixelOps::pathName(path));
    const PixelOps ops(path);
    BlendWeights w;
    Bitmap screens = start, byRule = start, scaled = start;
    ops.blendScreens(first, second, 90, screens, w);
    ops.blendByRule(first, second, rule, byRule);
    ops.scalePicture(first, scaled, 77);
    for (int y = 0; y < start.height(); ++y) {
      for (int x = 0; x < start.width(); ++x) {
        for (int c = 0; c < 3; ++c) {
          const size_t i = size_t(x) * 3 + size_t(c);
          // The target's byte before the call, expected wherever the shared area ends.
          const unsigned s = start.row(y)[i];
          // All four share 11 × 9; the source and target of the scale share 14 × 9.
          if (x < 11 && y < 9) {
            const unsigned f = first.row(y)[i], g = second.row(y)[i], m = rule.row(y)[i];
            ASSERT_EQ(screens.row(y)[i], (f * 90 + g * 166) >> 8);
            // The mask weights add up to 255, not 256 as in the fixed blend above, so even equal
            // inputs come out slightly darker: 200 gives 199.
            ASSERT_EQ(byRule.row(y)[i], (f * (255 - m) + g * m) >> 8);
          } else {
            ASSERT_EQ(screens.row(y)[i], s);
            ASSERT_EQ(byRule.row(y)[i], s);
          }
          ASSERT_EQ(scaled.row(y)[i], y < 9 ? (first.row(y)[i] * 77u) >> 8 : s);
        }
      }
    }
  }
}

TEST(PixelOpsClipping, BlendBlockIsClippedToAllThreeLayers) {
  std::mt19937 rng(6);
  const Bitmap previous = randomBitmap(rng, 200, 150), screen = randomBitmap(rng, 190, 160);
  const Bitmap start = randomBitmap(rng, 200, 140);
  // The smallest width and height among previous, screen and effect: 190 from screen, 140 from
  // effect.
  const int w = 190, h = 140;
  for (PixelPath path : allPaths()) {
    const PixelOps ops(path);
    // At 189, 139 one pixel is left, while -80, 0 and 190, 0 lie just outside. The INT_MAX and
    // INT_MIN corners would overflow if the clipping added 80 or 60 in int.
    for (auto [bx, by] : {std::pair{0, 0},
                          {150, 100},
                          {-30, -20},
                          {-80, 0},
                          {189, 139},
                          {190, 0},
                          {INT_MAX, INT_MAX},
                          {INT_MIN, INT_MIN},
                          {INT_MIN, 10}}) {
      Bitmap effect = start;
      BlendWeights wt;
      ops.blendBlock(previous, screen, effect, bx, by, 50, wt);
      for (int y = 0; y < effect.height(); ++y) {
        for (int x = 0; x < effect.width(); ++x) {
          // Computed in long long, so the model itself cannot overflow at the extreme corners.
          const bool in = x < w && y < h && (long long)x >= bx && x < (long long)bx + 80 &&
                          (long long)y >= by && y < (long long)by + 60;
          for (int c = 0; c < 3; ++c) {
            const size_t i = size_t(x) * 3 + size_t(c);
            const unsigned want =
                in ? (previous.row(y)[i] * 50u + screen.row(y)[i] * 206u) >> 8 : start.row(y)[i];
            ASSERT_EQ(effect.row(y)[i], want) << PixelOps::pathName(path) << " block " << bx << ","
                                              << by << " pixel " << x << "," << y;
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Masked blits. With no zero byte in a mask no group takes the shortcut, so every pixel the blit
// covers must follow the formula exactly and every other pixel must stay: a model that checks the
// clipping independently of how the routines compute it.

struct Placement {
  // Where the top left corner of the drawn area goes on the destination; it may lie far outside.
  int x, y;
};

// Fixed cases first: touching each edge from outside, one pixel of overlap at two corners, flush
// with the bottom right corner, and the ends of the int range. Then come twelve random places with
// x in -w..dw + w - 1 and y likewise, for example -8..44 for a width of 8 on 37.
std::vector<Placement> placements(std::mt19937& rng, int dw, int dh, int w, int h) {
  std::vector<Placement> p = {
      {0, 0},           {-w, 0},  {dw, 0},          {0, -h},      {0, dh},      {-w + 1, -h + 1},
      {dw - 1, dh - 1}, {-10, 3}, {dw - w, dh - h}, {INT_MIN, 0}, {0, INT_MAX}, {INT_MAX, INT_MIN}};
  for (int i = 0; i < 12; ++i)
    p.push_back({int(rng() % unsigned(dw + 2 * w)) - w, int(rng() % unsigned(dh + 2 * h)) - h});
  return p;
}

// Values 1..255, so no group is clear and the models need no shortcut.
void fillNonZeroMask(std::mt19937& rng, uint8_t* m, size_t n) {
  for (size_t i = 0; i < n; ++i) m[i] = uint8_t(1 + rng() % 255);
}

// dest after blending a w × h colour area through a mask, both read by callbacks, at (x, y).
template <typename Colour, typename Mask>
Bitmap modelBlit(const Bitmap& dest, long long x, long long y, int w, int h, Colour colour,
                 Mask mask) {
  // Starts as a copy of dest, so pixels outside the blit are expected unchanged.
  Bitmap out = dest;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // The test comes before the row pointer is formed, and x and y are long long so that x + i
      // cannot overflow at INT_MAX. With x = -10 the first column drawn is i = 10, which lands on
      // column 0.
      if (x + i < 0 || x + i >= dest.width() || y + j < 0 || y + j >= dest.height()) continue;
      uint8_t* d = out.row(int(y + j)) + (x + i) * 3;
      for (int c = 0; c < 3; ++c) {
        const unsigned m = mask(i, j, c);
        d[c] = uint8_t((d[c] * (255 - m) + colour(i, j, c) * m) >> 8);
      }
    }
  }
  return out;
}

// Tells whether the rectangle overlaps the destination. It does not rule out a width of 0, so the
// caller has to.
bool touchesDestination(const Bitmap& d, long long x, long long y, int w, int h) {
  return x < d.width() && y < d.height() && x + w > 0 && y + h > 0;
}

TEST(PixelOpsBlits, MaskedSpriteIsClippedAtEveryEdge) {
  std::mt19937 rng(7);
  const Bitmap dest = randomBitmap(rng, 37, 23);
  for (PixelPath path : allPaths()) {
    const PixelOps ops(path);
    // Widths on both sides of 8 and 16 pixels, where a row is a whole number of groups (8 pixels
    // are 24 bytes), up to 40, wider than the destination. The height of 30 exceeds its 23 rows.
    for (int w : {1, 2, 3, 7, 8, 9, 13, 16, 21, 40}) {
      for (int h : {1, 5, 30}) {
        const Bitmap image = randomBitmap(rng, w, h);
        Bitmap mask(w, h);
        fillNonZeroMask(rng, mask.data(), mask.byteSize());
        for (Placement p : placements(rng, dest.width(), dest.height(), w, h)) {
          Bitmap got = dest;
          // The sprite call takes y before x, unlike drawHalfSplit and drawTopBottom, which take
          // x, then the picture, then y.
          const bool drawn = ops.drawMaskedSprite(got, image, p.y, p.x, mask);
          const Bitmap want = modelBlit(
              dest, p.x, p.y, w, h, [&](int i, int j, int c) { return image.row(j)[i * 3 + c]; },
              [&](int i, int j, int c) { return mask.row(j)[i * 3 + c]; });
          ASSERT_EQ(got, want) << PixelOps::pathName(path) << " " << w << "x" << h << " at " << p.x
                               << "," << p.y;
          // The result says whether any part of the sprite lay on the destination.
          EXPECT_EQ(drawn, touchesDestination(dest, p.x, p.y, w, h));
        }
      }
    }
  }
}

TEST(PixelOpsBlits, HalfSplitIsClippedAtEveryEdge) {
  std::mt19937 rng(8);
  const Bitmap dest = randomBitmap(rng, 37, 23);
  for (PixelPath path : allPaths()) {
    const PixelOps ops(path);
    for (int pw :
         {1, 2, 3, 16, 17, 26, 27, 80}) {  // odd widths: the last column belongs to neither
      // The left half is colour and the right half mask, so a picture 27 wide draws 13 columns and
      // its column 26 is unused.
      const int half = pw / 2;
      for (int h : {1, 6, 30}) {
        Bitmap picture = randomBitmap(rng, pw, h);
        for (int j = 0; j < h; ++j)
          fillNonZeroMask(rng, picture.row(j) + half * 3, size_t(pw - half) * 3);
        for (Placement p : placements(rng, dest.width(), dest.height(), half, h)) {
          Bitmap got = dest;
          const bool drawn = ops.drawHalfSplit(got, p.x, picture, p.y);
          const Bitmap want = modelBlit(
              dest, p.x, p.y, half, h,
              [&](int i, int j, int c) { return picture.row(j)[i * 3 + c]; },
              [&](int i, int j, int c) { return picture.row(j)[(i + half) * 3 + c]; });
          ASSERT_EQ(got, want) << PixelOps::pathName(path) << " width " << pw << " at " << p.x
                               << "," << p.y;
          // A picture one pixel wide has a half of 0 and must report that nothing was drawn.
          EXPECT_EQ(drawn, half > 0 && touchesDestination(dest, p.x, p.y, half, h));
        }
      }
    }
  }
}

TEST(PixelOpsBlits, TopBottomBlendsWholeGroupsOnlyAndRefusesWhatDoesNotFit) {
  std::mt19937 rng(9);
  const Bitmap dest = randomBitmap(rng, 40, 30);
  for (PixelPath path : allPaths()) {
    const PixelOps ops(path);
    // Widths 1 and 2 have 3 and 6 bytes a row, too few for a group, so nothing is drawn. Width 40
    // fits only at x = 0.
    for (int w : {1, 2, 3, 8, 10, 11, 16, 40}) {
      const int half = 7;
      Bitmap picture = randomBitmap(rng, w, 2 * half + 1);  // an odd height: the last row is unused
      for (int j = half; j < 2 * half; ++j) fillNonZeroMask(rng, picture.row(j), size_t(w) * 3);
      for (Placement p : placements(rng, dest.width(), dest.height(), w, half)) {
        Bitmap got = dest;
        // This blit does not clip: one column or row outside and the whole picture is refused.
        const bool fits = p.x >= 0 && p.y >= 0 && (long long)p.x + w <= dest.width() &&
                          (long long)p.y + half <= dest.height();
        // 11 pixels are 33 bytes, of which 32 blend; the last red byte stays the destination's.
        const int groupBytes = (3 * w) / 8 * 8;
        const bool drawn = ops.drawTopBottom(got, p.x, picture, p.y);
        EXPECT_EQ(drawn, fits && groupBytes > 0);
        // Only the first groupBytes bytes of each row blend; the byte index decides, not the pixel.
        Bitmap want = dest;
        // The fits test keeps want.row from being asked for rows outside the picture when the blit
        // is refused.
        for (int j = 0; fits && j < half; ++j) {
          uint8_t* d = want.row(p.y + j) + p.x * 3;
          for (int b = 0; b < groupBytes; ++b) {
            const unsigned m = picture.row(half + j)[b];
            d[b] = uint8_t((d[b] * (255 - m) + picture.row(j)[b] * m) >> 8);
          }
        }
        ASSERT_EQ(got, want) << PixelOps::pathName(path) << " width " << w << " at " << p.x << ","
                             << p.y;
      }
    }
  }
}

// Zero mask groups and the byte-by-byte tails: the vector paths against the reference.
TEST(PixelOpsBlits, VectorPathsMatchTheReferenceWithMixedMasks) {
  std::mt19937 rng(10);
  const Bitmap dest = randomBitmap(rng, 97, 41);
  for (PixelPath path : fastPaths()) {
    const PixelOps ops(path);
    // Every width from 1 to 20, then steps of 5 up to 70, so both short tails and long vector runs
    // occur.
    for (int w = 1; w <= 72; w += (w < 20 ? 1 : 5)) {
      const int h = 1 + int(rng() % 45);
      const Bitmap image = randomBitmap(rng, w, h);
      Bitmap mask(w, h), split = randomBitmap(rng, 2 * w, h),
                         topBottom = randomBitmap(rng, w, 2 * h);
      fillMask(rng, mask.data(), mask.byteSize(), MaskKind::kMixed);
      // Filled row by row so that each mask row starts with a group of its own. Clipping on the
      // left can still shift the blit's groups against these.
      for (int j = 0; j < h; ++j) {
        fillMask(rng, split.row(j) + w * 3, size_t(w) * 3, MaskKind::kMixed);
        fillMask(rng, topBottom.row(h + j), size_t(w) * 3, MaskKind::kMixed);
      }
      for (Placement p : placements(rng, dest.width(), dest.height(), w, h)) {
        SCOPED_TRACE(std::string(PixelOps::pathName(path)) + " width " + std::to_string(w) +
                     " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        // The three blits draw on top of one another in the same pair of pictures. Comparing after
        // each one makes a failure point at the blit that caused it.
        Bitmap want = dest, got = dest;
        kReference.drawMaskedSprite(want, image, p.y, p.x, mask);
        ops.drawMaskedSprite(got, image, p.y, p.x, mask);
        ASSERT_EQ(got, want);
        kReference.drawHalfSplit(want, p.x, split, p.y);
        ops.drawHalfSplit(got, p.x, split, p.y);
        ASSERT_EQ(got, want);
        kReference.drawTopBottom(want, p.x, topBottom, p.y);
        ops.drawTopBottom(got, p.x, topBottom, p.y);
        ASSERT_EQ(got, want);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The blits' own cases, worked out by hand.

TEST(PixelOpsBlits, SpriteOf13PixelsBlendsEightInGroupsAndFiveByteByByte) {
  for (PixelPath path : allPaths()) {
    // 13 pixels are 39 bytes: the first 24 form 3 groups and take the shortcut under the zero
    // mask, the last 15 are blended singly.
    Bitmap dest(20, 1), image(13, 1), mask(13, 1);  // mask all zero
    dest.fill(makeColour(200, 200, 200));
    image.fill(makeColour(100, 100, 100));
    mask.row(0)[30] = 128;  // one byte of the byte-by-byte part, with its own weight
    EXPECT_TRUE(PixelOps(path).drawMaskedSprite(dest, image, 0, 0, mask));
    // Bytes 0 to 23 are copied and bytes 39 to 59 lie past the sprite, so both stay at 200.
    Bytes want(60, 200);
    std::fill(want.begin() + 24, want.begin() + 39, 199);  // 200 · 255 >> 8: no shortcut there
    want[30] = 149;                                        // (200·127 + 100·128) >> 8
    EXPECT_EQ(dest.bytes(), want) << PixelOps::pathName(path);
  }
}

TEST(PixelOpsBlits, SpriteLeftOfTheEdgeStartsAtItsEleventhColumn) {
  Bitmap image(20, 2), mask(20, 2);
  // Each column has its own colour, so a wrong starting column shows in the result.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 20; ++x) image.setPixel(x, y, makeColour(10 * x, 10 * x + 1, 10 * x + 2));
  mask.fill(makeColour(255, 255, 255));
  for (PixelPath path : allPaths()) {
    Bitmap dest(30, 4);
    dest.fill(makeColour(77, 77, 77));
    // y = 1 and x = -10: column 10 of the image lands on column 0, and column 19 on column 9.
    PixelOps(path).drawMaskedSprite(dest, image, 1, -10, mask);
    // Picture bytes under a full mask come out as p · 255 >> 8: 100 → 99, 101 → 100, 102 → 101.
    EXPECT_EQ(dest.pixel(0, 1), makeColour(99, 100, 101)) << PixelOps::pathName(path);
    EXPECT_EQ(dest.pixel(9, 2), makeColour(189, 190, 191));
    // Column 10 is the first one right of the visible part, and row 0 below lies above the sprite.
    EXPECT_EQ(dest.pixel(10, 1), makeColour(77, 77, 77));
    EXPECT_EQ(dest.pixel(0, 0), makeColour(77, 77, 77));
  }
}

TEST(PixelOpsBlits, TopBottomCases) {
  for (PixelPath path : allPaths()) {
    SCOPED_TRACE(PixelOps::pathName(path));
    const PixelOps ops(path);
    // 100 × 200 at x = 750 on an 800-pixel-wide layer: does not fit, nothing is drawn.
    Bitmap layer(800, 600), tall(100, 200);
    tall.fill(makeColour(255, 255, 255));
    EXPECT_FALSE(ops.drawTopBottom(layer, 750, tall, 10));
    EXPECT_EQ(layer, Bitmap(800, 600));
    // 700 + 100 = 800 and 500 + 100 = 600, so a picture that ends exactly at both edges is
    // accepted.
    EXPECT_TRUE(ops.drawTopBottom(layer, 700, tall, 500));

    // 10 pixels wide: 30 bytes a row, 3 groups (24 bytes) blend and the last 6 bytes stay.
    Bitmap dest(10, 2), narrow(10, 4);
    narrow.fill(makeColour(255, 255, 255));
    EXPECT_TRUE(ops.drawTopBottom(dest, 0, narrow, 0));
    Bytes row(30, 0);
    // 24 bytes are 8 pixels at 255·255 >> 8 = 254; the last two pixels stay black.
    std::fill(row.begin(), row.begin() + 24, 254);
    EXPECT_EQ(Bytes(dest.row(0), dest.row(0) + 30), row);
    EXPECT_EQ(Bytes(dest.row(1), dest.row(1) + 30), row);
  }
}

TEST(PixelOpsBlits, SmallerMaskOrEmptyPicturesLimitTheArea) {
  std::mt19937 rng(11);
  for (PixelPath path : allPaths()) {
    const PixelOps ops(path);
    const Bitmap dest = randomBitmap(rng, 30, 20), image = randomBitmap(rng, 16, 8);
    // Half the image's size each way. Only the 8 × 4 area that the mask covers may be drawn, as
    // nothing is known of the rest.
    Bitmap mask(8, 4);
    fillNonZeroMask(rng, mask.data(), mask.byteSize());
    Bitmap got = dest;
    ops.drawMaskedSprite(got, image, 2, 3, mask);
    const Bitmap want = modelBlit(
        dest, 3, 2, 8, 4, [&](int i, int j, int c) { return image.row(j)[i * 3 + c]; },
        [&](int i, int j, int c) { return mask.row(j)[i * 3 + c]; });
    EXPECT_EQ(got, want) << PixelOps::pathName(path);

    const Bitmap empty;
    // Reset so that the last check can show that none of the refused blits touched the
    // destination.
    got = dest;
    EXPECT_FALSE(ops.drawMaskedSprite(got, empty, 0, 0, empty));
    EXPECT_FALSE(ops.drawMaskedSprite(got, image, 0, 0, empty));
    EXPECT_FALSE(ops.drawHalfSplit(got, 0, empty, 0));
    EXPECT_FALSE(ops.drawTopBottom(got, 0, empty, 0));
    Bitmap nothing;
    // An empty destination is refused as well, even with a usable image and mask.
    EXPECT_FALSE(ops.drawMaskedSprite(nothing, image, 0, 0, image));
    EXPECT_FALSE(ops.drawHalfSplit(nothing, 0, image, 0));
    BlendWeights w;
    // The two whole-picture blends into an empty target only have to return; there is no result to
    // compare.
    ops.blendScreens(dest, image, 10, nothing, w);
    ops.blendBlock(dest, image, nothing, 0, 0, 10, w);
    EXPECT_EQ(got, dest);
  }
}

}  // namespace
}  // namespace zorvel
