// The per-user settings store: named values grouped in sections named by key path and section
// ("Software\Velmoray\tesk"), kept in one INI-style file that the engine owns and rewrites whole.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace zorvel {

namespace fs = std::filesystem;

// The name of the section for a key path and a section name: path + "\" + section.
std::string settingsSectionName(std::string_view keyPath, std::string_view section);

// The parsed file. Section and value names are compared without ASCII letter case (Shift-JIS
// two-byte characters compare exactly).
//
// File form: "[section]" lines, "name=value" lines, blank lines and ";" or "#" comment lines, lines
// ended by LF (a CR before it is dropped). A section line runs from its "[" to its last "]". A
// value line is split at its first "="; nothing is trimmed, so a value keeps its blanks. Names and
// values are written with "%" followed by two hex digits for "%", the control bytes (which include
// CR and LF) and DEL, and in value names also for "=" and a leading "[", ";" or "#": a stored text
// can never end its line, so it can never add a key or a section. Every other byte, Shift-JIS
// included, is written as it is. Values before the first section line, and lines that are none of
// the above, are dropped; for a name given twice the later value counts. Comments are not kept when
// the file is rewritten.
class SettingsDocument {
 public:
  struct Entry {
    std::string name;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  static SettingsDocument parse(ByteView file);
  Bytes serialize() const;

  const std::string* find(std::string_view section, std::string_view name) const;
  // Replaces the value when the name exists (keeping its spelling), else appends it; the section
  // is created when missing.
  void set(std::string_view section, std::string_view name, std::string_view value);

  // A missing value, or one that is not a strict decimal integer (see parseDecimalInt), gives
  // nothing.
  std::optional<int> findInt(std::string_view section, std::string_view name) const;

  const std::vector<Section>& sections() const { return sections_; }
  // Lines parse() left out: none of the above, or holding a NUL or half a two-byte character at
  // their end (bytes the engine never writes, as a damaged or hand-made file has).
  int droppedLines() const { return droppedLines_; }

 private:
  Section* findSection(std::string_view name);
  const Section* findSection(std::string_view name) const;
  std::vector<Section> sections_;
  int droppedLines_ = 0;
};

// The store over one file. Every read opens and parses the file; every write re-reads it, changes
// it and writes it whole through a temporary file that is renamed, creating the folder first. A
// missing or unreadable file reads as empty. A write that fails is logged at warn and lost; a file
// that exists but cannot be read is never overwritten, so what it holds is not destroyed.
class SettingsStore {
 public:
  explicit SettingsStore(fs::path file) : file_(std::move(file)) {}
  const fs::path& file() const { return file_; }

  // The whole file at once, for a batch of reads.
  SettingsDocument load() const;

  int readInt(std::string_view keyPath, std::string_view section, std::string_view name,
              int fallback) const;
  std::optional<int> readIntIfPresent(std::string_view keyPath, std::string_view section,
                                      std::string_view name) const;
  std::string readText(std::string_view keyPath, std::string_view section, std::string_view name,
                       std::string_view fallback = {}) const;

  bool writeInt(std::string_view keyPath, std::string_view section, std::string_view name,
                int value);
  bool writeText(std::string_view keyPath, std::string_view section, std::string_view name,
                 std::string_view value);
  // A batch of changes written at once.
  bool modify(const std::function<void(SettingsDocument&)>& change);

 private:
  fs::path file_;
  mutable bool toldDropped_ = false;  // every read parses the file; the log says it once
};

// "<configDir>/settings.ini" when a folder is given, else "$XDG_CONFIG_HOME/zorvel/settings.ini"
// with "~/.config" when that variable is unset, empty or relative.
fs::path defaultSettingsFile(std::optional<fs::path> configDir);
// The same rule with the environment passed in (nullptr = unset).
fs::path settingsFileFor(std::optional<fs::path> configDir, const char* xdgConfigHome,
                         const char* home);

}  // namespace zorvel
