// The picture's smaller animations: gliding sprites ("sprmv "), an overlay of masked frames over
// the picture ("efxanim "), the scroll of a picture larger than the screen ("scroll ") and the
// mood symbol that may blink over a character ("manpu "). All but the symbol run to completion
// inside their command on the frame clock; the symbol lasts until the next `buildScreen`.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"

namespace zorvel {

class ArchiveSet;
class Effects;
class Platform;
class SceneControl;
class SceneRecords;
class VariableBanks;
class WindowGraphics;
struct HostState;
struct Layers;

struct PictureMotionParts {
  Platform& platform;
  Layers& layers;
  VariableBanks& vars;
  HostState& host;
  const ArchiveSet& archives;
  Effects& effects;
  SceneControl& scene;
  WindowGraphics& windowGraphics;
  const SceneRecords& records;  // the gallery list
};

// One sprite of a glide: where it goes and in how many 30 ms frames (0 keeps it still).
struct SpriteGlide {
  std::string name;
  int x = 0, y = 0;
  int steps = 0;
};

class PictureMotion {
 public:
  // The sprite layouts hold at most this many sprites.
  static constexpr int kMaxGlides = 4;
  static constexpr int kDefaultEffectPeriod = 50;
  static constexpr int kMaxEffectFrames = 100;

  explicit PictureMotion(const PictureMotionParts& parts) : p_(parts) {}

  // The sprites shown by name glide from their positions to their targets.
  void moveSprites(std::span<const SpriteGlide> glides);
  // The frames NAME_nnn (half-split: colour left, mask right) over the `ScreenLayer`, in the order
  // of `sequence` (empty: 0..99), one every `periodMs`.
  void playEffectAnimation(std::string_view name, int periodMs, std::span<const int> sequence);
  // Picture `name` scrolls past the 800 × 600 view in `direction` (0 up from the bottom, 1 right,
  // 2 down, 3 left from the right edge), one pixel every `periodMs`, after showing its first view
  // through `transition`.
  void scrollPicture(std::string_view name, int direction, int periodMs, int transition);

  // "manpu ": the symbol `name` at S032, S033 (set first when `position` is given); `mode` 0
  // shows it once, 1 takes it off again at every timer tick after drawing it into the
  // `ScreenLayer`, 2 blinks it 4 ticks on and 4 off.
  void showManpu(std::string_view name, std::optional<int> mode, std::optional<int> x,
                 std::optional<int> y);
  // Every 55 ms tick.
  void tickManpu();
  // `buildScreen`: the symbol leaves the picture area.
  void removeManpu();
  bool manpuActive() const { return manpu_.active; }
  int manpuMode() const { return manpu_.mode; }

 private:
  struct Manpu {
    bool active = false;
    int mode = 0;
    Bitmap picture;  // half-split: colour left, mask right
    Bitmap under, withSymbol, underCopy;
  };

  PictureMotionParts p_;
  Manpu manpu_;
};

}  // namespace zorvel
