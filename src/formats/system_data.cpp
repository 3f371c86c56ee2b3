/*
 * Converts the system data and the play lists to fixed-size files and back, and merges stored
 * system data with the state in memory. System data is four byte regions followed by a checksum;
 * the parser tests size, then checksum, before it fills a value. Play lists have no checksum, only
 * an exact size and the NUL each name needs.
 */
#include "formats/system_data.h"

#include <algorithm>

#include "base/crc32.h"

namespace zorvel {

static_assert(kSystemDataCrcStart != 0);

namespace {

template <size_t N>
void orInto(std::array<uint8_t, N>& dst, const std::array<uint8_t, N>& src) {
  for (size_t i = 0; i < N; ++i) dst[i] = uint8_t(dst[i] | src[i]);
}

// Advances the caller's view, so successive calls read successive regions. The view must still
// hold N bytes; nothing here tests that.
template <size_t N>
void take(ByteView& from, std::array<uint8_t, N>& to) {
  std::copy_n(from.begin(), N, to.begin());
  from = from.subspan(N);
}

}  // namespace

Bytes writeSystemDataFile(const SystemData& data) {
  ByteWriter w;
  w.buffer().reserve(kSystemDataSize);
  w.bytes(data.eFlags);
  w.bytes(data.galleryFlags);
  w.bytes(data.recollectionFlags);
  w.bytes(data.readMarks);
  // The checksum is worked out before u32 appends it, so it covers just the four regions.
  w.u32(systemDataChecksum(w.buffer()));
  return w.take();
}

// Leaves out whatever follows the body, so the writer can pass the bare body and the parser the
// whole file and get the same value.
uint32_t systemDataChecksum(ByteView bytes) {
  return crc32(bytes.first(std::min(bytes.size(), kSystemDataBodySize)), kSystemDataCrcStart);
}

SystemDataParseResult parseSystemDataFile(ByteView bytes) {
  SystemDataParseResult result;
  // Has to come first: the stored checksum is loaded from a fixed offset that a shorter file might
  // not have.
  if (bytes.size() != kSystemDataSize) {
    result.fault = SystemDataFault::kWrongSize;
    return result;
  }
  if (systemDataChecksum(bytes) != loadU32(bytes.data() + kSystemDataBodySize)) {
    result.fault = SystemDataFault::kChecksumMismatch;
    return result;
  }
  SystemData& data = result.data.emplace();
  ByteView rest = bytes.first(kSystemDataBodySize);
  take(rest, data.eFlags);
  take(rest, data.galleryFlags);
  take(rest, data.recollectionFlags);
  take(rest, data.readMarks);
  return result;
}

// A bit set on either side stays set: 0x05 in memory and 0x12 stored give 0x17. Without stored
// data the other flags are kept from memory, but the read marks are cleared.
SystemData mergeSystemData(const SystemData& memory, const std::optional<SystemData>& stored) {
  SystemData merged = memory;
  if (!stored) {
    merged.readMarks.fill(0);
    return merged;
  }
  orInto(merged.eFlags, stored->eFlags);
  orInto(merged.galleryFlags, stored->galleryFlags);
  orInto(merged.recollectionFlags, stored->recollectionFlags);
  orInto(merged.readMarks, stored->readMarks);
  return merged;
}

Bytes writePlayListFile(const PlayListFile& file) {
  ByteWriter w;
  w.buffer().reserve(kPlayListFileSize);
  for (const auto& list : file.lists)
    for (int32_t entry : list) w.i32(entry);
  for (const auto& name : file.names) w.bytes(name.bytes);
  return w.take();
}

std::optional<PlayListFile> parsePlayListFile(ByteView bytes) {
  if (bytes.size() != kPlayListFileSize) return std::nullopt;
  PlayListFile file;
  ByteReader r(bytes);
  for (auto& list : file.lists)
    for (int32_t& entry : list) entry = r.i32().value_or(0);
  for (auto& name : file.names) {
    if (auto v = r.bytes(name.kWidth)) std::copy(v->begin(), v->end(), name.bytes.begin());
    // One name without a NUL refuses the whole file, the lists already read included.
    if (!name.terminated()) return std::nullopt;
  }
  if (!r.ok()) return std::nullopt;
  return file;
}

}  // namespace zorvel
