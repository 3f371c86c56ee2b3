// The in-game configuration screen: the game's own pictures over the picture area, with picture
// buttons for the four common choices, two ways out, a sample voice, a volume reset and four
// volume bars with knobs to drag. Where the game defines no pictures for it, the settings command
// opens the settings dialog instead.
#pragma once

#include <array>
#include <vector>

#include "base/bitmap.h"
#include "platform/input.h"

namespace zorvel {

class ArchiveSet;
class Audio;
class Platform;
class ScriptStore;
class SettingsStore;
struct GameDefinition;
struct HostState;
struct Layers;
struct Settings;
struct WaitStatus;

// What the screen asks of the engine above it.
class ConfigScreenLinks {
 public:
  virtual ~ConfigScreenLinks() = default;
  // The settings dialog, applied when it closes.
  virtual void showSettingsDialog() = 0;
  // What the display shows now: 0 window, 1 full screen, 2 the frameless window.
  virtual int displayInForce() const = 0;
  // Switches the display to the SMode in memory and stores it.
  virtual void applyDisplayMode() = 0;
};

struct ConfigScreenParts {
  Platform& platform;
  Settings& settings;
  const GameDefinition& definition;
  const ArchiveSet& archives;
  SettingsStore& store;
  Layers& layers;
  HostState& host;
  WaitStatus& wait;
  ScriptStore& scripts;
  Audio& audio;
  ConfigScreenLinks& links;
};

class ConfigScreen {
 public:
  // The items under the pointer: the ten rectangles in the game definition's order, the four
  // volume bars, the sample voice and the volume reset.
  enum Item {
    kNone = 0,
    kWindow = 1,
    kFullScreen,
    kNormalGraphics,
    kFastGraphics,
    kNormalText,
    kFastText,
    kSkipStops,
    kSkipGoesOn,
    kClose,   // leads on to the settings dialog
    kDetail,  // only closes the screen
    kBar1 = 11,
    kBar4 = 14,
    kVoiceTest = 15,
    kDefaultVolumes = 16,
  };

  explicit ConfigScreen(const ConfigScreenParts& parts) : p_(parts) {}

  bool isOpen() const { return active_; }
  // The settings command: the screen, or the dialog when the game has no pictures for the screen
  // or CONFIG_MODE asks for the dialog.
  void open();
  void onMouseDown(int x, int y, MouseButton button);
  void onMouseMove(int x, int y);
  void onMouseUp(int x, int y, MouseButton button);

  // Where the buttons stand (picture coordinates), for moving between them without a mouse.
  std::vector<Rect> buttonAreas() const;
  int pointedItem() const { return pointed_; }
  int draggedBar() const { return dragging_; }

  // Where knob n (1–4) is drawn for volume v of a bar `barWidth` wide with a knob `knobWidth`
  // wide, from the bar's left; and the volume the pointer `dx` pixels from the bar's left sets.
  static int knobOffset(int barWidth, int knobWidth, int volume);
  static int volumeAt(int dx, int barWidth, int knobWidth);

 private:
  Rect itemRect(int item) const;
  int itemAt(int x, int y) const;
  int barVolume(int bar) const;
  void setBarVolume(int bar, int volume);
  void draw();
  void show();
  // One button in its base or its highlight look, straight into the picture area.
  void drawButton(int item, bool highlight);
  void close();

  ConfigScreenParts p_;
  bool active_ = false;
  int pointed_ = kNone;
  int dragging_ = 0;
  Bitmap saved_;
  Bitmap base_;
  Bitmap highlight_;
  Bitmap knob_;
};

}  // namespace zorvel
