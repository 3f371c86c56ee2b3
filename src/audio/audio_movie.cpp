// "movie ": a movie file beside the game, shown in the picture area with its sound through the
// sound device while the engine is marked busy. It runs to its end inside the command, handing
// timer ticks and input on between frames, as every long command does.
#include <algorithm>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "base/bytes.h"
#include "base/log.h"
#include "platform/movie_player.h"
#include "platform/platform.h"
#include "state/engine_state.h"

namespace zorvel {
namespace {

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
constexpr int kMovieSoundRate = 44100;
// The movie's sound goes through a looping buffer of four quarters, each refilled once the play
// position has left it.
constexpr size_t kMovieQuarterFrames = kMovieSoundRate / 4;
constexpr uint32_t kMovieFrameMs = 10;

}  // namespace

void Audio::playMovie(const std::string& path) {
  std::unique_ptr<MoviePlayer> player =
      MoviePlayer::open(path, kPictureWidth, kPictureHeight, kMovieSoundRate);
  if (!player) return;  // logged by the player
  runMovie(*player);
}

void Audio::runMovie(MoviePlayer& player) {
  Platform& platform = parts_.platform;
  parts_.host.busy = true;
  movieGrace_ = kMovieGraceTicks;
  movieEnding_ = false;

  // The sound: a looping buffer kept a second ahead of the play position.
  SoundBufferId sound = kNoSoundBuffer;
  const size_t quarterBytes = kMovieQuarterFrames * 4;
  std::vector<int16_t> chunk(kMovieQuarterFrames * 2);
  uint64_t soundFrames = 0;   // real sound written so far
  uint64_t quartersLeft = 0;  // quarters the play position has left
  int nextQuarter = 0;
  auto fill = [&](int quarter) {
    size_t got = player.readAudio(chunk.data(), kMovieQuarterFrames);
    std::fill(chunk.begin() + std::ptrdiff_t(got * 2), chunk.end(), int16_t(0));
    soundFrames += got;
    Bytes bytes(quarterBytes);
    for (size_t i = 0; i < chunk.size(); ++i) storeU16(bytes.data() + 2 * i, uint16_t(chunk[i]));
    device_->write(sound, size_t(quarter) * quarterBytes, bytes);
  };
  if (available_ && player.hasAudio()) {
    sound = device_->createBuffer(PcmFormat{2, kMovieSoundRate, 16}, 4 * quarterBytes);
    if (sound != kNoSoundBuffer) {
      for (int q = 0; q < 4; ++q) fill(q);
      device_->setPlayPosition(sound, 0);
      device_->setVolume(sound, 0);
      device_->play(sound, true);
    }
  }
  auto soundPlaying = [&] {
    if (sound == kNoSoundBuffer) return false;
    uint64_t played =
        quartersLeft * kMovieQuarterFrames + (device_->playPosition(sound) % quarterBytes) / 4;
    return played < soundFrames || !player.audioEnded();
  };

  Bitmap frame;
  const uint32_t start = platform.ticks();
  while (true) {
    const uint32_t now = platform.ticks() - start;
    if (player.videoFrameAt(now, frame))
      platform.present(frame, Rect{0, 0, frame.width(), frame.height()});
    if (sound != kNoSoundBuffer) {
      int playingQuarter = int(device_->playPosition(sound) / quarterBytes) % 4;
      while (playingQuarter != nextQuarter) {
        fill(nextQuarter);
        nextQuarter = (nextQuarter + 1) % 4;
        ++quartersLeft;
      }
    }
    moviePlaying_ = !player.videoEnded() || soundPlaying();
    // Timer ticks count the grace down and end a movie that has played out; a click after the
    // grace ends it at once.
    platform.processMessages();
    if (movieEnding_ || parts_.host.quitFlag) break;
    platform.sleep(kMovieFrameMs);
  }

  // The picture area shows the game again, then the player stops.
  parts_.movieLinks.repaintAfterMovie();
  platform.sleep(50);
  if (sound != kNoSoundBuffer) {
    device_->stop(sound);
    device_->destroyBuffer(sound);
  }
  movieGrace_ = 0;
  movieEnding_ = false;
  moviePlaying_ = false;
  parts_.host.busy = false;
  parts_.movieLinks.refreshCommands();
}

void Audio::movieTick() {
  if (movieGrace_ > 1) {
    --movieGrace_;
    return;
  }
  if (movieGrace_ == 1 && !moviePlaying_) movieEnding_ = true;
}

bool Audio::movieClick() {
  if (movieGrace_ == 0) return false;
  if (movieGrace_ == 1) movieEnding_ = true;
  return true;
}

}  // namespace zorvel
