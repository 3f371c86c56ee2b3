// The slot file of a saved game: its fixed 144,978-byte layout as a value, the writer, and a
// parser that refuses every value the engine could not restore safely. Slot files are shared
// between players, so nothing in one is trusted before it has been checked here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/bitmap.h"
#include "base/bytes.h"
#include "formats/text_field.h"

namespace zorvel {

inline constexpr size_t kSlotFileSize = 144978;

inline constexpr int kFirstSlot = 1;
inline constexpr int kLastSlot = 99;
inline constexpr int kQuickSaveSlot = 99;
inline constexpr std::string_view kQuickSaveComment = "Quick Save";
// Slots above this one are never recorded as `LastSaveSlot`.
inline constexpr int kLastRememberedSlot = 60;
// Loading a slot up to this one plays the load sound.
inline constexpr int kLastSoundedSlot = 20;

inline constexpr int kCallStackLevels = 9;
inline constexpr int kGridRows = 20;
inline constexpr int kGridColumns = 100;
inline constexpr int kSavedBacklogLines = 200;
inline constexpr size_t kBacklogLineSize = 70;
inline constexpr int kPageRecords = 20;
inline constexpr size_t kSlotLineBufferSize = 2048;
inline constexpr uint32_t kRunBufferSize = 262144;
// What a failed block skip leaves as the read position: past any script, so the step sees the end.
inline constexpr int32_t kScriptEndOffset = 16777215;
inline constexpr int kThumbnailWidth = 160;
inline constexpr int kThumbnailHeight = 120;
inline constexpr int kMaxWaitState = 5;
// A wait, or the pause after each character, restored from a slot is held to about a minute of
// 55 ms ticks. A script may ask for up to 2^31 − 1 ticks, so the saved value cannot be refused
// on its size, but a load that brought back a wait of years would leave the game deaf to clicks.
inline constexpr int32_t kMaxRestoredWaitTicks = 1091;
inline constexpr int kMaxScreenMode = 9;

inline constexpr size_t kSlotHeaderSize = 128;
inline constexpr size_t kSlotCommentOffset = 96;
inline constexpr size_t kSlotCommentFieldSize = 32;
inline constexpr size_t kSlotCommentMaxBytes = 30;

using SlotHeader = std::array<uint8_t, kSlotHeaderSize>;
using GridBytes = std::array<std::array<uint8_t, kGridColumns>, kGridRows>;

// The 64-word state block. Words 31 and 33–63 carry nothing and are written as zeros. Words
// marked 0/1 are kept as stored; the engine restores them as `value != 0`.
struct SlotState {
  int32_t callDepth = 0;                                  // 0–9
  std::array<int32_t, kCallStackLevels> returnOffsets{};  // of levels 1–9
  int32_t windowShown = 0;                                // 0/1
  int32_t waitTicks = 0;  // 0 and up; restored at most kMaxRestoredWaitTicks
  int32_t charDelay = 0;  // any but INT32_MIN; restored at most kMaxRestoredWaitTicks + 1
  int32_t waitState = 0;  // `WaitState`, 0–5
  int32_t screenMode = 0;
  int32_t lastPictureWasGrb = 0;  // 0/1: "grb " rather than "gra "
  int32_t reservedFlag = 0;       // 0/1
  int32_t textColumn = 0;
  int32_t textRow = 0;
  int32_t wideSpacing = 0;           // 0/1
  int32_t colourNumber = 0;          // recorded by the "col" tag
  int32_t backlogCount = 0;          // 0–200
  int32_t backlogWritePosition = 0;  // byte offset in the backlog store
  int32_t scriptRunning = 0;         // 0/1, restored last
  int32_t needNewLine = 0;           // 0/1, restored last
  int32_t lineStart = 0;             // in the run buffer
  int32_t resumeOffset = 0;          // the read position to resume at
  int32_t scriptSize = 0;            // replaced by the reload
  int32_t linePosition = 0;          // in the line buffer
  int32_t fullScreenText = 0;        // S150
  int32_t pageCounter = 0;           // pages recorded so far
  int32_t gridEmpty = 0;             // 0/1

  bool operator==(const SlotState&) const = default;
};

// The name block.
struct SlotNames {
  std::array<TextField<30>, kCallStackLevels> callNames;
  TextField<30> frameName;
  TextField<30> scriptName;      // the script the load reloads
  TextField<30> backgroundName;  // a picture name, or "S" and three colour digits
  TextField<60> spriteLine;
  TextField<30> overlayName;  // or "OFF"
  TextField<30> recScript;
  TextField<30> loopingEffect;  // empty when none plays
  TextField<30> lastVoice;
  TextField<20> speaker;

