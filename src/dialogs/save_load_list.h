// The save and load list: the rows of slots with their date, title and comment, the remembered
// row and sort, the comment box and what each button and key does. No drawing here: the SDL view
// draws it and the headless `answer` replies drive it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"
#include "base/bytes.h"
#include "platform/input.h"
#include "platform/platform.h"

namespace zorvel {

// The kind name under which the platform shows this dialog.
inline constexpr std::string_view kSaveLoadListKind = "saveload";

namespace saveLoadTexts {
// " 未登録": the date column of a slot without a file.
inline constexpr std::string_view kEmptySlot = "\x20\x96\xa2\x93\x6f\x98\x5e";
// "スロット", "更新日時", "詳細", "ユーザーコメント"
inline constexpr std::array<std::string_view, 4> kColumnHeaders = {
    "\x83\x58\x83\x8d\x83\x62\x83\x67", "\x8d\x58\x90\x56\x93\xfa\x8e\x9e", "\x8f\xda\x8d\xd7",
    "\x83\x86\x81\x5b\x83\x55\x81\x5b\x83\x52\x83\x81\x83\x93\x83\x67"};
// "セーブ", "ロード"
inline constexpr std::string_view kSave = "\x83\x5a\x81\x5b\x83\x75";
inline constexpr std::string_view kLoad = "\x83\x8d\x81\x5b\x83\x68";
// "コメント登録(最大全角15文字)"
inline constexpr std::string_view kCommentButton =
    "\x83\x52\x83\x81\x83\x93\x83\x67\x93\x6f\x98\x5e(\x8d\xc5\x91\xe5\x91\x53\x8a\x70"
    "15\x95\xb6\x8e\x9a)";
// "削除", "閉じる"
inline constexpr std::string_view kDelete = "\x8d\xed\x8f\x9c";
inline constexpr std::string_view kClose = "\x95\xc2\x82\xb6\x82\xe9";
}  // namespace saveLoadTexts

enum class SaveLoadMode { Load = 0, Save = 1 };

// What the dialog does to slot files; the engine's saves implement it.
class SlotStorage {
 public:
  virtual ~SlotStorage() = default;
  // The first 128 bytes of the slot's file (fewer when it is shorter); nothing without a file.
  virtual std::optional<Bytes> readHeader(int slot) = 0;
  // Quiet; the comment goes into the same write as the rest of the slot, so the slot never
  // exists without it. False when the slot could not be written (the old file then stays).
  virtual bool save(int slot, std::string_view sjisComment) = 0;
  virtual void load(int slot) = 0;  // quiet
  // False when the comment could not be written (the file then keeps its old one).
  virtual bool writeComment(int slot, std::string_view sjis) = 0;
  virtual void remove(int slot) = 0;
  // The list's status line after a save or comment that could not be written (Shift-JIS).
  virtual std::string_view saveFailedText() const = 0;
  // The 160 × 120 picture of the scene kept in the slot; nothing without a whole file.
  virtual std::optional<Bitmap> readThumbnail(int /*slot*/) { return std::nullopt; }
};

// Kept for the whole run, across openings of the dialog.
struct SaveLoadMemory {
  int row = 0;         // the row (position in the shown order) selected last
  int sortColumn = 0;  // 0 slot, 1 date, 2 title, 3 comment
  bool descending = false;
};

struct SaveLoadRow {
  int slot = 0;
  std::array<std::string, 4> columns;  // Shift-JIS: "NN", date, title, comment
  bool empty() const;
};

class SaveLoadList final : public ModalDialog {
 public:
  static constexpr int kColumns = 4;
  static constexpr size_t kCommentMaxBytes = 30;

  // Fills the rows (slots 1–99 for loading, 1–98 for saving), applies the remembered sort and
  // selects the remembered row.
  SaveLoadList(SaveLoadMode mode, SlotStorage& storage, SaveLoadMemory& memory);

  // ModalDialog. Replies: "save N [COMMENT]", "load N", "comment N COMMENT", "delete N",
  // "sort COLUMN", "close" (also "cancel"). Comments are taken as UTF-8 and kept as Shift-JIS.
  std::string_view kind() const override { return kSaveLoadListKind; }
  bool answer(std::string_view command) override;
  bool closed() const override { return closed_; }

  SaveLoadMode mode() const { return mode_; }
  // The caption, the label above the list and the action button: "セーブ" or "ロード".
  std::string_view actionText() const;
  const std::vector<SaveLoadRow>& rows() const { return rows_; }
  // The shown position of a slot's row; nothing when the list does not have it.
  std::optional<int> rowOfSlot(int slot) const;
  // The thumbnail kept in the slot of a shown row (read once until the list changes); null for
  // an empty slot, a file without a whole picture or a row the list does not have.
  const Bitmap* thumbnail(int row);

  int selectedRow() const { return selected_; }
  // A click or an arrow key: the row is remembered and its comment goes to the comment box.
  void selectRow(int row);
  const std::string& commentBox() const { return comment_; }
  // The box holds at most 30 bytes, cut on a character boundary.
  void setCommentBox(std::string_view sjis);
  bool commentButtonEnabled() const { return commentEnabled_; }
  bool actionEnabled() const { return actionEnabled_; }
  // The line under the list: empty, or why the last save or comment did not reach the disk.
  const std::string& status() const { return status_; }

  // The action button, a double click on a row or Enter released in the list. A save that
  // cannot be written keeps the dialog open with the reason in the status line, so the player
  // knows the slot still holds the old game and can choose another.
  void act();
  // "コメント登録(最大全角15文字)".
  void commentButton();
  // "削除": the file goes without asking.
  void deleteButton();
  // "閉じる" or Escape.
  void close() { closed_ = true; }
  // A click on a column header.
  void sortBy(int column);
  int sortColumn() const { return memory_.sortColumn; }
  bool sortDescending() const { return memory_.descending; }
  // Keys released in the list: Up and Down move the selection, Enter acts, Escape closes.
  void keyUp(Key key);

 private:
  void fill();
  void applySort();
  bool selectSlot(std::string_view number);

  SaveLoadMode mode_;
  SlotStorage& storage_;
  SaveLoadMemory& memory_;
  std::vector<SaveLoadRow> rows_;
  std::map<int, std::optional<Bitmap>> thumbnails_;  // by slot
  int selected_ = -1;
  std::string comment_;
  std::string status_;
  bool commentEnabled_ = false;
  bool actionEnabled_ = true;
  bool closed_ = false;
};

// The comment column of a header: the text from byte 96 up to its NUL.
std::string commentOfHeader(ByteView header);

}  // namespace zorvel
