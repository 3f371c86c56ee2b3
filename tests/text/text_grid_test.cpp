// The page layout rules: name row, indent, wrap with hanging line-end characters, grid bounds.
#include "text/text_grid.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/sjis.h"

namespace zorvel {
namespace {

std::string sj(const char* utf8) { return sjisFromUtf8Literal(utf8); }

// Splits Shift-JIS text into characters by the message display's width rule.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    size_t n = startsWideCharacter(uint8_t(text[i])) && i + 1 < text.size() ? 2 : 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

struct Cell {
  int row, column;
  bool operator==(const Cell&) const = default;
};

// Lays out a text from a cursor, returning each character's cell.
std::vector<Cell> layOut(const std::string& text, bool window, int limit, TextCursor cursor = {},
                         bool wide = false) {
  std::vector<Cell> cells;
  for (const std::string& ch : characters(text)) {
    Placement p = placeCharacter(cursor, ch, window, limit);
    cells.push_back({p.row, p.column});
    advanceCursor(cursor, int(ch.size()), wide);
  }
  return cells;
}

TEST(TextLayout, NarrationIsIndentedAndSpeechLinesUpAfterItsBracket) {
  // Narration starts at column 2 of row 1; a 「 line at column 0, its second row at column 2.
  EXPECT_EQ(layOut(sj("あい"), true, 40), (std::vector<Cell>{{1, 2}, {1, 4}}));
  EXPECT_EQ(layOut(sj("「あ"), true, 40), (std::vector<Cell>{{1, 0}, {1, 2}}));
  EXPECT_EQ(layOut(sj("（あ"), true, 40), (std::vector<Cell>{{1, 0}, {1, 2}}));
  std::vector<Cell> speech = layOut(sj("「あいうえ"), true, 6);
  EXPECT_EQ(speech, (std::vector<Cell>{{1, 0}, {1, 2}, {1, 4}, {2, 2}, {2, 4}}));
  // Half-width characters take one byte; a later row already under way is not indented.
  EXPECT_EQ(layOut("ab", true, 40, TextCursor{3, 0}), (std::vector<Cell>{{3, 2}, {3, 3}}));
  EXPECT_EQ(layOut("ab", true, 40, TextCursor{3, 7}), (std::vector<Cell>{{3, 7}, {3, 8}}));
  // The full-screen layout has no name row and no indent.
  EXPECT_EQ(layOut(sj("あい"), false, 40), (std::vector<Cell>{{0, 0}, {0, 2}}));
  // Wide spacing advances three bytes a character.
  EXPECT_EQ(layOut(sj("あいう"), true, 40, {}, true), (std::vector<Cell>{{1, 2}, {1, 5}, {1, 8}}));
}

TEST(TextLayout, LineEndCharactersHangTwoBytesPastTheLimit) {
  struct Case {
    const char* text;
    TextCursor start;
    std::vector<Cell> cells;
    std::vector<bool> wrapped;
  } cases[] = {
      // "。" reaching column 40 stays on the row (40–41); the next character wraps.
      {"あ。い", {1, 38}, {{1, 38}, {1, 40}, {2, 2}}, {false, false, true}},
      {"あいう", {1, 38}, {{1, 38}, {2, 2}, {2, 4}}, {false, true, false}},
      // Hanging stops at limit + 2: a second line-end character wraps.
      {"。、", {1, 40}, {{1, 40}, {2, 2}}, {false, true}},
      // 」 and small kana hang too; a wrapped 「 is not indented.
      {"」", {1, 40}, {{1, 40}}, {false}},
      {"ゃ", {1, 41}, {{1, 41}}, {false}},
      {"「", {1, 40}, {{2, 0}}, {true}},
      {"ー", {1, 40}, {{1, 40}}, {false}},
      {"漢", {1, 40}, {{2, 2}}, {true}},
  };
  for (const Case& c : cases) {
    TextCursor cursor = c.start;
    std::vector<Cell> cells;
    std::vector<bool> wrapped;
    for (const std::string& ch : characters(sj(c.text))) {
      Placement p = placeCharacter(cursor, ch, true, 40);
      cells.push_back({p.row, p.column});
      wrapped.push_back(p.wrapped);
      advanceCursor(cursor, int(ch.size()), false);
    }
    EXPECT_EQ(cells, c.cells) << c.text;
    EXPECT_EQ(wrapped, c.wrapped) << c.text;
  }
  // A game's limit at the top of the int range: the hang allowance must not wrap around.
  TextCursor far{1, 40};
  EXPECT_FALSE(placeCharacter(far, sj("。"), true, INT_MAX).wrapped);
}

TEST(TextLayout, TheThirtyThreeLineEndCharacters) {
  const std::string all = sj("　、。？！ー～）」』％♪ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヶ");
  int count = 0;
  for (const std::string& ch : characters(all)) {
    EXPECT_TRUE(isLineEndCharacter(uint16_t(uint8_t(ch[0]) << 8 | uint8_t(ch[1])))) << ch;
    ++count;
  }
  EXPECT_EQ(count, 33);
  for (const char* other : {"「", "あ", "ア", "漢", "（", "『", "…", "・"}) {
    std::string ch = sj(other);
    EXPECT_FALSE(isLineEndCharacter(uint16_t(uint8_t(ch[0]) << 8 | uint8_t(ch[1])))) << other;
  }
  EXPECT_FALSE(isLineEndCharacter('.'));
}

TEST(TextGrid, StoresOnlyInsideTheGrid) {
  TextGrid grid;
  const std::string a = sj("あ");
  struct Case {
    int row, column;
    std::string bytes;
    bool stored;
  } cases[] = {
      {1, 2, a, true},   {19, 98, a, true},   {19, 99, a, false}, {20, 0, a, false},
      {-1, 0, a, false}, {0, -1, "x", false}, {5, 99, "x", true}, {1000000, 5, a, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(grid.store(c.row, c.column, c.bytes, 3), c.stored) << c.row << "," << c.column;
  EXPECT_EQ(grid.text[1][2], 0x82);
  EXPECT_EQ(grid.text[1][3], 0xA0);
  EXPECT_EQ(grid.colours[1][3], 3);
  EXPECT_EQ(grid.text[19][98], 0x82);
  EXPECT_EQ(grid.text[19][99], 0xA0);  // not overwritten by the refused store at column 99
  EXPECT_EQ(grid.text[5][99], 'x');

  grid.setNameRow(sj("美咲"));
  EXPECT_EQ(grid.rowText(0), sj("美咲"));
  grid.setNameRow(std::string(150, 'n'));
  EXPECT_EQ(grid.rowText(0).size(), 99u);
  grid.clear();
  EXPECT_TRUE(grid.empty);
  EXPECT_EQ(grid.rowText(1), "");
  EXPECT_EQ(grid.rowText(25), "");
}

}  // namespace
}  // namespace zorvel
