#include "formats/script_text.h"

#include "base/sjis.h"

namespace zorvel {

namespace {

// Characters (not bytes) in front of `offset` of a UTF-8 text, plus one.
size_t columnOf(std::string_view utf8, size_t offset) {
  size_t col = 1;
  for (size_t i = 0; i < offset && i < utf8.size(); ++i)
    if ((uint8_t(utf8[i]) & 0xC0) != 0x80) ++col;
  return col;
}

// The 1-based line and column of a byte offset of a text whose lines end in LF.
std::pair<size_t, size_t> lineAndColumn(std::string_view text, size_t offset) {
  size_t lineStart = 0, line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return {line, columnOf(text.substr(lineStart), offset - lineStart)};
}

CompiledScript failure(std::pair<size_t, size_t> where, std::string error) {
  CompiledScript c;
  c.ok = false;
  c.line = where.first;
  c.column = where.second;
  c.error = std::move(error);
  return c;
}

// Splits at `sep`; a final separator adds no empty piece.
std::vector<std::string_view> splitLines(std::string_view text, char sep) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(sep, start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

CompiledScript compileScriptText(std::string_view utf8) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  // Characters that would change the line structure are found in the source, where their line
  // and column are known.
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\0')
      return failure(lineAndColumn(utf8, i), "NUL character (it would split the line)");
    if (utf8[i] == '\r' && (i + 1 == utf8.size() || utf8[i + 1] != '\n'))
      return failure(lineAndColumn(utf8, i), "carriage return that does not end a line");
  }
  // One conversion for the whole text. LF and CR are single bytes in Shift-JIS and never the
  // second byte of a character, so the converted text splits at the same places.
  Utf8ToSjisResult sjis = utf8ToSjis(utf8);
  if (!sjis.ok)
    return failure(lineAndColumn(utf8, sjis.errorOffset),
                   "character without a Shift-JIS form (or invalid UTF-8)");
  CompiledScript out;
  out.bytes.reserve(sjis.text.size() + 1);
  size_t lineNo = 0;
  for (std::string_view line : splitLines(sjis.text, '\n')) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kLineBufferSize - 1)
      return failure({lineNo, 0}, "line is " + std::to_string(line.size()) +
                                      " bytes in Shift-JIS; a script line holds at most " +
                                      std::to_string(kLineBufferSize - 1));
    out.bytes.insert(out.bytes.end(), line.begin(), line.end());
    out.bytes.push_back(0);
  }
  return out;
}

DecompiledScript decompileScript(ByteView stored) {
  DecompiledScript out;
  std::string_view all(reinterpret_cast<const char*>(stored.data()), stored.size());
  std::vector<std::string_view> lines = splitLines(all, '\0');
  const bool lastTerminated = all.empty() || all.back() == '\0';
  // Line by line: a broken two-byte character in front of a NUL must not take the NUL with it.
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string text = sjisToUtf8(lines[i]);
    // Bytes that are not Shift-JIS became U+FFFD, which has no way back; characters with two
    // codes come back as the other one.
    Utf8ToSjisResult back = utf8ToSjis(text);
    const bool lastOpen = i + 1 == lines.size() && !lastTerminated;
    if (!back.ok || back.text != lines[i] || lastOpen ||
        lines[i].find_first_of("\r\n") != std::string_view::npos)
      out.lossyLines.push_back(i + 1);
    out.text += text;
    out.text += '\n';
  }
  return out;
}

}  // namespace zorvel
