/*
 * Turns SDL's controller events into engine pad calls and owns the handles of the open
 * controllers. The constructor starts SDL's controller subsystem; after that the window passes
 * handle() the events it has no case for itself. Device events change the map of open controllers,
 * while button and axis events go through a lookup and on to the engine. Input from several pads
 * merges, since the handlers are given no controller id.
 */
#include "platform/sdl/sdl_gamepad.h"

#include <SDL.h>

#include <optional>

#include "base/log.h"
#include "platform/platform.h"

namespace zorvel {
namespace {

// Buttons without a case, such as the stick clicks, give nullopt; handle() then drops the event
// but still reports it as a controller's.
std::optional<PadButton> buttonFromSdl(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    default:
      return std::nullopt;
  }
}

// The right stick has no case, so its motion never reaches the engine.
std::optional<PadAxis> axisFromSdl(uint8_t axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return PadAxis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return PadAxis::TriggerRight;
    default:
      return std::nullopt;
  }
}

}  // namespace

SdlGamepads::SdlGamepads() {
  // Without controller support (no joystick device nodes, say) the game plays on without a pad.
  // Controllers present at start arrive as added events like those plugged in later.
  ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!ready_) logInfo("no game controller support: ", SDL_GetError());
}

// Handles are closed while the subsystem is still up. SDL counts subsystem starts, so the quit is
// made only if the start succeeded.
SdlGamepads::~SdlGamepads() {
  for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::handle(const SDL_Event& e, EngineHandlers* handlers, bool deliver) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here, an instance id in every later event.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) {
        logWarn("cannot open game controller ", e.cdevice.which, ": ", SDL_GetError());
        return true;
      }
      const int id = int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)));
      // Opening a controller twice gives the same handle with its reference count raised, so the
      // close below drops just the extra reference and the stored handle stays valid.
      if (open_.count(id)) {
        SDL_GameControllerClose(c);  // already open: the added event of one seen at start-up
        return true;
      }
      open_[id] = c;
      const char* name = SDL_GameControllerName(c);
      logInfo("game controller connected: ", name ? name : "(no name)");
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = open_.find(int(e.cdevice.which));
      // A pad that failed to open was never stored, so its removal is not reported to the engine.
      if (it == open_.end()) return true;
      SDL_GameControllerClose(it->second);
      open_.erase(it);
      logInfo("game controller disconnected");
      // Sent whatever `deliver` says, unlike buttons and axes, so the engine learns of the loss
      // even under a modal window.
      if (handlers) handlers->onPadRemoved();
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto b = buttonFromSdl(e.cbutton.button);
      if (b && handlers && deliver) handlers->onPadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto a = axisFromSdl(e.caxis.axis);
      // The value is SDL's raw one, with no dead zone applied: -32768 to 32767 for a stick, 0 to
      // 32767 for a trigger.
      if (a && handlers && deliver) handlers->onPadAxis(*a, e.caxis.value);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace zorvel
