#include "screens/recollection.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int Recollection::commandKaisou(std::string_view) {
  logDebug("kaisou: ", "not built yet");
  return 1;
}

// Added for the script engine and input routing: do nothing until this subsystem lands.
void Recollection::tick() {}

void Recollection::onMouseDown(int, int, MouseButton) {}

void Recollection::onMouseMove(int, int) {}

void Recollection::onMouseUp(int, int, MouseButton) {}

void Recollection::endReplay() {}

}  // namespace zorvel
