// Animations: JPEG movies from the animation archives, the background animation, effect overlays,
// gliding sprites, the mood symbol and picture scrolling.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace zorvel {

class Bitmap;
class VariableBanks;

class Animations {
 public:
  explicit Animations(VariableBanks& vars) : vars_(vars) {}

  // the sprite-position reset ("INIT")
  void resetSpritePositions(std::string_view name);
  // a background animation is loaded
  bool backgroundLoaded() const;

  // Added for the script engine and input routing (do nothing until this subsystem lands).
  // idle pass: the background animation advances when the pass count is a multiple of its period
  void advanceBackground(uint32_t idlePass);
  // every timer tick outside movies: the effect duties (mood marks)
  void timerDuties();

  // Added for the graphics engine (do nothing until this subsystem lands).
  // a background animation is running (frames shown)
  bool backgroundRunning() const;
  // every frame's window area from its clean crop
  void restoreWindowAreasOfFrames();
  // every frame's window picture from its clean crop and the message window's picture
  void blendWindowIntoFrames();
  // every frame's window picture pasted into the frame
  void pasteWindowIntoFrames();
  // the mood symbol taken off the picture area
  void removeManpu();

  // Added for the message display (does nothing until this subsystem lands).
  // `draw` runs on every frame picture of the running background animation (text drawn into them)
  void drawIntoFrames(const std::function<void(Bitmap& frame)>& draw);

 private:
  VariableBanks& vars_;
};

}  // namespace zorvel
