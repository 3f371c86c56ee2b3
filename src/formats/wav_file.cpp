/*
 * Converts between WAV bytes and interleaved 16-bit samples. Reading walks the chunks in file
 * order, keeps the channel count and rate of the format chunk and returns at the first data chunk,
 * so the format has to come before it. A refusal carries its reason as text. Writing puts a fixed
 * header in front of the samples.
 */
#include "formats/wav_file.h"

#include <algorithm>
#include <cstring>

namespace zorvel {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The sub-format GUID of PCM in an extensible format chunk, after its first two bytes (which
// repeat the format tag).
constexpr uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

bool tagIs(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

WavReadResult refuse(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

WavReadResult readWav(ByteView file) {
  // The length is tested first because the tags are read at offsets 0 and 8. The size field
  // between them is not used.
  if (file.size() < 12 || !tagIs(file.data(), "RIFF") || !tagIs(file.data() + 8, "WAVE"))
    return refuse("not a RIFF WAVE file");
  bool haveFormat = false;
  WavSound sound;
  size_t pos = 12;
  // pos never passes the end, so this unsigned subtraction cannot wrap: it starts at 12 in a file
  // of at least 12 bytes, and next is checked before it is stored.
  while (file.size() - pos >= 8) {
    const uint8_t* chunk = file.data() + pos;
    // Kept in 64 bits so that adding the body offset and the pad byte below cannot overflow a
    // 32-bit size_t.
    const uint64_t size = loadU32(chunk + 4);
    const size_t body = pos + 8;
    const size_t available = file.size() - body;
    if (tagIs(chunk, "fmt ")) {
      if (size < 16) return refuse("format chunk is too short");
      if (size > available) return refuse("format chunk runs past the end of the file");
      const uint8_t* f = file.data() + body;
      uint16_t tag = loadU16(f);
      const uint16_t channels = loadU16(f + 2);
      const uint32_t rate = loadU32(f + 4);
      const uint16_t bits = loadU16(f + 14);
      if (tag == kFormatExtensible) {
        if (size < 40) return refuse("extensible format chunk is too short");
        // The GUID starts at offset 24 of the chunk body. Its first two bytes replace the tag
        // below, and the other 14 must match here.
        if (std::memcmp(f + 26, kPcmGuidTail, sizeof kPcmGuidTail) != 0)
          return refuse("extensible format with an unknown sub-format");
        tag = loadU16(f + 24);
      }
      if (tag != kFormatPcm) return refuse("format " + std::to_string(tag) + " is not PCM");
      if (bits != 16)
        return refuse(std::to_string(bits) + "-bit samples (only 16-bit PCM is read)");
      if (channels != 1 && channels != 2)
        return refuse(std::to_string(channels) + " channels (only mono and stereo are read)");
      if (rate == 0) return refuse("sample rate 0");
      sound.channels = channels;
      sound.sampleRate = rate;
      haveFormat = true;
    } else if (tagIs(chunk, "data")) {
      if (!haveFormat) return refuse("data chunk before the format chunk");
      const size_t frameBytes = 2 * size_t(sound.channels);
      // A stereo chunk that claims 1000 bytes with 10 available gives 10 / 4 * 4 = 8 bytes, which
      // is two frames.
      const size_t bytes = size_t(std::min<uint64_t>(size, available)) / frameBytes * frameBytes;
      sound.samples = pcmToSamples(file.subspan(body, bytes));
      return {std::move(sound), {}};
    }
    // Chunks are padded to an even size.
    const uint64_t next = uint64_t(body) + size + (size & 1);
    // A skipped chunk that runs past the end stops the walk, and the message below then names the
    // chunk still not found.
    if (next > file.size()) break;
    pos = size_t(next);
  }
  return refuse(haveFormat ? "no data chunk" : "no format chunk");
}

Bytes writeWav(const WavSound& s) {
  const uint32_t dataBytes = uint32_t(s.samples.size() * 2);
  const uint16_t blockAlign = uint16_t(2 * s.channels);
  ByteWriter w;
  w.bytes(ByteView(reinterpret_cast<const uint8_t*>("RIFF"), 4));
  // The RIFF size counts what follows its own field: 36 more header bytes and the samples.
  w.u32(36 + dataBytes);
  w.bytes(ByteView(reinterpret_cast<const uint8_t*>("WAVEfmt "), 8));
  w.u32(16);
  w.u16(kFormatPcm);
  w.u16(uint16_t(s.channels));
  w.u32(s.sampleRate);
  w.u32(s.sampleRate * blockAlign);
  w.u16(blockAlign);
  w.u16(16);
  w.bytes(ByteView(reinterpret_cast<const uint8_t*>("data"), 4));
  w.u32(dataBytes);
  Bytes out = w.take();
  Bytes pcm = samplesToPcm(s.samples);
  out.insert(out.end(), pcm.begin(), pcm.end());
  return out;
}

std::vector<int16_t> pcmToSamples(ByteView pcm) {
  std::vector<int16_t> out(pcm.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(loadU16(pcm.data() + 2 * i));
  return out;
}

Bytes samplesToPcm(std::span<const int16_t> samples) {
  Bytes out(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) storeU16(out.data() + 2 * i, uint16_t(samples[i]));
  return out;
}

}  // namespace zorvel
