// WADY, the engine's own compressed sound: a 48-byte header and 16-bit PCM coded as differences
// against a running predictor, in one of two codings (byte coding for music and animation sounds,
// block coding for effects). Header parsing and the two whole-sound decoders; pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.h"

namespace zorvel {

inline constexpr size_t kWadyHeaderSize = 48;

// Difference table of the byte coding (multiplied by the header's scale).
extern const std::array<int16_t, 128> kWadyT128;
// Difference table of the block coding's one-byte codes.
extern const std::array<int16_t, 64> kWadyT64;
// Sample counts of the block coding's two-byte (interpolating) codes, by the code's 3-bit k.
inline constexpr std::array<int, 8> kWadyRun = {3, 4, 5, 6, 8, 16, 32, 256};
// Codes after which the block decoder starts again from 0: at code index n − this.
inline constexpr int64_t kWadyBlockRestart = 300;

// The PCM format stored at offset 32 and handed to the sound device unchanged.
struct WadyPcmFormat {
  uint16_t formatTag = 1;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t avgBytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 16;
  // Format tag 1, one or two channels, 16 bits, a non-zero rate.
  bool usable() const;
};

struct WadyHeader {
  uint8_t byte4 = 0;                        // never read by the engine; kept so files round-trip
  uint8_t scale = 0;                        // byte coding: multiplier of the differences
  uint16_t channels = 0;                    // byte coding
  uint32_t sampleRate = 0;                  // byte coding, frames per second
  uint32_t dataSize = 0;                    // byte coding, code bytes from offset 48
  uint32_t frames = 0;                      // byte coding, frames per channel of a one-shot decode
  uint32_t decodedSize = 0;                 // bytes of 16-bit PCM, all channels
  uint32_t loopStart = 0;                   // music: in data bytes from offset 48
  std::array<int16_t, 2> loopPredictors{};  // music: predictors at the loop start
  WadyPcmFormat format;
};

// Nothing when the bytes are shorter than a header or do not start with "WADY". The fields are
// returned as stored; each decoder checks the ones it uses against the bytes it is given.
std::optional<WadyHeader> parseWadyHeader(ByteView file);
// The header as 48 bytes.
Bytes writeWadyHeader(const WadyHeader& header);

// A whole decoded sound: 16-bit little-endian PCM, interleaved.
struct WadyDecoded {
  Bytes pcm;
  // False when the data ended before the header's counts were reached: what was decoded is
  // there, the rest of the sound is cut off or (block coding) left silent.
  bool complete = true;
};

// The byte coding, decoded whole: as many frames per channel as the header's frame count
// (predictors from 0) into a buffer of the decoded size. Refused (nothing) for a channel count
// other than 1 or 2. The buffer is never longer than the code bytes present can fill: a frame
// count or decoded size beyond them is cut to them.
std::optional<WadyDecoded> decodeWadyByte(ByteView file);

// The block coding, decoded whole into a zero-filled buffer of the decoded size, channel count
// from the PCM format. Refused (nothing) for a channel count other than 1 or 2. The decoded size
// is believed as far as the codes present could fill it (at most 256 samples per code byte);
// blocks or codes missing from the data leave the rest silent.
std::optional<WadyDecoded> decodeWadyBlock(ByteView file);

// The byte coding's step for one code byte b: the new predictor from the old one.
inline int16_t wadyByteStep(int16_t p, uint8_t b, int scale) {
  if (b >= 0x80) return int16_t(uint16_t((b & 0x7F) << 9));
  return int16_t(uint16_t(p + kWadyT128[b] * scale));
}

// The samples of one two-byte block code: `count` values from `from` towards `to`, in single
// precision exactly as the decoder makes them. `out` must hold `count` values.
void wadyInterpolate(int16_t from, int16_t to, int count, int16_t* out);

}  // namespace zorvel
