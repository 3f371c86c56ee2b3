// The backlog store, the page history ring and the page voice list: their bounds and the order
// in which lines and pages are kept.
#include "text/backlog.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/sjis.h"
#include "formats/slot_file.h"
#include "state/variables.h"
#include "text/text_display.h"

namespace zorvel {
namespace {

std::string sj(const char* utf8) { return sjisFromUtf8Literal(utf8); }

TEST(BacklogStore, AppendsStopAtTheLineAndNeverSpillIntoTheNext) {
  BacklogStore store;
  store.append(std::string(60, 'a'));
  store.append(std::string(20, 'b'));  // only 9 of these fit
  EXPECT_EQ(store.line(0), std::string(60, 'a') + std::string(9, 'b'));
  EXPECT_EQ(store.writePosition(), 69);
  EXPECT_EQ(store.lines()[0][69], 0);
  EXPECT_EQ(store.lines()[1][0], 0);
  store.commit();
  EXPECT_EQ(store.count(), 1);
  EXPECT_EQ(store.line(0).size(), 69u);
  EXPECT_EQ(store.writePosition(), 70);

  // A two-byte character with one byte left is left out whole, not halved.
  const std::string wide = sj("あ");
  store.append(std::string(68, 'c'));
  store.append(wide);
  EXPECT_EQ(store.line(1), std::string(68, 'c'));
  store.commit();
  store.append(wide + wide);
  EXPECT_EQ(store.line(2), wide + wide);
  EXPECT_EQ(store.writePosition(), 2 * 70 + 4);
}

TEST(BacklogStore, CommitTerminatesAndAt200DropsTheOldest) {
  BacklogStore store;
  store.append("longer line");
  store.commit();
  store.append("short");
  store.commit();
  EXPECT_EQ(store.line(0), "longer line");
  EXPECT_EQ(store.line(1), "short");
  EXPECT_EQ(store.line(2), "");

  store.clear();
  for (int i = 0; i < 250; ++i) {
    store.append("L" + std::to_string(i));
    store.commit();
  }
  EXPECT_EQ(store.count(), 200);
  EXPECT_EQ(store.line(0), "L50");
  EXPECT_EQ(store.line(100), "L150");
  EXPECT_EQ(store.line(199), "L249");
  EXPECT_EQ(store.line(200), "");
  EXPECT_EQ(store.writePosition(), 200 * 70);
  EXPECT_EQ(store.line(201), "");
  EXPECT_EQ(store.line(-1), "");

  // The line being written at 200 is kept apart from the complete ones.
  store.append("current");
  EXPECT_EQ(store.line(200), "current");
  EXPECT_EQ(store.line(199), "L249");
  store.commit();
  EXPECT_EQ(store.line(199), "current");
  EXPECT_EQ(store.line(0), "L51");
}

TEST(BacklogStore, RestoreTakesOnlyACountAndPositionTheStoreCanHold) {
  std::array<BacklogStore::Line, 200> saved{};
  saved[0][0] = 'x';
  saved[3][0] = 'y';
  struct Case {
    int32_t count, position;
    bool accepted;
  };
  for (const Case& c :
       {Case{0, 0, true}, Case{3, 210, true}, Case{3, 279, true}, Case{3, 280, false},
        Case{3, 209, false}, Case{-1, 0, false}, Case{201, 14070, false}, Case{200, 14000, true},
        Case{INT32_MAX, INT32_MAX, false}}) {
    BacklogStore store;
    store.append("before");
    EXPECT_EQ(store.restore(saved, c.count, c.position), c.accepted)
        << c.count << " " << c.position;
    if (c.accepted) {
      EXPECT_EQ(store.count(), c.count);
      EXPECT_EQ(store.writePosition(), c.position);
      EXPECT_EQ(store.line(0), "x");
    } else {
      EXPECT_EQ(store.count(), 0);
      EXPECT_EQ(store.line(0), "before");
    }
  }

  // Mid-line below 200 the saved line carries on where it stood.
  saved[3] = {'a', 'b', 'c'};
  BacklogStore store;
  ASSERT_TRUE(store.restore(saved, 3, 213));
  store.append("d");
  EXPECT_EQ(store.line(3), "abcd");

  // With 200 lines the line being written was never saved: it starts again at its first byte
  // rather than behind a gap that would hide what follows.
  ASSERT_TRUE(store.restore(saved, 200, 14005));
  EXPECT_EQ(store.writePosition(), 14000);
  store.append("e");
  EXPECT_EQ(store.line(200), "e");
}

PageRecord& recordPage(PageHistory& h, int32_t mark) {
  PageRecord& r = h.next();
  r.s023 = mark;
  h.advance();
  return r;
}

TEST(PageHistory, ARingOfTwentyReachedBackFromTheCounter) {
  PageHistory h;
  EXPECT_EQ(h.pageBack(1), nullptr);
  for (int i = 0; i < 3; ++i) recordPage(h, i);
  ASSERT_NE(h.pageBack(1), nullptr);
  EXPECT_EQ(h.pageBack(1)->s023, 2);
  EXPECT_EQ(h.pageBack(3)->s023, 0);
  EXPECT_EQ(h.pageBack(4), nullptr);  // never recorded
  EXPECT_EQ(h.pageBack(0), nullptr);

  for (int i = 3; i < 25; ++i) recordPage(h, i);
  EXPECT_EQ(h.counter(), 25);
  EXPECT_EQ(h.pageBack(1)->s023, 24);
  EXPECT_EQ(h.pageBack(20)->s023, 5);
  EXPECT_EQ(h.pageBack(21), nullptr);  // overwritten
  EXPECT_EQ(h.record(24).s023, 24);    // slot 4
  EXPECT_EQ(h.record(4).s023, 24);
  EXPECT_EQ(h.record(-1).s023, 19);

  // Stepping back makes the next page replace the last one.
  h.stepBack();
  recordPage(h, 99);
  EXPECT_EQ(h.counter(), 25);
  EXPECT_EQ(h.pageBack(1)->s023, 99);
  EXPECT_EQ(h.pageBack(2)->s023, 23);

  PageHistory empty;
  empty.stepBack();
  EXPECT_EQ(empty.counter(), 0);
}

TEST(PageHistory, ACounterAtTheTopOfItsRangeKeepsEveryPageInItsSlot) {
  PageHistory h;
  EXPECT_FALSE(h.restoreCounter(-1));
  EXPECT_EQ(h.counter(), 0);
  ASSERT_TRUE(h.restoreCounter(INT32_MAX));
  h.recordForRestore((INT32_MAX - 1) % 20).s023 = 2;  // the last page recorded before the load
  recordPage(h, 3);
  EXPECT_GT(h.counter(), 0);
  EXPECT_EQ(h.counter() % 20, (INT32_MAX % 20 + 1) % 20);
  EXPECT_EQ(h.pageBack(1)->s023, 3);
  EXPECT_EQ(h.pageBack(2)->s023, 2);
  EXPECT_EQ(h.pageBack(20), &h.record(h.counter()));
}

TEST(PageVoiceList, KeepsWholeNamesEachWithASpaceInside255Bytes) {
  PageVoiceList list;
  list.add("V001");
  list.add("V002");
  EXPECT_EQ(list.text(), "V001 V002 ");
  list.clear();
  EXPECT_EQ(list.text(), "");
  EXPECT_EQ(list.bytes()[0], 0);

  const std::string name(49, 'n');  // 50 bytes with its space
  for (int i = 0; i < 5; ++i) list.add(name);
  EXPECT_EQ(list.text().size(), 250u);
  list.add("12345");  // 6 more would leave no room for the NUL
  EXPECT_EQ(list.text().size(), 250u);
  list.add("1234");
  EXPECT_EQ(list.text().size(), 255u);
  EXPECT_EQ(list.text().substr(250), "1234 ");
  EXPECT_EQ(list.bytes()[255], 0);
  list.add("");
  EXPECT_EQ(list.text().size(), 255u);
}

// The backlog built alone: the page it records comes from a display state, a picture line and the
// variables it is given.
struct FixedPicture final : PagePicture {
  std::string line;
  std::string pagePicture() const override { return line; }
};

struct BacklogRig {
  TextDisplayState display;
  FixedPicture picture;
  VariableBanks vars;
  Backlog backlog{BacklogParts{display, picture, vars}};
};

TEST(Backlog, AStoredPageTakesWhatIsShownAtThatMomentAndEmptiesTheVoiceList) {
  BacklogRig rig;
  rig.display.grid.setNameRow(sj("太郎"));
  ASSERT_TRUE(rig.display.grid.store(1, 2, sj("あ")));
  rig.picture.line = "BG01,sprites";
  rig.vars.setS(Sys::OverlayLevel, 3);
  rig.vars.setS(Sys::FullScreenText, 1);
  rig.backlog.addPageVoice("V1");
  rig.backlog.addPageVoice("V2");
  rig.backlog.storePage();

  // The display and the scene move on: the stored page keeps what they showed.
  const TextGridBytes first = rig.display.grid.text;
  rig.display.grid.clear();
  ASSERT_TRUE(rig.display.grid.store(1, 0, "x"));
  rig.picture.line = std::string(200, 'p');  // longer than the record holds
  rig.vars.setS(Sys::OverlayLevel, 0);
  rig.vars.setS(Sys::FullScreenText, 0);
  EXPECT_EQ(rig.backlog.pageVoices().text(), "");

  const PageRecord* page = rig.backlog.pages().pageBack(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(rig.backlog.pages().counter(), 1);
  EXPECT_EQ(page->text, first);
  EXPECT_EQ(page->pictureText(), "BG01,sprites");
  EXPECT_EQ(page->s023, 3);
  EXPECT_EQ(page->layout, 1);
  EXPECT_EQ(page->voiceText(), "V1 V2 ");

  // The next page reads the display as it stands now; a replaced page takes the same slot.
  rig.backlog.storePage();
  rig.backlog.replaceLastStoredPage();
  rig.display.grid.store(1, 1, "y");
  rig.backlog.storePage();
  EXPECT_EQ(rig.backlog.pages().counter(), 2);
  page = rig.backlog.pages().pageBack(1);
  EXPECT_EQ(page->text, rig.display.grid.text);
  EXPECT_EQ(page->pictureText(), std::string(127, 'p'));
  EXPECT_EQ(page->s023, 0);
  EXPECT_EQ(page->layout, 0);
  EXPECT_EQ(page->voiceText(), "");
  EXPECT_EQ(rig.backlog.pages().pageBack(2)->text, first);
}

TEST(Backlog, MoreLinesThanItKeepsComeBackFromASavedGameAsTheLast200) {
  BacklogRig rig;
  for (int i = 0; i < 205; ++i) {
    rig.backlog.appendToLine("line ");
    rig.backlog.appendToLine(std::to_string(i));
    rig.backlog.commitLine();
  }
  rig.backlog.appendToLine("unfinished");
  EXPECT_EQ(rig.backlog.store().count(), 200);
  EXPECT_EQ(rig.backlog.store().line(0), "line 5");
  EXPECT_EQ(rig.backlog.store().line(199), "line 204");
  EXPECT_EQ(rig.backlog.store().line(200), "unfinished");
  rig.picture.line = "BG07,";
  for (int i = 0; i < 3; ++i) {
    rig.vars.setS(Sys::OverlayLevel, i);
    rig.backlog.storePage();
  }

  SlotFile slot{};
  rig.backlog.saveToSlot(slot);
  EXPECT_EQ(slot.state.backlogCount, 200);
  EXPECT_EQ(slot.state.pageCounter, 3);

  BacklogRig loaded;
  loaded.backlog.addPageVoice("STALE");
  loaded.backlog.restoreFromSlot(slot);
  const BacklogStore& store = loaded.backlog.store();
  EXPECT_EQ(store.count(), 200);
  for (int i : {0, 1, 100, 199})
    EXPECT_EQ(store.line(i), "line " + std::to_string(i + 5)) << "line " << i;
  // The line being written is not among the 200 a slot keeps: it starts afresh.
  EXPECT_EQ(store.line(200), "");
  EXPECT_EQ(store.writePosition(), 200 * 70);
  loaded.backlog.appendToLine("next");
  EXPECT_EQ(loaded.backlog.store().line(200), "next");

  EXPECT_EQ(loaded.backlog.pages().counter(), 3);
  for (int depth = 1; depth <= 3; ++depth) {
    const PageRecord* page = loaded.backlog.pages().pageBack(depth);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(*page, *rig.backlog.pages().pageBack(depth));
    EXPECT_EQ(page->s023, 3 - depth);
  }
  EXPECT_EQ(loaded.backlog.pageVoices().text(), "");
}

}  // namespace
}  // namespace zorvel
