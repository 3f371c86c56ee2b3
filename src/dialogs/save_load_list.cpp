/*
 * Models the save and load dialogs as rows, one per slot, with a selection, a comment box and a
 * sort order remembered in SaveLoadMemory. The constructor reads the slot headers, sorts the rows
 * and then restores the remembered position. Keys and text replies end in the same methods:
 * selectRow fills the comment box, act saves or loads and closes, and the comment and delete
 * buttons change one slot and its row. After a sort, positions and slot numbers differ, so storage
 * calls take row.slot and not the index.
 */
#include "dialogs/save_load_list.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "base/sjis.h"
#include "formats/slot_file.h"

namespace zorvel {
namespace {

// fill counts up to and including these, so slot 99 can be loaded from the list but not saved to.
constexpr int kLastSaveRow = 98;
constexpr int kLastLoadRow = 99;

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  // Only single-byte letters fold; the second byte of a two-byte character stays as it is.
  for (size_t i = 0; i < out.size(); ++i) {
    auto b = uint8_t(out[i]);
    // Katakana "ア" is 0x83 0x41, and 0x41 alone is 'A': folding it would turn the character into
    // another one.
    if (isSjisLeadByte(b) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    if (b >= 'A' && b <= 'Z') out[i] = char(b - 'A' + 'a');
  }
  return out;
}

// Only one space after the word is dropped, so a comment keeps its other spaces: "03 my text"
// gives "03" and "my text". Both views point into the caller's text.
std::pair<std::string_view, std::string_view> splitWord(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  size_t end = s.find(' ');
  if (end == std::string_view::npos) return {s, {}};
  std::string_view rest = s.substr(end + 1);
  return {s.substr(0, end), rest};
}

std::string commentFromReply(std::string_view utf8) {
  Utf8ToSjisResult r = utf8ToSjis(utf8);
  return r.ok ? r.text : std::string(utf8.substr(0, r.errorOffset));
}

}  // namespace

// The date column doubles as the empty mark, so fill and deleteButton must both put exactly
// kEmptySlot there.
bool SaveLoadRow::empty() const { return columns[1] == saveLoadTexts::kEmptySlot; }

std::string commentOfHeader(ByteView header) { return readSlotHeader(header).comment; }

SaveLoadList::SaveLoadList(SaveLoadMode mode, SlotStorage& storage, SaveLoadMemory& memory)
    : mode_(mode), storage_(storage), memory_(memory) {
  fill();
  applySort();
  // The remembered row is a position in the sorted list, so this comes after applySort. An index
  // of 98 from a 99-row list becomes 97 in a list of 98.
  if (!rows_.empty()) selectRow(std::clamp(memory_.row, 0, int(rows_.size()) - 1));
}

std::string_view SaveLoadList::actionText() const {
  return mode_ == SaveLoadMode::Save ? saveLoadTexts::kSave : saveLoadTexts::kLoad;
}

const Bitmap* SaveLoadList::thumbnail(int row) {
  if (row < 0 || row >= int(rows_.size()) || rows_[size_t(row)].empty()) return nullptr;
  const int slot = rows_[size_t(row)].slot;
  auto it = thumbnails_.find(slot);
  // A read without a picture is cached too, so it is not repeated on each call. The key is the
  // slot, which a sort does not change.
  if (it == thumbnails_.end()) it = thumbnails_.emplace(slot, storage_.readThumbnail(slot)).first;
  return it->second ? &*it->second : nullptr;
}

void SaveLoadList::fill() {
  const int last = mode_ == SaveLoadMode::Save ? kLastSaveRow : kLastLoadRow;
  // A save or a delete changed the files: their pictures are read again.
  thumbnails_.clear();
  rows_.clear();
  rows_.reserve(size_t(last));
  for (int slot = 1; slot <= last; ++slot) {
    SaveLoadRow row;
    row.slot = slot;
    char number[8];
    // The leading zero makes text order match number order: "02" sorts before "10", while "2"
    // would sort after it.
    std::snprintf(number, sizeof number, "%02d", slot);
    row.columns[0] = number;
    if (auto header = storage_.readHeader(slot)) {
      SlotHeaderText text = readSlotHeader(*header);
      row.columns[1] = text.date;
      row.columns[2] = text.title;
      row.columns[3] = text.comment;
    } else {
      row.columns[1] = std::string(saveLoadTexts::kEmptySlot);
      row.columns[2] = " ";
      row.columns[3] = " ";
    }
    rows_.push_back(std::move(row));
  }
}

void SaveLoadList::applySort() {
  const auto column = size_t(std::clamp(memory_.sortColumn, 0, kColumns - 1));
  const bool descending = memory_.descending;
  // Each row's key is folded once, not once per comparison, and the sort moves indices, not rows
  // of four strings; the rows move once, and not at all when they are already in order (as they
  // are, by number, every time the list opens unsorted).
  std::vector<std::string> keys;
  keys.reserve(rows_.size());
  for (const SaveLoadRow& row : rows_) keys.push_back(lowerAscii(row.columns[column]));
  std::vector<size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    // Swapping the operands keeps the comparison strict. Negating it would make equal keys come
    // before each other, which stable_sort does not allow. Ties keep their present order in both
    // directions.
    return descending ? keys[b] < keys[a] : keys[a] < keys[b];
  });
  bool moved = false;
  // order[i] is the old index of the row that goes to place i: keys b, a, c give 1, 0, 2.
  for (size_t i = 0; i < order.size() && !moved; ++i) moved = order[i] != i;
  if (!moved) return;
  std::vector<SaveLoadRow> sorted;
  sorted.reserve(rows_.size());
  for (size_t i : order) sorted.push_back(std::move(rows_[i]));
  rows_ = std::move(sorted);
}

