#include "formats/wady_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "formats/wady.h"

namespace zorvel {

namespace {

struct Step {
  int delta;
  uint8_t code;
};

// The distinct differences of a table, sorted, each with its code.
template <size_t N>
std::vector<Step> sortedSteps(const std::array<int16_t, N>& table, int scale,
                              uint8_t (*codeOf)(size_t)) {
  std::vector<Step> steps;
  for (size_t i = 0; i < N; ++i) {
    const int d = table[i] * scale;
    if (std::none_of(steps.begin(), steps.end(), [&](const Step& s) { return s.delta == d; }))
      steps.push_back({d, codeOf(i)});
  }
  std::sort(steps.begin(), steps.end(),
            [](const Step& a, const Step& b) { return a.delta < b.delta; });
  return steps;
}

int64_t square(int64_t v) { return v * v; }

// The difference code nearest to x among the two steps around x − p (their results wrapped to
// 16 bits as the decoder does). A step that only gets close by wrapping around the range is not
// searched for: such jumps are large, and the absolute codes cover them.
struct Choice {
  uint8_t code;
  int16_t value;
};
Choice nearestDelta(const std::vector<Step>& steps, int16_t p, int16_t x) {
  const int want = int(x) - int(p);
  auto it = std::lower_bound(steps.begin(), steps.end(), want,
                             [](const Step& s, int w) { return s.delta < w; });
  Choice best{0, 0};
  int64_t bestErr = std::numeric_limits<int64_t>::max();
  for (auto cand : {it, it == steps.begin() ? it : it - 1}) {
    if (cand == steps.end()) continue;
    const int16_t v = int16_t(uint16_t(int(p) + cand->delta));
    const int64_t e = square(int64_t(v) - x);
    if (e < bestErr) {
      bestErr = e;
      best = {cand->code, v};
    }
  }
  return best;
}

// --- byte coding ---------------------------------------------------------------------------

// Absolute byte codes set p to multiples of 512 from −32768 to 32256.
Choice nearestByteAbsolute(int16_t x) {
  const int q = std::min((int(x) + 256) >> 9, 63);
  return {uint8_t(0x80 | (q & 0x7F)), int16_t(q * 512)};
}

class ByteCoder {
 public:
  explicit ByteCoder(int scale)
      : scale_(scale), steps_(sortedSteps(kWadyT128, scale, [](size_t i) { return uint8_t(i); })) {}

  Choice code(int16_t p, int16_t x) const {
    Choice d = nearestDelta(steps_, p, x);
    Choice a = nearestByteAbsolute(x);
    return square(int64_t(a.value) - x) < square(int64_t(d.value) - x) ? a : d;
  }

  // Squared error of coding frames [first, first + count) with predictors from 0.
  int64_t error(std::span<const int16_t> pcm, size_t channels, size_t first, size_t count) const {
    std::array<int16_t, 2> p{};
    int64_t sum = 0;
    for (size_t i = first * channels; i < (first + count) * channels; ++i) {
      int16_t& pc = p[i % channels];
      pc = code(pc, pcm[i]).value;
      sum += square(int64_t(pc) - pcm[i]);
    }
    return sum;
  }

  int scale() const { return scale_; }

 private:
  int scale_;
  std::vector<Step> steps_;
};

// --- block coding --------------------------------------------------------------------------

// Absolute one-byte block codes set c to multiples of 1024 from −32768 to 31744.
Choice nearestBlockAbsolute(int16_t x) {
  const int q = std::min((int(x) + 512) >> 10, 31);
  return {uint8_t(0x81 | ((q & 0x3F) << 1)), int16_t(q * 1024)};
}

class BlockCoder {
 public:
  BlockCoder() : steps_(sortedSteps(kWadyT64, 1, [](size_t i) { return uint8_t(1 | (i << 1)); })) {}

  Choice single(int16_t c, int16_t x) const {
    Choice d = nearestDelta(steps_, c, x);
    Choice a = nearestBlockAbsolute(x);
    return square(int64_t(a.value) - x) < square(int64_t(d.value) - x) ? a : d;
  }

