/*
 * Keeps named settings in one text file and works out where that file lies. A read loads and
 * parses the whole file, then looks the value up in the resulting document. A write goes through
 * modify(), which reads the file afresh, applies the change in memory and replaces the file only
 * if its bytes would differ. Escaping on the way out and unescaping on the way in mirror each
 * other, so parse() must split a line before it unescapes the pieces.
 */
#include "formats/settings_store.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "base/files.h"
#include "base/log.h"
#include "base/sjis.h"
#include "formats/game_definition.h"

namespace zorvel {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool isControl(uint8_t b) { return b < 0x20 || b == 0x7F; }

enum class Field { SectionName, ValueName, Value };

// An "=" would end a value name too early, and a leading "[", ";" or "#" would turn its line into
// a section or a comment. Past the first byte those three are harmless. Section names need neither
// rule, because parse() looks for their last "]".
bool needsEscape(std::string_view text, size_t i, Field field) {
  const uint8_t b = uint8_t(text[i]);
  if (b == '%' || isControl(b)) return true;
  return field == Field::ValueName && (b == '=' || (i == 0 && (b == '[' || b == ';' || b == '#')));
}

void appendEscaped(std::string& out, std::string_view text, Field field) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = uint8_t(text[i]);
    // A two-byte character is written as it is, both bytes together. A lead byte without a
    // plain byte after it is escaped: a line ending in half a character reads as damaged.
    if (isSjisLeadByte(b)) {
      // If the next byte needs escaping itself, the pair is not kept together: in a value name,
      // 0x83 followed by "=" becomes "%83%3D".
      if (i + 1 < text.size() && !needsEscape(text, i + 1, field)) {
        out += char(b);
        out += text[++i];
        continue;
      }
    }
    const bool escape = isSjisLeadByte(b) || needsEscape(text, i, field);
    if (escape) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += char(b);
    }
  }
}

// Lower-case digits are accepted as well, though appendEscaped writes upper-case ones.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A "%" not followed by two hex digits was not written by us; it is kept as it stands.
std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += char(hi * 16 + lo);
        // Skipping both digits means a decoded "%" is not looked at again: "%2541" gives "%41",
        // not "A".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Missing and Unreadable both load as empty, but modify() may create a missing file and must not
// replace an unreadable one.
enum class FileState { Missing, Read, Unreadable };

// Far beyond any real store (a few kilobytes per game), small enough that a huge or sparse file
// in its place costs no memory. A larger file reads as unreadable, so it is never overwritten.
constexpr uint64_t kMaxSettingsFileSize = 1 << 20;

// readFile reports some failures (a folder standing where the file should be, an I/O error) by
// throwing; the store turns every failure into "unreadable" so that no read can end the engine.
FileState readStoreFile(const fs::path& path, Bytes& out) {
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  // Tested before the error code, which can be set for a missing path too.
  if (st.type() == fs::file_type::not_found) return FileState::Missing;
  // Only regular files are opened; opening a pipe, for one, could block.
  if (ec || !fs::is_regular_file(st)) return FileState::Unreadable;
  try {
    auto bytes = readFile(path, kMaxSettingsFileSize);
    if (!bytes) return FileState::Unreadable;
    out = std::move(*bytes);
    return FileState::Read;
  } catch (const std::exception&) {
    return FileState::Unreadable;
  }
}

}  // namespace

std::string settingsSectionName(std::string_view keyPath, std::string_view section) {
  std::string name(keyPath);
  name += '\\';
  name += section;
  return name;
}

SettingsDocument SettingsDocument::parse(ByteView file) {
  SettingsDocument doc;
  std::string_view all(reinterpret_cast<const char*>(file.data()), file.size());
  Section* current = nullptr;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    // Checked before unescaping, so half a character written as "%83" passes, while the bare byte
    // at the end of a line drops the line.
    if (line.find('\0') != std::string_view::npos || sjisWholeCharacters(line) != line) {
      ++doc.droppedLines_;
      continue;
    }
    if (line[0] == '[') {
      std::string_view inner = line.substr(1);
      // The last "]" closes the name, so a name may hold others, even as the second byte of a
      // Shift-JIS character. Without one, the rest of the line is the name.
      size_t close = inner.rfind(']');
      if (close != std::string_view::npos) inner = inner.substr(0, close);
      std::string name = unescape(inner);
      // A section that appears twice is merged into its first occurrence.
      current = doc.findSection(name);
      if (!current) {
        doc.sections_.push_back(Section{std::move(name), {}});
        // Adding a section can move the others in memory, so the pointer is taken again after the
        // insertion.
        current = &doc.sections_.back();
      }
      continue;
    }
    // Searched in the escaped text, where an "=" inside a name reads "%3D": "a%3Db=1" gives the
    // name "a=b" and the value "1".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || !current) {
      ++doc.droppedLines_;
      continue;
    }
    std::string name = unescape(line.substr(0, eq));
    std::string value = unescape(line.substr(eq + 1));
    auto it = std::find_if(current->entries.begin(), current->entries.end(),
                           [&](const Entry& e) { return sjisEqualsNoCase(e.name, name); });
    if (it != current->entries.end()) {
      // The first spelling and position of the name stay; only the value is replaced.
      it->value = std::move(value);
    } else {
      current->entries.push_back(Entry{std::move(name), std::move(value)});
    }
  }
  return doc;
}

Bytes SettingsDocument::serialize() const {
  std::string out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    // The blank line goes between sections, not before the first. The output must stay the same
    // for the same content, since modify() compares it with the file.
    if (i > 0) out += '\n';
    out += '[';
    appendEscaped(out, sections_[i].name, Field::SectionName);
    out += "]\n";
    for (const Entry& e : sections_[i].entries) {
      appendEscaped(out, e.name, Field::ValueName);
      out += '=';
      appendEscaped(out, e.value, Field::Value);
      out += '\n';
    }
  }
  return Bytes(out.begin(), out.end());
}

