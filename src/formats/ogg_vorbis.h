// Ogg Vorbis voices and music, decoded whole from an in-memory archive entry into 16-bit PCM,
// with the trailing silence of long sounds cut off. Bytes in, PCM out; libvorbisfile reads the
// entry through callbacks over the given view and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/bytes.h"

namespace zorvel {

struct OggSound {
  int channels = 0;         // as the stream reports them
  uint32_t sampleRate = 0;  // as the stream reports it
  Bytes pcm;                // 16-bit signed little-endian, interleaved; the part to play
  size_t decodedBytes = 0;  // what was decoded before the trailing silence was cut
  // False when decoding stopped short of the length the stream reports (a hole or damage in the
  // data), or the stream reports no length at all.
  bool complete = true;
  int blockAlign() const { return channels * 2; }
  uint32_t avgBytesPerSecond() const { return sampleRate * uint32_t(blockAlign()); }
};

// Nothing when the entry does not open as Ogg Vorbis. An entry that opens but reports no length
// (the library's answer for a stream cut inside its last page) gives an empty sound; a damaged
// entry gives what decodes before the damage. The buffer never grows past the length the stream
// reports, and only as far as decoding actually fills it.
std::optional<OggSound> decodeOggVorbis(ByteView entry);

// How much of a decoded buffer is played: all of it up to 30 000 bytes; beyond that the buffer
// less its last 4 bytes, shortened 4 bytes at a time while the 4 bytes at the length are zero and
// the length is more than half the buffer, the group where that stops left out as well.
size_t oggPlayLength(ByteView pcm);

}  // namespace zorvel
