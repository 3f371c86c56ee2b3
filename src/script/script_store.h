// The two script buffers (the running script and the last definition script), the call stack,
// the loader that fills the buffers from the script archives, and the scans over a script's
// NUL-terminated lines: line reading, labels, block ends and starts, definition key/value lines.
// The scans are free functions over a byte span so they can be used (and fuzzed) on any bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/log.h"
#include "formats/definition_lines.h"
#include "formats/script_text.h"

namespace zorvel {

class ArchiveSet;

inline constexpr uint32_t kScriptBufferSize = 262144;
// A position past any script: a scan that finds nothing returns it, and the step then treats the
// script as ended.
inline constexpr uint32_t kScriptEnd = 16777215;
inline constexpr size_t kScriptNameSize = 30;

// The line being executed, with its terminating NUL.
using LineBuffer = std::array<char, kLineBufferSize>;

// A script name in its 30-byte NUL-terminated field (as saved games hold it).
class ScriptName {
 public:
  // Longer names are cut to 29 bytes without splitting a two-byte character.
  void set(std::string_view name);
  std::string_view view() const;
  const std::array<char, kScriptNameSize>& field() const { return field_; }
  // Direct access for restoring a saved field; view() stops at the first NUL or the field end.
  std::array<char, kScriptNameSize>& field() { return field_; }

 private:
  std::array<char, kScriptNameSize> field_{};
};

struct RunBuffer {
  Bytes data = Bytes(kScriptBufferSize);  // never resized
  uint32_t size = 0;
  uint32_t readPos = 0;    // the next line to read
  uint32_t lineStart = 0;  // where the line being executed begins
  bool needNewLine = false;
  bool scriptRunning = false;
  ScriptName loadedName;  // as requested by the last load, letter case kept

  ByteView script() const { return ByteView(data.data(), size); }
};

// The run buffer's line in hand as "NAME:LINE" for warnings: stored scripts keep one line per
// line of their source, so the line is one more than the NULs before it.
class RunLinePlace final : public LogPlace {
 public:
  explicit RunLinePlace(const RunBuffer& run) : run_(run) {}
  std::string describe() const override;

 private:
  const RunBuffer& run_;
};

struct DefinitionBuffer {
  Bytes data = Bytes(kScriptBufferSize);  // never resized
  uint32_t size = 0;
  uint32_t readPos = 0;

  ByteView script() const { return ByteView(data.data(), size); }
};

struct CallFrame {
  ScriptName name;
  uint32_t returnOffset = 0;
};

// Nine levels of (script name, return offset), the depth and the current frame name.
struct CallStack {
  static constexpr int kMaxDepth = 9;

  std::array<CallFrame, kMaxDepth> frames;
  int depth = 0;
  ScriptName currentFrame;

  void clear() { depth = 0; }
  bool full() const { return depth >= kMaxDepth; }
  // Stores the current frame name and `returnOffset` in the entry at the current depth, as a call
  // does before it loads the callee; false (nothing stored) when the stack is full.
  bool storeReturn(uint32_t returnOffset);
  // After the callee has loaded: one level deeper, `name` becomes the current frame name.
  bool enter(std::string_view name);
  // One level up: the entry to return to (its name becomes the current frame name), or nothing
  // at depth 0.
  std::optional<CallFrame> leave();
};

// ---- Scans over a script's bytes ----

// The bytes of the line at `pos` up to its NUL (or the end of the script); empty past the end.
std::string_view scriptLineAt(ByteView script, uint32_t pos);

struct LineCopy {
  uint32_t next = 0;        // the position after the line's NUL (the script's size at its end)
  uint32_t fullLength = 0;  // the line's length in the script
  size_t copied = 0;        // bytes copied in front of the NUL written to the buffer
  bool truncated() const { return copied < fullLength; }
};
// Copies the line at `pos` into `out` with a terminating NUL. A line longer than out.size() − 1
// bytes is cut there (never inside a two-byte character); `next` still skips the whole line.
// Nothing when `pos` is at or past the end of the script or `out` is empty.
std::optional<LineCopy> copyScriptLine(ByteView script, uint32_t pos, std::span<char> out);

// The start of the line after the first ":" + `label` that runs to the end of its line (letter
// case ignored; the ":" may stand anywhere in the line), scanning from offset 0; −1 when none.
// The line starting at `passOver`, when given, is not looked at.
int findLabel(ByteView script, std::string_view label,
              std::optional<uint32_t> passOver = std::nullopt);
// The first line start at or after `pos` (offset 0 or just after a NUL) whose first byte is
// `byte`; kScriptEnd when none.
uint32_t skipToLineStartingWith(ByteView script, uint32_t pos, uint8_t byte);
// The offset of the first "}:" at or after `pos` that is followed by `name` and the end of its
// line (letter case ignored); kScriptEnd when none.
uint32_t skipToNamedBlockEnd(ByteView script, uint32_t pos, std::string_view name);
// The offset of the first "{:" at or after `pos` whose text begins with `name` (letter case
// ignored); kScriptEnd when none.
uint32_t skipToNamedBlockStart(ByteView script, uint32_t pos, std::string_view name);

struct DefinitionEntry {
  std::string_view line;   // the whole line
  std::string_view key;    // before the first ":" (empty when the line has none)
  std::string_view value;  // after the first ":", unchanged
  bool hasColon = false;
};

// Key and value lines of a definition script with the common rules: empty lines and lines
// beginning with ";" are skipped (and lines beginning with "*" when asked), a line that is exactly
// "END" ends the reading, every other line is split at its first ":".
class DefinitionReader {
 public:
  explicit DefinitionReader(ByteView script, uint32_t pos = 0, bool skipStarLines = false)
      : script_(script), pos_(pos), skipStarLines_(skipStarLines) {}
  std::optional<DefinitionEntry> next();
  uint32_t position() const { return pos_; }
  bool ended() const { return ended_; }

