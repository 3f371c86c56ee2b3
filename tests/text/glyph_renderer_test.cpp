// The glyph pipeline: the FreeType source with the pinned font file, the renderer's alpha curve,
// placement, shadow, 8-byte-group blend, cache and string layout.
#include "text/glyph_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <numeric>

#include "base/log_hook.h"
#include "base/sjis.h"
#include "platform/freetype_glyph_source.h"
#include "text/plain_text.h"

namespace zorvel {
namespace {

constexpr const char* kPinnedFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr uint16_t kA = 0x82A0;       // あ
constexpr uint16_t kSquare = 0x81A1;  // ■, solid in the middle
constexpr uint16_t kKanji = 0x88A0;   // 唖: not among the prefilled codes

FontRequest pinnedFont(int px = 19, bool bold = false) { return FontRequest{"", px, bold}; }

// A glyph source with hand-made glyphs, so placement and arithmetic can be checked exactly.
class FakeGlyphSource final : public GlyphSource {
 public:
  void setFont(const FontRequest& request) override {
    request_ = request;
    ++setFontCalls;
  }
  int ascent() const override { return ascentValue; }
  bool glyph(uint16_t code, GlyphBitmap& out) override {
    ++glyphCalls;
    auto it = glyphs.find(code);
    if (it == glyphs.end()) {
      out = GlyphBitmap{};
      return false;
    }
    out = it->second;
    return true;
  }
  // A w × h box of one gray level.
  void solid(uint16_t code, int w, int h, uint8_t gray, int originX = 0, int originY = 0) {
    GlyphBitmap g;
    g.width = w;
    g.height = h;
    g.originX = originX;
    g.originY = originY;
    g.advance = w;
    g.gray.assign(size_t(w) * size_t(h), gray);
    glyphs[code] = g;
  }
  std::map<uint16_t, GlyphBitmap> glyphs;
  int ascentValue = 0;
  int glyphCalls = 0;
  int setFontCalls = 0;
  FontRequest request_;
};

// A background that is not uniform, so any change to an untouched byte shows.
Bitmap patterned(int w, int h) {
  Bitmap b(w, h);
  for (size_t i = 0; i < b.byteSize(); ++i) b.data()[i] = uint8_t(i * 37 + 11);
  return b;
}

bool fontPresent() { return std::filesystem::exists(kPinnedFont); }

TEST(GlyphSource, PinnedFontGivesGraysBoxesAndAdvances) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  FreeTypeGlyphSource source(kPinnedFont);
  source.setFont(pinnedFont(19));
  EXPECT_EQ(source.currentFile(), kPinnedFont);
  EXPECT_GE(source.ascent(), 15);
  EXPECT_LE(source.ascent(), 19);

  GlyphBitmap g;
  ASSERT_TRUE(source.glyph(kA, g));
  EXPECT_GT(g.width, 10);
  EXPECT_LE(g.width, 19);
  EXPECT_GT(g.height, 10);
  EXPECT_EQ(g.gray.size(), size_t(g.width * g.height));
  EXPECT_EQ(*std::max_element(g.gray.begin(), g.gray.end()), 64);
  EXPECT_EQ(g.advance, 19);
  EXPECT_GT(g.originY, 0);
  EXPECT_LE(g.originY, source.ascent());

  ASSERT_TRUE(source.glyph('A', g));
  EXPECT_EQ(g.advance, 10);  // half width, rounded

  // Blanks and codes with no character: nothing to draw, but a blank still advances.
  EXPECT_FALSE(source.glyph(0x20, g));
  EXPECT_GT(g.advance, 0);
  EXPECT_FALSE(source.glyph(0x8140, g));
  EXPECT_FALSE(source.glyph(0x837F, g));  // not a character in CP932
  EXPECT_FALSE(source.glyph(0x81, g));    // a lone lead byte

