/*
 * Walks a Shift-JIS string glyph by glyph, summing the pen advances, and blends the gray coverage
 * of the glyphs into a bitmap. Drawing and measuring share the one walk, so both return the same
 * sum. The font they set stays in force in the glyph source afterwards.
 */
#include "text/plain_text.h"

#include "base/sjis.h"
#include "text/glyph_renderer.h"

namespace zorvel {
namespace {

template <typename Fn>
int walk(GlyphSource& glyphs, std::string_view sjis, const PlainTextStyle& style, Fn&& onGlyph) {
  glyphs.setFont(FontRequest{style.face, style.pixelHeight, style.bold});
  size_t end = sjis.find('\0');
  if (end != std::string_view::npos) sjis = sjis.substr(0, end);
  GlyphBitmap g;
  int pen = 0;
  size_t i = 0;
  while (i < sjis.size()) {
    size_t w = (isSjisLeadByte(uint8_t(sjis[i])) && i + 1 < sjis.size()) ? 2 : 1;
    bool drawn = glyphs.glyph(characterCode(sjis.substr(i, w)), g);
    if (drawn) onGlyph(pen, g);
    // Without a positive advance the pen moves half the pixel height per byte: at height 18, by 9
    // or 18.
    pen += g.advance > 0 ? g.advance : int(w) * style.pixelHeight / 2;
    i += w;
  }
  return pen;
}

}  // namespace

int drawPlainText(GlyphSource& glyphs, Bitmap& surface, int x, int y, std::string_view sjis,
                  const PlainTextStyle& style) {
  // The ascent read next belongs to the font in force, so the font is set here before walk sets it
  // again.
  glyphs.setFont(FontRequest{style.face, style.pixelHeight, style.bold});
  const int baseline = y + glyphs.ascent();
  const unsigned c[3] = {colourBlue(style.colour), colourGreen(style.colour),
                         colourRed(style.colour)};
  return walk(glyphs, sjis, style, [&](int pen, const GlyphBitmap& g) {
    const int left = x + pen + g.originX;
    const int top = baseline - g.originY;
    for (int j = 0; j < g.height; ++j) {
      const int py = top + j;
      if (py < 0 || py >= surface.height()) continue;
      uint8_t* row = surface.row(py);
      for (int k = 0; k < g.width; ++k) {
        const int px = left + k;
        if (px < 0 || px >= surface.width()) continue;
        unsigned level = g.gray[size_t(j * g.width + k)];
        if (level == 0) continue;
        // Maps levels 1 to 64 onto alpha with rounding: 32 gives (8160 + 32) / 64 = 128.
        unsigned a = level >= 64 ? 255 : (level * 255 + 32) / 64;
        uint8_t* p = row + 3 * px;
        for (int ch = 0; ch < 3; ++ch) p[ch] = uint8_t((p[ch] * (255 - a) + c[ch] * a + 127) / 255);
      }
    }
  });
}

int plainTextWidth(GlyphSource& glyphs, std::string_view sjis, const PlainTextStyle& style) {
  return walk(glyphs, sjis, style, [](int, const GlyphBitmap&) {});
}

}  // namespace zorvel
