#include "text/glyph_renderer.h"

#include <cstring>

#include "base/sjis.h"

namespace zorvel {
namespace {

// Bitmaps that would need this many bytes (rows padded to 4) are refused, as the original
// outline buffer was this size.
constexpr int64_t kOutlineLimit = int64_t(kCellBytes);

// The pixel of a cell row that each of a row's 96 surface bytes (B, G, R per pixel) comes from.
constexpr std::array<uint8_t, kSurfaceRowBytes> kPixelOfByte = [] {
  std::array<uint8_t, kSurfaceRowBytes> t{};
  for (int b = 0; b < kSurfaceRowBytes; ++b) t[size_t(b)] = uint8_t(b / 3);
  return t;
}();

bool rowIsClear(const uint8_t* cellRow) {
  uint64_t w[4];
  std::memcpy(w, cellRow, sizeof w);
  return (w[0] | w[1] | w[2] | w[3]) == 0;
}

// One row of the blend: the 96 destination bytes from `startByte` (a multiple of 3, possibly
// outside the row) in 12 groups of 8, the mask byte of each being its pixel's value in the cell
// row (the work surface holds every value three times, for blue, green and red). A group whose 8
// mask bytes are all 0 is left exactly as it is; otherwise each byte becomes
// (d·(255 − m) + c·m) >> 8 in 16-bit arithmetic. Bytes outside [0, rowBytes) are skipped.
void blendRow(uint8_t* row, int rowBytes, int startByte, const uint8_t* cellRow,
              const uint8_t* colour) {
  alignas(8) uint8_t mask[kSurfaceRowBytes];
  for (int b = 0; b < kSurfaceRowBytes; ++b) mask[b] = cellRow[kPixelOfByte[size_t(b)]];
  const bool inside = startByte >= 0 && startByte + kSurfaceRowBytes <= rowBytes;
  for (int g = 0; g < kSurfaceRowBytes; g += 8) {
    uint64_t word;
    std::memcpy(&word, mask + g, 8);
    if (word == 0) continue;
    if (inside) {
      uint8_t* d = row + startByte + g;
      for (int i = 0; i < 8; ++i) {
        const uint16_t m = mask[g + i];
        d[i] = uint8_t(uint16_t(d[i] * (255 - m) + colour[g + i] * m) >> 8);
      }
      continue;
    }
    for (int i = g; i < g + 8; ++i) {
      const int b = startByte + i;
      if (b < 0 || b >= rowBytes) continue;
      const uint16_t m = mask[i];
      const uint16_t d = row[b];
      row[b] = uint8_t(uint16_t(d * (255 - m) + colour[i] * m) >> 8);
    }
  }
}

std::vector<uint16_t> makePrefilledCodes() {
  std::vector<uint16_t> codes;
  for (uint16_t c = 0x829F; c <= 0x82F1; ++c) codes.push_back(c);
  for (uint16_t c = 0x8340; c <= 0x8396; ++c) codes.push_back(c);
  for (uint16_t c = 0x824F; c <= 0x8258; ++c) codes.push_back(c);
  for (uint16_t c : {0x8140, 0x8175, 0x8176, 0x8169, 0x816A, 0x8163, 0x8142, 0x8141, 0x8145, 0x8149,
                     0x8148, 0x93FA, 0x8177, 0x8178})
    codes.push_back(c);
  return codes;
}

}  // namespace

uint16_t characterCode(std::string_view bytes) {
  if (bytes.empty()) return 0;
  uint8_t b0 = uint8_t(bytes[0]);
  if (bytes.size() >= 2 && isSjisLeadByte(b0)) return uint16_t(b0 << 8 | uint8_t(bytes[1]));
  return b0;
}

GlyphCache::GlyphCache() : cells_(kGlyphCacheSize) {}

const GlyphCell* GlyphCache::find(uint16_t code) const {
  for (size_t i = 0; i < count_; ++i)
    if (codes_[i] == code) return &cells_[i];
  return nullptr;
}

bool GlyphCache::add(uint16_t code, const GlyphCell& cell) {
  if (count_ >= kGlyphCacheSize) return false;
  codes_[count_] = code;
  cells_[count_] = cell;
  ++count_;
  return true;
}

Colour textPaletteColour(int number, Colour defaultColour) {
  if (number == 0) return defaultColour;
  return kTextPalette[size_t(number & 7)];
}

const std::vector<uint16_t>& prefilledGlyphCodes() {
  static const std::vector<uint16_t> codes = makePrefilledCodes();
  return codes;
}

GlyphRenderer::GlyphRenderer(GlyphSource& source) : source_(source) {}

void GlyphRenderer::rebuildGlyphCache() {
  cache_.clear();
  for (uint16_t code : prefilledGlyphCodes()) renderGlyph(code);
}

bool GlyphRenderer::cellFromFont(uint16_t code, GlyphCell& cell) {
  source_.setFont(font_);
  const int ascent = source_.ascent();
  if (!source_.glyph(code, scratch_)) return false;
  const GlyphBitmap& g = scratch_;
  if (g.width <= 0 || g.height <= 0) return false;
  if (size_t(g.width) * size_t(g.height) > g.gray.size()) return false;
  const int64_t padded = (int64_t(g.width) + 3) / 4 * 4;
  if (padded * g.height >= kOutlineLimit) return false;

  cell.fill(0);
  // Glyphs sit two rows below the cell's top, their box placed by its origin and the ascent.
  const int top = ascent - g.originY + 2;
  for (int j = 0; j < g.height; ++j) {
    const int row = top + j;
    if (row < 0 || row >= kCellHeight) continue;
    for (int k = 0; k < g.width; ++k) {
      const int col = g.originX + k;
      if (col < 0 || col >= kCellWidth) continue;
      cell[size_t(row * kCellWidth + col)] = glyphAlpha(g.gray[size_t(j * g.width + k)]);
    }
  }
  return true;
}

bool GlyphRenderer::renderGlyph(uint16_t code) {
  shadow_.fill(0);
  const GlyphCell* cached = cacheEnabled_ ? cache_.find(code) : nullptr;
  if (cached) {
    cell_ = *cached;
  } else if (cellFromFont(code, cell_)) {
    if (cacheEnabled_) cache_.add(code, cell_);
  } else {
    // Nothing is drawn for this character: an all-zero glyph leaves every group untouched.
    cell_.fill(0);
    return false;
  }
  // The shadow is the mean of the four neighbours (not the pixel itself), one row down; drawn one
  // pixel right, it lies below and right of the glyph. Rows 0 and 1 and the edge columns stay 0.
  for (int j = 1; j <= kCellHeight - 2; ++j) {
    const uint8_t* up = cell_.data() + size_t(j - 1) * kCellWidth;
    const uint8_t* mid = up + kCellWidth;
    const uint8_t* down = mid + kCellWidth;
    uint8_t* out = shadow_.data() + size_t(j + 1) * kCellWidth;
    for (int k = 1; k <= kCellWidth - 2; ++k)
      out[k] = uint8_t((unsigned(up[k]) + mid[k - 1] + mid[k + 1] + down[k]) >> 2);
  }
  return true;
}

void GlyphRenderer::drawGlyph(Bitmap& surface, int x, int y) const {
  static constexpr std::array<uint8_t, kSurfaceRowBytes> kBlack{};
  const int rowBytes = surface.stride();
  // Shadow first, then the glyph over it; rows without ink are all-zero groups and cost nothing.
  for (int pass = 0; pass < 2; ++pass) {
    const GlyphCell& mask = pass == 0 ? shadow_ : cell_;
    const uint8_t* colour = pass == 0 ? kBlack.data() : colourRow_.data();
    const int startByte = 3 * (pass == 0 ? x + 1 : x);
    for (int r = 0; r < kCellHeight; ++r) {
      const int dy = y + r;
      if (dy < 0) continue;
      if (dy >= surface.height()) break;
      const uint8_t* cellRow = mask.data() + size_t(r) * kCellWidth;
      if (rowIsClear(cellRow)) continue;
      blendRow(surface.row(dy), rowBytes, startByte, cellRow, colour);
    }
  }
}

void GlyphRenderer::setTextColourValue(Colour colour) {
  if (colourApplied_ && colour == colour_) return;
  colour_ = colour;
  colourApplied_ = true;
  for (int k = 0; k < kCellWidth; ++k) {
    colourRow_[size_t(3 * k)] = colourBlue(colour);
    colourRow_[size_t(3 * k + 1)] = colourGreen(colour);
    colourRow_[size_t(3 * k + 2)] = colourRed(colour);
  }
}

void GlyphRenderer::setTextColour(int number, Colour defaultColour) {
  setTextColourValue(textPaletteColour(number, defaultColour));
}

namespace {

// Walks a text the way the string drawers do: a byte of 0x80 or above takes the next byte with it.
template <typename Fn>
void walkString(std::string_view text, Fn&& fn) {
  size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  size_t i = 0;
  while (i < text.size()) {
    size_t w = (uint8_t(text[i]) >= 0x80 && i + 1 < text.size()) ? 2 : 1;
    fn(i, text.substr(i, w));
    i += w;
  }
}

}  // namespace

void GlyphRenderer::drawTextString(std::string_view text, int x0, Bitmap& surface, int colourNumber,
                                   int y, int pitch, Colour defaultColour) {
  setTextColour(colourNumber, defaultColour);
  walkString(text, [&](size_t i, std::string_view ch) {
    if (renderCharacter(ch)) drawGlyph(surface, x0 + int(i + 1) * pitch, y);
  });
}

void GlyphRenderer::drawCentredString(std::string_view text, int xc, Bitmap& surface,
                                      int colourNumber, int y, int pitch, Colour defaultColour) {
  size_t end = text.find('\0');
  const int length = int(end == std::string_view::npos ? text.size() : end);
  drawTextString(text, xc - (length * pitch) / 2, surface, colourNumber, y, pitch, defaultColour);
}

}  // namespace zorvel
