// The play-list edits of a drop on the recollection panel.
#include <gtest/gtest.h>

#include "screens/recollection.h"

namespace zorvel {
namespace {

// Rows beyond the given entries stay 0, which marks an empty row, so comparing whole lists also
// checks that the tail was cleared.
PlayList listOf(std::initializer_list<int32_t> entries) {
  PlayList l{};
  std::copy(entries.begin(), entries.end(), l.begin());
  return l;
}

// Rows 0 to 24 hold 100 to 124, all different and non-zero, so a shifted or lost entry shows up.
PlayList full() {
  PlayList l{};
  for (int i = 0; i < kPlayListRows; ++i) l[size_t(i)] = 100 + i;
  return l;
}

TEST(PlayList, InsertRemoveAndCloseUp) {
  struct Case {
    const char* what;
    PlayList before;
    int insertRow;  // −1: none
    int32_t line;
    int removeRow;  // −1: none
    PlayList after;
  };
  PlayList fullInserted = full();
  // Runs from the bottom up so each row is read before it is overwritten: row 24 takes 123, row 4
  // takes 103, and 124 drops out.
  for (int i = kPlayListRows - 1; i > 3; --i) fullInserted[size_t(i)] = fullInserted[size_t(i) - 1];
  fullInserted[3] = 7;
  PlayList fullRemoved = full();
  for (int i = 0; i + 1 < kPlayListRows; ++i) fullRemoved[size_t(i)] = 100 + i + 1;
  fullRemoved[kPlayListRows - 1] = 0;
  const Case cases[] = {
      {"onto an occupied row", listOf({1, 2, 3}), 1, 9, -1, listOf({1, 9, 2, 3})},
      {"far below the last entry", listOf({1, 2}), 20, 9, -1, listOf({1, 2, 9})},
      {"into an empty list", listOf({}), 0, 9, -1, listOf({9})},
      {"a 26th scene drops row 24", full(), 3, 7, -1, fullInserted},
      {"a removed row closes up", listOf({1, 2, 3}), -1, 0, 0, listOf({2, 3})},
      {"the last row of a full list", full(), -1, 0, 0, fullRemoved},
  };
  for (const Case& c : cases) {
    PlayList l = c.before;
    if (c.removeRow >= 0) playList::removeRow(l, c.removeRow);
    if (c.insertRow >= 0) playList::insertAt(l, c.insertRow, c.line);
    EXPECT_EQ(l, c.after) << c.what;
  }
  // The list ends at its first 0: the 3 and 4 behind the gap are dropped, not moved up.
  PlayList gap = listOf({1, 0, 3, 4});
  gap[30] = 5;  // rows past the used 25 are never kept either
  playList::closeUp(gap);
  EXPECT_EQ(gap, listOf({1}));
}

}  // namespace
}  // namespace zorvel
