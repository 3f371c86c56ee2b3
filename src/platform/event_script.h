// The events file that drives a run without a person: one event per line, "MS VERB ARGS…" at
// time MS (milliseconds since start); lines starting with '#' and blank lines are comments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gamepad.h"
#include "platform/input.h"

namespace zorvel {

enum class EventVerb {
  Move,
  Click,
  Down,
  Up,
  Wheel,
  Key,
  KeyDown,
  KeyUp,
  Shot,
  Wav,
  Dump,
  Answer,
  Quit,
  Menu,        // a tool-strip or menu item chosen, as a click on it would
  Close,       // the window manager's close request (the close box, Alt+F4)
  Resize,      // the window manager resizes the window to W × H (window coordinates)
  FullScreen,  // the window goes full screen, or back to a window when it is full screen
  Pad,         // a game controller's button pressed and let go
  PadDown,
  PadUp,
  PadAxis,  // a controller axis moved to VALUE
  Focus,    // the window gains (`focus in`) or loses (`focus out`) the input focus
};

struct ScriptedEvent {
  uint32_t time = 0;
  EventVerb verb = EventVerb::Quit;
  int x = 0, y = 0;                        // move, click, down, up; resize: W H
  MouseButton button = MouseButton::Left;  // click, down, up
  int delta = 0;                           // wheel
  Key key = Key::Enter;                    // key, keydown, keyup
  MenuItem item = MenuItem::StripQuit;     // menu
  PadButton padButton = PadButton::A;      // pad, paddown, padup
  PadAxis padAxis = PadAxis::LeftX;        // padaxis, with its value in `delta`
  bool focusIn = true;                     // focus
  std::string text;                        // shot/wav/dump path, answer text
  int line = 0;                            // line number in the file, for messages
};

struct EventScriptResult {
  std::vector<ScriptedEvent> events;  // in file order; times must not decrease
  std::string error;                  // empty when the whole file parsed
};

EventScriptResult parseEventScript(std::string_view text);

}  // namespace zorvel