  // Codes x[from, to) into `codes`, starting from c, with interpolating codes when `runs`.
  void encodeSpan(std::span<const int16_t> x, size_t from, size_t to, int16_t c, Bytes& codes,
                  size_t& count, bool runs) const {
    std::array<int64_t, 257> singleErr{};  // error of one-byte codes over the next samples
    int16_t interp[256];
    size_t j = from;
    while (j < to) {
      const size_t left = to - j;
      int bestK = -1;
      int16_t bestT = 0;
      int64_t bestGain = 0;
      if (runs && left >= size_t(kWadyRun[0])) {
        const size_t horizon = std::min<size_t>(left, 256);
        int16_t s = c;
        size_t simulated = 0;
        int misses = 0;
        for (int k = 0; k < 8 && misses < 2; ++k) {
          const size_t len = size_t(kWadyRun[size_t(k)]);
          if (len > horizon) break;
          for (; simulated < len; ++simulated) {
            s = single(s, x[j + simulated]).value;
            singleErr[simulated + 1] = singleErr[simulated] + square(int64_t(s) - x[j + simulated]);
          }
          const int end = x[j + len - 1];
          // Targets have a zero low nibble; try the multiples of 16 on both sides of the end.
          const int below = std::clamp((end >> 4) * 16, -32768, 32752);
          bool gained = false;
          for (int t : {below, std::min(below + 16, 32752)}) {
            wadyInterpolate(c, int16_t(t), int(len), interp);
            int64_t err = 0;
            for (size_t l = 0; l < len; ++l) err += square(int64_t(interp[l]) - x[j + l]);
            const int64_t gain = singleErr[len] - err;
            // Not worse than one-byte codes over the same samples; among those, the one that
            // gains the most, the longer one on a tie.
            if (gain >= 0) {
              gained = true;
              if (bestK < 0 || gain >= bestGain) {
                bestK = k;
                bestT = int16_t(t);
                bestGain = gain;
              }
            }
          }
          // Two lengths in a row that lose to one-byte codes: longer ones rarely win.
          misses = gained ? 0 : misses + 1;
        }
      }
      if (bestK >= 0) {
        const uint16_t t = uint16_t(bestT);
        codes.push_back(uint8_t((t & 0xF0) | (bestK << 1)));
        codes.push_back(uint8_t(t >> 8));
        c = bestT;
        j += size_t(kWadyRun[size_t(bestK)]);
      } else {
        const Choice ch = single(c, x[j]);
        codes.push_back(ch.code);
        c = ch.value;
        ++j;
      }
      ++count;
    }
  }

  // One block: first sample, then codes for the rest. When there are at least 300 codes the
  // decoder starts again from 0 at code n − 300, so the last 300 samples get one one-byte code
  // each, coded from 0, and everything before them is free to use interpolating codes.
  Bytes block(std::span<const int16_t> x) const {
    Bytes codes;
    size_t count = 0;
    const int16_t first = x.empty() ? 0 : x[0];
    const size_t n = x.size();
    const size_t restart = size_t(kWadyBlockRestart);
    if (n > restart) {
      encodeSpan(x, 1, n - restart, first, codes, count, true);
      encodeSpan(x, n - restart, n, 0, codes, count, false);
    } else if (n > 1) {
      encodeSpan(x, 1, n, first, codes, count, true);
    }
    Bytes out(10, 0);
    storeU32(out.data() + 4, uint32_t(count));
    storeU16(out.data() + 8, uint16_t(first));
    out.insert(out.end(), codes.begin(), codes.end());
    return out;
  }

