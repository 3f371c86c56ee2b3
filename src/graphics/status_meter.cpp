#include "graphics/status_meter.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int StatusMeter::commandMap(std::string_view) {
  logDebug("map: ", "not built yet");
  return 1;
}

int StatusMeter::commandChgprm(std::string_view) {
  logDebug("chgprm: ", "not built yet");
  return 1;
}

// Added for the script engine and input routing: do nothing until this subsystem lands.
void StatusMeter::setCursor(int) {}

// Added for the graphics engine: do nothing until this subsystem lands.
void StatusMeter::drawMeter() {}

}  // namespace zorvel