  // A larger size gives a larger glyph; bold adds coverage.
  GlyphBitmap big, bold;
  source.setFont(pinnedFont(24));
  ASSERT_TRUE(source.glyph(kA, big));
  EXPECT_GT(big.height, 14);
  EXPECT_EQ(big.advance, 24);
  source.setFont(pinnedFont(24, true));
  ASSERT_TRUE(source.glyph(kA, bold));
  auto sum = [](const GlyphBitmap& b) { return std::accumulate(b.gray.begin(), b.gray.end(), 0); };
  EXPECT_GT(sum(bold), sum(big) * 11 / 10);
}

TEST(GlyphSource, WindowsFaceNamesMapToIpaFamilies) {
  struct Case {
    const char* face;
    const char* family;
  } cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"},    {"ms gothic", "IPAGothic"},
      {"ＭＳ 明朝", "IPAMincho"},        {"MS Mincho", "IPAMincho"},
      {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
      {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"MS PMINCHO", "IPAPMincho"},
  };
  for (const Case& c : cases) EXPECT_EQ(ipaFamilyFor(c.face), c.family) << c.face;
  EXPECT_FALSE(ipaFamilyFor("MS Gothic2"));
  EXPECT_FALSE(ipaFamilyFor("Arial"));
}

TEST(GlyphSource, MissingFaceFallsBackWithOneWarning) {
  std::vector<std::string> warnings;
  setLogHook([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Warn) warnings.push_back(line);
  });
  FreeTypeGlyphSource source;
  source.setFont(FontRequest{"NoSuchFaceAnywhere", 19, false});
  GlyphBitmap g;
  bool drew = source.glyph(kA, g);
  source.setFont(FontRequest{"NoSuchFaceAnywhere", 20, false});  // the same face again: no new line
  // A face the games name maps without a warning.
  source.setFont(FontRequest{sjisFromUtf8Literal("ＭＳ ゴシック"), 19, false});
  setLogHook(nullptr);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("NoSuchFaceAnywhere"), std::string::npos);
  EXPECT_NE(warnings[0].find("using"), std::string::npos);
  if (std::filesystem::exists(kPinnedFont)) {
    EXPECT_TRUE(drew);  // the fallback has Japanese glyphs
    // "ＭＳ ゴシック" is IPA Gothic (Debian may reach it through a link).
    EXPECT_EQ(std::filesystem::canonical(source.currentFile()),
              std::filesystem::canonical(kPinnedFont));
  }
}

TEST(GlyphRenderer, PlacementAlphaCurveAndShadowFollowTheCellRules) {
  FakeGlyphSource source;
  source.ascentValue = 10;
  // A 3 × 2 box whose levels run 0, 1, 2, 54, 55, 64 with its top 4 above the baseline at pen + 5.
  GlyphBitmap g;
  g.width = 3;
  g.height = 2;
  g.originX = 5;
  g.originY = 4;
  g.gray = {0, 1, 2, 54, 55, 64};
  source.glyphs[0x41] = g;
  GlyphRenderer r(source);
  ASSERT_TRUE(r.renderGlyph(0x41));
  const GlyphCell& cell = r.currentCell();
  // Row = ascent − originY + j + 2 = 8 + j; column = originX + k.
  const uint8_t expected[6] = {0, 93, 96, 252, 255, 255};
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(cell[size_t((8 + j) * 32 + 5 + k)], expected[j * 3 + k]) << j << "," << k;
  int nonZero = 0;
  for (uint8_t v : cell) nonZero += v != 0;
  EXPECT_EQ(nonZero, 5);

  // Shadow: four-neighbour mean of cell (j, k), stored one row down; the pixel itself not counted.
  const GlyphCell& shadow = r.currentShadowMask();
  auto c = [&](int j, int k) { return int(cell[size_t(j * 32 + k)]); };
  for (int j = 0; j < 35; ++j)
    for (int k = 0; k < 32; ++k) {
      int s = 0;
      if (j >= 2 && j <= 34 && k >= 1 && k <= 30)
        s = (c(j - 2, k) + c(j - 1, k - 1) + c(j - 1, k + 1) + c(j, k)) >> 2;
      ASSERT_EQ(shadow[size_t(j * 32 + k)], s) << j << "," << k;
    }
}

