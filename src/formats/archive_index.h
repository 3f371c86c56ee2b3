// The in-memory index of one resource archive (entry names, offsets and sizes), the parser of an
// archive's header and index table, and whole-entry reads by position.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace zorvel {

namespace fs = std::filesystem;

// Script archives have fixed 16-byte name fields; media archives declare their name width.
enum class ArchiveLayout { Script, Media };

inline constexpr uint32_t kScriptNameWidth = 16;
// The widest name field a media archive may declare. Real archives use a few dozen bytes; a
// larger width is taken as a corrupt header rather than a reason to read megabytes of names.
inline constexpr uint32_t kMaxMediaNameWidth = 1024;
// The largest entry read into memory. The biggest entries real games carry are music tracks of a
// few tens of megabytes; a larger size is taken as a damaged or hostile archive (a sparse file
// can declare gigabytes that cost nothing on disk) rather than a reason to allocate it.
inline constexpr uint32_t kMaxEntryReadSize = 128u << 20;
// The largest index table read at start-up: some hundred thousand entries with long names still
// fit many times over.
inline constexpr uint64_t kMaxIndexTableSize = 64u << 20;

// What a reader needs to fetch one entry: the file to open, where the entry starts and its size.
struct ArchiveEntryRef {
  fs::path file;
  uint32_t offset = 0;
  uint32_t size = 0;
};

class ArchiveIndex {
 public:
  ArchiveIndex() = default;
  explicit ArchiveIndex(ArchiveLayout layout) : layout_(layout) {}

  ArchiveLayout layout() const { return layout_; }
  // The file as it will be opened; empty when the archive is absent.
  const fs::path& file() const { return file_; }
  void setFile(fs::path file) { file_ = std::move(file); }

  // The entry count and name width from the header (the width is 16 for script archives). The
  // count is what the header declares; size() is how many entries the index really holds.
  uint32_t declaredCount() const { return declaredCount_; }
  uint32_t nameWidth() const { return nameWidth_; }

  int size() const { return int(names_.size()); }
  bool empty() const { return names_.empty(); }
  // Names are stored upper-cased (ASCII letters only; two-byte characters are left alone).
  const std::string& name(int pos) const { return names_.at(size_t(pos)); }
  uint32_t offset(int pos) const { return offsets_.at(size_t(pos)); }
  uint32_t entrySize(int pos) const { return sizes_.at(size_t(pos)); }

  // Position of the first entry whose name equals `name` ignoring ASCII letter case, or −1.
  int find(std::string_view name) const;
  // The entry at `pos`; a position outside the index gives an empty file name and size 0.
  ArchiveEntryRef entry(int pos) const;

  // Used by the parser (and by tests that build indexes by hand). `name` is upper-cased here.
  void setHeader(uint32_t declaredCount, uint32_t nameWidth);
  void append(std::string_view name, uint32_t offset, uint32_t size);

 private:
  ArchiveLayout layout_ = ArchiveLayout::Media;
  fs::path file_;
  uint32_t declaredCount_ = 0;
  uint32_t nameWidth_ = 0;
  std::vector<std::string> names_;
  std::vector<uint32_t> offsets_;
  std::vector<uint32_t> sizes_;
};

struct ArchiveIndexParse {
  ArchiveIndex index;
  // One line per kind of problem found (each names its first instance); empty for a sound index.
  std::vector<std::string> problems;
};

// The length of the fixed header (4 bytes for script archives, 8 for media archives).
uint32_t archiveHeaderSize(ArchiveLayout layout);

// Parses the header and index table at the start of an archive. `headerAndIndex` holds the first
// bytes of the file (at least the header and the index table; more is allowed); `fileSize` is the
// real size of the whole file, against which every entry is checked.
//  - A header that is cut short, a media name width of 0 or above kMaxMediaNameWidth, or an index
//    table that does not fit in the file or is larger than kMaxIndexTableSize gives an empty
//    index.
//  - When fewer bytes were supplied than the table needs (a short read), the whole records that
//    are present are used.
//  - A record whose name field holds no NUL, or whose entry does not lie entirely inside the
//    file, is dropped; the other entries keep their order.
ArchiveIndexParse parseArchiveIndex(ByteView headerAndIndex, uint64_t fileSize,
                                    ArchiveLayout layout);

// Reads the header and index of the archive at `path` (the index table in one read) and parses
// them; the index's file is `path`. Nothing when the file cannot be opened as a regular file.
std::optional<ArchiveIndexParse> readArchiveIndex(const fs::path& path, ArchiveLayout layout);

// readArchiveIndex for the engine: a file that cannot be opened gives an empty index with an
// empty file name; problems of the index are logged once each at warn, naming the file.
ArchiveIndex openArchive(const fs::path& path, ArchiveLayout layout);

// Reads exactly the bytes of entry `pos` (open, seek, read, close). Nothing when the position is
// outside the index, the entry is larger than kMaxEntryReadSize, or the file no longer holds the
// whole entry (the last two logged at warn).
std::optional<Bytes> readEntry(const ArchiveIndex& index, int pos);

}  // namespace zorvel
