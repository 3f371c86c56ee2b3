// The sound device both platforms share: PCM buffers mixed in software into 16-bit stereo at the
// device rate. The SDL platform calls mix() from its audio callback, the headless one as its
// virtual clock advances, so a headless recording is exactly what the window would play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/sound_device.h"

namespace zorvel {

// Gain of a level in hundredths of a decibel as a 16.16 fixed-point factor: 10^(level/2000),
// 65536 at 0; levels at or below −10000 are silent, levels above 0 are taken as 0.
uint32_t soundGainQ16(int hundredthsDb);

class SoundMixer final : public SoundDevice {
 public:
  static constexpr int kDefaultRate = 44100;
  // Buffers larger than this are refused (a game's longest sounds are a few minutes).
  static constexpr size_t kMaxBufferBytes = size_t(1) << 30;

  explicit SoundMixer(int deviceRate = kDefaultRate);

  int deviceRate() const { return deviceRate_; }
  // For a device that opens after buffers were made (at another rate than asked for, say): the
  // buffers keep their positions and are resampled to the new rate from their next frame on.
  void setDeviceRate(int deviceRate);

  bool available() const override { return true; }
  // 16-bit PCM with one or two channels at 1 Hz to 384 kHz; anything else is refused.
  SoundBufferId createBuffer(const PcmFormat& format, size_t bytes) override;
  void destroyBuffer(SoundBufferId id) override;
  bool write(SoundBufferId id, size_t offset, ByteView data) override;
  // Starts from the current position. A buffer that plays once stops at its end and goes back
  // to position 0; a looping one goes on from its first frame.
  void play(SoundBufferId id, bool loop) override;
  void stop(SoundBufferId id) override;
  bool isPlaying(SoundBufferId id) const override;
  // In bytes of the buffer, at a whole frame.
  size_t playPosition(SoundBufferId id) const override;
  void setPlayPosition(SoundBufferId id, size_t bytes) override;
  void setVolume(SoundBufferId id, int hundredthsDb) override;
  void setMasterVolume(int hundredthsDb) override;
  int masterVolume() const override;

  // Mixes the next `frames` frames of every playing buffer into `out` (2 · frames values,
  // left then right) and advances their positions. Each buffer is resampled from its own rate by
  // linear interpolation between neighbouring frames (a looping buffer's last frame leads into
  // its first, a one-shot's into silence), scaled by its gain, summed, scaled by the master gain
  // and clipped to 16 bits. Integer arithmetic throughout: the same calls give the same bytes.
  void mix(int16_t* out, size_t frames);
  // Moves every playing buffer on by `frames` frames exactly as mix() would (the same positions,
  // the same one-shots ended), without making the sound: for a clock that nobody listens to.
  void advance(size_t frames);

  size_t bufferCount() const;
  // Whether any buffer plays: a device may rest while nothing does.
  bool anyPlaying() const;
  // Called (outside the mixer's lock) whenever a buffer starts playing, so that a resting
  // device can wake at once rather than at its next check.
  void setStartListener(std::function<void()> listener) { startListener_ = std::move(listener); }

 private:
  struct Buffer {
    PcmFormat format;
    Bytes data;
    size_t frames = 0;      // whole frames in data
    uint64_t position = 0;  // in frames, 32.32 fixed point
    uint64_t step = 0;      // frames of the buffer per device frame, 32.32
    uint32_t gain = 65536;
    bool playing = false;
    bool loop = false;
  };
  void mixBuffer(Buffer& b, int64_t* acc, size_t frames);
  static void advanceBuffer(Buffer& b, size_t frames);

  int deviceRate_;
  mutable std::mutex mutex_;
  std::map<SoundBufferId, Buffer> buffers_;
  SoundBufferId nextId_ = 1;
  int master_ = 0;
  uint32_t masterGain_ = 65536;
  std::vector<int64_t> scratch_;
  std::function<void()> startListener_;
};

}  // namespace zorvel