TEST(GlyphRenderer, BlendWorksInGroupsOfEightBytes) {
  FakeGlyphSource source;
  source.ascentValue = 0;
  // One opaque pixel at cell (2, 0): row 0 of the glyph, column 0 → cell row 2.
  source.solid(0x41, 1, 1, 64, 0, 0);
  GlyphRenderer r(source);
  r.setTextColour(8, 0);  // white
  ASSERT_TRUE(r.renderGlyph(0x41));

  Bitmap surface(40, 10);
  surface.fill(makeColour(100, 100, 100));
  r.drawGlyph(surface, 0, 0);
  // The whole expected picture: everything not named below stays 100.
  Bitmap expected(40, 10);
  expected.fill(makeColour(100, 100, 100));
  // Row 2, glyph pass (groups from byte 0): the pixel itself (100·0 + 255·255) >> 8 = 254; the
  // rest of its 8-byte group is darkened to (100·255) >> 8 = 99 although its mask is 0.
  for (int b = 0; b < 3; ++b) expected.row(2)[b] = 254;
  for (int b = 3; b < 8; ++b) expected.row(2)[b] = 99;
  // Row 3, shadow pass (groups from byte 3, one pixel right): cell (2, 1) has the opaque pixel as
  // a neighbour, s = 255 >> 2 = 63, stored one row down and drawn at pixel 1 + 1 = 2 in black:
  // (100·192) >> 8 = 75; the rest of that group (bytes 3..10) becomes 99.
  for (int b = 3; b < 11; ++b) expected.row(3)[b] = 99;
  for (int b = 6; b < 9; ++b) expected.row(3)[b] = 75;
  EXPECT_EQ(surface, expected);
}

TEST(GlyphRenderer, WhiteAtFullOpacityOnBlackGives254) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  FreeTypeGlyphSource source(kPinnedFont);
  GlyphRenderer r(source);
  r.setFont(pinnedFont());
  r.setTextColour(0, makeColour(255, 255, 255));
  ASSERT_TRUE(r.renderGlyph(kSquare));
  Bitmap surface(64, 64);
  r.drawGlyph(surface, 10, 10);
  int opaque = 0, max = 0;
  for (int p = 0; p < int(kCellBytes); ++p) {
    if (r.currentCell()[size_t(p)] != 255) continue;
    ++opaque;
    Colour c = surface.pixel(10 + p % 32, 10 + p / 32);
    EXPECT_EQ(c, makeColour(254, 254, 254));
  }
  for (uint8_t b : surface.bytes()) max = std::max<int>(max, b);
  EXPECT_GT(opaque, 50);
  EXPECT_EQ(max, 254);
}

TEST(GlyphRenderer, CachedAndUncachedDrawsAreIdentical) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  FreeTypeGlyphSource sourceA(kPinnedFont), sourceB(kPinnedFont);
  GlyphRenderer cached(sourceA), uncached(sourceB);
  for (GlyphRenderer* r : {&cached, &uncached}) {
    r->setFont(pinnedFont());
    r->setTextColour(2, 0);
  }
  cached.rebuildGlyphCache();
  uncached.setCacheEnabled(false);
  ASSERT_NE(cached.cache().find(kA), nullptr);
  ASSERT_EQ(cached.cache().find(kKanji), nullptr);

  // あ comes from the cache, 唖 from the font the first time and from the cache the second.
  for (uint16_t code : {kA, kKanji, kKanji}) {
    Bitmap a = patterned(80, 60), b = patterned(80, 60);
    ASSERT_TRUE(cached.renderGlyph(code));
    cached.drawGlyph(a, 21, 7);
    ASSERT_TRUE(uncached.renderGlyph(code));
    uncached.drawGlyph(b, 21, 7);
    EXPECT_EQ(a, b) << std::hex << code;
    EXPECT_NE(a, patterned(80, 60));
  }
  EXPECT_NE(cached.cache().find(kKanji), nullptr);
  EXPECT_EQ(uncached.cache().size(), 0u);
}

TEST(GlyphRenderer, BlanksAreNeverCachedAndDrawNothing) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  FreeTypeGlyphSource source(kPinnedFont);
  GlyphRenderer r(source);
  r.setFont(pinnedFont());
  r.rebuildGlyphCache();
  const size_t before = r.cache().size();
  // Every prefilled code is drawn and kept except the ideographic space and 0x837F, which is no
  // character at all.
  EXPECT_EQ(before, prefilledGlyphCodes().size() - 2);
  EXPECT_EQ(r.cache().find(0x8140), nullptr);
  EXPECT_EQ(r.cache().find(0x837F), nullptr);
  EXPECT_EQ(r.cache().codeAt(0), 0x829F);  // insertion order

  ASSERT_TRUE(r.renderGlyph(kA));  // a real glyph first, so a stale one would show
  for (uint16_t blank : {uint16_t(0x20), uint16_t(0x8140)}) {
    Bitmap surface = patterned(50, 50);
    EXPECT_FALSE(r.renderGlyph(blank));
    r.drawGlyph(surface, 3, 3);
    EXPECT_EQ(surface, patterned(50, 50));
    EXPECT_EQ(r.cache().size(), before);
  }
}

