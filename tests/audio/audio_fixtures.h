// Sounds for the audio tests: a synthesised music-like excerpt, a spoken voice made with
// espeak-ng, and WADY files written field by field.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "formats/wady.h"
#include "formats/wav_file.h"
#include "support/test_support.h"

namespace zorvel::test {

// Chords of decaying harmonic notes on a beat, a bass line and a little noise; the two channels
// differ in balance and in one voice. Deterministic.
inline WavSound musicExcerpt(uint32_t rate, double seconds, int channels) {
  WavSound s;
  s.channels = channels;
  s.sampleRate = rate;
  const size_t frames = size_t(seconds * rate);
  s.samples.resize(frames * size_t(channels));
  const double chords[4][3] = {{261.63, 329.63, 392.00},
                               {220.00, 261.63, 329.63},
                               {174.61, 220.00, 261.63},
                               {196.00, 246.94, 293.66}};
  uint32_t noise = 12345;
  const double pi = 3.14159265358979323846;
  for (size_t f = 0; f < frames; ++f) {
    const double t = double(f) / rate;
    const int beat = int(t * 2);  // two beats per second
    const double inBeat = t * 2 - beat;
    const double env = std::exp(-3.0 * inBeat);
    const double* chord = chords[(beat / 2) % 4];
    for (int c = 0; c < channels; ++c) {
      double v = 0;
      for (int n = 0; n < 3; ++n) {
        const double w = 2 * pi * chord[n] * (c == 1 && n == 2 ? 1.003 : 1.0) * t;
        v += env * (0.5 * std::sin(w) + 0.2 * std::sin(2 * w) + 0.1 * std::sin(3 * w));
      }
      v += 0.35 * std::sin(2 * pi * chord[0] / 2 * t);
      noise = noise * 1664525u + 1013904223u;
      v += 0.01 * (double(noise >> 8) / double(1 << 24) - 0.5);
      const double balance = channels == 2 ? (c == 0 ? 0.9 : 0.75) : 0.85;
      s.samples[f * size_t(channels) + size_t(c)] =
          int16_t(std::lround(std::clamp(v * balance / 1.6, -1.0, 1.0) * 30000));
    }
  }
  return s;
}

// A sentence spoken by espeak-ng (22 050 Hz mono), or nothing when espeak-ng cannot run.
inline std::optional<WavSound> spokenVoice(const TempDir& dir) {
  const auto path = dir / "voice.wav";
  const std::string command =
      "espeak-ng -w '" + path.string() +
      "' 'The lighthouse keeper counted the ships that passed in the night, and wrote their "
      "names in a small blue book.' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  auto bytes = readFile(path);
  if (!bytes) return std::nullopt;
  return readWav(*bytes).sound;
}

// A byte-coded WADY file with the given codes.
inline Bytes byteCodedFile(int channels, int scale, const std::vector<uint8_t>& codes,
                           uint32_t frames, uint32_t decodedSize, uint32_t rate = 22050,
                           uint32_t loopStart = 0, std::array<int16_t, 2> loopPredictors = {}) {
  WadyHeader h;
  h.scale = uint8_t(scale);
  h.channels = uint16_t(channels);
  h.sampleRate = rate;
  h.dataSize = uint32_t(codes.size());
  h.frames = frames;
  h.decodedSize = decodedSize;
  h.loopStart = loopStart;
  h.loopPredictors = loopPredictors;
  h.format = {1, uint16_t(channels), rate, rate * 2 * uint32_t(channels), uint16_t(2 * channels),
              16};
  Bytes file = writeWadyHeader(h);
  file.insert(file.end(), codes.begin(), codes.end());
  return file;
}

// A block: the unread u32, n, the first sample, the codes.
inline Bytes block(uint32_t n, int16_t first, const std::vector<uint8_t>& codes) {
  Bytes b(10, 0);
  storeU32(b.data() + 4, n);
  storeU16(b.data() + 8, uint16_t(first));
  b.insert(b.end(), codes.begin(), codes.end());
  return b;
}

// A block-coded WADY file of one block (mono) or two (stereo, with the size word and the gap).
inline Bytes blockCodedFile(const std::vector<Bytes>& blocks, uint32_t decodedSize) {
  WadyHeader h;
  const uint16_t channels = uint16_t(blocks.size());
  h.decodedSize = decodedSize;
  h.format = {1, channels, 22050, 22050u * 2 * channels, uint16_t(2 * channels), 16};
  Bytes file = writeWadyHeader(h);
  if (blocks.size() == 2) {
    Bytes size(4);
    storeU32(size.data(), uint32_t(blocks[0].size()));
    file.insert(file.end(), size.begin(), size.end());
    file.insert(file.end(), blocks[0].begin(), blocks[0].end());
    file.insert(file.end(), 4, 0);
    file.insert(file.end(), blocks[1].begin(), blocks[1].end());
  } else {
    file.insert(file.end(), blocks[0].begin(), blocks[0].end());
  }
  return file;
}

}  // namespace zorvel::test
