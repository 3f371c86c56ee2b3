#include "formats/ogg_vorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zorvel {

namespace {

// The entry with a read position, as the callbacks see it. The position may lie past the end
// (reads there give nothing), never before the start.
struct EntryStream {
  ByteView bytes;
  int64_t position = 0;
};

// Reads size × count bytes from the position and returns how many items it read; the library
// always asks for items of one byte, so that is the number of bytes.
size_t readEntry(void* ptr, size_t size, size_t count, void* source) {
  auto* s = static_cast<EntryStream*>(source);
  if (size == 0 || s->position < 0 || uint64_t(s->position) >= s->bytes.size()) return 0;
  const size_t left = s->bytes.size() - size_t(s->position);
  const size_t items = std::min(count, left / size);
  std::memcpy(ptr, s->bytes.data() + s->position, items * size);
  s->position += int64_t(items * size);
  return items;
}

// Offset and origin as for a file; returns the new position, or −1 (position unchanged) when it
// would lie before the start or overflow.
int seekEntry(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<EntryStream*>(source);
  int64_t base;
  switch (whence) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = s->position;
      break;
    case SEEK_END:
      base = int64_t(s->bytes.size());
      break;
    default:
      return -1;
  }
  int64_t target;
  if (__builtin_add_overflow(base, int64_t(offset), &target) || target < 0 ||
      target > std::numeric_limits<int>::max())
    return -1;
  s->position = target;
  return int(target);
}

// The view belongs to the caller: nothing to free.
int closeEntry(void*) { return 0; }

long tellEntry(void* source) { return long(static_cast<EntryStream*>(source)->position); }

}  // namespace

size_t oggPlayLength(ByteView pcm) {
  const size_t size = pcm.size();
  if (size <= 30000) return size;
  size_t length = size - 4;
  while (length > size / 2 && pcm[length] == 0 && pcm[length + 1] == 0 && pcm[length + 2] == 0 &&
         pcm[length + 3] == 0)
    length -= 4;
  return length;
}

std::optional<OggSound> decodeOggVorbis(ByteView entry) {
  EntryStream stream{entry, 0};
  const ov_callbacks callbacks = {readEntry, seekEntry, closeEntry, tellEntry};
  OggVorbis_File file;
  // On failure the library has already released what it made.
  if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) return std::nullopt;

  const ogg_int64_t total = ov_pcm_total(&file, -1);
  const vorbis_info* info = ov_info(&file, -1);
  if (!info || info->channels <= 0 || info->rate <= 0) {
    ov_clear(&file);
    return std::nullopt;
  }
  OggSound sound;
  sound.channels = info->channels;
  sound.sampleRate = uint32_t(info->rate);

  // The length comes from the last page's position, which a damaged entry can set to anything:
  // the buffer is filled in steps and grows only with what decoding yields.
  // A stream cut inside its last page reports no length (or an error): nothing to decode.
  const uint64_t limit =
      std::min<uint64_t>(uint64_t(std::max<ogg_int64_t>(total, 0)), uint64_t(1) << 48) * 2 *
      uint64_t(sound.channels);
  constexpr size_t kStep = 64 * 1024;
  Bytes& pcm = sound.pcm;
  pcm.reserve(size_t(std::min<uint64_t>(limit, 16 * kStep)));
  size_t filled = 0;
  int bitstream = 0;
  while (filled < limit) {
    if (pcm.size() - filled < kStep)
      pcm.resize(size_t(std::min<uint64_t>(limit, uint64_t(filled) + kStep)));
    const int want = int(std::min<size_t>(pcm.size() - filled, kStep));
    const long got =
        ov_read(&file, reinterpret_cast<char*>(pcm.data() + filled), want, 0, 2, 1, &bitstream);
    if (got <= 0) break;
    filled += size_t(got);
  }
  ov_clear(&file);

  pcm.resize(filled);
  sound.decodedBytes = filled;
  sound.complete = limit > 0 && filled >= limit;
  pcm.resize(oggPlayLength(pcm));
  return sound;
}

}  // namespace zorvel
