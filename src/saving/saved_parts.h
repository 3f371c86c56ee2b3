// What saving needs of the subsystems it does not own: the state a saved game keeps of the scene,
// the message window, the text display, the backlog and the sounds, taken and handed back as
// plain values, and the few actions a load performs on them. The engine implements it over its
// parts; saving itself sees none of them. The screens a save or load shows go through
// `SavingScreens`.
#pragma once

#include <string>
#include <string_view>

#include "base/bitmap.h"
#include "formats/slot_file.h"
#include "state/engine_state.h"

namespace zorvel {

// The names the scene is rebuilt from.
struct SavedScene {
  std::string background;  // a picture name, or "S" and three colour digits
  std::string spriteLine;
  std::string overlay;  // or "OFF"
};

// The message display's page: the cursor, the text style and the character grid.
struct SavedText {
  int column = 0;
  int row = 0;
  bool wideSpacing = false;
  int colourNumber = 0;
  bool gridEmpty = true;
  GridBytes gridText{};
  GridBytes gridColours{};
};

struct SavedSounds {
  std::string loopEffect;  // the looping effect playing, empty when none
  std::string lastVoice;
};

class SavedParts {
 public:
  // Saving.
  virtual SavedScene captureScene() const = 0;
  virtual SavedText captureText() const = 0;
  virtual SavedSounds captureSounds() const = 0;
  virtual bool windowShown() const = 0;
  virtual ScreenMode screenMode() const = 0;
  // The thumbnail of the scene as it is now.
  virtual Bitmap captureThumbnail() const = 0;
  // The backlog's own regions of the slot (it leaves what it does not keep alone).
  virtual void captureBacklog(SlotFile& slot) const = 0;

  // Loading, in the order a load calls them.
  virtual void stopAllSounds() = 0;
  virtual void stopLoopEffect() = 0;
  virtual void requestMusic(std::string_view track) = 0;
  virtual void playSystemSound(std::string_view name) = 0;
  virtual void setWindowShown(bool shown) = 0;
  virtual void restoreScreenMode(ScreenMode mode) = 0;
  virtual void restoreText(const SavedText& text) = 0;
  virtual void restoreBacklog(const SlotFile& slot) = 0;
  // The names only: the pictures are rebuilt later by `rebuildScene`.
  virtual void restoreSceneNames(const SavedScene& scene) = 0;
  // The last voice as saved. The looping effect is not playing yet: none is recorded until
  // `playLoopEffect` starts it again.
  virtual void restoreSounds(const SavedSounds& sounds) = 0;
  // Background, overlay and sprites from the saved names, the window background made again, and
  // the scene shown with `transition`.
  virtual void rebuildScene(const SavedScene& scene, int transition) = 0;
  // False when no archive holds the effect.
  virtual bool playLoopEffect(std::string_view name) = 0;

 protected:
  ~SavedParts() = default;
};

class SavingScreens {
 public:
  // The notice band ("セーブしました" and the like); returns when it has gone.
  virtual void showNotice(std::string_view sjisText, int holdMs) = 0;
  virtual void refreshQuickButtons() = 0;

 protected:
  ~SavingScreens() = default;
};

}  // namespace zorvel
