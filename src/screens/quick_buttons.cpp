#include "screens/quick_buttons.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

void QuickButtons::refresh() {}

// Added for the script engine and input routing: do nothing until this subsystem lands.
void QuickButtons::point(int, int) {}

bool QuickButtons::runAction() { return false; }

void QuickButtons::functionKey(int) {}

// Added for the graphics engine: do nothing until this subsystem lands.
void QuickButtons::drawQuickButtons(int) {}

}  // namespace zorvel
