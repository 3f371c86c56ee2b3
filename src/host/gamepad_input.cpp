// The game controller's events: the pad translation turns them into clicks, pointer jumps and the
// commands of GamepadLinks.
#include "host/engine.h"

namespace zorvel {

void Engine::onPadButton(PadButton button, bool down) { gamepad_.button(button, down); }

void Engine::onPadAxis(PadAxis axis, int value) { gamepad_.axis(axis, value); }

void Engine::onPadRemoved() { gamepad_.releaseAll(); }

}  // namespace zorvel