TEST(GlyphRenderer, FullCacheStillDrawsNewGlyphs) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  FreeTypeGlyphSource source(kPinnedFont), reference(kPinnedFont);
  GlyphRenderer r(source), fresh(reference);
  for (GlyphRenderer* g : {&r, &fresh}) {
    g->setFont(pinnedFont());
    g->setTextColour(8, 0);
  }
  fresh.setCacheEnabled(false);
  // Kanji rows from 0x889F on; trail bytes 0x40..0xFC without 0x7F.
  std::vector<uint16_t> codes;
  for (int lead = 0x88; codes.size() < 1001; ++lead)
    for (int trail = 0x40; trail <= 0xFC && codes.size() < 1001; ++trail)
      if (trail != 0x7F && !(lead == 0x88 && trail < 0x9F))
        codes.push_back(uint16_t(lead << 8 | trail));
  for (size_t i = 0; i < 1000; ++i) ASSERT_TRUE(r.renderGlyph(codes[i])) << std::hex << codes[i];
  ASSERT_EQ(r.cache().size(), 1000u);

  const uint16_t last = codes[1000];
  for (int round = 0; round < 2; ++round) {
    Bitmap a(40, 40), b(40, 40);
    ASSERT_TRUE(r.renderGlyph(last));
    r.drawGlyph(a, 2, 1);
    ASSERT_TRUE(fresh.renderGlyph(last));
    fresh.drawGlyph(b, 2, 1);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, Bitmap(40, 40));
    EXPECT_EQ(r.cache().size(), 1000u);
    EXPECT_EQ(r.cache().find(last), nullptr);
  }
}

TEST(GlyphRenderer, OutlinesOf1120BytesOrMoreAreRefused) {
  FakeGlyphSource source;
  struct Case {
    int w, h;
    bool drawn;
  } cases[] = {{28, 39, true}, {28, 40, false}, {25, 40, false}, {32, 35, false}, {1, 1, true}};
  for (const Case& c : cases) {
    source.solid(0x41, c.w, c.h, 64);
    GlyphRenderer r(source);
    EXPECT_EQ(r.renderGlyph(0x41), c.drawn) << c.w << "x" << c.h;
    EXPECT_EQ(r.cache().size(), c.drawn ? 1u : 0u);
  }
}

TEST(GlyphRenderer, DrawingNearOrOffTheEdgesWritesOnlyInside) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  FreeTypeGlyphSource source(kPinnedFont);
  GlyphRenderer r(source);
  r.setFont(pinnedFont());
  r.setTextColour(4, 0);
  ASSERT_TRUE(r.renderGlyph(kSquare));
  // Drawn clipped onto a 30 × 20 picture, or onto a larger one with a margin and cut out: the
  // same bytes, since the groups follow the glyph and not the picture.
  constexpr int kMargin = 40;
  for (auto [x, y] : {std::pair{-9, -12}, std::pair{20, 8}, std::pair{-31, 0}, std::pair{29, 19},
                      std::pair{-100, 5}, std::pair{5, 300}}) {
    Bitmap clipped = patterned(30, 20);
    Bitmap wide(30 + 2 * kMargin, 20 + 2 * kMargin);
    wide.copyFrom(clipped, Rect{0, 0, 30, 20}, kMargin, kMargin);
    r.drawGlyph(clipped, x, y);
    r.drawGlyph(wide, x + kMargin, y + kMargin);
    Bitmap cut(30, 20);
    cut.copyFrom(wide, Rect{kMargin, kMargin, 30, 20}, 0, 0);
    EXPECT_EQ(clipped, cut) << x << "," << y;
  }
}

