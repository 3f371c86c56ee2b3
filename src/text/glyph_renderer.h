// The engine's own anti-aliased glyph renderer: gray glyphs from the glyph source become alpha
// cells on a fixed curve, kept in a 1000-glyph cache, and are blended with a soft shadow into
// 24-bit pictures by an 8-byte-group integer formula, so text looks the same on every machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/bitmap.h"
#include "platform/glyph_source.h"

namespace zorvel {

inline constexpr int kCellWidth = 32;
inline constexpr int kCellHeight = 35;
inline constexpr size_t kCellBytes = size_t(kCellWidth) * kCellHeight;  // 1120
inline constexpr size_t kGlyphCacheSize = 1000;
inline constexpr int kSurfaceRowBytes = kCellWidth * 3;  // 96

// 8-bit alpha, row-major, 32 bytes a row: 0 transparent, 255 opaque.
using GlyphCell = std::array<uint8_t, kCellBytes>;

// The code of one character: lead byte × 256 + trail byte, or the single byte. A lead byte at the
// end of the text stands alone.
uint16_t characterCode(std::string_view bytes);

// Up to 1000 glyphs in insertion order, found by a linear search from the first; no eviction.
class GlyphCache {
 public:
  GlyphCache();
  const GlyphCell* find(uint16_t code) const;
  // False (and nothing stored) once the cache is full.
  bool add(uint16_t code, const GlyphCell& cell);
  void clear() { count_ = 0; }
  size_t size() const { return count_; }
  uint16_t codeAt(size_t i) const { return i < count_ ? codes_[i] : 0; }

 private:
  std::array<uint16_t, kGlyphCacheSize> codes_{};
  std::vector<GlyphCell> cells_;  // kGlyphCacheSize cells, allocated once
  size_t count_ = 0;
};

// The text colours by number; entry 0 stands for the default colour and is white in the table
// itself (so 8 gives white).
inline constexpr std::array<Colour, 8> kTextPalette{
    makeColour(255, 255, 255), makeColour(0, 128, 0),     makeColour(255, 0, 0),
    makeColour(128, 0, 128),   makeColour(255, 255, 0),   makeColour(0, 0, 255),
    makeColour(0, 255, 255),   makeColour(192, 192, 192),
};
// The colour a number selects: 0 gives `defaultColour`, anything else palette entry n & 7.
Colour textPaletteColour(int number, Colour defaultColour);

// The alpha of a gray level 0..64: 0 stays 0, otherwise min(255, 3·g + 90).
constexpr uint8_t glyphAlpha(int gray) {
  if (gray <= 0) return 0;
  int a = 3 * gray + 90;
  return uint8_t(a > 255 ? 255 : a);
}

// The codes rendered ahead by rebuildGlyphCache, in order: hiragana, katakana, full-width digits
// and the common punctuation.
const std::vector<uint16_t>& prefilledGlyphCodes();

// Renders and draws glyphs of one font (face, pixel size, weight) from a glyph source. Holds the
// cache, the current glyph and the current text colour; one per engine.
class GlyphRenderer {
 public:
  explicit GlyphRenderer(GlyphSource& source);

  // The font in force; the next renders use it (the cache keeps what it holds until rebuilt).
  void setFont(const FontRequest& font) { font_ = font; }
  const FontRequest& font() const { return font_; }

  // Empties the cache and renders the prefilled codes into it.
  void rebuildGlyphCache();
  // Makes the current glyph and shadow those of a code. False when the font gives nothing to
  // draw (then drawing leaves every pixel as it was).
  bool renderGlyph(uint16_t code);
  bool renderCharacter(std::string_view bytes) { return renderGlyph(characterCode(bytes)); }

  // Blends the current shadow (black) and glyph (text colour) into `surface` with the cell's
  // top-left corner at (x, y). Pixels outside the surface are never touched.
  void drawGlyph(Bitmap& surface, int x, int y) const;

  // Colour number 0 gives `defaultColour` (the engine's S037), others the palette.
  void setTextColour(int number, Colour defaultColour);
  void setTextColourValue(Colour colour);
  Colour textColour() const { return colour_; }

  // Each character at (x0 + i·pitch, y), i the 1-based byte index of its first byte.
  void drawTextString(std::string_view text, int x0, Bitmap& surface, int colourNumber, int y,
                      int pitch, Colour defaultColour);
  // As drawTextString at x = xc + i·pitch − (length·pitch) / 2.
  void drawCentredString(std::string_view text, int xc, Bitmap& surface, int colourNumber, int y,
                         int pitch, Colour defaultColour);

  const GlyphCache& cache() const { return cache_; }
  // Off: every glyph comes from the font and nothing is stored (for measurements).
  void setCacheEnabled(bool enabled) { cacheEnabled_ = enabled; }
  // The current glyph cell and its shadow mask, one byte a pixel (the blend reads each value for
  // blue, green and red alike).
  const GlyphCell& currentCell() const { return cell_; }
  const GlyphCell& currentShadowMask() const { return shadow_; }

 private:
  // The cell of a code from the font; false when there is nothing to draw.
  bool cellFromFont(uint16_t code, GlyphCell& cell);

  GlyphSource& source_;
  FontRequest font_;
  GlyphCache cache_;
  bool cacheEnabled_ = true;
  GlyphBitmap scratch_;
  GlyphCell cell_{};    // the current glyph
  GlyphCell shadow_{};  // its shadow mask, already one row down
  // A row of the text colour surface (96 bytes, B G R repeated), filled when the colour changes.
  std::array<uint8_t, kCellWidth * 3> colourRow_{};
  Colour colour_ = 0;
  bool colourApplied_ = false;
};

}  // namespace zorvel
