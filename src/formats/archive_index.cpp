/*
 * Loads an archive's name, offset and size table into memory and later fetches single entries by
 * position. Opening reads the start of the file, takes the table's size from the header, reads
 * more if needed, and hands the bytes to a parser that does no file access itself. The parser
 * keeps the usable records and collects problem texts, which are logged on opening. Entry reads
 * open the file anew each time, so an index holds a path and no descriptor, and sizes are checked
 * again then.
 */
#include "formats/archive_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>

#include "base/log.h"
#include "base/sjis.h"

namespace zorvel {

int ArchiveIndex::find(std::string_view name) const {
  // The query gets the same upper-casing that append gives the stored names, so a plain comparison
  // is enough. The scan goes in table order, so among duplicate names the lowest position wins.
  const std::string upper = sjisUpper(name);
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == upper) return int(i);
  return -1;
}

ArchiveEntryRef ArchiveIndex::entry(int pos) const {
  if (pos < 0 || pos >= size()) return {};
  return {file_, offsets_[size_t(pos)], sizes_[size_t(pos)]};
}

void ArchiveIndex::setHeader(uint32_t declaredCount, uint32_t nameWidth) {
  declaredCount_ = declaredCount;
  nameWidth_ = nameWidth;
}

void ArchiveIndex::append(std::string_view name, uint32_t offset, uint32_t size) {
  // The three vectors run in parallel: one position must name the same entry in each, so they grow
  // together here.
  names_.push_back(sjisUpper(name));
  offsets_.push_back(offset);
  sizes_.push_back(size);
}

uint32_t archiveHeaderSize(ArchiveLayout layout) { return layout == ArchiveLayout::Script ? 4 : 8; }

namespace {

std::string printable(std::string_view sjisName) { return sjisToUtf8(sjisName); }

// The header fields, or a problem text.
struct Header {
  uint32_t count = 0;
  uint32_t width = 0;
  std::string problem;
};

// Shared by the parser and the file reader, so both judge a header alike. An empty problem text
// means that count and width can be used.
Header readHeader(ByteView data, ArchiveLayout layout) {
  Header h;
  ByteReader r(data);
  auto count = r.u32();
  if (!count) {
    h.problem = "the header is cut short";
    return h;
  }
  h.count = *count;
  if (layout == ArchiveLayout::Script) {
    h.width = kScriptNameWidth;
    return h;
  }
  auto width = r.u32();
  if (!width) {
    h.problem = "the header is cut short";
    return h;
  }
  h.width = *width;
  // An empty archive may carry any width; it is never used.
  if (h.count > 0 && (h.width == 0 || h.width > kMaxMediaNameWidth)) {
    std::ostringstream s;
    s << "the name width " << h.width << " is not usable (1 to " << kMaxMediaNameWidth << ")";
    h.problem = s.str();
  }
  return h;
}

}  // namespace

ArchiveIndexParse parseArchiveIndex(ByteView headerAndIndex, uint64_t fileSize,
                                    ArchiveLayout layout) {
  ArchiveIndexParse out{ArchiveIndex(layout), {}};
  const uint64_t headerSize = archiveHeaderSize(layout);
  // Bytes past the real end of the file are not the file's, whatever the caller passed.
  ByteView data = headerAndIndex.first(size_t(std::min<uint64_t>(headerAndIndex.size(), fileSize)));

  Header h = readHeader(data, layout);
  if (!h.problem.empty()) {
    out.problems.push_back(h.problem);
    return out;
  }
  // Set before the table checks, so the declared count stays available even when the table is
  // refused and the index is empty.
  out.index.setHeader(h.count, h.width);
  if (h.count == 0) return out;

  const uint64_t recordSize = uint64_t(h.width) + 8;
  const uint64_t tableSize = recordSize * h.count;  // at most (1024 + 8) · 2^32: no overflow
  // The subtraction cannot go below zero: a header was read whole from data already cut to the
  // file's size.
  if (tableSize > fileSize - headerSize) {
    std::ostringstream s;
    s << "the index declares " << h.count << " entries, more than the file of " << fileSize
      << " bytes can hold";
    out.problems.push_back(s.str());
    return out;
  }
  if (tableSize > kMaxIndexTableSize) {
    std::ostringstream s;
    s << "the index of " << h.count << " entries takes " << tableSize << " bytes, more than the "
      << kMaxIndexTableSize << " an archive index may";
    out.problems.push_back(s.str());
    return out;
  }
  uint64_t records = h.count;
  // Division drops a partial last record. A script archive has 24-byte records, so 200 supplied
  // bytes hold (200 - 4) / 24 = 8 whole ones.
  const uint64_t present = (data.size() - headerSize) / recordSize;
  if (present < records) {
    std::ostringstream s;
    s << "the index is cut short: " << present << " of " << h.count << " records could be read";
    out.problems.push_back(s.str());
    records = present;
  }

  // Bad records are counted and just the first of each kind is described, so a badly damaged table
  // gives two lines at most instead of one per record.
  uint64_t unterminated = 0, outside = 0;
  std::string firstUnterminated, firstOutside;
  for (uint64_t i = 0; i < records; ++i) {
    const uint8_t* rec = data.data() + headerSize + i * recordSize;
    ByteView field(rec, h.width);
    const uint32_t offset = loadU32(rec + h.width);
    const uint32_t size = loadU32(rec + h.width + 4);
    if (!fieldTerminated(field)) {
      if (unterminated++ == 0) firstUnterminated = "record " + std::to_string(i);
      // Skipping a record moves later entries down, so a position in the index can be lower than
      // the record number in the file.
      continue;
    }
    std::string name = fieldText(field);
    // Added in 64 bits: in 32 bits an offset near the top of the range plus a small size would
    // wrap to a low number and pass.
    if (uint64_t(offset) + size > fileSize) {
      if (outside++ == 0) {
        std::ostringstream s;
        s << "record " << i << " \"" << printable(name) << "\" at " << offset << " with " << size
          << " bytes";
        firstOutside = s.str();
      }
      continue;
    }
    out.index.append(name, offset, size);
  }
  if (unterminated > 0)
    out.problems.push_back(std::to_string(unterminated) +
                           " entries dropped: name field without a terminating NUL (first: " +
                           firstUnterminated + ")");
  if (outside > 0)
    out.problems.push_back(
        std::to_string(outside) +
        " entries dropped: data lies beyond the end of the file (first: " + firstOutside + ")");
  return out;
}

