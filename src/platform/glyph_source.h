// Glyphs for the message font and plain text output: a Shift-JIS character code becomes a gray
// bitmap of 65 levels (0..64) covering the glyph's black box, with the box origin and the font's
// ascent, at the face, pixel size and weight in force.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorvel {

struct GlyphBitmap {
  int width = 0;              // black box width in pixels
  int height = 0;             // black box height in pixels
  int originX = 0;            // x offset of the box from the pen position
  int originY = 0;            // distance from the baseline up to the box's top row
  int advance = 0;            // pen advance in pixels
  std::vector<uint8_t> gray;  // width × height levels 0..64, row-major, no padding
};

struct FontRequest {
  std::string face;  // face name as the game gives it (Shift-JIS)
  int pixelHeight = 22;
  bool bold = false;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual void setFont(const FontRequest& request) = 0;
  virtual int ascent() const = 0;
  // The glyph of a character code (one byte, or lead byte << 8 | trail byte). False when the
  // font has no usable glyph; the bitmap is then empty, though `advance` is still set for a blank
  // character the font knows (a space), so plain text can step over it.
  virtual bool glyph(uint16_t code, GlyphBitmap& out) = 0;
};

// A source without any font: every glyph is missing (used until a font is configured).
class EmptyGlyphSource final : public GlyphSource {
 public:
  void setFont(const FontRequest&) override {}
  int ascent() const override { return 0; }
  bool glyph(uint16_t, GlyphBitmap& out) override {
    out = GlyphBitmap{};
    return false;
  }
};

}  // namespace zorvel