 private:
  std::vector<Step> steps_;
};

bool validPcm(std::span<const int16_t> pcm, int channels, uint32_t rate) {
  return (channels == 1 || channels == 2) && rate != 0 && pcm.size() % size_t(channels) == 0 &&
         pcm.size() * 2 <= std::numeric_limits<uint32_t>::max();
}

WadyPcmFormat pcmFormat(int channels, uint32_t rate) {
  WadyPcmFormat f;
  f.formatTag = 1;
  f.channels = uint16_t(channels);
  f.samplesPerSecond = rate;
  f.avgBytesPerSecond = rate * 2 * uint32_t(channels);
  f.blockAlign = uint16_t(2 * channels);
  f.bitsPerSample = 16;
  return f;
}

}  // namespace

int chooseWadyScale(std::span<const int16_t> pcm, int channels) {
  const size_t ch = size_t(std::clamp(channels, 1, 2));
  const size_t frames = pcm.size() / ch;
  // Long sounds are judged on evenly spread windows; a predictor settles within a few samples
  // (absolute codes), so starting each window from 0 costs little accuracy.
  constexpr size_t kWindow = 2048, kWindows = 16;
  int best = 1;
  int64_t bestErr = std::numeric_limits<int64_t>::max();
  for (int scale = 1; scale <= 255; ++scale) {
    const ByteCoder coder(scale);
    int64_t err = 0;
    if (frames <= kWindow * kWindows) {
      err = coder.error(pcm, ch, 0, frames);
    } else {
      for (size_t w = 0; w < kWindows; ++w)
        err += coder.error(pcm, ch, (frames - kWindow) * w / (kWindows - 1), kWindow);
    }
    if (err < bestErr) {
      bestErr = err;
      best = scale;
    }
  }
  return best;
}

std::optional<Bytes> encodeWadyByte(std::span<const int16_t> pcm, int channels, uint32_t rate,
                                    std::optional<int> scale,
                                    std::optional<uint32_t> loopStartFrame) {
  if (!validPcm(pcm, channels, rate)) return std::nullopt;
  if (scale && (*scale < 1 || *scale > 255)) return std::nullopt;
  const size_t ch = size_t(channels);
  const size_t frames = pcm.size() / ch;
  if (loopStartFrame && *loopStartFrame >= frames) return std::nullopt;

  const ByteCoder coder(scale ? *scale : chooseWadyScale(pcm, channels));
  Bytes out(kWadyHeaderSize + pcm.size());
  std::array<int16_t, 2> p{};
  std::array<int16_t, 2> atLoop{};
  const size_t loopSample = loopStartFrame ? size_t(*loopStartFrame) * ch : 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    if (i == loopSample) atLoop = p;
    const Choice c = coder.code(p[i % ch], pcm[i]);
    p[i % ch] = c.value;
    out[kWadyHeaderSize + i] = c.code;
  }

  WadyHeader h;
  h.scale = uint8_t(coder.scale());
  h.channels = uint16_t(channels);
  h.sampleRate = rate;
  h.dataSize = uint32_t(pcm.size());
  h.frames = uint32_t(frames);
  h.decodedSize = uint32_t(pcm.size() * 2);
  h.loopStart = uint32_t(loopSample);
  h.loopPredictors = atLoop;
  h.format = pcmFormat(channels, rate);
  const Bytes header = writeWadyHeader(h);
  std::copy(header.begin(), header.end(), out.begin());
  return out;
}

std::optional<Bytes> encodeWadyBlock(std::span<const int16_t> pcm, int channels, uint32_t rate) {
  if (!validPcm(pcm, channels, rate)) return std::nullopt;
  const size_t ch = size_t(channels);
  const BlockCoder coder;
  std::array<Bytes, 2> blocks;
  std::vector<int16_t> one(pcm.size() / ch);
  for (size_t c = 0; c < ch; ++c) {
    for (size_t f = 0; f < one.size(); ++f) one[f] = pcm[f * ch + c];
    blocks[c] = coder.block(one);
  }

  WadyHeader h;
  h.decodedSize = uint32_t(pcm.size() * 2);
  h.format = pcmFormat(channels, rate);
  Bytes out = writeWadyHeader(h);
  if (ch == 2) {
    // The second block sits 4 bytes past the end of the first, whose size comes first.
    Bytes size(4);
    storeU32(size.data(), uint32_t(blocks[0].size()));
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), blocks[0].begin(), blocks[0].end());
    out.insert(out.end(), 4, 0);
    out.insert(out.end(), blocks[1].begin(), blocks[1].end());
  } else {
    out.insert(out.end(), blocks[0].begin(), blocks[0].end());
  }
  return out;
}

double signalToNoiseDb(std::span<const int16_t> original, std::span<const int16_t> decoded) {
  const size_t n = std::min(original.size(), decoded.size());
  double signal = 0, noise = 0;
  for (size_t i = 0; i < n; ++i) {
    signal += double(original[i]) * original[i];
    const double d = double(original[i]) - decoded[i];
    noise += d * d;
  }
  if (noise == 0) return std::numeric_limits<double>::infinity();
  return 10.0 * std::log10(signal / noise);
}

}  // namespace zorvel
