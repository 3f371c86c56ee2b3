#include "graphics/window_graphics.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int WindowGraphics::commandWinOpen(std::string_view) {
  logDebug("win_open: ", "not built yet");
  return 0;
}

int WindowGraphics::commandWinClose(std::string_view) {
  logDebug("win_close: ", "not built yet");
  return 0;
}

}  // namespace zorvel