namespace {

// Opens a regular file for reading (a FIFO or a device would block or never end).
int openRegular(const fs::path& path, uint64_t& size) {
  // The file type is known only after opening, so the open itself must not wait: without
  // O_NONBLOCK a FIFO with no writer would hang here before fstat could reject it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  size = uint64_t(st.st_size);
  return fd;
}

// Reads up to n bytes at offset; returns how many were read.
size_t readAt(int fd, uint64_t offset, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    // A read may return fewer bytes than asked, so the loop continues from what is done. End of
    // file or an error ends it with a short count, which callers must compare with what they
    // wanted.
    ssize_t r = ::pread(fd, out + done, n - done, off_t(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += size_t(r);
  }
  return done;
}

}  // namespace

std::optional<ArchiveIndexParse> readArchiveIndex(const fs::path& path, ArchiveLayout layout) {
  uint64_t fileSize = 0;
  int fd = path.empty() ? -1 : openRegular(path, fileSize);
  if (fd < 0) return std::nullopt;

  // One read brings the header and, for all but the largest archives, the whole table after it:
  // the table's size is known only from the header, so a first read of a generous size saves
  // the second one. What lies beyond the table is allowed and ignored by the parser.
  constexpr uint64_t kFirstRead = 64 << 10;
  const uint32_t headerSize = archiveHeaderSize(layout);
  // Capped at the file's size, so a small archive does not allocate the full first read.
  Bytes data(size_t(std::min<uint64_t>(std::max<uint64_t>(headerSize, kFirstRead), fileSize)));
  data.resize(readAt(fd, 0, data.data(), data.size()));
  // Read the rest of the table only when the header is usable and the table fits in the file;
  // otherwise the parser reports the header from these bytes alone.
  if (data.size() >= headerSize) {
    Header h = readHeader(ByteView(data).first(headerSize), layout);
    const uint64_t tableSize = (uint64_t(h.width) + 8) * h.count;
    const size_t have = data.size();
    // The same limits as in the parser, applied before allocating. A media archive with 2000 names
    // of width 32 needs 8 + 2000 * 40 = 80008 bytes, so after a first read of 65536 the second
    // fetches 14472.
    if (h.problem.empty() && tableSize <= fileSize - headerSize &&
        tableSize <= kMaxIndexTableSize && headerSize + tableSize > have) {
      data.resize(headerSize + size_t(tableSize));
      size_t got = readAt(fd, have, data.data() + have, data.size() - have);
      // Shrunk to what arrived, so the parser sees a short table and not zero bytes posing as
      // records.
      data.resize(have + got);
    }
  }
  ::close(fd);

  ArchiveIndexParse parsed = parseArchiveIndex(data, fileSize, layout);
  parsed.index.setFile(path);
  return parsed;
}

ArchiveIndex openArchive(const fs::path& path, ArchiveLayout layout) {
  auto parsed = readArchiveIndex(path, layout);
  if (!parsed) return ArchiveIndex(layout);
  for (const auto& p : parsed->problems) logWarn("archive ", path.string(), ": ", p);
  // The index is a member of a local optional, so without the move it would be copied.
  return std::move(parsed->index);
}

std::optional<Bytes> readEntry(const ArchiveIndex& index, int pos) {
  if (pos < 0 || pos >= index.size()) return std::nullopt;
  const ArchiveEntryRef ref = index.entry(pos);
  // Tested before the file is opened or memory allocated, since the size comes straight from the
  // archive's table.
  if (ref.size > kMaxEntryReadSize) {
    logWarn("archive ", ref.file.string(), ": entry \"", sjisToUtf8(index.name(pos)), "\" is ",
            ref.size, " bytes, more than the ", kMaxEntryReadSize, " an entry may have; not read");
    return std::nullopt;
  }
  uint64_t fileSize = 0;
  int fd = openRegular(ref.file, fileSize);
  if (fd < 0) {
    logWarn("archive ", ref.file.string(), ": cannot open it to read \"",
            sjisToUtf8(index.name(pos)), "\"");
    return std::nullopt;
  }
  std::optional<Bytes> out;
  // The file may have changed since it was indexed, so the range is checked against its present
  // size before allocating. An entry of size 0 gives an empty buffer, which is distinct from no
  // result.
  if (uint64_t(ref.offset) + ref.size <= fileSize) {
    Bytes data(ref.size);
    if (readAt(fd, ref.offset, data.data(), data.size()) == data.size()) out = std::move(data);
  }
  ::close(fd);
  if (!out)
    logWarn("archive ", ref.file.string(), ": entry \"", sjisToUtf8(index.name(pos)),
            "\" could not be read whole (the file has changed?)");
  return out;
}

}  // namespace zorvel
