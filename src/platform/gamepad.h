// A game controller turned into the engine's input: both platforms hand their pad events here
// (SDL's controllers, the events file's pad verbs), so a pad plays the same in the window and in a
// test. Buttons become clicks, key presses and a few commands; the d-pad and the left stick jump
// the pointer from one hit area to the next, so a screen needs no mouse.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/bitmap.h"
#include "platform/input.h"

namespace zorvel {

class EngineHandlers;
class Platform;

// By the names SDL gives a game controller's buttons and axes.
enum class PadButton {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
};
enum class PadAxis { LeftX, LeftY, TriggerLeft, TriggerRight };

std::optional<PadButton> padButtonFromName(std::string_view name);
std::optional<PadAxis> padAxisFromName(std::string_view name);

// What a button (or a trigger pressed past half way) does.
enum class PadAction {
  None,
  Click,         // the left button at the pointer, held as long as the pad button
  RightClick,    // the menu, as the right button would open it
  HideWindow,    // hides the message window, and shows it again
  Backlog,       // opens the backlog, and closes it again
  HoldSkip,      // skips while held
  ToggleAuto,    // automatic mode on or off
  Settings,      // the configuration screen
  AskQuickSave,  // asks whether to quick-save; saves only on yes
  MoveUp,
  MoveDown,
  MoveLeft,
  MoveRight,
};
PadAction padAction(PadButton button);

// What the pad asks of the engine: where the things a click can hit stand now (picture
// coordinates, in reading order), and the actions that are no click.
class GamepadTargets {
 public:
  virtual ~GamepadTargets() = default;
  virtual std::vector<Rect> hitAreas() = 0;
  virtual void padCommand(PadAction action, bool pressed) = 0;
};

// The area the pointer jumps to from (x, y) in direction (dx, dy) (one of them ±1, the other 0):
// the nearest whose centre lies that way (within 45 degrees), rows and columns close to the
// pointer's first; when none does, round to the far side. An index into `areas`, nothing when it is
// empty.
std::optional<size_t> nextHitArea(const std::vector<Rect>& areas, int x, int y, int dx, int dy);

// The point inside an area the pointer goes to.
void hitAreaPoint(const Rect& area, int& x, int& y);

class Gamepad {
 public:
  Gamepad(Platform& platform, EngineHandlers& handlers, GamepadTargets& targets)
      : platform_(platform), handlers_(handlers), targets_(targets) {}

  void button(PadButton button, bool down);
  // SDL's range: sticks −32768…32767, triggers 0…32767.
  void axis(PadAxis axis, int value);
  // A controller went away: whatever it held is let go.
  void releaseAll();

 private:
  void act(PadAction action, bool down);
  void move(int dx, int dy);

  Platform& platform_;
  EngineHandlers& handlers_;
  GamepadTargets& targets_;
  bool clickHeld_ = false;
  bool skipHeld_ = false;
  int stickX_ = 0, stickY_ = 0;  // −1, 0 or 1: the direction the stick was last pushed
  bool triggerLeft_ = false, triggerRight_ = false;
};

}  // namespace zorvel
