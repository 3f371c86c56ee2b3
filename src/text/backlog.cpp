/*
 * Records what the player has read, as lines of text and as a ring of whole pages, and moves both
 * records to and from saved games. Text is appended to an unfinished line until a commit completes
 * it. Voice names gather separately until `storePage` copies them, with the text grid, picture
 * name and two system variables, into the next page record. Opening, input and drawing are passed
 * on to the views, and without views those calls do nothing.
 */
#include "text/backlog.h"

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>

#include "base/log.h"
#include "base/sjis.h"
#include "formats/slot_file.h"
#include "state/variables.h"
#include "text/backlog_views.h"
#include "text/text_display.h"

namespace zorvel {

namespace {

// The view points into the array and takes all of it when no zero byte is found.
template <size_t N>
std::string_view textOf(const std::array<uint8_t, N>& bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
  return {reinterpret_cast<const char*>(bytes.data()), size_t(end - bytes.begin())};
}

template <size_t N>
void putText(std::array<uint8_t, N>& bytes, std::string_view text) {
  // `find` gives `npos` when there is no NUL; the minimum turns that into the full length.
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  text = sjisTruncate(text, N - 1);
  bytes.fill(0);
  std::copy(text.begin(), text.end(), bytes.begin());
}

// Saving and restoring copy these arrays whole, with one index for both sides, so a size that
// differed from the slot layout has to stop the build.
static_assert(BacklogStore::kMaxLines == kSavedBacklogLines);
static_assert(BacklogStore::kLineSize == kBacklogLineSize);
static_assert(PageHistory::kRecords == kPageRecords);
static_assert(std::is_same_v<TextGridBytes, GridBytes>);
static_assert(PageRecord::kPictureSize == decltype(SlotPages::pictures)::value_type::kWidth);
static_assert(PageRecord::kVoicesSize == decltype(SlotPages::voices)::value_type::kWidth);

}  // namespace

// BacklogStore

void BacklogStore::append(std::string_view bytes) {
  // `column_` never passes `kMaxLineText`, so the subtraction cannot wrap. Text beyond the
  // remaining room is dropped, not carried to another line.
  bytes = sjisTruncate(bytes, kMaxLineText - column_);
  Line& line = lines_[size_t(count_)];
  std::copy(bytes.begin(), bytes.end(), line.begin() + ptrdiff_t(column_));
  column_ += bytes.size();
}

void BacklogStore::commit() {
  lines_[size_t(count_)][column_] = 0;
  // The array has one entry more than `kMaxLines`, for the line being written. When 200 lines are
  // complete, the move drops the oldest, the finished line lands at index 199 and the count stays
  // at 200.
  if (count_ == kMaxLines) {
    std::move(lines_.begin() + 1, lines_.end(), lines_.begin());
  } else {
    ++count_;
  }
  // After the move this entry still holds the finished line; without the fill its old tail would
  // show behind shorter new text.
  lines_[size_t(count_)].fill(0);
  column_ = 0;
}

void BacklogStore::clear() {
  for (Line& line : lines_) line.fill(0);
  count_ = 0;
  column_ = 0;
}

std::string_view BacklogStore::line(int index) const {
  // Index `kMaxLines` is allowed: it is the unfinished line once the store is full.
  if (index < 0 || index > kMaxLines) return {};
  return textOf(lines_[size_t(index)]);
}

bool BacklogStore::restore(const std::array<Line, kMaxLines>& savedLines, int32_t count,
                           int32_t writePosition) {
  if (count < 0 || count > kMaxLines) return false;
  // The write position counts bytes from the start of the first line, so with 3 complete lines a
  // position of 3 × `kLineSize` + 10 means column 10. Both checks come before any copying, so a
  // refused restore leaves the store as it was.
  const int64_t column = int64_t(writePosition) - int64_t(count) * int64_t(kLineSize);
  if (column < 0 || column > int64_t(kMaxLineText)) return false;
  std::copy(savedLines.begin(), savedLines.end(), lines_.begin());
  lines_[kMaxLines].fill(0);
  count_ = count;
  // With 200 complete lines the one being written is not among the saved ones; carrying on
  // behind a gap of zeros would hide everything appended to it, so it starts afresh.
  column_ = count == kMaxLines ? 0 : size_t(column);
  return true;
}

// PageRecord, PageHistory, PageVoiceList

std::string_view PageRecord::pictureText() const { return textOf(picture); }

std::string_view PageRecord::voiceText() const { return textOf(voices); }

void PageHistory::advance() {
  // A counter from a saved game may stand at the top of its range; going back by whole rings
  // keeps every page in its slot and every older page reachable.
  constexpr int32_t kRings = 100'000'000;
  if (counter_ == std::numeric_limits<int32_t>::max()) counter_ -= kRecords * kRings;
  ++counter_;
}

// Only the counter moves; the record keeps its contents until another page is stored over it.
void PageHistory::stepBack() {
  if (counter_ > 0) --counter_;
}

void PageHistory::clear() {
  records_.fill(PageRecord{});
  counter_ = 0;
}

// The second modulo brings negative indices into the ring: −1 becomes `kRecords` − 1.
const PageRecord& PageHistory::record(int index) const {
  return records_[size_t((index % kRecords + kRecords) % kRecords)];
}

// Depth 1 is the page stored last. With the counter at 1, depth 1 gives record 0 and depth 2 gives
// nothing; pages more than one ring back have been overwritten.
const PageRecord* PageHistory::pageBack(int depth) const {
  if (depth < 1 || depth > kRecords || counter_ - depth < 0) return nullptr;
  return &records_[size_t((counter_ - depth) % kRecords)];
}

bool PageHistory::restoreCounter(int32_t counter) {
  if (counter < 0) return false;
  counter_ = counter;
  return true;
}

void PageVoiceList::add(std::string_view name) {
  // A NUL inside the list would hide every name after it from `voiceText`.
  name = name.substr(0, std::min(name.find('\0'), name.size()));
  // Only whole names: the review plays the first name up to its space.
  if (used_ + name.size() + 1 > kSize - 1) {
    logDebug("page voice list full: ", sjisToUtf8(name), " not recorded");
    return;
  }
  std::copy(name.begin(), name.end(), bytes_.begin() + ptrdiff_t(used_));
  used_ += name.size();
  bytes_[used_++] = ' ';
}

// Backlog: recording

void Backlog::appendToLine(std::string_view bytes) { store_.append(bytes); }

void Backlog::commitLine() { store_.commit(); }

void Backlog::storePage() {
  PageRecord& page = pages_.next();
  page.text = parts_.page.grid.text;
  putText(page.picture, parts_.picture.pagePicture());
  page.s023 = parts_.vars.s(Sys::OverlayLevel);
  page.layout = parts_.vars.s(Sys::FullScreenText);
  // The names have to be copied before the clear, which starts the list of the following page.
  page.voices = voices_.bytes();
  voices_.clear();
  pages_.advance();
}

// Call this before storing the replacement. The replacement gets only the voices added since the
// last `storePage`, as that call emptied the list.
void Backlog::replaceLastStoredPage() { pages_.stepBack(); }

void Backlog::addPageVoice(std::string_view name) { voices_.add(name); }

void Backlog::clear() {
  store_.clear();
  voices_.clear();
  pages_.clear();
}

// Views: the recorded lines and pages are shown by the views, when the engine has given them.
void Backlog::open() {
  if (views_) views_->openBacklog();
}

void Backlog::close() {
  if (views_) views_->closeBacklog();
}

void Backlog::onMouseDown(int x, int y, MouseButton button) {
  if (views_) views_->onMouseDown(x, y, button);
}

void Backlog::onMouseMove(int x, int y) {
  if (views_) views_->onMouseMove(x, y);
}

void Backlog::onMouseUp() {
  if (views_) views_->onMouseUp();
}

void Backlog::onWheel(int delta) {
  if (views_) views_->onWheel(delta);
}

void Backlog::openPageReview() {
  if (views_) views_->openPageReview();
}

void Backlog::stepPageReview(int direction) {
  if (views_) views_->stepPageReview(direction);
}

void Backlog::closePageReview() {
  if (views_) views_->closePageReview();
}

void Backlog::hideMessageWindow() {
  if (views_) views_->hideMessageWindow();
}

void Backlog::restoreMessageWindow() {
  if (views_) views_->restoreMessageWindow();
}

void Backlog::showPanicScreen() {
  if (views_) views_->showPanicScreen();
}

void Backlog::hidePanicScreen() {
  if (views_) views_->hidePanicScreen();
}

// Reads false while there are no views.
bool Backlog::panicShown() const { return views_ && views_->panicShown(); }

// Saved games

void Backlog::saveToSlot(SlotFile& slot) const {
  slot.state.backlogCount = store_.count();
  slot.state.backlogWritePosition = store_.writePosition();
  // With fewer than 200 complete lines the unfinished one is among those saved; with 200 it is
  // left out.
  for (size_t i = 0; i < slot.backlogLines.size(); ++i)
    slot.backlogLines[i].bytes = store_.lines()[i];

  slot.state.pageCounter = pages_.counter();
  SlotPages& out = slot.pages;
  // Records go out by ring position, not by age, so the page counter is needed to tell which one
  // is newest.
  for (int i = 0; i < PageHistory::kRecords; ++i) {
    const PageRecord& page = pages_.record(i);
    const size_t n = size_t(i);
    out.texts[n] = page.text;
    out.s023[n] = page.s023;
    out.pictures[n].bytes = page.picture;
    out.voices[n].bytes = page.voices;
    out.s150[n] = page.layout;
  }
}

void Backlog::restoreFromSlot(const SlotFile& slot) {
  std::array<BacklogStore::Line, BacklogStore::kMaxLines> lines;
  for (size_t i = 0; i < lines.size(); ++i) lines[i] = slot.backlogLines[i].bytes;
  // Lines and pages are judged separately: a refused backlog keeps the current lines, while the
  // pages may still be restored.
  if (!store_.restore(lines, slot.state.backlogCount, slot.state.backlogWritePosition))
    logWarn("saved backlog refused: ", slot.state.backlogCount, " lines, write position ",
            slot.state.backlogWritePosition);
  // Records are replaced only once the counter is accepted, since a counter from one game would
  // misplace the pages of another.
  if (!pages_.restoreCounter(slot.state.pageCounter)) {
    logWarn("saved page history refused: page counter ", slot.state.pageCounter);
  } else {
    const SlotPages& in = slot.pages;
    for (int i = 0; i < PageHistory::kRecords; ++i) {
      PageRecord& page = pages_.recordForRestore(i);
      const size_t n = size_t(i);
      page.text = in.texts[n];
      page.s023 = in.s023[n];
      page.picture = in.pictures[n].bytes;
      page.voices = in.voices[n].bytes;
      page.layout = in.s150[n];
    }
  }
  // Names gathered before loading would otherwise be stored with the first page of the loaded
  // game.
  voices_.clear();
}

}  // namespace zorvel
