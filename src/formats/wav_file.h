// 16-bit PCM WAV files (mono or stereo): what the tools read sounds from and write decoded
// sounds to. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace zorvel {

struct WavSound {
  int channels = 1;
  uint32_t sampleRate = 22050;
  std::vector<int16_t> samples;  // interleaved, first channel first
  size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

struct WavReadResult {
  std::optional<WavSound> sound;
  std::string error;  // why the file was refused, when it was
};

// Reads a RIFF WAVE file holding 16-bit PCM with one or two channels (plain PCM or the extensible
// form with the PCM sub-format). Chunks other than "fmt " and "data" are skipped. A data chunk
// that claims more bytes than the file holds is read as far as the file goes (whole frames).
WavReadResult readWav(ByteView file);
// A canonical 44-byte-header WAV of the sound.
Bytes writeWav(const WavSound& sound);

// 16-bit little-endian PCM bytes ⇄ samples (an odd last byte is dropped).
std::vector<int16_t> pcmToSamples(ByteView pcm);
Bytes samplesToPcm(std::span<const int16_t> samples);

}  // namespace zorvel
