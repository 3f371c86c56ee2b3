#include "screens/quick_buttons.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

void QuickButtons::refresh() {
}

}  // namespace zorvel
