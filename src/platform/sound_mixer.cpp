/*
 * Mixes PCM buffers in software into one 16-bit stereo stream, with positions, steps and gains
 * held as fixed-point integers. Control calls change a buffer's entry in a shared map; mix and
 * advance later walk that map and move the playing buffers on. One mutex guards the map and the
 * master level, so a change to them falls between two mixes and not in the middle of one. Sums are
 * kept in 64 bits and clipped only once, at the end.
 */
#include "platform/sound_mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace zorvel {
namespace {

constexpr int kMaxRate = 384000;
constexpr int kSilentLevel = -10000;

// Joins two little-endian bytes, so the result does not depend on the host's byte order or on
// alignment. Bytes 00 80 give 0x8000, which the cast turns into −32768.
int16_t sampleAt(const uint8_t* p) {
  uint16_t v = uint16_t(p[0] | (p[1] << 8));
  return int16_t(v);
}

}  // namespace

uint32_t soundGainQ16(int hundredthsDb) {
  if (hundredthsDb <= kSilentLevel) return 0;
  if (hundredthsDb >= 0) return 65536;
  // The divisor 2000 is 100 steps to a decibel times 20 for an amplitude ratio. A level of −600
  // gives 65536 · 10^−0.3, about 32846, roughly half the amplitude.
  return uint32_t(std::lround(65536.0 * std::pow(10.0, double(hundredthsDb) / 2000.0)));
}

SoundMixer::SoundMixer(int deviceRate) : deviceRate_(std::clamp(deviceRate, 1, kMaxRate)) {}

void SoundMixer::setDeviceRate(int deviceRate) {
  std::lock_guard lock(mutex_);
  deviceRate_ = std::clamp(deviceRate, 1, kMaxRate);
  // A step depends on both rates, so the existing ones are worked out again. Positions count the
  // buffer's own frames and stay valid.
  for (auto& [id, b] : buffers_)
    b.step = (uint64_t(b.format.sampleRate) << 32) / uint64_t(deviceRate_);
}

SoundBufferId SoundMixer::createBuffer(const PcmFormat& format, size_t bytes) {
  if (format.bitsPerSample != 16 || format.channels < 1 || format.channels > 2 ||
      format.sampleRate < 1 || format.sampleRate > kMaxRate || bytes > kMaxBufferBytes)
    return kNoSoundBuffer;
  Buffer b;
  b.format = format;
  try {
    b.data.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    return kNoSoundBuffer;
  }
  // Bytes after the last whole frame are stored but not played: 10 bytes of 16-bit stereo make 2
  // frames.
  b.frames = bytes / size_t(format.blockAlign());
  b.step = (uint64_t(format.sampleRate) << 32) / uint64_t(deviceRate_);
  std::lock_guard lock(mutex_);
  SoundBufferId id = nextId_++;
  buffers_.emplace(id, std::move(b));
  return id;
}

void SoundMixer::destroyBuffer(SoundBufferId id) {
  std::lock_guard lock(mutex_);
  buffers_.erase(id);
}

bool SoundMixer::write(SoundBufferId id, size_t offset, ByteView data) {
  std::lock_guard lock(mutex_);
  auto it = buffers_.find(id);
  if (it == buffers_.end()) return false;
  Bytes& dst = it->second.data;
  // At or past the end nothing can be copied, which counts as success only for empty data. A write
  // that straddles the end is cut short and still returns true.
  if (offset >= dst.size()) return data.empty();
  size_t n = std::min(data.size(), dst.size() - offset);
  if (n) std::memcpy(dst.data() + offset, data.data(), n);
  return true;
}

void SoundMixer::play(SoundBufferId id, bool loop) {
  bool started = false;
  {
    std::lock_guard lock(mutex_);
    auto it = buffers_.find(id);
    if (it == buffers_.end()) return;
    it->second.loop = loop;
    it->second.playing = it->second.frames > 0;
    started = it->second.playing;
  }
  // Runs after the lock is released: a listener that calls back into the mixer would otherwise
  // block on the non-recursive mutex.
  if (started && startListener_) startListener_();
}

bool SoundMixer::anyPlaying() const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, b] : buffers_)
    if (b.playing) return true;
  return false;
}

void SoundMixer::stop(SoundBufferId id) {
  std::lock_guard lock(mutex_);
  auto it = buffers_.find(id);
  if (it != buffers_.end()) it->second.playing = false;
}

bool SoundMixer::isPlaying(SoundBufferId id) const {
  std::lock_guard lock(mutex_);
  auto it = buffers_.find(id);
  return it != buffers_.end() && it->second.playing;
}

size_t SoundMixer::playPosition(SoundBufferId id) const {
  std::lock_guard lock(mutex_);
  auto it = buffers_.find(id);
  if (it == buffers_.end()) return 0;
  return size_t(it->second.position >> 32) * size_t(it->second.format.blockAlign());
}

