#include "audio/audio.h"

#include <string>
#include <utility>

#include "base/log.h"
#include "platform/platform.h"
#include "state/settings.h"

namespace zorvel {
Audio::Audio(const AudioParts& parts) : parts_(parts) { channels_.fill(kNoSoundBuffer); }

Audio::~Audio() = default;

// ---------------------------------------------------------------------------------------------
// The device and the channels.

void Audio::initSound() {
  if (available_) return;
  SoundDevice& device = parts_.platform.sound();
  if (!device.available()) {
    logDebug("no sound device: audio stays silent");
    return;
  }
  device_ = &device;
  masterVolume_ = device.masterVolume();
  available_ = true;
}

void Audio::releaseSound() {
  if (!available_) return;
  for (int c = 0; c < kSoundChannelCount; ++c) releaseChannel(c);
  stream_.reset();
  streamFile_.clear();
  source_ = StreamSource::None;
  available_ = false;
  device_ = nullptr;
}

void Audio::releaseChannel(int channel) {
  if (channel < 0 || channel >= kSoundChannelCount || !device_) return;
  SoundBufferId& id = channels_[size_t(channel)];
  if (id == kNoSoundBuffer) return;
  device_->stop(id);
  device_->destroyBuffer(id);
  id = kNoSoundBuffer;
}

bool Audio::channelFilled(int channel) const {
  return channel >= 0 && channel < kSoundChannelCount &&
         channels_[size_t(channel)] != kNoSoundBuffer;
}

bool Audio::channelPlaying(int channel) const {
  return available_ && channelFilled(channel) && device_->isPlaying(channels_[size_t(channel)]);
}

void Audio::setChannelVolume(int channel, int level) {
  if (available_ && channelFilled(channel)) device_->setVolume(channels_[size_t(channel)], level);
}

bool Audio::loadChannel(int channel, ByteView pcm, const PcmFormat& format, int volume, bool loop) {
  if (!available_ || channel < 0 || channel >= kSoundChannelCount) return false;
  releaseChannel(channel);
  SoundBufferId id = device_->createBuffer(format, pcm.size());
  if (id == kNoSoundBuffer) {
    logDebug("sound channel ", channel, ": the device refused a buffer of ", pcm.size(), " bytes");
    return false;
  }
  if (!device_->write(id, 0, pcm)) {
    device_->destroyBuffer(id);
    return false;
  }
  device_->setPlayPosition(id, 0);
  device_->setVolume(id, volume);
  device_->play(id, loop);
  channels_[size_t(channel)] = id;
  return true;
}

bool Audio::ownWindowActive(bool settingsToo) const {
  const Platform& p = parts_.platform;
  if (!p.focused()) return false;
  std::string_view modal = p.modalKind();
  return modal.empty() || modal == parts_.saveLoadDialogKind ||
         (settingsToo && modal == kSettingsDialogKind);
}

void Audio::stopVoice() { releaseChannel(kVoiceChannel); }

void Audio::stopLoopEffect() {
  loopEffectName_.clear();
  releaseChannel(kLoopEffectChannel);
}

void Audio::stopAllChannels() {
  for (int c = 0; c < kSoundChannelCount; ++c) releaseChannel(c);
}

bool Audio::isVoicePlaying() const {
  return channelPlaying(kVoiceChannel) || channelPlaying(kEffectChannel);
}

void Audio::applyVolumes() {
  if (!available_) return;
  const Settings& s = parts_.settings;
  device_->setMasterVolume(paused_ ? kPausedMasterLevel : masterVolume_);
  setChannelVolume(0, s.voiceVolume);
  setChannelVolume(1, s.effectVolume);
  setChannelVolume(2, s.effectVolume);
  setChannelVolume(3, s.musicVolume);
  setChannelVolume(4, s.musicVolume);
  setChannelVolume(5, s.musicVolume);
  setChannelVolume(6, s.extraChannelVolume);
  setChannelVolume(7, s.extraChannelVolume);
}

void Audio::pauseSound() {
  paused_ = true;
  applyVolumes();
}

void Audio::resumeSound() {
  paused_ = false;
  applyVolumes();
}

void Audio::setMasterVolume(int hundredthsDb) {
  // Written out rather than std::clamp: <algorithm> alone would add a third to what this file
  // compiles.
  masterVolume_ = hundredthsDb < -10000 ? -10000 : hundredthsDb > 0 ? 0 : hundredthsDb;
  if (available_ && !paused_) device_->setMasterVolume(masterVolume_);
}

void Audio::housekeeping() {
  if (!available_) return;
  if (!paused_) {
    // Without DirectSoundGlobal the game falls silent while another program is in front.
    bool audible = parts_.settings.soundInBackground != 0 || parts_.platform.focused();
    device_->setMasterVolume(audible ? masterVolume_ : -10000);
  }
  serviceMusicStream();
}

void Audio::onRepaint() {
  applyVolumes();
  if (deferredTrack_ > 0) {
    deferredTicks_ = 0;
    int track = std::exchange(deferredTrack_, 0);
    startTrack(track);
  }
}

void Audio::stopAnimationSound() { releaseChannel(kDecodedMusicChannel); }

}  // namespace zorvel
