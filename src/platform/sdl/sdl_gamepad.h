// SDL's game controllers for the window: each one plugged in (at start-up or later) is opened,
// and its buttons and axes go to the engine under the names the pad translation knows.
#pragma once

#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace zorvel {

class EngineHandlers;

class SdlGamepads {
 public:
  SdlGamepads();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // True when the event was a controller's; `handlers` may be null (nothing attached yet) and
  // `deliver` false (a modal window has the input), the plugging is kept track of either way.
  bool handle(const SDL_Event& event, EngineHandlers* handlers, bool deliver);

 private:
  bool ready_ = false;
  std::map<int, _SDL_GameController*> open_;  // by joystick instance id
};

}  // namespace zorvel
