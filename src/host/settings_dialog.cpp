// The way from the engine to the settings dialog.
#include "host/dialog_links.h"
#include "host/engine.h"

namespace zorvel {

void Engine::showSettingsDialog() { zorvel::showSettingsDialog(*this); }

}  // namespace zorvel
