#include "text/credits.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int Credits::commandRoll(std::string_view) {
  logDebug("roll: ", "not built yet");
  return 1;
}

int Credits::commandSroll(std::string_view) {
  logDebug("sroll: ", "not built yet");
  return 1;
}

void Credits::setDialogOpen(bool) {
}

void Credits::requestEnd() {
}

void Credits::stopStaffScroll() {
}

// Added for the script engine and input routing: do nothing until this subsystem lands.
void Credits::onClick(MouseButton) {}

// Added for the graphics engine: do nothing until this subsystem lands.
void Credits::runStaffRoll(std::string_view) {}

}  // namespace zorvel
