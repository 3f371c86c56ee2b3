// The message page as text: the 20 × 100 grid of text bytes and colour numbers, the cursor, and
// the layout rules that place each character (name row, narration indent, row wrap with the
// line-end characters that may hang past the limit). Pure: no drawing, no engine.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zorvel {

inline constexpr int kTextGridRows = 20;
inline constexpr int kTextGridColumns = 100;
using TextGridBytes = std::array<std::array<uint8_t, kTextGridColumns>, kTextGridRows>;

// `TextGrid`: row 0 of the window layout holds the speaker's name, text rows start at 1.
struct TextGrid {
  TextGridBytes text{};
  TextGridBytes colours{};  // text colour numbers, beside the text
  bool empty = true;

  void clear();
  // Stores a character's bytes at (row, column); false, storing nothing, when any byte would fall
  // outside the grid.
  bool store(int row, int column, std::string_view bytes, uint8_t colour = 0);
  // The bytes of a row up to its first NUL (the speaker's name in row 0).
  std::string_view rowText(int row) const;
  // Row 0 becomes the name (cut to the row without splitting a character), the rest of it zero.
  void setNameRow(std::string_view name);
};

// A byte that begins a two-byte character in message text: below 0x20, 0x7F, or 0x80 and above.
constexpr bool startsWideCharacter(uint8_t b) { return b < 0x20 || b >= 0x7F; }

// The 33 characters that may hang two bytes past the row's limit (、。」 small kana …).
bool isLineEndCharacter(uint16_t code);

struct TextCursor {
  int row = 0;     // `textRow`
  int column = 0;  // `textColumn`, in bytes
};

// What placing one character did to the cursor.
struct Placement {
  int row = 0;
  int column = 0;
  bool wrapped = false;  // the row wrapped before it (the backlog line is then committed)
};

// Steps 2 and 3 of drawing a message character: in the window layout row 0 belongs to the name
// and a row (other than 0) that starts with anything but 「 or （ is indented to column 2; a row
// wraps at `limit` bytes, or at limit + 2 for a line-end character. The cursor is left on the
// character's cell; advancing past it is the caller's (`advanceCursor`).
Placement placeCharacter(TextCursor& cursor, std::string_view bytes, bool windowLayout, int limit);
// Step 6: the cursor moves on by the character's width, or by 3 with wide spacing.
void advanceCursor(TextCursor& cursor, int width, bool wideSpacing);

}  // namespace zorvel
