/*
 * Feeds small hand-made scripts to readViewBlock and checks what it gathers from the block with
 * the requested name. Such a block has a header between braces, followed by its pages, and the
 * read mode decides how much of this is taken in. The result carries the block and an error
 * separately, so a caller has to look at both. The last test covers the helpers that split an
 * item's value into names and turn its key into a number.
 */
#include "formats/view_definition.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace zorvel {
namespace {

// A restored definition script: every line ended by NUL.
Bytes script(std::initializer_list<std::string_view> lines) {
  // The NUL is added after each line, empty ones included, so an empty string here becomes a lone
  // NUL in the script.
  Bytes out;
  for (std::string_view l : lines) {
    out.insert(out.end(), l.begin(), l.end());
    out.push_back(0);
  }
  return out;
}

TEST(ViewDefinition, HeaderKeysGiveTheirFieldsAndButtonsTheirDefaults) {
  const Bytes s = script({":other",
                          "{",
                          "TYPE:9",
                          "}",
                          ":view_4",
                          "{",
                          "",
                          "type:2",
                          "set:3x",
                          "music:-7",
                          "gra:a,b",
                          "plate:pl",
                          "plate2:p2",
                          "per_num:num",
                          "thm_size:100,80px",
                          "next:1,2,3,4",
                          "prev:5,6,7,8",
                          "exit:9,10,11,12",
                          "caption:13,14,15,16",
                          "per_pos:17,18",
                          "p3:20,21,22,23",
                          "p17:30,31,32,33,1,2,5",
                          "p18:1,1,2,2",
                          "m4:40,41,42,43,2,2",
                          "mx:1,1,2,2",
                          "12:300,301",
                          "90:1,1",
                          "unknown:x",
                          "}"});
  // The block before this one has TYPE:9; a type of 2 below shows that its lines do not leak in.
  // The script spells the name in lower case, yet the upper-case request finds it.
  ViewReadResult r = readViewBlock(s, "VIEW_4", ViewReadMode::kViewer);
  ASSERT_TRUE(r.block);
  // The message is streamed only when the assertion fails, which is when error holds a value, so
  // the dereference does not touch an empty optional.
  ASSERT_FALSE(r.error) << *r.error;
  const ViewHeader& h = r.block->header;
  EXPECT_EQ(h.type, 2);
  EXPECT_EQ(h.pageCount, 3);
  EXPECT_EQ(h.music, -7);
  EXPECT_EQ(h.gra, "A,B");  // every line is upper-cased before it is read
  EXPECT_EQ(h.plate, "PL");
  EXPECT_EQ(h.plate2, "P2");
  EXPECT_EQ(h.perNum, "NUM");
  EXPECT_EQ(h.thumbSize, (std::pair{100, 80}));
  EXPECT_EQ(h.next, (ViewRect{1, 2, 3, 4}));
  EXPECT_EQ(h.prev, (ViewRect{5, 6, 7, 8}));
  EXPECT_EQ(h.exit, (ViewRect{9, 10, 11, 12}));
  EXPECT_EQ(h.caption, (ViewRect{13, 14, 15, 16}));
  EXPECT_EQ(h.perPos, (std::pair{17, 18}));
  ASSERT_TRUE(h.pageButtons[3]);
  EXPECT_EQ(h.pageButtons[3]->rect, (ViewRect{20, 21, 22, 23}));
  // P3 gives only a rectangle, so it gets the range 0 to 99 and its own index as target. P17 gives
  // seven fields, and the last three replace those defaults.
  EXPECT_EQ(h.pageButtons[3]->first, 0);
  EXPECT_EQ(h.pageButtons[3]->last, 99);
  EXPECT_EQ(h.pageButtons[3]->target, 3);
  ASSERT_TRUE(h.pageButtons[17]);
  EXPECT_EQ(h.pageButtons[17]->first, 1);
  EXPECT_EQ(h.pageButtons[17]->last, 2);
  EXPECT_EQ(h.pageButtons[17]->target, 5);
  ASSERT_TRUE(h.viewerButtons[4]);
  EXPECT_EQ(h.viewerButtons[4]->rect, (ViewRect{40, 41, 42, 43}));
  EXPECT_EQ(h.viewerButtons[4]->first, 2);
  EXPECT_EQ(h.itemPositions[12], (std::pair{300, 301}));
  // Only M4 makes a viewer button: MX has no number after the letter and is passed over without an
  // error.
  EXPECT_EQ(std::count_if(h.viewerButtons.begin(), h.viewerButtons.end(),
                          [](const auto& b) { return b.has_value(); }),
            1);
  EXPECT_FALSE(ViewRect{}.contains(-1, -1));
  EXPECT_TRUE(h.next.contains(1, 2));
  EXPECT_FALSE(h.next.contains(3, 2));  // right and bottom are exclusive
}

TEST(ViewDefinition, StrictFieldsThatDoNotConvertStopTheReading) {
  // Each entry breaks one strict field: a word for a number, a missing coordinate, a space before
  // a digit, five fields where a button takes four or seven, a letter as coordinate, an empty
  // second number.
  for (std::string_view bad :
       {"TYPE:two", "NEXT:1,2,3", "PER_POS:1, 2", "P0:1,2,3,4,5", "M1:1,2,3,x", "3:1,"}) {
    const Bytes s = script({":VIEW_1", "{", bad, "}"});
    ViewReadResult r = readViewBlock(s, "VIEW_1", ViewReadMode::kViewer);
    // The block was found, so it is returned even though reading it failed; its presence alone
    // does not mean the header is complete.
    EXPECT_TRUE(r.block) << bad;
    EXPECT_TRUE(r.error) << bad;
  }
  // The lenient keys never fail, and the common block reads only its viewer buttons.
  const Bytes lenient = script(
      {":VIEW_0", "{", "SET:many", "THM_SIZE:a", "MUSIC:", "TYPE:x", "M2:1,2,3,4", "}", "1:A"});
  ViewReadResult all = readViewBlock(lenient, "VIEW_0", ViewReadMode::kViewer);
  EXPECT_TRUE(all.error);
  // The same bytes now read without an error, because TYPE:x is not interpreted in this mode, and
  // M2 after it still gives its button.
  ViewReadResult buttons = readViewBlock(lenient, "VIEW_0", ViewReadMode::kButtons);
  ASSERT_TRUE(buttons.block);
  EXPECT_FALSE(buttons.error);
  EXPECT_TRUE(buttons.block->header.viewerButtons[2]);
  EXPECT_TRUE(buttons.block->pages.empty());
  EXPECT_FALSE(readViewBlock(lenient, "VIEW_9", ViewReadMode::kViewer).block);
}

TEST(ViewDefinition, APageEndsAtItsBraceOrAfterFiftyOneLines) {
  // Page 0 fills its 51 reads ("{", GRA and 49 items), so its "}" ends page 1 at once and page 2
  // reads what was meant for page 1.
  std::vector<std::string> lines{":V", "{", "SET:3", "}", "{", "GRA:X,Y"};
  for (int i = 1; i <= 49; ++i) lines.push_back(std::to_string(i) + ":P" + std::to_string(i));
  // SET:3 limits the block to three pages, and the shifted "}" uses up one of them, so THIRD is
  // not reached.
  lines.insert(lines.end(), {"}", "{", "1:SECOND", "}", "{", "1:THIRD", "}"});
  // Built by hand because script() takes an initializer list, which cannot hold lines generated in
  // a loop.
  Bytes s;
  for (const auto& l : lines) {
    s.insert(s.end(), l.begin(), l.end());
    s.push_back(0);
  }
  ViewReadResult r = readViewBlock(s, "V", ViewReadMode::kPagesOnly);
  ASSERT_TRUE(r.block);
  ASSERT_EQ(r.block->pages.size(), 3u);
  // GRA and the 49 items are stored; the opening brace counts towards the 51 reads but not as an
  // entry.
  EXPECT_EQ(r.block->pages[0].size(), 50u);
  EXPECT_TRUE(r.block->pages[1].empty());
  ASSERT_EQ(r.block->pages[2].size(), 1u);
  EXPECT_EQ(r.block->pages[2][0].value, "SECOND");
}

TEST(ViewDefinition, ItemNamesStopAtTheFirstEmptyField) {
  EXPECT_EQ(viewItemNames("A,B,,C"), (std::vector<std::string_view>{"A", "B"}));
  EXPECT_TRUE(viewItemNames("").empty());
  std::string many;
  for (int i = 0; i < 60; ++i) many += "N,";
  EXPECT_EQ(viewItemNames(many).size(), size_t(kViewItemPictures));
  EXPECT_EQ(viewItemNumber(ViewLine{"12", "X", true}), 12);
  // An item key must convert as a whole, unlike SET:3x above, which is read as 3.
  EXPECT_FALSE(viewItemNumber(ViewLine{"1A", "X", true}));
  EXPECT_FALSE(viewItemNumber(ViewLine{"12", "", false}));
}

}  // namespace
}  // namespace zorvel
