// The decoding side of streamed WADY music: a byte-coded sound read as an endless run of frames
// that wraps from the data end to the loop start, where the predictors take the stored loop
// values. The engine decodes four seconds at the start and one second (a quarter of its device
// buffer) each time the play position leaves a quarter; this unit only decodes. Pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.h"
#include "formats/wady.h"

namespace zorvel {

// The stream buffers hold four seconds of 44 100 Hz stereo; rate · channels may not exceed this.
inline constexpr uint32_t kWadyStreamMaxRateTimesChannels = 88200;

class WadyStream {
 public:
  // A stream over a whole WADY file (header and data) that must outlive it. Nothing when the
  // bytes are no WADY file, the byte-coding channel count is not 1 or 2, the rate is 0 or
  // rate · channels is above the stream's limit. The data ends at the header's data size or at
  // the end of the bytes, whichever comes first.
  static std::optional<WadyStream> open(ByteView file);
  // The stream keeps a view of the bytes: a temporary would leave it dangling.
  static std::optional<WadyStream> open(Bytes&&) = delete;

  const WadyHeader& header() const { return header_; }
  int channels() const { return channels_; }
  uint32_t sampleRate() const { return header_.sampleRate; }
  // Q: one second of decoded 16-bit sound in bytes (rate · 2 · channels). The device buffer holds
  // four quarters; Q / 2 code bytes make one quarter.
  size_t quarterBytes() const { return size_t(header_.sampleRate) * 2 * size_t(channels_); }

  // Decodes the next out.size() / (2 · channels) frames into `out` as 16-bit little-endian PCM
  // (a partial frame at the end of `out` is left as it is). At the data end the stream goes on
  // at the loop start with the loop predictors. Music shorter than the first fill or a loop
  // shorter than a quarter simply wraps as often as needed; an empty loop (loop start at or past
  // the data end, or shorter than one frame) gives silence after the data end.
  void decode(std::span<uint8_t> out);

  // Where the next code byte is read, in data bytes from offset 48.
  size_t readPosition() const { return pos_; }
  std::array<int16_t, 2> predictors() const { return predictors_; }
  // Times the stream went back to the loop start so far.
  uint64_t wraps() const { return wraps_; }

 private:
  WadyStream(ByteView data, const WadyHeader& header);

  ByteView data_;
  WadyHeader header_;
  int channels_ = 1;
  size_t loopStart_ = 0;
  bool loopEmpty_ = false;
  size_t pos_ = 0;
  std::array<int16_t, 2> predictors_{};
  uint64_t wraps_ = 0;
};

}  // namespace zorvel
