#include "text/credits.h"

namespace zorvel {

// Not built yet: these do nothing until this subsystem lands.

void Credits::setDialogOpen(bool) {}

void Credits::requestEnd() {}

void Credits::stopStaffScroll() {}

// Added for the script engine and input routing: do nothing until this subsystem lands.
void Credits::onClick(MouseButton) {}

// Added for the graphics engine: do nothing until this subsystem lands.
void Credits::runStaffRoll(std::string_view) {}

}  // namespace zorvel
