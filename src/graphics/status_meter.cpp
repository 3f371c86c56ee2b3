#include "graphics/status_meter.h"

namespace zorvel {

// Added for the script engine and input routing: do nothing until this subsystem lands.
void StatusMeter::setCursor(int) {}

// Added for the graphics engine: do nothing until this subsystem lands.
void StatusMeter::drawMeter() {}

}  // namespace zorvel