SettingsDocument::Section* SettingsDocument::findSection(std::string_view name) {
  for (Section& s : sections_) {
    if (sjisEqualsNoCase(s.name, name)) return &s;
  }
  return nullptr;
}

const SettingsDocument::Section* SettingsDocument::findSection(std::string_view name) const {
  // The lookup itself changes nothing, and the result is const again for the caller.
  return const_cast<SettingsDocument*>(this)->findSection(name);
}

// The pointer leads into this document and holds only as long as the document lives and is not
// changed.
const std::string* SettingsDocument::find(std::string_view section, std::string_view name) const {
  const Section* s = findSection(section);
  if (!s) return nullptr;
  for (const Entry& e : s->entries) {
    if (sjisEqualsNoCase(e.name, name)) return &e.value;
  }
  return nullptr;
}

void SettingsDocument::set(std::string_view section, std::string_view name,
                           std::string_view value) {
  Section* s = findSection(section);
  if (!s) {
    sections_.push_back(Section{std::string(section), {}});
    s = &sections_.back();
  }
  for (Entry& e : s->entries) {
    if (sjisEqualsNoCase(e.name, name)) {
      e.value = std::string(value);
      return;
    }
  }
  s->entries.push_back(Entry{std::string(name), std::string(value)});
}

std::optional<int> SettingsDocument::findInt(std::string_view section,
                                             std::string_view name) const {
  const std::string* v = find(section, name);
  if (!v) return std::nullopt;
  return parseDecimalInt(*v);
}

SettingsDocument SettingsStore::load() const {
  Bytes bytes;
  // The caller gets an empty document for a missing file and an unreadable one alike, so reads
  // fall back to their defaults.
  if (readStoreFile(file_, bytes) != FileState::Read) return {};
  SettingsDocument doc = SettingsDocument::parse(bytes);
  if (doc.droppedLines() > 0 && !toldDropped_) {
    logWarn("settings: ", file_.string(), ": ", doc.droppedLines(),
            " lines that are not settings are left out");
    toldDropped_ = true;
  }
  return doc;
}

int SettingsStore::readInt(std::string_view keyPath, std::string_view section,
                           std::string_view name, int fallback) const {
  return readIntIfPresent(keyPath, section, name).value_or(fallback);
}

std::optional<int> SettingsStore::readIntIfPresent(std::string_view keyPath,
                                                   std::string_view section,
                                                   std::string_view name) const {
  // Each call parses the whole file again; several reads in a row are cheaper on one document from
  // load().
  return load().findInt(settingsSectionName(keyPath, section), name);
}

std::string SettingsStore::readText(std::string_view keyPath, std::string_view section,
                                    std::string_view name, std::string_view fallback) const {
  // The document needs a name here because the found pointer leads into it until the text is
  // copied out. A stored empty value counts as found and does not give the fallback.
  SettingsDocument doc = load();
  const std::string* v = doc.find(settingsSectionName(keyPath, section), name);
  return v ? *v : std::string(fallback);
}

bool SettingsStore::writeInt(std::string_view keyPath, std::string_view section,
                             std::string_view name, int value) {
  return writeText(keyPath, section, name, std::to_string(value));
}

bool SettingsStore::writeText(std::string_view keyPath, std::string_view section,
                              std::string_view name, std::string_view value) {
  std::string sectionName = settingsSectionName(keyPath, section);
  return modify([&](SettingsDocument& doc) { doc.set(sectionName, name, value); });
}

bool SettingsStore::modify(const std::function<void(SettingsDocument&)>& change) {
  // Stays empty when the file is missing, so the change then starts from an empty document.
  Bytes bytes;
  if (readStoreFile(file_, bytes) == FileState::Unreadable) {
    logWarn("settings: cannot read ", file_.string(), "; the change is not written");
    return false;
  }
  SettingsDocument doc = SettingsDocument::parse(bytes);
  change(doc);
  // Compared as bytes, not as settings: a file with comments or CRLF line ends is rewritten in
  // plain form even if no value changed. An empty or missing file is always written.
  const Bytes changed = doc.serialize();
  // Values written back as they were (the global values at every start) leave the file alone.
  if (changed == bytes && !bytes.empty()) return true;
  // A bare file name has no parent path, hence no folder to create.
  if (file_.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (ec) {
      logWarn("settings: cannot create ", file_.parent_path().string(), " (", ec.message(),
              "); the change is not written");
      return false;
    }
  }
  if (!writeFileAtomic(file_, changed)) {
    logWarn("settings: cannot write ", file_.string(), "; the change is lost");
    return false;
  }
  return true;
}

fs::path settingsFileFor(std::optional<fs::path> configDir, const char* xdgConfigHome,
                         const char* home) {
  if (configDir) return *configDir / "settings.ini";
  fs::path base;
  // A relative path is passed over as if the variable were unset.
  if (xdgConfigHome && *xdgConfigHome && fs::path(xdgConfigHome).is_absolute()) {
    base = xdgConfigHome;
  } else {
    // Without a home folder the path starts at the working directory.
    base = fs::path(home && *home ? home : ".") / ".config";
  }
  return base / "zorvel" / "settings.ini";
}

fs::path defaultSettingsFile(std::optional<fs::path> configDir) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // The user database stands in for an unset or empty HOME. The text belongs to storage that a
    // later getpwuid call may overwrite, so it is used at once. If there is no entry,
    // settingsFileFor handles the missing home.
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  return settingsFileFor(std::move(configDir), std::getenv("XDG_CONFIG_HOME"), home);
}

}  // namespace zorvel
