// The recollection list and the selection trees as their definition scripts give them.
#include "formats/recollection_definition.h"

#include <gtest/gtest.h>

#include "formats/selection_tree_definition.h"

namespace zorvel {
namespace {

// Puts a NUL after every line, so an empty string becomes a lone zero byte, which the readers see
// as a blank line.
Bytes script(std::initializer_list<std::string_view> lines) {
  Bytes out;
  for (std::string_view l : lines) {
    out.insert(out.end(), l.begin(), l.end());
    out.push_back(0);
  }
  return out;
}

TEST(RecollectionDefinition, CategoriesThenListLinesUpperCasedUpToEnd) {
  // The trailing comma after "page2" and the blank line must add neither a page nor a category.
  // The settings run until ":page1", the first section line after ":setting".
  const Bytes bytes = script({"; ignored before the settings", ":setting", "page1,page2,", "",
                              "other", ":page1", "*Chapter one", "First kiss,s01", "*", "Alone",
                              ":page2", "Night,s03,extra", ":end", "After,s09"});
  const RecollectionDefinition d = readRecollectionDefinition(bytes);
  // ASSERT rather than EXPECT, because the indexing below would run past a shorter vector.
  ASSERT_EQ(d.categories.size(), 2u);
  EXPECT_EQ(d.categories[0], (std::vector<std::string>{":PAGE1", ":PAGE2"}));
  EXPECT_EQ(d.categories[1], (std::vector<std::string>{":OTHER"}));
  // Page names in the settings gain the colon that section lines carry, so both compare equal. A
  // third field such as "extra" is dropped, and ":END" is itself kept as the last line.
  const std::vector<RecollectionLine> expected = {
      {":PAGE1", ""}, {"*CHAPTER ONE", ""}, {"FIRST KISS", "S01"}, {"*", ""},
      {"ALONE", ""},  {":PAGE2", ""},       {"NIGHT", "S03"},      {":END", ""}};
  EXPECT_EQ(d.lines, expected);
  // Results are indexes into lines, with section and "*" lines counted: ":PAGE1" is 0 and "NIGHT"
  // is 6.
  EXPECT_EQ(d.findScene("S03"), 6);
  EXPECT_EQ(d.findScene("S09"), -1);  // after ":END"
  EXPECT_EQ(d.findScene(""), -1);     // lines without a scene are never found by name
  EXPECT_EQ(d.findSection(":PAGE2"), 5);
}

TEST(RecollectionDefinition, KeepsToTheTabsPagesAndFlags) {
  std::vector<std::string> text = {":SETTING"};
  for (int k = 0; k < 8; ++k) text.push_back("A,B,C,D,E,F,G,H,I,J");
  text.push_back(":A");
  for (int i = 0; i < 2100; ++i) text.push_back("S,X" + std::to_string(i));
  // Built by hand because script() takes an initializer_list, which cannot hold lines generated in
  // a loop.
  Bytes bytes;
  for (const auto& l : text) {
    bytes.insert(bytes.end(), l.begin(), l.end());
    bytes.push_back(0);
  }
  const RecollectionDefinition d = readRecollectionDefinition(bytes);
  EXPECT_EQ(d.categories.size(), size_t(kRecollectionCategories));
  EXPECT_EQ(d.categories[0].size(), size_t(kRecollectionPagesPerCategory));
  ASSERT_EQ(d.lines.size(), size_t(kRecollectionMaxLines));
  // The input has no ":END", so the reader supplies it, and it counts towards
  // kRecollectionMaxLines.
  EXPECT_EQ(d.lines.back().text, ":END");
}

TEST(SelectionTreeDefinition, TreesDepthsFieldsAndColumns) {
  // Leading blanks give the depth and are cut from the label. "end" closes a tree in either case,
  // while "ALLEND" closes the second tree and stops the reading, so "Third" is dropped.
  const Bytes bytes = script({"Chapters,0,", "Prologue,1,prologue", "Routes,2,",
                              "  Alice,3,a:start", "    Deep,9,x", "  Bob,4,bob", "Epilogue,5,epi",
                              "end", "", "Second,0,", "Only,6,only", "ALLEND", "Third,0,", "END"});
  const SelectionTreeDefinition d = readSelectionTreeDefinition(bytes);
  ASSERT_EQ(d.trees.size(), 2u);
  const SelectionTreeLines& t = d.trees[0];
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[3], (SelectionTreeLine{2, "Alice", 3, "a:start"}));
  EXPECT_EQ(t[4].depth, 4);
  EXPECT_EQ(t[2].target, "");
  EXPECT_EQ(firstLevelLines(t), (std::vector<int>{1, 2, 6}));
  // The second column is the depth of the line right after the branch, deeper lines skipped.
  EXPECT_EQ(secondLevelLines(t, 2), (std::vector<int>{3, 5}));
  EXPECT_TRUE(secondLevelLines(t, 1).empty());  // a leaf
  EXPECT_TRUE(secondLevelLines(t, 6).empty());  // the last line
  EXPECT_EQ(d.trees[1].size(), 2u);
}

TEST(SelectionTreeDefinition, LimitsOfTreesLinesAndDepth) {
  std::vector<std::string> text;
  for (int k = 0; k < 9; ++k) {
    text.push_back("Title,0,");
    if (k == 0)
      for (int i = 0; i < 600; ++i) text.push_back("Entry,1,e");
    text.push_back("END");
  }
  text.push_back("            Twelve blanks,1,x");  // no "END": still a tree, but the eighth
  Bytes bytes;
  for (const auto& l : text) {
    bytes.insert(bytes.end(), l.begin(), l.end());
    bytes.push_back(0);
  }
  const SelectionTreeDefinition d = readSelectionTreeDefinition(bytes);
  ASSERT_EQ(d.trees.size(), size_t(kSelectionTrees));
  EXPECT_EQ(d.trees[0].size(), size_t(kSelectionTreeMaxLines));
  const SelectionTreeDefinition deep =
      readSelectionTreeDefinition(script({"            Twelve,1,x"}));
  // The input stops without "END", yet the open tree is kept.
  ASSERT_EQ(deep.trees.size(), 1u);
  EXPECT_EQ(deep.trees[0][0].depth, kSelectionTreeMaxDepth);
  // Blanks beyond the depth limit stay in the label: of twelve, nine count as depth and three
  // remain.
  EXPECT_EQ(deep.trees[0][0].label, "   Twelve");
}

}  // namespace
}  // namespace zorvel
