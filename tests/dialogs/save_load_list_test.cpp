// The save and load list's logic over slot files held in memory: rows, sorting, the remembered
// row, the comment box and what each button, key and headless reply does.
#include "dialogs/save_load_list.h"

#include <gtest/gtest.h>

#include <map>

#include "base/sjis.h"
#include "formats/slot_file.h"

namespace zorvel {
namespace {

Bytes header(const std::string& date, const std::string& title, const std::string& comment) {
  SlotDateTime when;
  std::sscanf(date.c_str(), "%d/%d/%d %d:%d:%d", &when.year, &when.month, &when.day, &when.hour,
              &when.minute, &when.second);
  SlotHeader h = makeSlotHeader(when, title);
  setSlotComment(h, comment);
  return Bytes(h.begin(), h.end());
}

class FakeStorage : public SlotStorage {
 public:
  std::map<int, Bytes> files;
  std::vector<std::string> calls;
  std::optional<Bytes> readHeader(int slot) override {
    auto it = files.find(slot);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool failWrites = false;  // as on a full disk
  bool save(int slot, std::string_view sjis) override {
    calls.push_back("save " + std::to_string(slot) + " " + std::string(sjis));
    if (failWrites) return false;
    files[slot] = header("2026/01/02 03:04:05", "saved", std::string(sjis));
    return true;
  }
  void load(int slot) override { calls.push_back("load " + std::to_string(slot)); }
  bool writeComment(int slot, std::string_view sjis) override {
    calls.push_back("comment " + std::to_string(slot) + " " + std::string(sjis));
    return !failWrites;
  }
  std::string_view saveFailedText() const override { return "not saved"; }
  std::map<int, Bitmap> pictures;  // the thumbnails of whole files
  int pictureReads = 0;
  std::optional<Bitmap> readThumbnail(int slot) override {
    ++pictureReads;
    auto it = pictures.find(slot);
    if (it == pictures.end()) return std::nullopt;
    return it->second;
  }
  void remove(int slot) override {
    calls.push_back("remove " + std::to_string(slot));
    files.erase(slot);
  }
};

class SaveLoadListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    storage.files[3] = header("2026/05/01 10:00:00", "Chapter B", "beta");
    storage.files[7] = header("2025/12/31 23:59:59", "chapter a", "Alpha");
    storage.files[99] = header("2026/06/01 00:00:00", "quick", std::string(kQuickSaveComment));
  }
  FakeStorage storage;
  SaveLoadMemory memory;
};

TEST_F(SaveLoadListTest, RowsPerModeAndColumnsFromTheHeaders) {
  SaveLoadList load(SaveLoadMode::Load, storage, memory);
  ASSERT_EQ(load.rows().size(), 99u);
  EXPECT_EQ(load.rows().back().columns[3], "Quick Save");
  const SaveLoadRow& three = load.rows()[2];
  EXPECT_EQ(three.columns[0], "03");
  EXPECT_EQ(three.columns[1], "2026/05/01 10:00:00");
  EXPECT_EQ(three.columns[2], " Chapter B");
  EXPECT_EQ(three.columns[3], "beta");
  const SaveLoadRow& one = load.rows()[0];
  EXPECT_TRUE(one.empty());
  EXPECT_EQ(one.columns[1], saveLoadTexts::kEmptySlot);
  EXPECT_EQ(one.columns[2], " ");
  EXPECT_EQ(load.actionText(), saveLoadTexts::kLoad);

  SaveLoadList save(SaveLoadMode::Save, storage, memory);
  ASSERT_EQ(save.rows().size(), 98u);
  EXPECT_EQ(save.rows().back().slot, 98);
  EXPECT_EQ(save.actionText(), saveLoadTexts::kSave);
  // The quick-save slot cannot be chosen for saving.
  EXPECT_FALSE(save.answer("save 99"));
  EXPECT_TRUE(storage.calls.empty());
}

TEST_F(SaveLoadListTest, ThumbnailOfARowIsTheSlotsPictureReadOnce) {
  Bitmap picture(160, 120);
  picture.fill(makeColour(10, 20, 30));
  picture.setPixel(5, 7, makeColour(200, 100, 0));
  storage.pictures[3] = picture;  // slot 7's file holds no whole picture
  SaveLoadList list(SaveLoadMode::Load, storage, memory);
  const int three = *list.rowOfSlot(3), seven = *list.rowOfSlot(7), one = *list.rowOfSlot(1);
  const Bitmap* shown = list.thumbnail(three);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(*shown, picture);
  EXPECT_EQ(list.thumbnail(seven), nullptr);
  EXPECT_EQ(list.thumbnail(one), nullptr);  // an empty slot is not even read
  for (int row : {-1, 99, 1000}) EXPECT_EQ(list.thumbnail(row), nullptr) << row;
  // The view asks every frame; the files are read once each.
  for (int i = 0; i < 5; ++i) list.thumbnail(three), list.thumbnail(seven);
  EXPECT_EQ(storage.pictureReads, 2);
  // A deleted slot shows no picture any more.
  list.selectRow(three);
  list.deleteButton();
  EXPECT_EQ(list.thumbnail(three), nullptr);
}

TEST_F(SaveLoadListTest, SelectingFillsTheCommentBoxAndEnablesItsButton) {
  SaveLoadList list(SaveLoadMode::Load, storage, memory);
  EXPECT_EQ(list.selectedRow(), 0);
  EXPECT_FALSE(list.commentButtonEnabled());
  list.selectRow(6);
  EXPECT_EQ(list.commentBox(), "Alpha");
  EXPECT_TRUE(list.commentButtonEnabled());
  list.keyUp(Key::Down);
  EXPECT_EQ(list.selectedRow(), 7);
  EXPECT_EQ(list.commentBox(), "");
  EXPECT_FALSE(list.commentButtonEnabled());
  list.keyUp(Key::Up);
  list.keyUp(Key::Up);
  EXPECT_EQ(list.selectedRow(), 5);
  // Reopening selects the row selected last.
  SaveLoadList again(SaveLoadMode::Load, storage, memory);
  EXPECT_EQ(again.selectedRow(), 5);
  // A shorter list clamps it.
  memory.row = 98;
  SaveLoadList save(SaveLoadMode::Save, storage, memory);
  EXPECT_EQ(save.selectedRow(), 97);
}

TEST_F(SaveLoadListTest, AStoredCommentLongerThanTheBoxIsShownCutOnACharacter) {
  // A hand-made header: 29 ASCII bytes and a two-byte character fill the comment field to 31.
  Bytes h = header("2026/05/01 10:00:00", "t", "");
  for (int i = 96; i < 125; ++i) h[size_t(i)] = 'c';
  h[125] = 0x82;
  h[126] = 0xA0;
  h[127] = 0;
  storage.files[5] = h;
  SaveLoadList list(SaveLoadMode::Load, storage, memory);
  list.selectRow(4);
  EXPECT_EQ(list.commentBox(), std::string(29, 'c'));
}

TEST_F(SaveLoadListTest, LoadingAnEmptySlotKeepsTheDialogOpen) {
  SaveLoadList list(SaveLoadMode::Load, storage, memory);
  EXPECT_FALSE(list.answer("load 4"));
  EXPECT_FALSE(list.closed());
  EXPECT_TRUE(storage.calls.empty());
  list.keyUp(Key::Escape);
  EXPECT_TRUE(list.closed());

  SaveLoadList second(SaveLoadMode::Load, storage, memory);
  EXPECT_TRUE(second.answer("load 7"));
  EXPECT_EQ(storage.calls, std::vector<std::string>{"load 7"});
  // A save reply in load mode is refused.
  SaveLoadList third(SaveLoadMode::Load, storage, memory);
  EXPECT_FALSE(third.answer("save 7"));
}

TEST_F(SaveLoadListTest, SavingWritesTheSlotWithTheCutCommentInOneWrite) {
  SaveLoadList list(SaveLoadMode::Save, storage, memory);
  // 20 full-width characters (40 bytes) keep their first 15.
  const std::string twenty = sjisFromUtf8Literal("あいうえおかきくけこさしすせそたちつてと");
  const std::string fifteen = sjisFromUtf8Literal("あいうえおかきくけこさしすせそ");
  EXPECT_TRUE(list.answer("save 5 あいうえおかきくけこさしすせそたちつてと"));
  EXPECT_EQ(storage.calls, std::vector<std::string>{"save 5 " + fifteen});
  EXPECT_EQ(list.commentBox(), fifteen);
  EXPECT_EQ(list.status(), "");

  // An odd cut never keeps half a character: 1 + 14 full-width characters leaves 29 bytes.
  SaveLoadList odd(SaveLoadMode::Save, storage, memory);
  odd.setCommentBox("x" + twenty);
  EXPECT_EQ(odd.commentBox(), "x" + fifteen.substr(0, 28));
  // Without a comment the box keeps the slot's stored one.
  storage.calls.clear();
  SaveLoadList keep(SaveLoadMode::Save, storage, memory);
  EXPECT_TRUE(keep.answer("save 3"));
  EXPECT_EQ(storage.calls.back(), "save 3 beta");
}

TEST_F(SaveLoadListTest, ASaveThatCannotBeWrittenKeepsTheListOpenAndSaysSo) {
  storage.failWrites = true;
  SaveLoadList list(SaveLoadMode::Save, storage, memory);
  const SaveLoadRow three = list.rows()[2];
  EXPECT_FALSE(list.answer("save 3 new words"));
  EXPECT_EQ(list.status(), "not saved");
  EXPECT_TRUE(list.actionEnabled());
  EXPECT_EQ(list.rows()[2].columns, three.columns) << "the row must still show the old game";
  // The comment button fails the same way and the row keeps its old comment.
  EXPECT_FALSE(list.answer("comment 3 other words"));
  EXPECT_EQ(list.rows()[2].columns[3], "beta");
  EXPECT_EQ(list.status(), "not saved");
  // Once the disk takes the file the status goes and the dialog closes.
  storage.failWrites = false;
  EXPECT_TRUE(list.answer("save 4 fine"));
  EXPECT_EQ(list.status(), "");
  EXPECT_EQ(storage.calls.back(), "save 4 fine");
}

TEST_F(SaveLoadListTest, CommentAndDeleteButtons) {
  SaveLoadList list(SaveLoadMode::Load, storage, memory);
  EXPECT_FALSE(list.answer("comment 3 new words"));
  EXPECT_EQ(storage.calls, std::vector<std::string>{"comment 3 new words"});
  EXPECT_EQ(list.rows()[2].columns[3], "new words");
  // An empty slot has no comment to change.
  list.answer("comment 4 nothing");
  EXPECT_EQ(storage.calls.size(), 1u);

  EXPECT_FALSE(list.answer("delete 7"));
  EXPECT_EQ(storage.calls.back(), "remove 7");
  const SaveLoadRow& seven = list.rows()[6];
  EXPECT_TRUE(seven.empty());
  EXPECT_EQ(seven.columns[2], "");
  EXPECT_EQ(seven.columns[3], "");
  EXPECT_FALSE(list.commentButtonEnabled());
  EXPECT_FALSE(list.closed());
  EXPECT_TRUE(list.answer("close"));
  EXPECT_EQ(storage.calls.size(), 2u);
}

TEST_F(SaveLoadListTest, SortingByHeadersAndTheRememberedPosition) {
  SaveLoadList list(SaveLoadMode::Load, storage, memory);
  list.selectRow(0);
  // By date, ascending: " 未登録" (a blank first) sorts before the digits.
  list.answer("sort 1");
  EXPECT_EQ(list.sortColumn(), 1);
  EXPECT_FALSE(list.sortDescending());
  EXPECT_EQ(list.rows()[96].slot, 7);
  EXPECT_EQ(list.rows()[97].slot, 3);
  EXPECT_EQ(list.rows()[98].slot, 99);
  // The selection stays on the position, not the slot.
  EXPECT_EQ(list.selectedRow(), 0);
  list.answer("sort 1");
  EXPECT_TRUE(list.sortDescending());
  EXPECT_EQ(list.rows()[0].slot, 99);
  EXPECT_EQ(list.rows()[1].slot, 3);
  list.answer("sort 1");
  EXPECT_FALSE(list.sortDescending());
  // The title column ignores letter case: "chapter a" before "Chapter B".
  list.answer("sort 2");
  EXPECT_FALSE(list.sortDescending());
  std::vector<int> titled;
  for (const SaveLoadRow& r : list.rows())
    if (!r.empty()) titled.push_back(r.slot);
  EXPECT_EQ(titled, (std::vector<int>{7, 3, 99}));
  // The sort is remembered for the next opening.
  SaveLoadList again(SaveLoadMode::Load, storage, memory);
  EXPECT_EQ(again.sortColumn(), 2);
  EXPECT_EQ(again.rows()[96].slot, 7);
}

}  // namespace
}  // namespace zorvel
