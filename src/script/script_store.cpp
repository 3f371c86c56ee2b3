/*
 * Fills two fixed buffers with scripts from the archives and reads them as sequences of
 * NUL-terminated lines. A load does its checks before it writes, so a failed one leaves the
 * buffers alone. Running then alternates between readRunLine, which moves the read position on by
 * a line, and the scans, which only return an offset for the caller to apply. The call stack is
 * filled in two halves, one before and one after the callee loads, and leave takes both back.
 * Restoring a position has to follow the load, which resets it.
 */
#include "script/script_store.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "base/sjis.h"
#include "formats/archive_set.h"
#include "formats/archive_writer.h"

namespace zorvel {

namespace {

std::string_view asText(ByteView bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The offset of the first NUL at or after `pos`, or the script's size.
uint32_t lineEnd(ByteView script, uint32_t pos) {
  // Without this, size - pos below would wrap round for a position beyond the script.
  if (pos >= script.size()) return uint32_t(script.size());
  const void* nul = std::memchr(script.data() + pos, 0, script.size() - pos);
  return nul ? uint32_t(static_cast<const uint8_t*>(nul) - script.data()) : uint32_t(script.size());
}

uint8_t upperAscii(uint8_t b) { return (b >= 'a' && b <= 'z') ? uint8_t(b - 32) : b; }

// Whether `text` begins with `prefix`, ignoring ASCII letter case outside two-byte characters
// (the same rule as sjisUpper, without building strings in the scans).
bool startsWithNoCase(const uint8_t* text, size_t textLen, std::string_view prefix) {
  // findLabel and skipToNamedBlockEnd pass exactly as many text bytes as the prefix has, which
  // turns this prefix test into a whole match.
  if (prefix.size() > textLen) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const uint8_t a = text[i], b = uint8_t(prefix[i]);
    if (isSjisLeadByte(a)) {
      if (a != b) return false;
      // The second byte is compared exactly because it can fall in the ASCII letter range: 0x83
      // 0x41 and 0x83 0x61 are different characters.
      if (++i < prefix.size() && text[i] != uint8_t(prefix[i])) return false;
    } else if (upperAscii(a) != upperAscii(b)) {
      return false;
    }
  }
  return true;
}

bool hasNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

}  // namespace

void ScriptName::set(std::string_view name) {
  // The whole field is cleared because field() exposes all 30 bytes, not just the name.
  field_.fill(0);
  std::string_view cut = sjisTruncate(name.substr(0, name.find('\0')), kScriptNameSize - 1);
  std::copy(cut.begin(), cut.end(), field_.begin());
}

std::string_view ScriptName::view() const {
  auto end = std::find(field_.begin(), field_.end(), '\0');
  return std::string_view(field_.data(), size_t(end - field_.begin()));
}

// The depth does not move here, so when the callee fails to load the caller's frame is still
// current and the next call overwrites this entry.
bool CallStack::storeReturn(uint32_t returnOffset) {
  if (depth < 0 || full()) return false;
  CallFrame& f = frames.at(size_t(depth));
  f.name = currentFrame;
  f.returnOffset = returnOffset;
  return true;
}

bool CallStack::enter(std::string_view name) {
  if (depth < 0 || full()) return false;
  ++depth;
  currentFrame.set(name);
  return true;
}

std::optional<CallFrame> CallStack::leave() {
  // A full stack of depth 9 is still valid here, since the entry read is frames[8]. At depth 1 it
  // is frames[0], the one storeReturn filled at depth 0.
  if (depth <= 0 || depth > kMaxDepth) return std::nullopt;
  --depth;
  const CallFrame& f = frames.at(size_t(depth));
  currentFrame = f.name;
  return f;
}

std::string_view scriptLineAt(ByteView script, uint32_t pos) {
  if (pos >= script.size()) return {};
  return asText(script.subspan(pos, lineEnd(script, pos) - pos));
}

std::optional<LineCopy> copyScriptLine(ByteView script, uint32_t pos, std::span<char> out) {
  // An empty `out` is refused because out.size() - 1 would wrap round.
  if (pos >= script.size() || out.empty()) return std::nullopt;
  const uint32_t end = lineEnd(script, pos);
  std::string_view line = asText(script.subspan(pos, end - pos));
  std::string_view kept = sjisTruncate(line, out.size() - 1);
  std::copy(kept.begin(), kept.end(), out.begin());
  out[kept.size()] = '\0';
  LineCopy c;
  // In the five bytes "ab", NUL, "cd", the line at 0 ends at 2 and gives next 3; the line at 3 has
  // no NUL and gives 5, the script's size.
  c.next = end < script.size() ? end + 1 : end;
  c.fullLength = uint32_t(line.size());
  c.copied = kept.size();
  return c;
}

int findLabel(ByteView script, std::string_view label, std::optional<uint32_t> passOver) {
  if (hasNul(label)) return -1;
  // Only one ":" per line can be followed by exactly label.size() bytes up to the line's end, so
  // each line is checked at that one place.
  const size_t need = label.size() + 1;
  uint32_t start = 0;
  while (start < script.size()) {
    const uint32_t end = lineEnd(script, start);
    if (end - start >= need && start != passOver) {
      // For the line "*a:top" at offset 0 and the label "top", end is 6 and need is 4, so the
      // colon must be at 2.
      const uint32_t colon = uint32_t(end - need);
      // A ":" is never the second byte of a Shift-JIS character, so a plain byte test is enough.
      if (script[colon] == ':' &&
          startsWithNoCase(script.data() + colon + 1, label.size(), label)) {
        return int(end < script.size() ? end + 1 : end);
      }
    }
    start = end + 1;
  }
  return -1;
}

uint32_t skipToLineStartingWith(ByteView script, uint32_t pos, uint8_t byte) {
  // A `pos` in the middle of a line does not count as a line start, so the rest of that line is
  // passed over.
  for (size_t i = pos; i < script.size(); ++i)
    if (script[i] == byte && (i == 0 || script[i - 1] == 0)) return uint32_t(i);
  return kScriptEnd;
}

uint32_t skipToNamedBlockEnd(ByteView script, uint32_t pos, std::string_view name) {
  if (hasNul(name) || pos >= script.size()) return kScriptEnd;
  const size_t need = name.size() + 2;  // "}:" + name, then the end of the line
  uint32_t start = pos;
  while (start < script.size()) {
    const uint32_t end = lineEnd(script, start);
    if (end - start >= need) {
      // This is the offset of the "}" itself, not of its line: "  }:x1" at offset 0 with the name
      // "x1" gives 6 - 4 = 2.
      const uint32_t at = uint32_t(end - need);
      if (script[at] == '}' && script[at + 1] == ':' &&
          startsWithNoCase(script.data() + at + 2, name.size(), name))
        return at;
    }
    start = end + 1;
  }
  return kScriptEnd;
}

uint32_t skipToNamedBlockStart(ByteView script, uint32_t pos, std::string_view name) {
  if (hasNul(name)) return kScriptEnd;
  for (size_t i = pos; i + 1 < script.size(); ++i) {
    if (script[i] != '{' || script[i + 1] != ':') continue;
    // Unlike the block end, the name need not reach the end of the line: "ab" also finds "{:abc",
    // and an empty name finds any "{:".
    if (startsWithNoCase(script.data() + i + 2, script.size() - i - 2, name)) return uint32_t(i);
  }
  return kScriptEnd;
}

std::optional<DefinitionEntry> DefinitionReader::next() {
  while (!ended_) {
    auto line = readDefinitionLine(script_, pos_);
    // Running out of lines leaves ended_ false, so ended() tells a real "END" line from a script
    // that just stops.
    if (!line) break;
    if (line->empty() || (*line)[0] == ';' || (skipStarLines_ && (*line)[0] == '*')) continue;
    if (*line == "END") {
      ended_ = true;
      break;
    }
    DefinitionEntry e;
    e.line = *line;
    size_t colon = line->find(':');
    if (colon != std::string_view::npos) {
      e.hasColon = true;
      e.key = line->substr(0, colon);
      // Later colons stay in the value: "a:b:c" gives the key "a" and the value "b:c".
      e.value = line->substr(colon + 1);
    }
    return e;
  }
  return std::nullopt;
}

bool ScriptStore::loadScript(const ArchiveSet& archives, std::string_view name,
                             ScriptTarget target) {
  const std::string upper = sjisUpper(name);
  auto hit = archives.findScript(upper);
  if (!hit) {
    logInfo("script \"", sjisToUtf8(name), "\" is in no script archive");
    return false;
  }
  const uint32_t size = hit->index->entrySize(hit->pos);
  // The size comes from the archive index, so an oversized entry is refused before it is read.
  if (size > kScriptBufferSize) {
    logWarn("script \"", sjisToUtf8(name), "\" is ", size, " bytes, more than the ",
            kScriptBufferSize, " a script buffer holds; not loaded");
    return false;
  }
  auto bytes = archives.read(*hit);
  // A size differing from the index is refused too, as `size` is what the buffer records below.
  if (!bytes || bytes->size() != size) return false;  // readEntry has logged why
  negateInPlace(*bytes);

  if (target == ScriptTarget::Run) {
    // Bytes of a longer earlier script stay behind the new one; script() hides them by ending at
    // `size`.
    std::copy(bytes->begin(), bytes->end(), run_.data.begin());
    run_.size = size;
    run_.loadedName.set(name);
    run_.readPos = 0;
    // No line of this script has been read yet. The line start left from the script before would
    // go into a save taken before the next line and point outside this one, and the load would
    // refuse the slot.
    run_.lineStart = 0;
    run_.needNewLine = true;
    run_.scriptRunning = true;
  } else {
    std::copy(bytes->begin(), bytes->end(), definition_.data.begin());
    definition_.size = size;
    definition_.readPos = 0;
  }
  return true;
}

bool ScriptStore::readRunLine(LineBuffer& line) {
  auto copy = copyScriptLine(run_.script(), run_.readPos, line);
  if (!copy) return false;
  if (copy->truncated())
    logWarn("script \"", sjisToUtf8(run_.loadedName.view()), "\": the line at offset ",
            run_.readPos, " is ", copy->fullLength, " bytes, more than the ", kLineBufferSize - 1,
            " a line may hold; only its first ", copy->copied, " bytes are used");
  // Must come before readPos moves, or the line start would point at the following line.
  run_.lineStart = run_.readPos;
  run_.readPos = copy->next;
  return true;
}

bool ScriptStore::readRunLine(std::string& line) {
  LineBuffer buf;
  if (!readRunLine(buf)) return false;
  line.assign(buf.data());
  return true;
}

SavedScripts ScriptStore::captureState() const {
  SavedScripts saved;
  saved.calls = callStack_;
  saved.scriptName = run_.loadedName;
  saved.scriptSize = run_.size;
  saved.position = RunPosition{run_.readPos, run_.lineStart, run_.needNewLine, run_.scriptRunning};
  return saved;
}

void ScriptStore::restoreRunPosition(const RunPosition& position) {
  run_.lineStart = position.lineStart;
  run_.needNewLine = position.needNewLine;
  run_.scriptRunning = position.scriptRunning;
  run_.readPos = position.readPos;
}

std::string RunLinePlace::describe() const {
  if (!run_.scriptRunning && run_.size == 0) return {};
  // Keeps the count inside the script even when the line start lies beyond its size.
  const size_t end = std::min<size_t>(run_.lineStart, run_.size);
  const auto nuls = std::count(run_.data.begin(), run_.data.begin() + std::ptrdiff_t(end), 0);
  return sjisToUtf8(run_.loadedName.view()) + ":" + std::to_string(nuls + 1);
}

}  // namespace zorvel
