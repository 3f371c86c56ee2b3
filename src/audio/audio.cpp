/*
 * Plays voices, effects and decoded music by turning archive entries into PCM and loading it into
 * a fixed row of device channels, each holding at most one buffer. A name goes through the archive
 * lookup, the archive it was found in picks the decoder and channel, and loadChannel replaces what
 * that channel held. Nothing sounds until initSound has found a device; before that, and after
 * releaseSound, the play calls return without effect. The pause flag, the master level and the
 * settings are shared state from which the volumes are set again on pause, resume and repaint.
 */
#include "audio/audio.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "base/log.h"
#include "base/sjis.h"
#include "formats/archive_set.h"
#include "formats/ogg_vorbis.h"
#include "formats/wady.h"
#include "platform/movie_player.h"
#include "platform/platform.h"
#include "state/settings.h"

namespace zorvel {
namespace {

bool isVoiceArchive(ArchiveId id) {
  return id == ArchiveId::Ogg1 || id == ArchiveId::Ogg2 || id == ArchiveId::Ogg3;
}

// How a log line names an archive entry: voice "V1" in zr_ogg1.zrv.
std::string describeEntry(const char* kind, const ArchiveHit& hit) {
  return std::string(kind) + " \"" + sjisToUtf8(hit.index->name(hit.pos)) + "\" in " +
         hit.index->file().filename().string();
}

// Folds only the letters a to z, so "v1" equals "V1" whatever the locale; all other bytes must
// match exactly.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Every channel must start as kNoSoundBuffer, because releaseChannel takes any other value for a
// live buffer and destroys it.
Audio::Audio(const AudioParts& parts) : parts_(parts) { channels_.fill(kNoSoundBuffer); }

Audio::~Audio() = default;

// ---------------------------------------------------------------------------------------------
// The device and the channels.

void Audio::initSound() {
  // A second call changes nothing once a device is held. Without a device available_ stays false,
  // so a later call tries again.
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
  // The channels go first, while device_ is still set: releaseChannel does nothing without it, and
  // the buffers would stay on the device.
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
  // An empty channel is left alone, so releasing twice is harmless.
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
  // available_ is tested first because device_ is null whenever it is false.
  return available_ && channelFilled(channel) && device_->isPlaying(channels_[size_t(channel)]);
}

void Audio::setChannelVolume(int channel, int level) {
  if (available_ && channelFilled(channel)) device_->setVolume(channels_[size_t(channel)], level);
}

// Takes a channel over for a new sound. The old buffer goes before the new one is made, so a
// refused buffer or a failed write leaves the channel empty, not playing its former sound.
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
  // Position and volume are set before play, so the first samples already sound at the right
  // level.
  device_->setPlayPosition(id, 0);
  device_->setVolume(id, volume);
  device_->play(id, loop);
  channels_[size_t(channel)] = id;
  return true;
}

bool Audio::ownWindowActive(bool settingsToo) const {
  const Platform& p = parts_.platform;
  // Without the focus the answer is no. With it, an open dialog also makes it no, unless it is the
  // save/load list or, when settingsToo is set, the settings dialog.
  if (!p.focused()) return false;
  std::string_view modal = p.modalKind();
  return modal.empty() || modal == parts_.saveLoadDialogKind ||
         (settingsToo && modal == kSettingsDialogKind);
}

// Returns 1 when the lookup finds no entry or a voice entry cannot be read, and 0 otherwise. That
// 0 also covers a silent device, an inactive window and an entry that fails to decode, so it does
// not prove that something plays.
int Audio::playSound(std::string_view name) {
  if (!available_) return 0;
  if (!equalsNoCase(name, kSampleVoiceName) && !ownWindowActive(false)) return 0;
  const Settings& s = parts_.settings;
  std::optional<ArchiveHit> hit =
      parts_.archives.findVoiceOrEffect(name, s.voicesEnabled != 0, s.effectsEnabled != 0);
  if (!hit) return 1;
  std::optional<Bytes> bytes = parts_.archives.read(*hit);
  if (isVoiceArchive(hit->id)) {
    if (!bytes) return 1;
    playVoice(ByteView(*bytes), describeEntry("voice", *hit));
    return 0;
  }
  if (!bytes) return 0;
  if (hit->id == ArchiveId::Se2) {
    loopEffectName_ = hit->index->name(hit->pos);
    playEffect(*bytes, kLoopEffectChannel, describeEntry("looping effect", *hit));
  } else {
    playEffect(*bytes, kEffectChannel, describeEntry("effect", *hit));
  }
  return 0;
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
  // The one-shot effect channel counts as well; a looping effect does not.
  return channelPlaying(kVoiceChannel) || channelPlaying(kEffectChannel);
}

void Audio::applyVolumes() {
  if (!available_) return;
  const Settings& s = parts_.settings;
  // A pause lowers only the master level. The channels keep their own levels and go on playing.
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
  // The range is -100 dB to 0 dB in hundredths: -12000 is stored as -10000 and 300 as 0. During a
  // pause the value is only stored, and resumeSound brings it to the device.
  masterVolume_ = std::clamp(hundredthsDb, -10000, 0);
  if (available_ && !paused_) device_->setMasterVolume(masterVolume_);
}

void Audio::housekeeping() {
  if (!available_) return;
  if (!paused_) {
    // Without DirectSoundGlobal the game falls silent while another program is in front.
    bool audible = parts_.settings.soundInBackground != 0 || parts_.platform.focused();
    // Silence comes from the master level alone, so sounds run on unheard and return at their
    // current position.
    device_->setMasterVolume(audible ? masterVolume_ : -10000);
  }
  serviceMusicStream();
}

void Audio::onRepaint() {
  applyVolumes();
  if (deferredTrack_ > 0) {
    deferredTicks_ = 0;
    // The waiting track is cleared before startTrack runs, so a track that startTrack might defer
    // again is not wiped out afterwards.
    int track = std::exchange(deferredTrack_, 0);
    startTrack(track);
  }
}

// ---------------------------------------------------------------------------------------------
// Ogg Vorbis.

void Audio::reportDamagedSound(std::string_view entry, std::string_view problem) {
  if (entry.empty())
    logDebug("a sound of an animation ", problem);
  else
    logWarn(entry, " ", problem);
}

namespace {

// A damaged Ogg entry plays what decodes before the damage; how much that is, for the warning.
std::string decodedPart(const OggSound& sound) {
  if (sound.decodedBytes == 0) return "is damaged: nothing of it decodes";
  const double seconds =
      double(sound.decodedBytes) / double(std::max<uint32_t>(sound.avgBytesPerSecond(), 1));
  char text[96];
  std::snprintf(text, sizeof text, "is damaged: only its first %.2f s decode", seconds);
  return text;
}

}  // namespace

bool Audio::playVoice(ByteView oggEntry, std::string_view entry) {
  if (!available_) return false;
  std::optional<OggSound> sound = decodeOggVorbis(oggEntry);
  if (!sound || sound->channels < 1) {
    reportDamagedSound(entry, "is no Ogg Vorbis stream: nothing plays");
    return false;
  }
  // A damaged stream is reported but still played as far as it decoded; only an entry that is no
  // stream at all stops here.
  if (!sound->complete) reportDamagedSound(entry, decodedPart(*sound));
  return loadChannel(kVoiceChannel, sound->pcm,
                     PcmFormat{sound->channels, int(sound->sampleRate), 16},
                     parts_.settings.voiceVolume, false);
}

bool Audio::playDecodedMusic(ByteView oggEntry, std::string_view entry) {
  if (!available_) return false;
  // The level is taken afresh from the settings and the fade reset before decoding, so both change
  // even when the entry turns out unplayable.
  musicLevel_ = parts_.settings.musicVolume;
  fadeLevel_ = 0;
  std::optional<OggSound> sound = decodeOggVorbis(oggEntry);
  // Failing here leaves the channel untouched: music already playing there goes on, and
  // decodedMusic_ keeps its value.
  if (!sound || sound->channels < 1) {
    reportDamagedSound(entry, "is no Ogg Vorbis stream: nothing plays");
    return false;
  }
  if (!sound->complete) reportDamagedSound(entry, decodedPart(*sound));
  decodedMusic_ =
      loadChannel(kDecodedMusicChannel, sound->pcm,
                  PcmFormat{sound->channels, int(sound->sampleRate), 16}, musicLevel_, true);
  return decodedMusic_;
}

// ---------------------------------------------------------------------------------------------
// WADY effects and the sounds of animations.

bool Audio::playEffect(ByteView wadyFile, int channel, std::string_view entry) {
  if (!available_) return false;
  std::optional<WadyHeader> header = parseWadyHeader(wadyFile);
  if (!header) {
    reportDamagedSound(entry, "is no WADY sound: nothing plays");
    return false;
  }
  std::optional<WadyDecoded> decoded = decodeWadyBlock(wadyFile);
  if (!decoded) {
    reportDamagedSound(entry, "has a channel count other than 1 or 2: nothing plays");
    return false;
  }
  if (!decoded->complete)
    reportDamagedSound(entry, "ends before its stated length: the rest stays silent");
  PcmFormat format{header->format.channels, int(header->format.samplesPerSecond),
                   header->format.bitsPerSample};
  // The channel alone decides the looping: a sound on kLoopEffectChannel repeats, on another
  // channel it plays once.
  return loadChannel(channel, decoded->pcm, format, parts_.settings.effectVolume,
                     channel == kLoopEffectChannel);
}

// Plays an animation's sound once, at the effect volume, on the channel that decoded music uses,
// so it replaces such music. A file that does not parse or decode returns false without a report
// and leaves the channel as it was.
bool Audio::playAnimationSound(ByteView wadyFile) {
  if (!available_) return false;
  std::optional<WadyHeader> header = parseWadyHeader(wadyFile);
  if (!header) return false;
  std::optional<WadyDecoded> decoded = decodeWadyByte(wadyFile);
  if (!decoded) return false;
  PcmFormat format{header->format.channels, int(header->format.samplesPerSecond),
                   header->format.bitsPerSample};
  // Cleared before loading, since the channel no longer holds music whether or not the load
  // succeeds.
  decodedMusic_ = false;
  return loadChannel(kDecodedMusicChannel, decoded->pcm, format, parts_.settings.effectVolume,
                     false);
}

void Audio::stopAnimationSound() { releaseChannel(kDecodedMusicChannel); }

}  // namespace zorvel
