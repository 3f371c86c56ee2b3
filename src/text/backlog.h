// The backlog of the last 200 lines and the page history of the last 20 pages: what the message
// display records while the story runs, kept in fixed stores that a saved game carries along.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input.h"
#include "text/text_grid.h"

namespace zorvel {

class BacklogViews;
class VariableBanks;
struct SlotFile;
struct TextDisplayState;

// `BacklogStore`: 201 lines of 70 bytes. Lines 0 to count − 1 are complete, oldest first; line
// `count` is the one being written, at the write position. A line holds at most 69 bytes of text
// and its NUL: bytes that do not fit are dropped, never spilled into the next line.
class BacklogStore {
 public:
  static constexpr int kMaxLines = 200;
  static constexpr size_t kLineSize = 70;
  static constexpr size_t kMaxLineText = kLineSize - 1;
  using Line = std::array<uint8_t, kLineSize>;

  // Copies bytes to the write position; a two-byte character that no longer fits is left out
  // whole.
  void append(std::string_view bytes);
  // Terminates the current line and starts the next; at 200 lines the oldest is dropped.
  void commit();
  void clear();

  int count() const { return count_; }
  int32_t writePosition() const { return int32_t(size_t(count_) * kLineSize + column_); }
  // The text of line `index` (0–200) up to its NUL; empty for any other index.
  std::string_view line(int index) const;
  // All 201 lines as stored, bytes past each NUL included (saved games carry them verbatim).
  const std::array<Line, kMaxLines + 1>& lines() const { return lines_; }

  // Puts back a saved state; false (the store unchanged) unless the count is 0–200 and the write
  // position lies inside line `count` short of its last byte.
  bool restore(const std::array<Line, kMaxLines>& savedLines, int32_t count, int32_t writePosition);

 private:
  std::array<Line, kMaxLines + 1> lines_{};
  int count_ = 0;
  size_t column_ = 0;  // bytes written into line `count_`
};

// One page as it stood when its wait began.
struct PageRecord {
  static constexpr size_t kPictureSize = 128;
  static constexpr size_t kVoicesSize = 256;

  TextGridBytes text{};                         // the text half of the grid, row 0 the speaker
  std::array<uint8_t, kPictureSize> picture{};  // background name, a comma, the sprite line
  int32_t s023 = 0;
  int32_t layout = 0;                         // S150: 0 window, 1 full-screen
  std::array<uint8_t, kVoicesSize> voices{};  // the page's voice names, each followed by a space

  std::string_view pictureText() const;
  std::string_view voiceText() const;
  bool operator==(const PageRecord&) const = default;
};

// `PageHistory`: a ring of 20 records and the number of pages recorded so far; page n lies in
// slot n mod 20.
class PageHistory {
 public:
  static constexpr int kRecords = 20;

  // The record the next page goes into; `advance` then counts it.
  PageRecord& next() { return records_[size_t(counter_ % kRecords)]; }
  void advance();
  // Steps the counter back by one (not below 0), so that the next page replaces the last one.
  void stepBack();
  void clear();

  int32_t counter() const { return counter_; }
  // Slot `index` mod 20 of the ring (negative indexes count back from the end).
  const PageRecord& record(int index) const;
  // The page `depth` pages back from the counter (1 = the last one recorded), or nothing when it
  // was never recorded or has been overwritten.
  const PageRecord* pageBack(int depth) const;

  PageRecord& recordForRestore(int index) { return records_[size_t(index)]; }
  // False (the counter unchanged) for a negative counter.
  bool restoreCounter(int32_t counter);

 private:
  std::array<PageRecord, kRecords> records_{};
  int32_t counter_ = 0;
};

// The voice names of the page being shown, each followed by a space, in at most 255 bytes and a
// NUL: a name that does not fit whole is not recorded.
class PageVoiceList {
 public:
  static constexpr size_t kSize = PageRecord::kVoicesSize;

  void add(std::string_view name);
  void clear() {
    bytes_.fill(0);
    used_ = 0;
  }
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), used_}; }
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

 private:
  std::array<uint8_t, kSize> bytes_{};
  size_t used_ = 0;
};

// What a stored page records of the picture it shows: the background's name, a comma and the
// sprite line. The scene keeps them; the backlog asks through this.
class PagePicture {
 public:
  virtual std::string pagePicture() const = 0;

 protected:
  ~PagePicture() = default;
};

// What the backlog records a page from.
struct BacklogParts {
  const TextDisplayState& page;  // the message display's grid
  const PagePicture& picture;
  const VariableBanks& vars;  // S023 and the layout S150
};

class Backlog {
 public:
  explicit Backlog(const BacklogParts& parts) : parts_(parts) {}

  void appendToLine(std::string_view bytes);
  void commitLine();
  // Records the current page (text grid, picture names, S023, S150, voice list) into the page
  // history and empties the voice list.
  void storePage();
  // the next store replaces the entry just stored
  void replaceLastStoredPage();
  void addPageVoice(std::string_view name);
  // Empties the backlog, the voice list and the page history (start-up).
  void clear();

  const BacklogStore& store() const { return store_; }
  const PageHistory& pages() const { return pages_; }
  const PageVoiceList& pageVoices() const { return voices_; }

  // The views that show the lines and pages; until they are given the entry points below do
  // nothing.
  void setViews(BacklogViews& views) { views_ = &views; }
  void open();
  void close();
  void onMouseDown(int x, int y, MouseButton button);
  void onMouseMove(int x, int y);
  void onMouseUp();
  void onWheel(int delta);
  void openPageReview();
  // +1 older, -1 newer
  void stepPageReview(int direction);
  void closePageReview();
  void hideMessageWindow();
  void restoreMessageWindow();
  void showPanicScreen();
  void hidePanicScreen();
  bool panicShown() const;

  // The backlog lines with their count and write position, and the page history, into a slot
  // file and back from one. A restore that finds values no store could hold changes nothing of
  // that store and logs why.
  void saveToSlot(SlotFile& slot) const;
  void restoreFromSlot(const SlotFile& slot);

 private:
  BacklogParts parts_;
  BacklogStore store_;
  PageVoiceList voices_;
  PageHistory pages_;
  BacklogViews* views_ = nullptr;
};

}  // namespace zorvel