void SoundMixer::setPlayPosition(SoundBufferId id, size_t bytes) {
  std::lock_guard lock(mutex_);
  auto it = buffers_.find(id);
  if (it == buffers_.end()) return;
  Buffer& b = it->second;
  // Rounds down to a whole frame: byte 7 of 16-bit stereo is frame 1, reported back as byte 4. A
  // position at or past the end becomes the start.
  size_t frame = bytes / size_t(b.format.blockAlign());
  if (frame >= b.frames) frame = 0;
  b.position = uint64_t(frame) << 32;
}

void SoundMixer::setVolume(SoundBufferId id, int hundredthsDb) {
  uint32_t gain = soundGainQ16(hundredthsDb);
  std::lock_guard lock(mutex_);
  auto it = buffers_.find(id);
  if (it != buffers_.end()) it->second.gain = gain;
}

void SoundMixer::setMasterVolume(int hundredthsDb) {
  uint32_t gain = soundGainQ16(hundredthsDb);
  std::lock_guard lock(mutex_);
  master_ = std::clamp(hundredthsDb, kSilentLevel, 0);
  masterGain_ = gain;
}

int SoundMixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

size_t SoundMixer::bufferCount() const {
  std::lock_guard lock(mutex_);
  return buffers_.size();
}

// Needs at least one whole frame, since the modulo by the end would otherwise divide by zero; mix
// checks that. A 22050 Hz buffer on a 44100 Hz device has a step of 2^31, half a frame, so
// starting from 0 every second output frame lies midway between two samples.
void SoundMixer::mixBuffer(Buffer& b, int64_t* acc, size_t frames) {
  const int channels = b.format.channels;
  const size_t align = size_t(b.format.blockAlign());
  const uint8_t* data = b.data.data();
  const uint64_t end = uint64_t(b.frames) << 32;
  const int64_t gain = b.gain;
  for (size_t i = 0; i < frames; ++i) {
    size_t frame = size_t(b.position >> 32);
    // The top 16 bits of the fraction weight the following frame.
    int64_t frac = int64_t((b.position >> 16) & 0xFFFF);
    size_t next = frame + 1;
    bool nextSilent = false;
    if (next >= b.frames) {
      if (b.loop)
        next = 0;
      else
        nextSilent = true;
    }
    for (int c = 0; c < 2; ++c) {
      int src = channels == 2 ? c : 0;
      int64_t s0 = sampleAt(data + frame * align + size_t(src) * 2);
      int64_t s1 = nextSilent ? 0 : sampleAt(data + next * align + size_t(src) * 2);
      // Floor division keeps the interpolation exact at frac 0 and monotonic for negatives.
      int64_t v = s0 + (((s1 - s0) * frac) >> 16);
      acc[2 * i + size_t(c)] += v * gain;
    }
    b.position += b.step;
    if (b.position >= end) {
      if (b.loop) {
        // A step can be longer than a short loop, so a single subtraction might not bring the
        // position back into range.
        b.position %= end;
      } else {
        b.playing = false;
        b.position = 0;
        return;
      }
    }
  }
}

void SoundMixer::advanceBuffer(Buffer& b, size_t frames) {
  const uint64_t end = uint64_t(b.frames) << 32;
  // mixBuffer adds the step once a frame, wrapping a loop by the modulo and ending a one-shot at
  // the first frame that reaches the end; both come out the same from the sum of the steps. The
  // sum is taken in slices small enough that it cannot overflow (a step is below 2^51).
  constexpr size_t kSlice = size_t(1) << 12;
  while (frames > 0) {
    const size_t n = std::min(frames, kSlice);
    frames -= n;
    // A buffer holds at most 2^29 frames, so the position is below 2^61 and this sum stays under
    // 2^63 + 2^61.
    const uint64_t target = b.position + b.step * uint64_t(n);
    if (target < end) {
      b.position = target;
    } else if (b.loop) {
      b.position = target % end;
    } else {
      b.playing = false;
      b.position = 0;
      return;
    }
  }
}

void SoundMixer::advance(size_t frames) {
  std::lock_guard lock(mutex_);
  for (auto& [id, b] : buffers_)
    if (b.playing && b.frames > 0) advanceBuffer(b, frames);
}

void SoundMixer::mix(int16_t* out, size_t frames) {
  std::lock_guard lock(mutex_);
  scratch_.assign(frames * 2, 0);
  for (auto& [id, b] : buffers_)
    if (b.playing && b.frames > 0) mixBuffer(b, scratch_.data(), frames);
  // At full gain and full master level a sample of 1000 becomes 1000 · 2^32 in this product and
  // 1000 again after the shift.
  const int64_t master = masterGain_;
  for (size_t i = 0; i < frames * 2; ++i) {
    // acc is Q16; the master gain adds 16 more fraction bits. Round half up, then clip.
    int64_t v = (scratch_[i] * master + (int64_t(1) << 31)) >> 32;
    out[i] = int16_t(std::clamp<int64_t>(v, -32768, 32767));
  }
}

}  // namespace zorvel
