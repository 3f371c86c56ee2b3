/*
 * Keeps the page as fixed rows of bytes with a colour number beside each byte, and works out where
 * the next character lands. placeCharacter picks the cell, store fills it and advanceCursor moves
 * on; a wrap waits for the next placement. Placement sets no bound on the row, so store is what
 * refuses cells below the grid. Only clear touches the empty flag; storing text leaves it as it
 * was.
 */
#include "text/text_grid.h"

#include <algorithm>

#include "base/sjis.h"
#include "text/glyph_renderer.h"

namespace zorvel {
namespace {

constexpr std::array<uint16_t, 33> kLineEndCharacters{
    0x8140, 0x8141, 0x8142, 0x8148, 0x8149, 0x815B, 0x8160, 0x816A, 0x8176, 0x8178, 0x8193,
    0x81F4, 0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC,
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8396,
};

constexpr uint16_t kOpeningBracket = 0x8175;  // 「
constexpr uint16_t kOpeningParen = 0x8169;    // （

}  // namespace

void TextGrid::clear() {
  for (auto& row : text) row.fill(0);
  for (auto& row : colours) row.fill(0);
  empty = true;
}

bool TextGrid::store(int row, int column, std::string_view bytes, uint8_t colour) {
  // Checked before any write, so no half character is left: two bytes fit at column 98 but not at
  // 99.
  if (row < 0 || row >= kTextGridRows || column < 0 ||
      column + int(bytes.size()) > kTextGridColumns)
    return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    text[size_t(row)][size_t(column) + i] = uint8_t(bytes[i]);
    colours[size_t(row)][size_t(column) + i] = colour;
  }
  return true;
}

std::string_view TextGrid::rowText(int row) const {
  if (row < 0 || row >= kTextGridRows) return {};
  const auto& r = text[size_t(row)];
  const auto* begin = reinterpret_cast<const char*>(r.data());
  // A row without a NUL gives all 100 bytes. The view points into the grid, so later writes show
  // through it.
  return std::string_view(begin, size_t(std::find(r.begin(), r.end(), 0) - r.begin()));
}

void TextGrid::setNameRow(std::string_view name) {
  // At most 99 bytes remain, so the row keeps a closing NUL. The name must not be a view of row 0,
  // which is zeroed before the copy.
  name = sjisTruncate(name.substr(0, name.find('\0')), kTextGridColumns - 1);
  text[0].fill(0);
  colours[0].fill(0);
  std::copy(name.begin(), name.end(), text[0].begin());
}

bool isLineEndCharacter(uint16_t code) {
  return std::find(kLineEndCharacters.begin(), kLineEndCharacters.end(), code) !=
         kLineEndCharacters.end();
}

Placement placeCharacter(TextCursor& cursor, std::string_view bytes, bool windowLayout, int limit) {
  Placement p;
  const uint16_t code = characterCode(bytes);
  if (windowLayout && cursor.column == 0 && cursor.row == 0) cursor.row = 1;
  // 64 bits: the limit is the game's own number and may sit at the top of the int range.
  const int64_t wrapAt = isLineEndCharacter(code) ? int64_t(limit) + 2 : limit;
  // With limit 50, an ordinary character at column 50 wraps, while a line-end character still fits
  // at 50 or 51 and wraps from 52.
  if (cursor.column >= wrapAt) {
    cursor.column = 0;
    cursor.row += 1;
    p.wrapped = true;
  }
  // Comes after the wrap so that continued rows are indented too: the ordinary character wrapped
  // from row 1 lands at row 2, column 2.
  if (windowLayout && cursor.column == 0 && cursor.row != 0 && code != kOpeningBracket &&
      code != kOpeningParen)
    cursor.column = 2;
  p.row = cursor.row;
  p.column = cursor.column;
  return p;
}

void advanceCursor(TextCursor& cursor, int width, bool wideSpacing) {
  // Wide spacing ignores the width, so a one-byte character also takes 3 columns.
  cursor.column += wideSpacing ? 3 : width;
}

}  // namespace zorvel