TEST(GlyphRenderer, ColourNumbersSelectThePalette) {
  const Colour s037 = makeColour(12, 34, 56);
  struct Case {
    int number;
    Colour colour;
  } cases[] = {
      {0, s037},
      {1, makeColour(0, 128, 0)},
      {2, makeColour(255, 0, 0)},
      {3, makeColour(128, 0, 128)},
      {4, makeColour(255, 255, 0)},
      {5, makeColour(0, 0, 255)},
      {6, makeColour(0, 255, 255)},
      {7, makeColour(192, 192, 192)},
      {8, makeColour(255, 255, 255)},
      {13, makeColour(0, 0, 255)},
      {-1, makeColour(192, 192, 192)},
  };
  FakeGlyphSource source;
  GlyphRenderer r(source);
  for (const Case& c : cases) {
    EXPECT_EQ(textPaletteColour(c.number, s037), c.colour) << c.number;
    r.setTextColour(c.number, s037);
    EXPECT_EQ(r.textColour(), c.colour) << c.number;
  }
  // Number 0 follows the default colour whatever was used before.
  r.setTextColour(2, s037);
  r.setTextColour(0, makeColour(1, 2, 3));
  EXPECT_EQ(r.textColour(), makeColour(1, 2, 3));
}

// Where each character of a string lands: the cell column of its single opaque pixel is 0.
std::vector<int> drawnColumns(const Bitmap& b, int row) {
  std::vector<int> xs;
  for (int x = 0; x < b.width(); ++x)
    if (b.pixel(x, row) == makeColour(254, 254, 254)) xs.push_back(x);
  return xs;
}

TEST(GlyphRenderer, StringsAdvanceByBytePitch) {
  FakeGlyphSource source;
  for (uint16_t code : {uint16_t('A'), uint16_t('B'), uint16_t('C'), uint16_t('D'), kA})
    source.solid(code, 1, 1, 64);
  GlyphRenderer r(source);
  struct Case {
    std::string text;
    bool centred;
    int x;
    std::vector<int> columns;
  } cases[] = {
      // The first character lies one pitch right of x0.
      {"ABCD", false, 10, {22, 34, 46, 58}},
      // xc + i·P − (L·P)/2: 100 + 12 − 24 = 88 for the first of four bytes.
      {"ABCD", true, 100, {88, 100, 112, 124}},
      {"ABC", true, 100, {94, 106, 118}},  // (3·12)/2 = 18
      // A two-byte character takes two pitches; the text ends at a NUL.
      {std::string("A\x82\xa0"
                   "B\0C",
                   6),
       false,
       0,
       {12, 24, 48}},
      {std::string("\x82\xa0"
                   "A",
                   3),
       true,
       200,
       {194, 218}},
  };
  for (const Case& c : cases) {
    Bitmap surface(300, 40);
    if (c.centred)
      r.drawCentredString(c.text, c.x, surface, 8, 5, 12, 0);
    else
      r.drawTextString(c.text, c.x, surface, 8, 5, 12, 0);
    EXPECT_EQ(drawnColumns(surface, 5 + 2), c.columns) << c.text;
  }
}

TEST(PlainText, WidthsAndDrawingFollowTheFontAdvances) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  FreeTypeGlyphSource source(kPinnedFont);
  const std::string kana = sjisFromUtf8Literal("あいう");
  for (int px : {9, 18, 20, 24, 32, 48}) {
    PlainTextStyle style{"", px, false, makeColour(255, 255, 0)};
    EXPECT_EQ(plainTextWidth(source, kana, style), 3 * px) << px;
    EXPECT_EQ(plainTextWidth(source, "A B", style), 3 * ((px + 1) / 2)) << px;
  }
  PlainTextStyle style{"", 24, false, makeColour(255, 255, 0)};
  Bitmap surface(200, 60);
  int width = drawPlainText(source, surface, 10, 20, kana, style);
  EXPECT_EQ(width, 72);
  // Ink only inside the text's box, in the text colour at full coverage (no blue).
  int minX = 999, maxX = -1, minY = 999, maxY = -1, full = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      Colour c = surface.pixel(x, y);
      if (c == 0) continue;
      EXPECT_EQ(colourBlue(c), 0);
      full += c == makeColour(255, 255, 0);
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  EXPECT_GT(full, 20);
  EXPECT_GE(minX, 10);
  EXPECT_LT(maxX, 10 + 72);
  EXPECT_GE(minY, 20);
  EXPECT_LT(maxY, 20 + 24 + 4);
  // Drawn wholly off the picture: the width is still the text's, and nothing is written.
  Bitmap off(20, 20);
  EXPECT_EQ(drawPlainText(source, off, 500, 500, kana, style), 72);
  EXPECT_EQ(off, Bitmap(20, 20));
}

}  // namespace
}  // namespace zorvel
