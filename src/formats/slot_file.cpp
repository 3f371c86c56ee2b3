/*
 * Turns a saved game into one flat byte image and back. The image holds no lengths or tags: the
 * order of calls in writeSlotFile and decodeSlot is the format, so both must change together with
 * their put and get helpers. The parser decodes a full-size image, laying a short file over the
 * previous state first, and hands out a slot only when checkSlotFile finds no fault.
 * checkResumePositions repeats two of those checks against the size of the script really loaded.
 * The remaining functions build and read the header text, shrink the scene to a thumbnail and form
 * the file path.
 */
#include "formats/slot_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/sjis.h"

namespace zorvel {
namespace {

constexpr size_t kStateWords = 64;
constexpr size_t kNameBlockSize = 1024;
// The sum of the field widths in SlotNames: nine call names of 30 (270), three names of 30 (90),
// the sprite line of 60, four more names of 30 (120) and the speaker of 20 make 560. A width
// changed there must be changed here too, or every region after the name block shifts.
constexpr size_t kNameBlockUsed = 560;
constexpr size_t kThumbnailSize = size_t(kThumbnailWidth) * kThumbnailHeight * 3;
// The header text stops before byte 94; bytes 94 and 95 stay zero.
constexpr size_t kHeaderTextLimit = 94;

template <size_t N>
void putBytes(ByteWriter& w, const std::array<uint8_t, N>& a) {
  w.bytes(a);
}
template <size_t N>
void putField(ByteWriter& w, const TextField<N>& f) {
  w.bytes(f.bytes);
}
template <size_t N>
void putInts(ByteWriter& w, const std::array<int32_t, N>& a) {
  for (int32_t v : a) w.i32(v);
}
void putGrid(ByteWriter& w, const GridBytes& g) {
  for (const auto& row : g) w.bytes(row);
}

// The decoder runs over a view that is known to hold the whole layout, so the reader's checks
// never fail there; they are kept so that a slip in this file cannot read past the input.
template <size_t N>
void getBytes(ByteReader& r, std::array<uint8_t, N>& a) {
  if (auto v = r.bytes(N)) std::copy(v->begin(), v->end(), a.begin());
}
// Takes the full width as stored, with or without a NUL; checkTexts looks for the terminators once
// the whole slot is decoded.
template <size_t N>
void getField(ByteReader& r, TextField<N>& f) {
  getBytes(r, f.bytes);
}
template <size_t N>
void getInts(ByteReader& r, std::array<int32_t, N>& a) {
  for (int32_t& v : a) v = r.i32().value_or(0);
}
void getGrid(ByteReader& r, GridBytes& g) {
  for (auto& row : g) getBytes(r, row);
}

// Writes word 0 (the call depth), words 1–9 (the return offsets, unused levels included), words
// 10–30 from the list below, and then word 32. The position in the list is the word number, so a
// field added, dropped or moved here needs the same change in getState.
void putState(ByteWriter& w, const SlotState& s) {
  const size_t start = w.size();
  w.i32(s.callDepth);
  putInts(w, s.returnOffsets);
  for (int32_t v : {s.windowShown,
                    s.waitTicks,
                    s.charDelay,
                    s.waitState,
                    s.screenMode,
                    s.lastPictureWasGrb,
                    s.reservedFlag,
                    s.textColumn,
                    s.textRow,
                    s.wideSpacing,
                    s.colourNumber,
                    s.backlogCount,
                    s.backlogWritePosition,
                    s.scriptRunning,
                    s.needNewLine,
                    s.lineStart,
                    s.resumeOffset,
                    s.scriptSize,
                    s.linePosition,
                    s.fullScreenText,
                    s.pageCounter}) {
    w.i32(v);
  }
  w.i32(0);  // word 31
  w.i32(s.gridEmpty);
  // Counts from `start`, because the writer already holds the regions before this one. After word
  // 32, 33 × 4 = 132 bytes are written, so 256 − 132 = 124 zero bytes fill words 33–63.
  w.zeros(kStateWords * 4 - (w.size() - start));
}

// Reads all 64 words before picking any out, so the reader ends up 256 bytes further on however
// few of them are used. Words 31 and 33–63 are dropped, so what a file holds there does not come
// back when the slot is written again.
void getState(ByteReader& r, SlotState& s) {
  std::array<int32_t, kStateWords> words{};
  getInts(r, words);
  s.callDepth = words[0];
  std::copy(words.begin() + 1, words.begin() + 1 + kCallStackLevels, s.returnOffsets.begin());
  int32_t* fields[] = {&s.windowShown,
                       &s.waitTicks,
                       &s.charDelay,
                       &s.waitState,
                       &s.screenMode,
                       &s.lastPictureWasGrb,
                       &s.reservedFlag,
                       &s.textColumn,
                       &s.textRow,
                       &s.wideSpacing,
                       &s.colourNumber,
                       &s.backlogCount,
                       &s.backlogWritePosition,
                       &s.scriptRunning,
                       &s.needNewLine,
                       &s.lineStart,
                       &s.resumeOffset,
                       &s.scriptSize,
                       &s.linePosition,
                       &s.fullScreenText,
                       &s.pageCounter};
  // The list starts after the depth and nine offsets. Its 21 fields take words 10–30, which puts
  // textRow in word 18 and resumeOffset in word 26; word 31 is passed over, hence the fixed index
  // for gridEmpty.
  size_t word = 10;
  for (int32_t* f : fields) *f = words[word++];
  s.gridEmpty = words[32];
}

void putNames(ByteWriter& w, const SlotNames& n) {
  for (const auto& f : n.callNames) putField(w, f);
  putField(w, n.frameName);
  putField(w, n.scriptName);
  putField(w, n.backgroundName);
  putField(w, n.spriteLine);
  putField(w, n.overlayName);
  putField(w, n.recScript);
  putField(w, n.loopingEffect);
  putField(w, n.lastVoice);
  putField(w, n.speaker);
  w.zeros(kNameBlockSize - kNameBlockUsed);
}

void getNames(ByteReader& r, SlotNames& n) {
  for (auto& f : n.callNames) getField(r, f);
  getField(r, n.frameName);
  getField(r, n.scriptName);
  getField(r, n.backgroundName);
  getField(r, n.spriteLine);
  getField(r, n.overlayName);
  getField(r, n.recScript);
  getField(r, n.loopingEffect);
  getField(r, n.lastVoice);
  getField(r, n.speaker);
  // The view is not needed, but the read moves past the 464 bytes of padding; without it the
  // string variables would be decoded from the padding.
  r.bytes(kNameBlockSize - kNameBlockUsed);
}

// Writes 160 × 120 × 3 = 57,600 bytes whatever the size of the bitmap. One 100 pixels wide gives
// 300 bytes of each row and 180 zeros; a wider one is cut at 480 bytes, and rows below its height
// are all zeros.
void putThumbnail(ByteWriter& w, const Bitmap& t) {
  const size_t rowBytes = size_t(kThumbnailWidth) * 3;
  // A negative width is raised to 0 before the cast, which would otherwise turn it into a huge
  // unsigned count.
  const size_t have = std::min<size_t>(size_t(std::max(t.width(), 0)) * 3, rowBytes);
  for (int y = 0; y < kThumbnailHeight; ++y) {
    if (y < t.height() && have > 0) {
      w.bytes(ByteView(t.row(y), have));
      w.zeros(rowBytes - have);
    } else {
      w.zeros(rowBytes);
    }
  }
}

void getThumbnail(ByteReader& r, Bitmap& t) {
  // The size has to be set before the copy, which writes all 57,600 bytes straight into the
  // bitmap's storage.
  t.resize(kThumbnailWidth, kThumbnailHeight);
  if (auto v = r.bytes(kThumbnailSize)) std::copy(v->begin(), v->end(), t.data());
}

// Expects a view of the full kSlotFileSize bytes and mirrors writeSlotFile call for call. It
// judges no value: counts, offsets and texts come out as stored, and parseOver runs checkSlotFile
// on them afterwards.
void decodeSlot(ByteView image, SlotFile& slot) {
  ByteReader r(image);
  getBytes(r, slot.header);
  getBytes(r, slot.fFlags);
  getBytes(r, slot.reserved);
  getInts(r, slot.v);
  getInts(r, slot.s);
  getBytes(r, slot.readMarks);
  getBytes(r, slot.tFlags);
  getState(r, slot.state);
  for (auto& line : slot.backlogLines) getField(r, line);
  getField(r, slot.lineBuffer);
  getNames(r, slot.names);
  for (auto& str : slot.strings) getField(r, str);
  getGrid(r, slot.gridText);
  getGrid(r, slot.gridColours);
  for (auto& page : slot.pages.texts) getGrid(r, page);
  getInts(r, slot.pages.s023);
  for (auto& f : slot.pages.pictures) getField(r, f);
  for (auto& f : slot.pages.voices) getField(r, f);
  getInts(r, slot.pages.s150);
  getThumbnail(r, slot.thumbnail);
}

// Lets a check record its text and return its fault in one statement. A null `reason` means the
// caller wants only the fault.
SlotFault refuse(SlotFault fault, std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return fault;
}

bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The first text field in `fields` that has no NUL, or nothing.
template <size_t N, size_t M>
std::optional<size_t> firstUnterminated(const std::array<TextField<N>, M>& fields) {
  for (size_t i = 0; i < M; ++i)
    if (!fields[i].terminated()) return i;
  return std::nullopt;
}

// Reports the first text without a NUL in its width and looks no further. The line buffer is not
// among these, because checkSlotFile already looks for a NUL in it from the saved position on.
SlotFault checkTexts(const SlotFile& slot, std::string* reason) {
  const auto bad = [&](const std::string& what) {
    return refuse(SlotFault::kUnterminatedText, reason, what + " is not NUL-terminated");
  };
  const SlotNames& n = slot.names;
  if (auto i = firstUnterminated(n.callNames)) return bad("call stack name " + std::to_string(*i));
  // These fields differ in width and so in type, which keeps them out of firstUnterminated; the
  // table holds the result for each one instead.
  const std::pair<bool, const char*> names[] = {
      {n.frameName.terminated(), "frame name"},
      {n.scriptName.terminated(), "script name"},
      {n.backgroundName.terminated(), "background name"},
      {n.spriteLine.terminated(), "sprite line"},
      {n.overlayName.terminated(), "overlay name"},
      {n.recScript.terminated(), "recorded script name"},
      {n.loopingEffect.terminated(), "looping effect name"},
      {n.lastVoice.terminated(), "last voice name"},
      {n.speaker.terminated(), "speaker name"},
  };
  for (const auto& [ok, what] : names)
    if (!ok) return bad(what);
  if (auto i = firstUnterminated(slot.strings)) return bad("string variable " + std::to_string(*i));
  if (auto i = firstUnterminated(slot.backlogLines))
    return bad("backlog line " + std::to_string(*i));
  if (auto i = firstUnterminated(slot.pages.pictures))
    return bad("picture string of page record " + std::to_string(*i));
  if (auto i = firstUnterminated(slot.pages.voices))
    return bad("voice list of page record " + std::to_string(*i));
  return SlotFault::kNone;
}

}  // namespace

// Writes the regions in file order, each at its fixed width, so offsets follow from the widths
// before them: `v` starts at 128 + 128 + 1024 = 1280 and the state block at 17,570. The total must
// come to kSlotFileSize, since parseOver uses this image as the base for a short file.
Bytes writeSlotFile(const SlotFile& slot) {
  ByteWriter w;
  w.buffer().reserve(kSlotFileSize);
  putBytes(w, slot.header);
  putBytes(w, slot.fFlags);
  putBytes(w, slot.reserved);
  putInts(w, slot.v);
  putInts(w, slot.s);
  putBytes(w, slot.readMarks);
  putBytes(w, slot.tFlags);
  putState(w, slot.state);
  for (const auto& line : slot.backlogLines) putField(w, line);
  putField(w, slot.lineBuffer);
  putNames(w, slot.names);
  for (const auto& str : slot.strings) putField(w, str);
  putGrid(w, slot.gridText);
  putGrid(w, slot.gridColours);
  for (const auto& page : slot.pages.texts) putGrid(w, page);
  putInts(w, slot.pages.s023);
  for (const auto& f : slot.pages.pictures) putField(w, f);
  for (const auto& f : slot.pages.voices) putField(w, f);
  putInts(w, slot.pages.s150);
  putThumbnail(w, slot.thumbnail);
  return w.take();
}

namespace {

// previousImage, when given, is writeSlotFile(previous), made once by the caller.
SlotParseResult parseOver(ByteView data, const SlotFile& previous, const Bytes* previousImage) {
  SlotParseResult result;
  result.bytesFromFile = std::min(data.size(), kSlotFileSize);
  // Refused before anything is decoded, so `slot` stays empty while bytesFromFile reports the size
  // capped at one slot.
  if (data.size() > kSlotFileSize) {
    result.fault = SlotFault::kTooLarge;
    result.reason = "the file is " + std::to_string(data.size()) + " bytes, more than the " +
                    std::to_string(kSlotFileSize) + " of a slot";
    return result;
  }
  SlotFile& slot = result.slot.emplace();
  if (data.size() >= kSlotFileSize) {
    decodeSlot(data.first(kSlotFileSize), slot);
  } else {
    // Reading a short file region by region leaves whatever it does not reach as it was; laying
    // the file's bytes over the previous image gives exactly that, down to a half-read integer.
    Bytes image = previousImage ? *previousImage : writeSlotFile(previous);
    // The copy stays inside the image because this branch has fewer than kSlotFileSize bytes. An
    // empty file changes nothing and gives the previous state again.
    std::copy(data.begin(), data.end(), image.begin());
    decodeSlot(image, slot);
  }
  result.fault = checkSlotFile(slot, &result.reason);
  if (result.fault != SlotFault::kNone) result.slot.reset();
  return result;
}

}  // namespace

// Writes out an image of `previous` only when the file turns out to be short; a full-size file
// never uses it.
SlotParseResult parseSlotFile(ByteView data, const SlotFile& previous) {
  return parseOver(data, previous, nullptr);
}

SlotParseResult parseSlotFile(ByteView data) {
  // Most short files lie over an empty slot, whose image never changes.
  static const SlotFile empty{};
  // Must stay below `empty`, from which it is made. Both are built on the first call and shared by
  // later ones, so parseOver copies the image before laying a file over it.
  static const Bytes emptyImage = writeSlotFile(empty);
  return parseOver(data, empty, &emptyImage);
}

// Stops at the first fault, and the order matters: the call depth is checked before it bounds the
// loop over the offsets, the line position before it is added to an iterator, and the backlog
// count before it is multiplied. The script offsets are held only to the run buffer here, as the
// script's real size is not known until the reload.
SlotFault checkSlotFile(const SlotFile& slot, std::string* reason) {
  const SlotState& s = slot.state;
  const auto num = [](int64_t v) { return std::to_string(v); };
  if (!within(s.callDepth, 0, kCallStackLevels))
    return refuse(SlotFault::kCallDepth, reason, "call depth " + num(s.callDepth) + " outside 0-9");
  // Only levels in use are checked; offsets above the current depth may hold anything. The
  // past-the-end mark that runOffsetFits accepts is not accepted for a return offset.
  for (int level = 0; level < s.callDepth; ++level) {
    const int32_t offset = s.returnOffsets[size_t(level)];
    if (!within(offset, 0, int32_t(kRunBufferSize)))
      return refuse(SlotFault::kReturnOffset, reason,
                    "return offset " + num(offset) + " of call level " + num(level + 1) +
                        " outside the run buffer");
  }
  if (!within(s.scriptSize, 0, int32_t(kRunBufferSize)))
    return refuse(SlotFault::kScriptSize, reason,
                  "script size " + num(s.scriptSize) + " larger than the run buffer");
  if (!runOffsetFits(s.lineStart, kRunBufferSize))
    return refuse(SlotFault::kLineStart, reason,
                  "line start " + num(s.lineStart) + " outside the run buffer");
  if (!runOffsetFits(s.resumeOffset, kRunBufferSize))
    return refuse(SlotFault::kResumeOffset, reason,
                  "resume offset " + num(s.resumeOffset) + " outside the run buffer");
  // The step continues the line from this position up to its NUL, so one must follow it.
  const auto& line = slot.lineBuffer.bytes;
  // The range test comes first, so the search starts inside the buffer. Position 2047 is the last
  // one allowed and passes only if that byte is itself the NUL.
  if (!within(s.linePosition, 0, int32_t(kSlotLineBufferSize) - 1) ||
      std::find(line.begin() + s.linePosition, line.end(), uint8_t(0)) == line.end())
    return refuse(SlotFault::kLinePosition, reason,
                  "position " + num(s.linePosition) + " in the line has no line end after it");
  if (!within(s.textRow, 0, kGridRows - 1))
    return refuse(SlotFault::kTextRow, reason, "text row " + num(s.textRow) + " outside the grid");
  // A cursor may stand just after the last byte of a row.
  if (!within(s.textColumn, 0, kGridColumns))
    return refuse(SlotFault::kTextColumn, reason,
                  "text column " + num(s.textColumn) + " outside the grid");
  if (!within(s.backlogCount, 0, kSavedBacklogLines))
    return refuse(SlotFault::kBacklogCount, reason,
                  "backlog line count " + num(s.backlogCount) + " outside 0-200");
  // Appending goes on in the line after the complete ones, and never past its last byte.
  const int32_t lineBase = s.backlogCount * int32_t(kBacklogLineSize);
  // With a count of 3 the line base is 210, so positions 210–279 pass. The count was limited to
  // 200 above, which keeps the product far from overflow.
  if (!within(s.backlogWritePosition, lineBase, lineBase + int32_t(kBacklogLineSize) - 1))
    return refuse(SlotFault::kBacklogPosition, reason,
                  "backlog write position " + num(s.backlogWritePosition) + " not in line " +
                      num(s.backlogCount));
  if (s.pageCounter < 0)
    return refuse(SlotFault::kPageCounter, reason,
                  "page counter " + num(s.pageCounter) + " is negative");
  if (!within(s.waitState, 0, kMaxWaitState))
    return refuse(SlotFault::kWaitState, reason, "wait state " + num(s.waitState) + " outside 0-5");
  // Every wait the step sets is clamped at 0; a pause is the "delay" tag's number less one,
  // which a script can make as low as −(2^31 − 1) but never lower (the one value below would
  // overflow when the pause is worked out).
  if (s.waitTicks < 0)
    return refuse(SlotFault::kWaitTicks, reason,
                  "wait of " + num(s.waitTicks) + " ticks is negative");
  if (s.charDelay == INT32_MIN)
    return refuse(SlotFault::kCharDelay, reason,
                  "character pause " + num(s.charDelay) + " is below any a script can set");
  if (!within(s.screenMode, 0, kMaxScreenMode))
    return refuse(SlotFault::kScreenMode, reason,
                  "screen mode " + num(s.screenMode) + " outside 0-9");
  return checkTexts(slot, reason);
}

// For a script of 500 bytes, 0–500 and kScriptEndOffset pass, while −1 and 501 do not. The sign is
// tested before the cast, which would make −1 a large positive number.
bool runOffsetFits(int32_t offset, uint32_t scriptSize) {
  return offset == kScriptEndOffset || (offset >= 0 && uint32_t(offset) <= scriptSize);
}

// The parser allowed these offsets anywhere in the 262,144-byte run buffer, so 5000 passes there
// but fails here when the loaded script has 4000 bytes. Call it after the reload, with the size
// actually loaded rather than the saved scriptSize.
SlotFault checkResumePositions(const SlotState& state, uint32_t scriptSize) {
  if (!runOffsetFits(state.lineStart, scriptSize)) return SlotFault::kLineStart;
  if (!runOffsetFits(state.resumeOffset, scriptSize)) return SlotFault::kResumeOffset;
  return SlotFault::kNone;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points out a new
// SlotFault missing here. The last return covers values outside the enum.
const char* slotFaultText(SlotFault fault) {
  switch (fault) {
    case SlotFault::kNone:
      return "none";
    case SlotFault::kCallDepth:
      return "call depth";
    case SlotFault::kReturnOffset:
      return "return offset";
    case SlotFault::kScriptSize:
      return "script size";
    case SlotFault::kLineStart:
      return "line start";
    case SlotFault::kResumeOffset:
      return "resume offset";
    case SlotFault::kLinePosition:
      return "position in the line";
    case SlotFault::kTextRow:
      return "text row";
    case SlotFault::kTextColumn:
      return "text column";
    case SlotFault::kBacklogCount:
      return "backlog line count";
    case SlotFault::kBacklogPosition:
      return "backlog write position";
    case SlotFault::kPageCounter:
      return "page counter";
    case SlotFault::kWaitState:
      return "wait state";
    case SlotFault::kWaitTicks:
      return "wait ticks";
    case SlotFault::kCharDelay:
      return "character pause";
    case SlotFault::kScreenMode:
      return "screen mode";
    case SlotFault::kUnterminatedText:
      return "unterminated text";
    case SlotFault::kTooLarge:
      return "file larger than a slot";
  }
  return "unknown";
}

// With a read position of 900 and a line start of 640, no choice gives 900, a choice gives 640,
// and a choice with 300 in `s010` gives 300. Zero in `s010` counts as unset, so it cannot stand
// for offset 0.
int32_t resumeOffsetFor(int32_t readPosition, int32_t lineStart, int32_t choiceKind, int32_t s010) {
  if (choiceKind == 0) return readPosition;
  return s010 != 0 ? s010 : lineStart;
}

SlotHeader makeSlotHeader(const SlotDateTime& when, std::string_view title) {
  char prefix[96];
  // An ordinary date makes 21 characters, which leaves 94 − 21 = 73 bytes for the title. Even six
  // numbers of 11 characters each, with the 7 separators and the NUL, need only 74 of the 96
  // bytes.
  std::snprintf(prefix, sizeof prefix, "%04d/%02d/%02d %02d:%02d:%02d  ", when.year, when.month,
                when.day, when.hour, when.minute, when.second);
  std::string text = prefix;
  // The title ends at its first NUL; when it has none, find returns npos and the minimum falls
  // back to the whole length.
  text.append(title.substr(0, std::min(title.find('\0'), title.size())));
  // The limit applies to date and title together. A two-byte character that would take bytes 93
  // and 94 is left out whole, so the text then ends after 93 bytes.
  const std::string_view cut = sjisTruncate(text, kHeaderTextLimit);
  SlotHeader header{};
  std::copy(cut.begin(), cut.end(), header.begin());
  return header;
}

// The comment ends at its first NUL or at 30 bytes, whichever comes first, so at least two of the
// 32 bytes stay free for the terminator.
std::array<uint8_t, kSlotCommentFieldSize> makeSlotComment(std::string_view comment) {
  TextField<kSlotCommentFieldSize> field;
  field.set(sjisTruncate(comment.substr(0, std::min(comment.find('\0'), comment.size())),
                         kSlotCommentMaxBytes));
  return field.bytes;
}

// Replaces all 32 bytes from 96 to 127, the end of the header, so nothing of a longer earlier
// comment remains. The date and title are not touched.
void setSlotComment(SlotHeader& header, std::string_view comment) {
  const auto field = makeSlotComment(comment);
  std::copy(field.begin(), field.end(), header.begin() + kSlotCommentOffset);
}

SlotHeaderText readSlotHeader(ByteView header) {
  const auto part = [&](size_t from, size_t width) {
    // Tested before the subtraction below, which would wrap around for a header shorter than
    // `from`. A 50-byte header gives the whole date, a title read from bytes 20–49 and an empty
    // comment.
    if (header.size() <= from) return std::string();
    return fieldText(header.subspan(from, std::min(width, header.size() - from)));
  };
  return {part(0, 19), part(20, 75), part(kSlotCommentOffset, kSlotCommentFieldSize)};
}

Bitmap shrinkThumbnail(const Bitmap& scene) {
  Bitmap thumb(kThumbnailWidth, kThumbnailHeight);
  if (scene.empty()) return thumb;
  for (int y = 0; y < kThumbnailHeight; ++y) {
    // Takes the middle of each target row: for 600 scene rows, row 0 reads (1 × 600) / 240 = 2 and
    // row 119 reads (239 × 600) / 240 = 597. As 2y + 1 stays below 240, the result is always less
    // than the height; the 64-bit product keeps tall scenes from overflowing. Columns work the
    // same way.
    const int sy = int((int64_t(2 * y + 1) * scene.height()) / (2 * kThumbnailHeight));
    const uint8_t* src = scene.row(sy);
    uint8_t* dst = thumb.row(y);
    for (int x = 0; x < kThumbnailWidth; ++x) {
      const int sx = int((int64_t(2 * x + 1) * scene.width()) / (2 * kThumbnailWidth));
      std::copy_n(src + size_t(sx) * 3, 3, dst + size_t(x) * 3);
    }
  }
  return thumb;
}

// The range test keeps the number to two digits, so slot 7 gives "save07.dat" and the name fits
// its buffer. This only forms the path; it neither creates the folder nor looks for the file.
std::optional<std::filesystem::path> slotFilePath(const std::filesystem::path& dir, int slot) {
  if (slot < kFirstSlot || slot > kLastSlot) return std::nullopt;
  char name[16];
  std::snprintf(name, sizeof name, "save%02d.dat", slot);
  return dir / "save" / name;
}

}  // namespace zorvel
