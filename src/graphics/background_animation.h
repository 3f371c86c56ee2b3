// The background animation ("bg_anim"): up to 32 full-screen frames shown in a looping order from
// the idle loop while the story goes on, with the message window and its text kept in every
// frame; or played once through. Frames are pictures from the archives or displaced copies of the
// screen, decoded once and kept for the next start until released.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"

namespace zorvel {

class ArchiveSet;
class Effects;
class Platform;
class SceneControl;
class WindowGraphics;
struct GameDefinition;
struct HostState;
struct Layers;
struct Settings;

struct BackgroundAnimationParts {
  Platform& platform;
  Layers& layers;
  const GameDefinition& definition;  // the text window's place and size
  const ArchiveSet& archives;
  const Settings& settings;  // MemorySaveMode
  HostState& host;
  Effects& effects;
  WindowGraphics& windowGraphics;
  SceneControl& scene;
};

// What the command leaves to the parts above graphics.
struct BackgroundCommandResult {
  bool newTextPage = false;   // "END" and "RELEASE": the text starts on a fresh page
  bool refreshMenus = false;  // a looping animation began: the commands it forbids go grey
};

class BackgroundAnimation {
 public:
  static constexpr int kMaxFrames = 32;
  static constexpr int kOrderLength = 128;

  explicit BackgroundAnimation(const BackgroundAnimationParts& parts) : p_(parts) {}

  // "bg_anim" with its argument (upper-cased here).
  BackgroundCommandResult command(std::string_view argument);
  // The idle pass: a step when the pass count is a multiple of the period.
  void step(uint32_t idlePass);
  // Returning to the title ends a looping animation; its frames stay for a later start.
  void stop() { shown_ = 0; }

  int framesShown() const { return shown_; }  // 0 when none runs
  int framesAllocated() const { return allocated_; }
  int position() const { return position_; }
  int period() const { return period_; }
  // Pictures decoded into frames so far (a restart with the same names adds none).
  int picturesLoaded() const { return picturesLoaded_; }
  const Bitmap& framePicture(int k) const { return frames_[size_t(k)].picture; }

  // The hooks of the scene, the window graphics and the message display, on every frame shown.
  void restoreWindowAreas();
  void blendWindowIntoFrames();
  void pasteWindowIntoFrames();
  template <typename F>
  void forEachFrame(F&& f) {
    for (int k = 0; k < shown_; ++k) f(frames_[size_t(k)].picture);
  }

 private:
  struct Frame {
    Bitmap picture;        // 800 × 600
    Bitmap windowPicture;  // the clean crop through the message window's picture
    Bitmap crop;           // the frame's own pixels under the text window
    std::string name;      // the picture it holds; empty for screen copies
  };

  void endAtCurrentFrame();
  void release();
  void allocate(int k);
  void takeCrop(Frame& f);
  int setUpPictures(const std::vector<std::string_view>& fields, std::string_view& order);
  int setUpOffsets(const std::vector<std::string_view>& fields, std::string_view& order);
  void playOnce();

  BackgroundAnimationParts p_;
  std::array<Frame, kMaxFrames> frames_;
  int allocated_ = 0;
  int shown_ = 0;
  std::array<uint8_t, kOrderLength> order_{};
  int orderLength_ = 0;
  int position_ = 0;
  int period_ = 1;
  int picturesLoaded_ = 0;
};

}  // namespace zorvel
