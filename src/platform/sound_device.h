// The sound device under the engine's eight channels: PCM buffers that play once or loop, with a
// volume each and a master level, both in hundredths of a decibel (0 = full, −10000 = silent).
// Without a usable device every call is a no-op and buffers report that they are not playing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

namespace zorvel {

struct PcmFormat {
  int channels = 2;
  int sampleRate = 44100;
  int bitsPerSample = 16;
  int blockAlign() const { return channels * bitsPerSample / 8; }
};

using SoundBufferId = int;
constexpr SoundBufferId kNoSoundBuffer = -1;

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  virtual bool available() const = 0;
  // A silent buffer of `bytes` bytes; kNoSoundBuffer when it cannot be made.
  virtual SoundBufferId createBuffer(const PcmFormat& format, size_t bytes) = 0;
  virtual void destroyBuffer(SoundBufferId id) = 0;
  // Writes PCM at a byte offset (clipped to the buffer).
  virtual bool write(SoundBufferId id, size_t offset, ByteView data) = 0;
  virtual void play(SoundBufferId id, bool loop) = 0;
  virtual void stop(SoundBufferId id) = 0;
  virtual bool isPlaying(SoundBufferId id) const = 0;
  virtual size_t playPosition(SoundBufferId id) const = 0;
  virtual void setPlayPosition(SoundBufferId id, size_t bytes) = 0;
  virtual void setVolume(SoundBufferId id, int hundredthsDb) = 0;
  virtual void setMasterVolume(int hundredthsDb) = 0;
  // The level of the whole mix as the device reports it (0 when it was never set).
  virtual int masterVolume() const { return 0; }
};

// A device that is not there.
class NullSoundDevice final : public SoundDevice {
 public:
  bool available() const override { return false; }
  SoundBufferId createBuffer(const PcmFormat&, size_t) override { return kNoSoundBuffer; }
  void destroyBuffer(SoundBufferId) override {}
  bool write(SoundBufferId, size_t, ByteView) override { return false; }
  void play(SoundBufferId, bool) override {}
  void stop(SoundBufferId) override {}
  bool isPlaying(SoundBufferId) const override { return false; }
  size_t playPosition(SoundBufferId) const override { return 0; }
  void setPlayPosition(SoundBufferId, size_t) override {}
  void setVolume(SoundBufferId, int) override {}
  void setMasterVolume(int) override {}
};

}  // namespace zorvel