std::optional<int> SaveLoadList::rowOfSlot(int slot) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].slot == slot) return int(i);
  return std::nullopt;
}

void SaveLoadList::selectRow(int row) {
  if (row < 0 || row >= int(rows_.size())) return;
  selected_ = row;
  memory_.row = row;
  const SaveLoadRow& r = rows_[size_t(row)];
  if (r.empty()) {
    comment_.clear();
    commentEnabled_ = false;
  } else {
    commentEnabled_ = true;
    // A stored comment can be longer than the box takes (a hand-made file): show it cut.
    setCommentBox(r.columns[3]);
  }
}

void SaveLoadList::setCommentBox(std::string_view sjis) {
  // The new string is complete before it is assigned, so callers may pass comment_ itself.
  comment_ = std::string(
      sjisTruncate(sjis.substr(0, std::min(sjis.find('\0'), sjis.size())), kCommentMaxBytes));
}

void SaveLoadList::act() {
  if (selected_ < 0 || selected_ >= int(rows_.size())) return;
  SaveLoadRow& row = rows_[size_t(selected_)];
  if (mode_ == SaveLoadMode::Save) {
    if (actionEnabled_) {
      // While the flag is down, an act() reached from inside the storage call starts no second
      // save. It is raised before the result is checked, so a failed save can be tried again.
      actionEnabled_ = false;
      setCommentBox(comment_);
      const bool saved = storage_.save(row.slot, comment_);
      actionEnabled_ = true;
      if (!saved) {
        status_ = std::string(storage_.saveFailedText());
        return;
      }
      status_.clear();
    }
  } else {
    if (row.empty()) return;  // the dialog stays open
    if (actionEnabled_) {
      actionEnabled_ = false;
      storage_.load(row.slot);
      actionEnabled_ = true;
    }
  }
  closed_ = true;
}

void SaveLoadList::commentButton() {
  if (selected_ < 0 || selected_ >= int(rows_.size())) return;
  SaveLoadRow& row = rows_[size_t(selected_)];
  if (row.empty()) return;
  setCommentBox(comment_);
  if (!storage_.writeComment(row.slot, comment_)) {
    status_ = std::string(storage_.saveFailedText());
    return;
  }
  status_.clear();
  // The row changes only after the write succeeded, so a failure leaves the stored comment on
  // show.
  row.columns[3] = comment_;
}

void SaveLoadList::deleteButton() {
  if (selected_ < 0 || selected_ >= int(rows_.size())) return;
  SaveLoadRow& row = rows_[size_t(selected_)];
  storage_.remove(row.slot);
  // Drops the cached picture, so a later one in this slot is read afresh. The row itself stays in
  // place as an empty slot.
  thumbnails_.erase(row.slot);
  row.columns[1] = std::string(saveLoadTexts::kEmptySlot);
  row.columns[2].clear();
  row.columns[3].clear();
  comment_.clear();
  commentEnabled_ = false;
}

void SaveLoadList::sortBy(int column) {
  if (column < 0 || column >= kColumns) return;
  // The same column again flips the direction, and another column starts ascending.
  if (column == memory_.sortColumn) {
    memory_.descending = !memory_.descending;
  } else {
    memory_.sortColumn = column;
    memory_.descending = false;
  }
  applySort();
  // The selection stays on the row position, not on the slot that was there.
  if (selected_ >= 0) selectRow(selected_);
}

void SaveLoadList::keyUp(Key key) {
  switch (key) {
    case Key::Up:
      if (selected_ > 0) selectRow(selected_ - 1);
      break;
    case Key::Down:
      if (selected_ + 1 < int(rows_.size())) selectRow(selected_ + 1);
      break;
    case Key::Enter:
      act();
      break;
    case Key::Escape:
      close();
      break;
    default:
      break;
  }
}

bool SaveLoadList::selectSlot(std::string_view number) {
  int slot = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), slot);
  // The whole word must be a number: "07" gives slot 7, while "7x" and an empty word are refused.
  if (ec != std::errc() || end != number.data() + number.size()) return false;
  auto row = rowOfSlot(slot);
  if (!row) return false;
  selectRow(*row);
  return true;
}

bool SaveLoadList::answer(std::string_view command) {
  auto [verb, rest] = splitWord(command);
  if (verb == "close" || verb == "cancel") {
    close();
  } else if (verb == "save" || verb == "load") {
    // A reply for the other direction is refused rather than guessed at.
    if ((verb == "save") != (mode_ == SaveLoadMode::Save)) return closed_;
    auto [number, comment] = splitWord(rest);
    if (!selectSlot(number)) return closed_;
    // This must follow selectSlot, which overwrites the comment box. Without a comment in the
    // reply, the slot's old one is saved again.
    if (verb == "save" && !comment.empty()) setCommentBox(commentFromReply(comment));
    act();
  } else if (verb == "comment") {
    auto [number, comment] = splitWord(rest);
    if (!selectSlot(number)) return closed_;
    // Unlike "save", a reply with no text here clears the stored comment.
    setCommentBox(commentFromReply(comment));
    commentButton();
  } else if (verb == "delete") {
    if (selectSlot(splitWord(rest).first)) deleteButton();
  } else if (verb == "sort") {
    auto [column, unused] = splitWord(rest);
    if (column.size() == 1 && column[0] >= '0' && column[0] <= '3') sortBy(column[0] - '0');
  }
  return closed_;
}

}  // namespace zorvel
