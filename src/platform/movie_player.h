// Movie files decoded with FFmpeg's libraries, for both platforms: video frames scaled to the
// picture area as 24-bit pictures, and the sound as 16-bit stereo PCM at a chosen rate. Pull
// style: the caller asks for the frame due at a time and for the next stretch of sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "base/bitmap.h"

namespace zorvel {

class MoviePlayer {
 public:
  // Nothing (logged at warn) when the file does not open or has neither a decodable video nor a
  // decodable sound stream.
  static std::unique_ptr<MoviePlayer> open(const std::filesystem::path& file, int width, int height,
                                           int audioRate);
  ~MoviePlayer();
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  bool hasVideo() const;
  bool hasAudio() const;
  int audioRate() const;

  // Decodes up to the last frame whose time is at or before `ms` (from the start) and, when
  // that is a frame not shown before, scales it into `out` (resized to width × height) and
  // returns true.
  bool videoFrameAt(uint32_t ms, Bitmap& out);
  // Every video frame has been decoded and handed out (or there is no video).
  bool videoEnded() const;
  // The next `frames` frames of stereo sound into `out` (2 · frames values); fewer at the end.
  size_t readAudio(int16_t* out, size_t frames);
  // Every sound frame has been handed out (or there is no sound).
  bool audioEnded() const;

 private:
  struct State;
  explicit MoviePlayer(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

}  // namespace zorvel