 private:
  ByteView script_;
  uint32_t pos_;
  bool skipStarLines_;
  bool ended_ = false;
};

// ---- The store ----

enum class ScriptTarget { Run, Definition };

// Where the run buffer reads and whether the step goes on there.
struct RunPosition {
  uint32_t readPos = 0;
  uint32_t lineStart = 0;
  bool needNewLine = false;
  bool scriptRunning = false;
};

// What a saved game keeps of the store: the call stack, the running script and where it reads.
struct SavedScripts {
  CallStack calls;
  ScriptName scriptName;
  uint32_t scriptSize = 0;
  RunPosition position;
};

class ScriptStore {
 public:
  // Finds `name` (letter case ignored) in "zr_data2.zrv", then "zr_data.zrv", and reads it into
  // the target with its bytes negated back. For the run buffer the loaded name becomes `name` as
  // requested, the read position 0, and the need-new-line and script-running flags are set; the
  // engine resets the backto position S010 itself, since the variable banks are not the store's.
  // False, with both buffers untouched, when no archive holds the name, when the entry is larger
  // than a buffer (logged at warn) or when it cannot be read.
  bool loadScript(const ArchiveSet& archives, std::string_view name, ScriptTarget target);

  RunBuffer& run() { return run_; }
  const RunBuffer& run() const { return run_; }
  DefinitionBuffer& definition() { return definition_; }
  const DefinitionBuffer& definition() const { return definition_; }
  CallStack& callStack() { return callStack_; }
  const CallStack& callStack() const { return callStack_; }

  bool scriptEnded() const { return run_.readPos >= run_.size; }
  // The step pauses (a dialog, a load) and goes on again.
  void setScriptRunning(bool running) { run_.scriptRunning = running; }

  // Saving and loading. A load puts the call stack back first and, once the script has been
  // loaded again, the position in it (the loader resets the position).
  SavedScripts captureState() const;
  void restoreCallStack(const CallStack& calls) { callStack_ = calls; }
  void restoreRunPosition(const RunPosition& position);

  // Copies the line at the read position into `line` (NUL-terminated): the line start becomes
  // the read position, which then moves past the line's NUL. A line of more than 2,047 bytes is
  // cut to fit (logged at warn) and the read position still moves past all of it, so the script
  // goes on with the next line. False, changing nothing, at the end of the script.
  bool readRunLine(LineBuffer& line);
  // The same, giving the line's text without its NUL.
  bool readRunLine(std::string& line);

  int findLabel(std::string_view label, std::optional<uint32_t> passOver = std::nullopt) const {
    return zorvel::findLabel(run_.script(), label, passOver);
  }
  uint32_t skipToLineStartingWith(uint32_t pos, uint8_t byte) const {
    return zorvel::skipToLineStartingWith(run_.script(), pos, byte);
  }
  uint32_t skipToNamedBlockEnd(uint32_t pos, std::string_view name) const {
    return zorvel::skipToNamedBlockEnd(run_.script(), pos, name);
  }
  uint32_t skipToNamedBlockStart(uint32_t pos, std::string_view name) const {
    return zorvel::skipToNamedBlockStart(run_.script(), pos, name);
  }

  std::optional<std::string_view> readDefinitionLine(uint32_t& pos) const {
    return zorvel::readDefinitionLine(definition_.script(), pos);
  }
  DefinitionReader definitionReader(bool skipStarLines = false) const {
    return DefinitionReader(definition_.script(), 0, skipStarLines);
  }

 private:
  RunBuffer run_;
  DefinitionBuffer definition_;
  CallStack callStack_;
};

}  // namespace zorvel
