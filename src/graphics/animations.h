// Animations: JPEG movies from the animation archives, the background animation, effect overlays,
// gliding sprites, the mood symbol and picture scrolling.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace zorvel {

class BackgroundAnimation;
class Bitmap;
class PictureMotion;
class VariableBanks;

// A borrowed call on one frame picture: it lives only for the call it is passed to, and keeps
// std::function out of a header most of graphics includes.
class FrameDraw {
 public:
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FrameDraw>>>
  FrameDraw(F&& draw)  // not explicit: a lambda passes straight in
      : target_(const_cast<void*>(static_cast<const void*>(&draw))),
        call_([](void* target, Bitmap& frame) {
          (*static_cast<std::remove_reference_t<F>*>(target))(frame);
        }) {}
  void operator()(Bitmap& frame) const { call_(target_, frame); }

 private:
  void* target_;
  void (*call_)(void* target, Bitmap& frame);
};

class Animations {
 public:
  explicit Animations(VariableBanks& vars) : vars_(vars) {}

  // The mood symbol lives with the smaller animations; the timer and `buildScreen` reach it here.
  void attachPictureMotion(PictureMotion& motion) { motion_ = &motion; }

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
  void drawIntoFrames(FrameDraw draw);

  // The background animation the engine owns; the calls above reach it once it is attached.
  void attachBackground(BackgroundAnimation& background) { background_ = &background; }
  BackgroundAnimation* background() const { return background_; }

 private:
  VariableBanks& vars_;
  PictureMotion* motion_ = nullptr;
  BackgroundAnimation* background_ = nullptr;
};

}  // namespace zorvel
