#include "formats/user_dirs.h"

namespace zorvel {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The value of one line: "…" with backslash escapes, nothing when it is not quoted as a whole.
std::optional<std::string> quotedValue(std::string_view v) {
  if (v.size() < 2 || v.front() != '"') return std::nullopt;
  std::string out;
  for (size_t i = 1; i < v.size(); ++i) {
    const char c = v[i];
    if (c == '\\') {
      if (++i >= v.size()) return std::nullopt;
      out += v[i];
    } else if (c == '"') {
      if (i + 1 != v.size()) return std::nullopt;  // text after the closing quote
      return out;
    } else {
      out += c;
    }
  }
  return std::nullopt;  // never closed
}

}  // namespace

std::optional<std::string> userDirFromFile(std::string_view text, std::string_view name,
                                           std::string_view home) {
  std::optional<std::string> found;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || trimmed(line.substr(0, eq)) != name) continue;
    std::optional<std::string> value = quotedValue(trimmed(line.substr(eq + 1)));
    if (!value) continue;
    constexpr std::string_view kHome = "$HOME";
    if (value->starts_with(kHome) &&
        (value->size() == kHome.size() || (*value)[kHome.size()] == '/')) {
      if (home.empty()) continue;
      std::string rest = value->substr(kHome.size());
      // "$HOME/" alone means the home folder itself, which the desktop takes as "not set".
      if (rest.empty() || rest == "/") continue;
      found = std::string(home) + rest;
    } else if (value->starts_with('/') && value->size() > 1) {
      found = *value;
    }
  }
  return found;
}

}  // namespace zorvel
