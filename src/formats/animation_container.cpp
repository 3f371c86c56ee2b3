/*
 * Turns the bytes of an animation entry into a header with a record table, and builds such an
 * entry from parts. Reading checks every range against the entry's size first, so the two data
 * functions can cut pictures and sound out of the same bytes without copying. Writing runs the
 * other way: it reserves room for the header and table, appends the payloads while noting where
 * each lands, then fills in the reserved bytes.
 */
#include "formats/animation_container.h"

#include <string>

namespace zorvel {
namespace {

// The sum is taken in 64 bits, so two 32-bit fields cannot wrap past the test. An empty range that
// starts exactly at the end still fits.
bool fits(uint64_t offset, uint64_t size, size_t total) { return offset + size <= total; }

}  // namespace

std::optional<AnimationContainer> readAnimationContainer(ByteView entry, std::string* error) {
  auto refuse = [&](std::string why) -> std::optional<AnimationContainer> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (entry.size() < kAnimationHeaderBytes) return refuse("shorter than its header");
  const uint8_t* p = entry.data();
  const uint64_t count = loadU32(p);
  // 64-bit arithmetic: a count near 2^32 must not wrap the table's size into something small.
  if (!fits(kAnimationHeaderBytes, count * kAnimationRecordTableBytes, entry.size()))
    return refuse("a table of " + std::to_string(count) + " records does not fit in " +
                  std::to_string(entry.size()) + " bytes");
  AnimationContainer c;
  c.periodMs = loadU32(p + 4);
  c.width = loadU32(p + 8);
  c.height = loadU32(p + 12);
  c.soundField = loadU32(p + 16);
  c.soundOffset = loadU32(p + 20);
  if (c.soundField != 0) {
    // At or above the streaming threshold the field is a marker and not a length, so just the
    // start offset can be checked.
    const uint64_t soundBytes = c.streamedSound() ? 0 : c.soundField;
    if (!fits(c.soundOffset, soundBytes, entry.size()))
      return refuse("the sound track lies outside the entry");
  }
  const size_t n = size_t(count);
  // The table is stored column by column, not record by record. With 3 records the kinds start at
  // byte 24, x at 30, y at 36, offsets at 42 and sizes at 54, and the table ends at 66.
  const uint8_t* kinds = p + kAnimationHeaderBytes;
  const uint8_t* xs = kinds + 2 * n;
  const uint8_t* ys = kinds + 4 * n;
  const uint8_t* offsets = kinds + 6 * n;
  const uint8_t* sizes = kinds + 10 * n;
  c.records.resize(n);
  for (size_t i = 0; i < n; ++i) {
    AnimationRecord& r = c.records[i];
    r.kind = int16_t(loadU16(kinds + 2 * i));
    r.x = int16_t(loadU16(xs + 2 * i));
    r.y = int16_t(loadU16(ys + 2 * i));
    r.offset = loadU32(offsets + 4 * i);
    r.size = loadU32(sizes + 4 * i);
    if (!fits(r.offset, r.size, entry.size()))
      return refuse("record " + std::to_string(i) + " lies outside the entry");
  }
  return c;
}

ByteView animationRecordData(ByteView entry, const AnimationRecord& record) {
  // Checked again because nothing ties the record to this entry: a record from a longer entry
  // gives an empty view instead of one past the end.
  if (!fits(record.offset, record.size, entry.size())) return {};
  return entry.subspan(record.offset, record.size);
}

ByteView animationSoundData(ByteView entry, const AnimationContainer& container) {
  if (!container.hasSound() || container.soundOffset > entry.size()) return {};
  const size_t rest = entry.size() - container.soundOffset;
  // A streamed track has no stored length and takes all that remains. A plain size is capped to
  // the remainder, so the view stays inside the entry.
  const size_t size =
      container.streamedSound() ? rest : std::min<size_t>(container.soundField, rest);
  return entry.subspan(container.soundOffset, size);
}

Bytes writeAnimationContainer(AnimationContainer header, const std::vector<Bytes>& pictures,
                              const Bytes& sound, bool streamSound) {
  const size_t n = header.records.size();
  Bytes out(kAnimationHeaderBytes + kAnimationRecordTableBytes * n, 0);
  for (size_t i = 0; i < n; ++i) {
    AnimationRecord& r = header.records[i];
    const Bytes* data = i < pictures.size() ? &pictures[i] : nullptr;
    // The offset is taken before the append. With 2 records the first picture starts at 24 + 28 =
    // 52, and if it has 100 bytes the second starts at 152. A record without a picture gets size 0
    // at the current end.
    r.offset = uint32_t(out.size());
    r.size = data ? uint32_t(data->size()) : 0;
    if (data) out.insert(out.end(), data->begin(), data->end());
  }
  header.soundField = 0;
  header.soundOffset = 0;
  if (!sound.empty()) {
    header.soundOffset = uint32_t(out.size());
    header.soundField = streamSound || sound.size() >= kStreamedAnimationSound
                            ? kStreamedAnimationSound
                            : uint32_t(sound.size());
    out.insert(out.end(), sound.begin(), sound.end());
  }
  // Taken after the last insert, since growing the vector may move its buffer and leave an earlier
  // pointer dangling.
  uint8_t* p = out.data();
  storeU32(p, uint32_t(n));
  storeU32(p + 4, header.periodMs);
  storeU32(p + 8, header.width);
  storeU32(p + 12, header.height);
  storeU32(p + 16, header.soundField);
  storeU32(p + 20, header.soundOffset);
  uint8_t* t = p + kAnimationHeaderBytes;
  for (size_t i = 0; i < n; ++i) {
    const AnimationRecord& r = header.records[i];
    storeU16(t + 2 * i, uint16_t(r.kind));
    storeU16(t + 2 * n + 2 * i, uint16_t(r.x));
    storeU16(t + 4 * n + 2 * i, uint16_t(r.y));
    storeU32(t + 6 * n + 4 * i, r.offset);
    storeU32(t + 10 * n + 4 * i, r.size);
  }
  return out;
}

}  // namespace zorvel
