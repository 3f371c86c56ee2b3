// The message window's graphics: its translucent background over the scene, opening and closing
// fades, the full-screen backdrop, and the crops that the name plate, the quick-button bar and the
// auto gauge restore from.
#pragma once

#include <string_view>

#include "base/bitmap.h"

namespace zorvel {

class Animations;
class ArchiveSet;
class Effects;
class Platform;
class SceneControl;
class VariableBanks;
class WindowContents;
struct GameDefinition;
struct HostState;
struct Layers;
struct Settings;
struct WaitStatus;

// The window picture of the message window: a top-bottom picture of the frame picture's size
// whose top half is `colour` and whose bottom half is the frame picture with every byte
// multiplied by `alpha` and shifted right by 8.
Bitmap makeWindowPicture(const Bitmap& frame, Colour colour, int alpha);

// What the window is drawn over and with.
struct WindowGraphicsParts {
  Platform& platform;
  Layers& layers;
  const VariableBanks& vars;
  const WaitStatus& wait;
  HostState& host;
  const GameDefinition& definition;
  const Settings& settings;
  const ArchiveSet& archives;
  Effects& effects;
  Animations& animations;
  SceneControl& scene;
  WindowContents& contents;
};

class WindowGraphics {
 public:
  explicit WindowGraphics(const WindowGraphicsParts& parts) : p_(parts) {}

  // Start-up: the window layers at the game's sizes and the window picture.
  void prepare();
  // The window picture from "sys_tw1" and the window colour and opacity settings.
  void rebuildWindowPicture();

  // `recomputeWindowBackground`: the window's background from the scene under it (or the
  // `NovelBackdrop` in the full-screen text layout), reusing the cached copy while it is valid.
  void recomputeWindowBackground();
  // Every scene change makes the cached copy stale.
  void invalidateWindowBackground() { valid_ = false; }
  bool windowBackgroundValid() const { return valid_; }

  // "win_open": the window fades in over the scene.
  void openWindow();
  // "win_close" without its conditions: the text position is reset and a shown window fades out.
  void closeWindow();

  // `windowShown`: the message window is on the screen.
  bool windowShown() const { return shown_; }
  void setWindowShown(bool shown) { shown_ = shown; }

  const Bitmap& windowPicture() const { return windowPicture_; }
  void setWindowPicture(Bitmap picture) {
    windowPicture_ = std::move(picture);
    valid_ = false;
  }
  // `windowBackground` (`windowWidth` × `windowHeight`) and its cached copy.
  Bitmap& windowBackground() { return windowBackground_; }
  Bitmap& cachedWindowBackground() { return cache_; }
  // The crops taken at each recompute.
  const Bitmap& namePlateBackground() const { return namePlate_; }
  const Bitmap& quickButtonBackground() const { return quickBar_; }
  const Bitmap& autoBarBackground() const { return autoBar_; }

 private:
  void fade(const Bitmap& to, const Bitmap& from);

  WindowGraphicsParts p_;
  Bitmap windowBackground_;
  Bitmap cache_;
  Bitmap windowPicture_;
  Bitmap namePlate_;
  Bitmap quickBar_{40, 145};
  Bitmap autoBar_;
  bool valid_ = false;
  bool shown_ = false;
};

}  // namespace zorvel
