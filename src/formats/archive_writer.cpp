/*
 * Builds a complete archive in memory. Names and total size are checked before the first byte is
 * written, so a refusal carries only a message. The index is then written with offsets worked out
 * in advance, followed by the data. Negating script entries is a separate step that writeArchive
 * leaves to its caller.
 */
#include "formats/archive_writer.h"

#include <algorithm>

#include "base/sjis.h"

namespace zorvel {

ArchiveWriteResult writeArchive(ArchiveLayout layout, const std::vector<ArchiveFileEntry>& entries,
                                uint32_t nameWidth) {
  ArchiveWriteResult res;
  const uint32_t width = layout == ArchiveLayout::Script ? kScriptNameWidth : nameWidth;
  if (width == 0 || width > kMaxMediaNameWidth) {
    res.error = "name width " + std::to_string(width) + " is outside 1 to " +
                std::to_string(kMaxMediaNameWidth);
    return res;
  }
  for (const auto& e : entries) {
    if (e.name.find('\0') != std::string::npos) {
      res.error = "entry name \"" + sjisToUtf8(e.name) + "\" holds a NUL byte";
      return res;
    }
    if (e.name.size() >= width) {
      res.error = "entry name \"" + sjisToUtf8(e.name) + "\" is " + std::to_string(e.name.size()) +
                  " bytes; the name field holds at most " + std::to_string(width - 1);
      return res;
    }
  }
  // Each index record is the name field plus two 32-bit numbers, hence the 8: three entries of
  // width 16 take 72 bytes after the header. The sum is 64-bit so that the limit check below sees
  // the true size and not a wrapped one.
  const uint64_t indexEnd =
      archiveHeaderSize(layout) + (uint64_t(width) + 8) * uint64_t(entries.size());
  uint64_t total = indexEnd;
  for (const auto& e : entries) total += e.data.size();
  if (total > UINT32_MAX || entries.size() > UINT32_MAX) {
    res.error = "the archive would exceed 4 GiB";
    return res;
  }

  ByteWriter w;
  w.buffer().reserve(size_t(total));
  w.u32(uint32_t(entries.size()));
  if (layout == ArchiveLayout::Media) w.u32(width);
  uint64_t offset = indexEnd;
  // Offsets count from the start of the file and advance by each entry's size, so this loop and
  // the data loop below must visit the entries in the same order.
  for (const auto& e : entries) {
    w.fixedText(e.name, width);
    w.u32(uint32_t(offset));
    w.u32(uint32_t(e.data.size()));
    offset += e.data.size();
  }
  for (const auto& e : entries) w.bytes(e.data);
  res.bytes = w.take();
  return res;
}

void negateInPlace(std::span<uint8_t> data) {
  // The negation is done in int and the cast keeps the low 8 bits: 1 becomes 255, while 0 and 128
  // stay as they are.
  for (auto& b : data) b = uint8_t(-b);
}

Bytes negateBytes(ByteView data) {
  Bytes out(data.begin(), data.end());
  negateInPlace(out);
  return out;
}

}  // namespace zorvel
