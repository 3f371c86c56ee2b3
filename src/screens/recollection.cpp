#include "screens/recollection.h"

namespace zorvel {

// Added for the script engine and input routing: do nothing until this subsystem lands.
void Recollection::tick() {}

void Recollection::onMouseDown(int, int, MouseButton) {}

void Recollection::onMouseMove(int, int) {}

void Recollection::onMouseUp(int, int, MouseButton) {}

void Recollection::endReplay() {}

}  // namespace zorvel
