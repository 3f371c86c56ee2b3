// JPEG movies from the animation archives ("anim", "animq"): the records drawn in turn on the
// picture area, paced against the start time so that a slow machine drops partial frames and
// catches up at the next marker instead of playing slower; and the doubling of half-size movies.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bitmap.h"
#include "base/bytes.h"

namespace zorvel {

class Effects;
class Platform;
class VariableBanks;
struct AnimationContainer;
struct Layers;

struct MoviePlaybackParts {
  Platform& platform;
  Layers& layers;
  Effects& effects;  // the skip request and the running flags
  VariableBanks& vars;
};

struct MovieRequest {
  std::string_view name;  // for log lines
  int x = 0, y = 0;
  bool skippable = false;
  bool halfSize = false;  // "animq": frames of the container's size, shown doubled
};

// Told of every record as it has been drawn (tests make the machine slow here).
class MovieObserver {
 public:
  virtual ~MovieObserver() = default;
  virtual void recordDrawn(int index) = 0;
};

// The record duration of a half-size movie, in microseconds: the two periods games use are
// thirds of a frame rate, which whole milliseconds cannot give.
int64_t halfSizeRecordMicros(uint32_t periodMs);

// The smoothing of half-size movies: w × h becomes 2w × 2h, new pixels the per-byte average
// (a >> 1) + (b >> 1) of their neighbours, the last two columns and rows repeating the ones
// before. Pictures narrower or lower than 2 pixels are returned doubled by repetition.
Bitmap doublePicture(const Bitmap& small);

class MoviePlayback {
 public:
  explicit MoviePlayback(const MoviePlaybackParts& parts) : p_(parts) {}
  void setObserver(MovieObserver* observer) { observer_ = observer; }

  // Plays the container's records, then leaves the last one in the `ScreenLayer` ("anim") or the
  // `ScreenLayer` white ("animq"). True when the player cut it short (S036 is then 1).
  bool play(ByteView entry, const AnimationContainer& container, const MovieRequest& request);

 private:
  bool decode(ByteView entry, int index, Bitmap& out);
  // Draws a decoded picture at (x, y) of the picture area and shows that rectangle.
  void showAt(const Bitmap& picture, int x, int y);

  MoviePlaybackParts p_;
  MovieObserver* observer_ = nullptr;
  const AnimationContainer* container_ = nullptr;
  std::string_view name_;
  bool decodeFailed_ = false;
};

}  // namespace zorvel
