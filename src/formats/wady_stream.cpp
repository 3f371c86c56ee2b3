/*
 * Turns one-byte codes into 16-bit samples on demand, for as long as the caller keeps asking.
 * Opening cuts the data view to the bytes really present. Decoding then carries the read position
 * and one predictor per channel from call to call, so consecutive calls give one unbroken signal.
 */
#include "formats/wady_stream.h"

#include <algorithm>
#include <cstring>

namespace zorvel {

std::optional<WadyStream> WadyStream::open(ByteView file) {
  auto h = parseWadyHeader(file);
  if (!h || (h->channels != 1 && h->channels != 2) || h->sampleRate == 0 ||
      uint64_t(h->sampleRate) * h->channels > kWadyStreamMaxRateTimesChannels)
    return std::nullopt;
  const ByteView rest = file.subspan(kWadyHeaderSize);
  return WadyStream(rest.first(std::min<size_t>(h->dataSize, rest.size())), *h);
}

WadyStream::WadyStream(ByteView data, const WadyHeader& header)
    : data_(data), header_(header), channels_(header.channels) {
  // Only whole frames are decoded: a stray byte before the data end is passed over.
  loopStart_ = header.loopStart;
  // The size test comes first so the subtraction cannot wrap. A loop that passes holds at least
  // one frame, so every pass of decode makes progress.
  loopEmpty_ = loopStart_ >= data_.size() || data_.size() - loopStart_ < size_t(channels_);
}

void WadyStream::decode(std::span<uint8_t> out) {
  const size_t ch = size_t(channels_);
  const size_t frames = out.size() / (2 * ch);
  uint8_t* dst = out.data();
  size_t done = 0;
  while (done < frames) {
    // With 7 bytes left in stereo, ready is 3 and the odd byte is skipped.
    size_t ready = (data_.size() - std::min(pos_, data_.size())) / ch;
    if (ready == 0) {
      if (loopEmpty_) {
        std::memset(dst, 0, (frames - done) * 2 * ch);
        return;
      }
      pos_ = loopStart_;
      predictors_ = header_.loopPredictors;
      ++wraps_;
      ready = (data_.size() - pos_) / ch;
    }
    const size_t n = std::min(ready, frames - done);
    const uint8_t* src = data_.data() + pos_;
    for (size_t f = 0; f < n; ++f) {
      for (size_t c = 0; c < ch; ++c) {
        int16_t& p = predictors_[c];
        p = wadyByteStep(p, *src++, header_.scale);
        storeU16(dst, uint16_t(p));
        dst += 2;
      }
    }
    pos_ += n * ch;
    done += n;
  }
}

}  // namespace zorvel
