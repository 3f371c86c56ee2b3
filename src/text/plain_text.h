// Plain text output for the auxiliary texts (ruby, the backlog list, notices, questions, the
// credits): a Shift-JIS string drawn at a pixel height, weight and colour straight from the
// glyph source's coverage, without the message renderer's curve, cache or shadow.
#pragma once

#include <string>
#include <string_view>

#include "base/bitmap.h"
#include "platform/glyph_source.h"

namespace zorvel {

struct PlainTextStyle {
  std::string face;  // Shift-JIS face name (the text font's face)
  int pixelHeight = 18;
  bool bold = false;
  Colour colour = makeColour(255, 255, 255);
};

// Draws `sjis` with the top of its line at y (the baseline lies one ascent lower) and the pen
// starting at x; a transparent background. Characters the font lacks advance by half the height
// per byte. Returns the width drawn, the same as plainTextWidth.
int drawPlainText(GlyphSource& glyphs, Bitmap& surface, int x, int y, std::string_view sjis,
                  const PlainTextStyle& style);
// The pen advance of the whole text in pixels.
int plainTextWidth(GlyphSource& glyphs, std::string_view sjis, const PlainTextStyle& style);

}  // namespace zorvel
