// "movie ": a movie file beside the game, shown in the picture area with its sound through the
// sound device while the engine is marked busy. It runs to its end inside the command, handing
// timer ticks and input on between frames, as every long command does.
#include <algorithm>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "base/files.h"
#include "base/log.h"
#include "host/engine.h"
#include "platform/movie_player.h"

namespace zorvel {
namespace {

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
constexpr int kMovieSoundRate = 44100;
// The movie's sound goes through a looping buffer of four quarters, each refilled once the play
// position has left it.
constexpr size_t kMovieQuarterFrames = kMovieSoundRate / 4;
constexpr uint32_t kMovieFrameMs = 10;

// A movie name from the script names a file in the game directory (or below it), never one
// outside: no absolute paths, no "..".
bool plainGameFileName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return name.find(':') == std::string_view::npos;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

int Audio::commandMovie(std::string_view argument) {
  std::string_view name = trimmed(argument);
  if (!plainGameFileName(name)) {
    logWarn("movie ", name, ": not a file name inside the game directory");
    return 0;
  }
  std::optional<std::filesystem::path> path = findNoCase(engine_.options.gameDir, name);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) {
    logWarn("movie ", name, ": no such file beside the game");
    return 0;
  }
  std::unique_ptr<MoviePlayer> player =
      MoviePlayer::open(*path, kPictureWidth, kPictureHeight, kMovieSoundRate);
  if (!player) return 0;  // logged by the player
  runMovie(*player);
  return 0;
}

void Audio::runMovie(MoviePlayer& player) {
  Platform& platform = engine_.platform;
  engine_.host.busy = true;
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
    if (movieEnding_ || engine_.host.quitFlag) break;
    platform.sleep(kMovieFrameMs);
  }

  // The picture area shows the game again, then the player stops.
  engine_.onPaint();
  platform.sleep(50);
  if (sound != kNoSoundBuffer) {
    device_->stop(sound);
    device_->destroyBuffer(sound);
  }
  movieGrace_ = 0;
  movieEnding_ = false;
  moviePlaying_ = false;
  engine_.host.busy = false;
  engine_.refreshCommands();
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