  bool operator==(const SlotNames&) const = default;
};

// The saved `PageHistory` ring, record by record.
struct SlotPages {
  std::array<GridBytes, kPageRecords> texts{};
  std::array<int32_t, kPageRecords> s023{};
  std::array<TextField<128>, kPageRecords> pictures;  // background name, a comma, sprite line
  std::array<TextField<256>, kPageRecords> voices;    // names each followed by a space
  std::array<int32_t, kPageRecords> s150{};

  bool operator==(const SlotPages&) const = default;
};

// Every region of a slot file, in file order.
struct SlotFile {
  SlotHeader header{};
  std::array<uint8_t, 128> fFlags{};
  std::array<uint8_t, 1024> reserved{};  // kept verbatim
  std::array<int32_t, 1000> v{};
  std::array<int32_t, 200> s{};
  std::array<uint8_t, 10240> readMarks{};
  std::array<uint8_t, 1250> tFlags{};
  SlotState state;
  std::array<TextField<kBacklogLineSize>, kSavedBacklogLines> backlogLines;
  TextField<kSlotLineBufferSize> lineBuffer;
  SlotNames names;
  std::array<TextField<64>, 10> strings;
  GridBytes gridText{};
  GridBytes gridColours{};
  SlotPages pages;
  Bitmap thumbnail{kThumbnailWidth, kThumbnailHeight};

  bool operator==(const SlotFile&) const = default;
};

// The whole file. A thumbnail of another size than 160 × 120 is written as far as it overlaps,
// the rest black.
Bytes writeSlotFile(const SlotFile& slot);

enum class SlotFault {
  kNone,
  kCallDepth,
  kReturnOffset,
  kScriptSize,
  kLineStart,
  kResumeOffset,
  kLinePosition,
  kTextRow,
  kTextColumn,
  kBacklogCount,
  kBacklogPosition,
  kPageCounter,
  kWaitState,
  kWaitTicks,
  kCharDelay,
  kScreenMode,
  kUnterminatedText,
  kTooLarge,
};

struct SlotParseResult {
  std::optional<SlotFile> slot;  // set when every check passed
  SlotFault fault = SlotFault::kNone;
  std::string reason;        // what was refused, for the log
  size_t bytesFromFile = 0;  // less than kSlotFileSize for a short file
};

// A slot file shorter than the layout is read as far as it goes: the regions (down to the byte)
// that it does not reach keep what `previous` holds, which is the engine's state before the load.
// The merged result is then checked as a whole. A file longer than the layout was not written by
// a save and is refused (the engine reads no more than the layout's bytes to find that out).
SlotParseResult parseSlotFile(ByteView data, const SlotFile& previous);
// The same over an all-zero previous state.
SlotParseResult parseSlotFile(ByteView data);

// The checks the parser applies, for a slot value made in memory.
SlotFault checkSlotFile(const SlotFile& slot, std::string* reason = nullptr);

// A run-buffer position (line start, resume offset) is sound for a script of `scriptSize` bytes
// when it lies inside it or at its end, or is the past-the-end mark of a failed skip.
bool runOffsetFits(int32_t offset, uint32_t scriptSize);
// Checks the saved line start and resume offset against the script that the load actually has
// in the run buffer after its reload.
SlotFault checkResumePositions(const SlotState& state, uint32_t scriptSize);

const char* slotFaultText(SlotFault fault);

// Word 26: the read position, except while a choice is offered, when it is the line start (or
// the `backto` mark in S010 when that is set), so that the load offers the choice again.
int32_t resumeOffsetFor(int32_t readPosition, int32_t lineStart, int32_t choiceKind, int32_t s010);

struct SlotDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// Bytes 0–127 as the save writes them: "YYYY/MM/DD hh:mm:ss  title", the text ending before
// byte 94 without splitting a two-byte character, zeros after it (no comment yet).
SlotHeader makeSlotHeader(const SlotDateTime& when, std::string_view title);
// The 32 comment bytes at offset 96: the first 30 bytes of `comment` at most (never half a
// two-byte character), NUL-terminated, zeros after. This is what updating a comment in an
// existing file writes.
std::array<uint8_t, kSlotCommentFieldSize> makeSlotComment(std::string_view comment);
void setSlotComment(SlotHeader& header, std::string_view comment);

// The three columns of the save and load list, read from however much of the header a file has.
struct SlotHeaderText {
  std::string date;     // bytes 0–18
  std::string title;    // bytes 20–94 (it begins with a space)
  std::string comment;  // from byte 96
};
SlotHeaderText readSlotHeader(ByteView header);

// The 160 × 120 thumbnail: a plain 5:1 stretch of the 800 × 600 scene, each thumbnail pixel one
// pixel (the centre) of its 5 × 5 area. Another scene size is stretched in the same way.
Bitmap shrinkThumbnail(const Bitmap& scene);

// "save\saveNN.dat" below `dir`, as `dir/save/saveNN.dat`; nothing for a slot outside 1–99.
std::optional<std::filesystem::path> slotFilePath(const std::filesystem::path& dir, int slot);

}  // namespace zorvel
