// Music: the WADY stream through channel 3 in four one-second quarters, its fades, decoded Ogg
// music on channel 5, and the "music " command with its put-off start.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "audio/audio.h"
#include "base/log.h"
#include "host/engine.h"

namespace zorvel {
namespace {

// The decimal number at the start of a script argument (blanks first, an optional sign); 0 when
// there is none.
int leadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000000000)
    value = value * 10 + (text[i++] - '0');
  return int(negative ? -value : value);
}

}  // namespace

bool Audio::openStream(Bytes wadyFile, StreamSource source) {
  stream_.reset();
  streamFile_ = std::move(wadyFile);
  source_ = StreamSource::None;
  std::optional<WadyStream> stream = WadyStream::open(streamFile_);
  if (!stream) {
    logDebug("music: no WADY music (or an unusable channel count or rate)");
    streamFile_.clear();
    return false;
  }
  const WadyHeader& h = stream->header();
  const size_t q = stream->quarterBytes();
  const size_t dataBytes = std::min<size_t>(h.dataSize, streamFile_.size() - kWadyHeaderSize);
  // The stream buffer holds four seconds; shorter music (or a loop shorter than one refill)
  // simply repeats from its loop point instead of reading past its data.
  if (dataBytes < 2 * q)
    logInfo("music shorter than the four-second stream buffer: it repeats from its loop point");
  else if (h.loopStart >= dataBytes || dataBytes - h.loopStart < q / 2)
    logInfo("music loop shorter than half a second: it repeats as often as a refill needs");
  PcmFormat format{h.format.channels, int(h.format.samplesPerSecond), h.format.bitsPerSample};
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
  nextQuarter_ = 0;
  source_ = source;
  return true;
}

void Audio::startMusicStream(Bytes wadyFile) {
  if (!available_) return;
  musicLevel_ = engine_.settings.musicVolume;
  fadeLevel_ = 0;
  releaseChannel(kMusicStreamChannel);
  releaseChannel(4);
  stream_.reset();
  source_ = StreamSource::None;
  openStream(std::move(wadyFile), StreamSource::Archive);
}

int Audio::startAnimationMusic(Bytes wadyFile) {
  if (!available_) return 1;
  stopMusicStream();
  return openStream(std::move(wadyFile), StreamSource::Animation) ? 0 : 1;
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
  fadeLevel_ = musicLevel_ - 1;
  fadeStep_ = step;
}

void Audio::fillQuarter(int quarter) {
  quarterScratch_.resize(quarterBytes_);
  stream_->decode(quarterScratch_);
  device_->write(channels_[kMusicStreamChannel], size_t(quarter) * quarterBytes_, quarterScratch_);
}

void Audio::serviceMusicStream() {
  if (!available_ || !channelFilled(kMusicStreamChannel)) return;
  if (fadeLevel_ != 0) {
    fadeLevel_ -= fadeStep_;
    if (fadeLevel_ < kFadeEndLevel) {
      stopMusicStream();
      fadeLevel_ = 0;
      return;
    }
    musicLevel_ = fadeLevel_;
  }
  if (fadeLevel_ == 0) musicLevel_ = engine_.settings.musicVolume;
  if (stream_ && quarterBytes_ > 0) {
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
    deferredTrack_ = track;
    deferredTicks_ = kDeferredMusicTicks;
    return;
  }
  char name[16];
  std::snprintf(name, sizeof name, "M%02d", track);
  const ArchiveIndex& bgm = engine_.archives.get(ArchiveId::Bgm);
  const ArchiveIndex& ogm = engine_.archives.get(ArchiveId::Ogm);
  if (int pos = bgm.find(name); pos >= 0) {
    std::optional<Bytes> bytes = readEntry(bgm, pos);
    if (!bytes) {
      logWarn("music ", name, ": ", bgm.file().string(), " cannot be read");
      return;
    }
    startMusicStream(std::move(*bytes));
  } else if (int opos = ogm.find(name); opos >= 0) {
    std::optional<Bytes> bytes = readEntry(ogm, opos);
    if (!bytes) {
      logWarn("music ", name, ": ", ogm.file().string(), " cannot be read");
      return;
    }
    playDecodedMusic(*bytes);
  } else {
    logWarn("music ", name, ": no music archive holds it");
  }
}

int Audio::commandMusic(std::string_view argument) {
  int n = leadingNumber(argument);
  int fadeStep = 0;
  if (n < 0) {
    fadeStep = -n;
    n = 0;
  }
  VariableBanks& v = engine_.vars;
  v.setS(Sys::RequestedMusic, n);
  if (n == v.s(Sys::PlayingMusic)) return 0;
  if (engine_.settings.bgmEnabled != 0) {
    if (n > 0)
      startTrack(n);
    else if (fadeStep > 0)
      fadeOutMusic(fadeStep);
    else
      stopMusicStream();
    v.setS(Sys::PlayingMusic, n);
  } else {
    if (v.s(Sys::PlayingMusic) != 0) stopMusicStream();
    v.setS(Sys::PlayingMusic, 0);
  }
  return 0;
}

void Audio::deferredMusicTick() {
  if (deferredTrack_ <= 0) return;
  if (--deferredTicks_ > 0) return;
  startTrack(std::exchange(deferredTrack_, 0));
}

void Audio::restartMusic() {
  VariableBanks& v = engine_.vars;
  int requested = v.s(Sys::RequestedMusic);
  commandMusic("0");
  commandMusic(std::to_string(requested));
  v.setS(Sys::RequestedMusic, requested);
}

void Audio::stopMusic() {
  stopMusicStream();
  stopAnimationMusic();
  releaseChannel(kDecodedMusicChannel);
}

}  // namespace zorvel
