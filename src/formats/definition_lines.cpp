/*
 * Both scans return views into the caller's bytes and copy nothing, so those bytes must outlive
 * the results. A script is walked by passing the same `pos` again until nothing comes back.
 */
#include "formats/definition_lines.h"

#include <cstring>

namespace zorvel {

std::optional<std::string_view> readDefinitionLine(ByteView script, uint32_t& pos) {
  if (pos >= script.size()) return std::nullopt;
  const void* nul = std::memchr(script.data() + pos, 0, script.size() - pos);
  const uint32_t end =
      nul ? uint32_t(static_cast<const uint8_t*>(nul) - script.data()) : uint32_t(script.size());
  const std::string_view line(reinterpret_cast<const char*>(script.data()) + pos, end - pos);
  // The last line may lack its NUL; `pos` then stops at the end. Two NULs in a row give an empty
  // line, which is not the same as nothing.
  pos = end < script.size() ? end + 1 : end;
  return line;
}

// Shift-JIS trail bytes start at 0x40, so a ',' byte is always a real comma.
std::string_view commaField(std::string_view value, int n) {
  if (n < 0) return {};
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) return {};
    start = comma + 1;
  }
  size_t end = value.find(',', start);
  // In "a,,c" field 1 is empty and field 2 is "c"; callers cannot tell an empty field from a
  // missing one.
  return value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace zorvel
