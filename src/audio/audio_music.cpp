// Music: the WADY stream through channel 3 in four one-second quarters, its fades, decoded Ogg
// music on channel 5, and the "music " command with its put-off start.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "audio/audio.h"
#include "base/log.h"
#include "formats/archive_set.h"
#include "state/settings.h"
#include "state/variables.h"

namespace zorvel {
namespace {

// The decimal number at the start of a script argument (blanks first, an optional sign); 0 when
// there is none.
int leadingNumber(std::string_view text) {
  // The scan stops at the first character that does not fit and ignores the rest, so " -12abc"
  // gives -12 and "abc" gives 0.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  // The bound on value ends the loop after ten significant digits, which keeps the product well
  // inside 64 bits. "4294967296" is read in full and then clamped to INT32_MAX.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000000000)
    value = value * 10 + (text[i++] - '0');
  return int(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

}  // namespace

bool Audio::openStream(Bytes wadyFile, StreamSource source, std::string_view entry) {
  // The old decoder goes before the bytes it was opened on are replaced. From here until the
  // device has accepted the new buffer, source_ stays None, so musicStreaming() is false on both
  // failure returns.
  stream_.reset();
  streamFile_ = std::move(wadyFile);
  source_ = StreamSource::None;
  std::optional<WadyStream> stream = WadyStream::open(streamFile_);
  if (!stream) {
    reportDamagedSound(entry, "is no WADY music, or its channel count or rate is unusable");
    streamFile_.clear();
    return false;
  }
  const WadyHeader& h = stream->header();
  const size_t q = stream->quarterBytes();
  const size_t dataBytes = std::min<size_t>(h.dataSize, streamFile_.size() - kWadyHeaderSize);
  if (dataBytes < h.dataSize)
    reportDamagedSound(entry, "ends before its stated length: it repeats what there is");
  // The stream buffer holds four seconds; shorter music (or a loop shorter than one refill)
  // simply repeats from its loop point instead of reading past its data.
  if (dataBytes < 2 * q)
    logInfo("music shorter than the four-second stream buffer: it repeats from its loop point");
  else if (h.loopStart >= dataBytes || dataBytes - h.loopStart < q / 2)
    logInfo("music loop shorter than half a second: it repeats as often as a refill needs");
  PcmFormat format{h.format.channels, int(h.format.samplesPerSecond), h.format.bitsPerSample};
  // The whole buffer is decoded up front, so the decoder then stands at the data that follows
  // quarter 3, which is what the first refill of quarter 0 needs.
  Bytes first(4 * q);
  stream->decode(first);
  releaseChannel(kMusicStreamChannel);
  SoundBufferId id = device_->createBuffer(format, first.size());
  if (id == kNoSoundBuffer) {
    logDebug("music: the device refused the stream buffer");
    streamFile_.clear();
    return false;
  }
  device_->write(id, 0, first);
  device_->setPlayPosition(id, 0);
  device_->setVolume(id, musicLevel_);
  device_->play(id, true);
  channels_[kMusicStreamChannel] = id;
  stream_ = std::move(stream);
  quarterBytes_ = q;
  // Playback begins in quarter 0, so serviceMusicStream refills nothing until the position has
  // moved on to quarter 1.
  nextQuarter_ = 0;
  source_ = source;
  return true;
}

void Audio::startMusicStream(Bytes wadyFile, std::string_view entry) {
  if (!available_) return;
  // A fade lowers musicLevel_ itself, so a new track takes its level from the settings again.
  // Clearing fadeLevel_ ends a fade still under way, which would otherwise go on to stop the new
  // track.
  musicLevel_ = parts_.settings.musicVolume;
  fadeLevel_ = 0;
  releaseChannel(kMusicStreamChannel);
  releaseChannel(4);
  stream_.reset();
  source_ = StreamSource::None;
  openStream(std::move(wadyFile), StreamSource::Archive, entry);
}

int Audio::startAnimationMusic(Bytes wadyFile) {
  if (!available_) return 1;
  stopMusicStream();
  return openStream(std::move(wadyFile), StreamSource::Animation, {}) ? 0 : 1;
}

void Audio::stopMusicStream() {
  if (source_ != StreamSource::Archive) return;
  source_ = StreamSource::None;
  releaseChannel(kMusicStreamChannel);
  stream_.reset();
  streamFile_.clear();
}

void Audio::stopAnimationMusic() {
  source_ = StreamSource::None;
  releaseChannel(kMusicStreamChannel);
  stream_.reset();
  streamFile_.clear();
}

void Audio::fadeOutMusic(int step) {
  // A fadeLevel_ of 0 means that no fade runs, and 0 is also full volume. Starting one below the
  // current level lets a fade from full volume begin at -1 and be noticed.
  fadeLevel_ = int(std::max<int64_t>(int64_t(musicLevel_) - 1, INT32_MIN));  // Vol3 is unchecked
  fadeStep_ = step;
}

void Audio::fillQuarter(int quarter) {
  quarterScratch_.resize(quarterBytes_);
  // Decoding goes on from where the previous call stopped, so quarters have to be filled in
  // playing order. Callers make sure that stream_ and channel 3 are filled.
  stream_->decode(quarterScratch_);
  device_->write(channels_[kMusicStreamChannel], size_t(quarter) * quarterBytes_, quarterScratch_);
}

void Audio::serviceMusicStream() {
  if (!available_ || !channelFilled(kMusicStreamChannel)) return;
  if (fadeLevel_ != 0) {
    // In 64 bits: a script's step may be as large as the int range allows.
    const int64_t level = int64_t(fadeLevel_) - fadeStep_;
    // With step 100 from level 0, the fade starts at -1, reaches -2901 on the 29th call, and on
    // the 30th gets -3001, which ends it.
    if (level < kFadeEndLevel) {
      stopMusicStream();
      fadeLevel_ = 0;
      return;
    }
    fadeLevel_ = int(level);
    musicLevel_ = fadeLevel_;
  }
  // Outside a fade the level is read from the settings on every call, so a changed music volume is
  // heard at the next tick.
  if (fadeLevel_ == 0) musicLevel_ = parts_.settings.musicVolume;
  if (stream_ && quarterBytes_ > 0) {
    // If the position is now in quarter 2 and nextQuarter_ is 0, quarters 0 and 1 are refilled and
    // nextQuarter_ becomes 2. The position wraps after four quarters, so calls must come well
    // within four seconds of one another.
    int playing = int(device_->playPosition(channels_[kMusicStreamChannel]) / quarterBytes_) % 4;
    // The quarter the play position has just left is filled, so the buffer stays three to four
    // seconds ahead.
    while (playing != nextQuarter_) {
      fillQuarter(nextQuarter_);
      nextQuarter_ = (nextQuarter_ + 1) % 4;
    }
  }
  setChannelVolume(kMusicStreamChannel, musicLevel_);
  setChannelVolume(kDecodedMusicChannel, musicLevel_);
}

void Audio::startTrack(int track) {
  if (!available_) return;
  if (!ownWindowActive(true)) {
    // One track can wait at a time, and a later put-off start replaces it.
    deferredTrack_ = track;
    deferredTicks_ = kDeferredMusicTicks;
    return;
  }
  char name[16];
  // Track 7 looks up "M07" and track 123 "M123".
  std::snprintf(name, sizeof name, "M%02d", track);
  const ArchiveIndex& bgm = parts_.archives.get(ArchiveId::Bgm);
  const ArchiveIndex& ogm = parts_.archives.get(ArchiveId::Ogm);
  // The Bgm archive wins when both hold the name. An entry found there that cannot be read ends
  // the attempt without trying Ogm, and what was playing goes on.
  if (int pos = bgm.find(name); pos >= 0) {
    std::optional<Bytes> bytes = readEntry(bgm, pos);
    if (!bytes) {
      logWarn("music ", name, ": ", bgm.file().string(), " cannot be read");
      return;
    }
    startMusicStream(std::move(*bytes),
                     std::string("music \"") + name + "\" in " + bgm.file().filename().string());
  } else if (int opos = ogm.find(name); opos >= 0) {
    std::optional<Bytes> bytes = readEntry(ogm, opos);
    if (!bytes) {
      logWarn("music ", name, ": ", ogm.file().string(), " cannot be read");
      return;
    }
    playDecodedMusic(*bytes,
                     std::string("music \"") + name + "\" in " + ogm.file().filename().string());
  } else {
    logWarn("music ", name, ": no music archive holds it");
  }
}

void Audio::requestMusic(std::string_view argument) {
  int n = leadingNumber(argument);
  int fadeStep = 0;
  if (n < 0) {
    // −INT_MIN has no int; any step past 3000 ends the fade on its first tick all the same.
    fadeStep = n == INT32_MIN ? INT32_MAX : -n;
    n = 0;
  }
  VariableBanks& v = parts_.vars;
  // The request is stored before any early return and even with music off, so restartMusic can
  // start the track once music is enabled.
  v.setS(Sys::RequestedMusic, n);
  if (n == v.s(Sys::PlayingMusic)) return;
  if (parts_.settings.bgmEnabled != 0) {
    if (n > 0)
      startTrack(n);
    else if (fadeStep > 0)
      fadeOutMusic(fadeStep);
    else
      stopMusicStream();
    // This is set at once, even when startTrack put the start off or a fade is still sounding.
    // Asking for the same track during its fade therefore starts it afresh.
    v.setS(Sys::PlayingMusic, n);
  } else {
    if (v.s(Sys::PlayingMusic) != 0) stopMusicStream();
    v.setS(Sys::PlayingMusic, 0);
  }
}

void Audio::deferredMusicTick() {
  if (deferredTrack_ <= 0) return;
  if (--deferredTicks_ > 0) return;
  // The waiting track is cleared before startTrack runs, because startTrack may store it again
  // with a new countdown if the window is still inactive.
  startTrack(std::exchange(deferredTrack_, 0));
}

void Audio::restartMusic() {
  VariableBanks& v = parts_.vars;
  int requested = v.s(Sys::RequestedMusic);
  // Requesting 0 resets the playing track, so the next request is not dropped as already playing.
  // It also overwrites the requested track, which is why that was read first.
  requestMusic("0");
  requestMusic(std::to_string(requested));
  // requestMusic stores a negative number as 0, so the original value is put back.
  v.setS(Sys::RequestedMusic, requested);
}

void Audio::stopMusic() {
  stopMusicStream();
  stopAnimationMusic();
  releaseChannel(kDecodedMusicChannel);
}

}  // namespace zorvel
