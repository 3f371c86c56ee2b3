#include "formats/wady.h"

#include <algorithm>
#include <cstring>

namespace zorvel {

namespace {

constexpr std::array<int16_t, 128> makeT128() {
  constexpr int16_t kPositive[64] = {
      0,   2,   4,   6,   8,   10,  12,  15,  18,  21,  24,  28,  32,  36,  40,  44,
      49,  54,  59,  64,  70,  76,  82,  88,  95,  102, 109, 116, 124, 132, 140, 148,
      160, 170, 180, 190, 200, 210, 220, 230, 240, 255, 270, 285, 300, 320, 340, 360,
      380, 400, 425, 450, 475, 500, 525, 550, 580, 610, 650, 700, 750, 800, 900, 1000};
  std::array<int16_t, 128> t{};
  for (int i = 0; i < 64; ++i) t[size_t(i)] = kPositive[i];
  t[64] = 0;
  for (int i = 1; i < 64; ++i) t[size_t(64 + i)] = int16_t(-kPositive[i]);
  return t;
}

constexpr std::array<int16_t, 64> makeT64() {
  constexpr int16_t kPositive[32] = {0,    4,    8,    12,   19,   24,   30,   38,   47,   59,  74,
                                     92,   115,  144,  180,  225,  281,  352,  440,  550,  687, 859,
                                     1073, 1342, 1678, 2097, 2621, 3277, 4096, 5120, 6400, 8000};
  std::array<int16_t, 64> t{};
  for (int i = 0; i < 32; ++i) {
    t[size_t(i)] = kPositive[i];
    t[size_t(32 + i)] = int16_t(-kPositive[i]);
  }
  return t;
}

int16_t loadI16(const uint8_t* p) { return int16_t(loadU16(p)); }
void storeI16(uint8_t* p, int16_t v) { storeU16(p, uint16_t(v)); }

// Decodes the codes of one block, handing sample j to `put(j, value)` for j below `limit`, and
// stops once the limit is reached. False when the data ended before all n codes were read and
// the limit was not reached.
template <typename Put>
bool decodeBlock(ByteView block, size_t limit, Put&& put) {
  if (block.size() < 10) return limit == 0;
  const int64_t n = loadU32(block.data() + 4);
  int16_t c = loadI16(block.data() + 8);
  size_t pos = 10;
  size_t j = 0;
  auto emit = [&](int16_t v) {
    if (j < limit) put(j, v);
    ++j;
  };
  emit(c);
  int16_t run[256];
  for (int64_t i = 0; i < n && j < limit; ++i) {
    if (i == n - kWadyBlockRestart) c = 0;
    if (pos >= block.size()) return false;
    const uint8_t b0 = block[pos++];
    if (b0 & 1) {
      const int v = (b0 >> 1) & 0x3F;
      if (b0 & 0x80)
        c = int16_t(uint16_t(v << 10));
      else
        c = int16_t(uint16_t(c + kWadyT64[size_t(v)]));
      emit(c);
    } else {
      if (pos >= block.size()) return false;
      const uint8_t b1 = block[pos++];
      const int length = kWadyRun[size_t((b0 >> 1) & 7)];
      const int16_t t = int16_t(uint16_t(b1 * 256 + (b0 & 0xF0)));
      wadyInterpolate(c, t, length, run);
      for (int s = 0; s < length; ++s) emit(run[s]);
      c = t;
    }
  }
  return true;
}

}  // namespace

const std::array<int16_t, 128> kWadyT128 = makeT128();
const std::array<int16_t, 64> kWadyT64 = makeT64();

// This file is built with -ffp-contract=off; the arithmetic below has no multiply to fuse anyway,
// and both operands of the difference are exact in single precision, so the order of the float
// operations is the only thing that decides the result.
void wadyInterpolate(int16_t from, int16_t to, int count, int16_t* out) {
  const float step = float(int(to) - int(from)) / float(count);
  float f = float(from);
  for (int s = 0; s < count; ++s) {
    f = f + step;
    // Rounding can carry f a fraction past the 16-bit range; truncation brings it back in, the
    // clamp only guards the conversion.
    const int v = std::clamp(int(f), -32768, 32767);
    out[s] = int16_t(v);
  }
}

bool WadyPcmFormat::usable() const {
  return formatTag == 1 && (channels == 1 || channels == 2) && bitsPerSample == 16 &&
         samplesPerSecond != 0;
}

std::optional<WadyHeader> parseWadyHeader(ByteView file) {
  if (file.size() < kWadyHeaderSize || std::memcmp(file.data(), "WADY", 4) != 0)
    return std::nullopt;
  const uint8_t* p = file.data();
  WadyHeader h;
  h.byte4 = p[4];
  h.scale = p[5];
  h.channels = loadU16(p + 6);
  h.sampleRate = loadU32(p + 8);
  h.dataSize = loadU32(p + 12);
  h.frames = loadU32(p + 16);
  h.decodedSize = loadU32(p + 20);
  h.loopStart = loadU32(p + 24);
  h.loopPredictors = {loadI16(p + 28), loadI16(p + 30)};
  h.format.formatTag = loadU16(p + 32);
  h.format.channels = loadU16(p + 34);
  h.format.samplesPerSecond = loadU32(p + 36);
  h.format.avgBytesPerSecond = loadU32(p + 40);
  h.format.blockAlign = loadU16(p + 44);
  h.format.bitsPerSample = loadU16(p + 46);
  return h;
}

Bytes writeWadyHeader(const WadyHeader& h) {
  Bytes out(kWadyHeaderSize, 0);
  uint8_t* p = out.data();
  std::memcpy(p, "WADY", 4);
  p[4] = h.byte4;
  p[5] = h.scale;
  storeU16(p + 6, h.channels);
  storeU32(p + 8, h.sampleRate);
  storeU32(p + 12, h.dataSize);
  storeU32(p + 16, h.frames);
  storeU32(p + 20, h.decodedSize);
  storeU32(p + 24, h.loopStart);
  storeI16(p + 28, h.loopPredictors[0]);
  storeI16(p + 30, h.loopPredictors[1]);
  storeU16(p + 32, h.format.formatTag);
  storeU16(p + 34, h.format.channels);
  storeU32(p + 36, h.format.samplesPerSecond);
  storeU32(p + 40, h.format.avgBytesPerSecond);
  storeU16(p + 44, h.format.blockAlign);
  storeU16(p + 46, h.format.bitsPerSample);
  return out;
}

std::optional<WadyDecoded> decodeWadyByte(ByteView file) {
  auto h = parseWadyHeader(file);
  if (!h || (h->channels != 1 && h->channels != 2)) return std::nullopt;
  const size_t channels = h->channels;
  const ByteView codes = file.subspan(kWadyHeaderSize);
  const size_t present = codes.size() / channels;  // whole frames of codes in the data
  const size_t bufferFrames = std::min<size_t>(h->decodedSize / (2 * channels), present);
  const size_t frames = std::min<size_t>(h->frames, bufferFrames);

  WadyDecoded out;
  out.complete = h->frames <= present;
  out.pcm.assign(bufferFrames * channels * 2, 0);
  std::array<int16_t, 2> p{};
  uint8_t* dst = out.pcm.data();
  const uint8_t* src = codes.data();
  for (size_t i = 0; i < frames * channels; ++i) {
    int16_t& pc = p[i % channels];
    pc = wadyByteStep(pc, src[i], h->scale);
    storeI16(dst + 2 * i, pc);
  }
  return out;
}

std::optional<WadyDecoded> decodeWadyBlock(ByteView file) {
  auto h = parseWadyHeader(file);
  if (!h || (h->format.channels != 1 && h->format.channels != 2)) return std::nullopt;
  const size_t channels = h->format.channels;

  // The blocks' places; a place outside the data leaves that block empty.
  std::array<ByteView, 2> blocks{};
  if (channels == 1) {
    blocks[0] = file.subspan(kWadyHeaderSize);
  } else if (file.size() >= kWadyHeaderSize + 4) {
    const uint64_t second = 56 + uint64_t(loadU32(file.data() + kWadyHeaderSize));
    blocks[0] = file.subspan(kWadyHeaderSize + 4);
    if (second <= file.size()) blocks[1] = file.subspan(size_t(second));
  }

  // The buffer is the decoded size, believed as far as the code bytes present could fill it:
  // one sample for the first value and at most 256 per code byte.
  const size_t wanted = h->decodedSize / (2 * channels);
  size_t most = 0;
  for (size_t c = 0; c < channels; ++c)
    if (blocks[c].size() >= 10) most = std::max(most, 1 + 256 * (blocks[c].size() - 10));
  const size_t frames = std::min(wanted, most);

  WadyDecoded out;
  out.pcm.assign(frames * channels * 2, 0);
  out.complete = frames == wanted;
  uint8_t* dst = out.pcm.data();
  for (size_t c = 0; c < channels; ++c) {
    auto put = [&](size_t j, int16_t v) { storeI16(dst + 2 * (j * channels + c), v); };
    if (!decodeBlock(blocks[c], frames, put)) out.complete = false;
  }
  return out;
}

}  // namespace zorvel
