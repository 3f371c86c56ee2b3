// The way from the engine to the settings dialog.
#include "base/log.h"
#include "host/engine.h"

namespace zorvel {

void Engine::showSettingsDialog() {
  // The dialog itself is not part of the engine yet: nothing to show, nothing to apply.
  logWarn("the settings dialog is not available in this build");
}

}  // namespace zorvel
