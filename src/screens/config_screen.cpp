#include "screens/config_screen.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

// Added for the script engine and input routing: do nothing until this subsystem lands.
bool ConfigScreen::isOpen() const { return false; }

void ConfigScreen::open() {}

void ConfigScreen::onMouseDown(int, int, MouseButton) {}

void ConfigScreen::onMouseMove(int, int) {}

void ConfigScreen::onMouseUp(int, int, MouseButton) {}

}  // namespace zorvel
