// Holding the music while another program has the focus: the device keeps each buffer's play
// position when it stops, so playing it again goes on where it stopped.
#include "audio/audio.h"

namespace zorvel {

void Audio::holdMusic() {
  if (musicHeld_ || !available_) return;
  musicHeld_ = true;
  SoundDevice& device = *device_;
  const SoundBufferId stream = channels_[kMusicStreamChannel];
  const SoundBufferId decoded = channels_[kDecodedMusicChannel];
  streamWasPlaying_ = stream != kNoSoundBuffer && device.isPlaying(stream);
  decodedWasPlaying_ = decodedMusic_ && decoded != kNoSoundBuffer && device.isPlaying(decoded);
  if (streamWasPlaying_) device.stop(stream);
  if (decodedWasPlaying_) device.stop(decoded);
}

void Audio::releaseMusic() {
  if (!musicHeld_) return;
  musicHeld_ = false;
  if (!available_) return;
  // Music started or stopped meanwhile stays as it is; only what the hold stopped plays again.
  SoundDevice& device = *device_;
  const SoundBufferId stream = channels_[kMusicStreamChannel];
  const SoundBufferId decoded = channels_[kDecodedMusicChannel];
  if (streamWasPlaying_ && stream != kNoSoundBuffer && !device.isPlaying(stream))
    device.play(stream, true);
  if (decodedWasPlaying_ && decodedMusic_ && decoded != kNoSoundBuffer &&
      !device.isPlaying(decoded))
    device.play(decoded, true);
  streamWasPlaying_ = decodedWasPlaying_ = false;
}

}  // namespace zorvel
