#include "graphics/viewer.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int Viewer::commandViewer(std::string_view) {
  logDebug("viewer: ", "not built yet");
  return 1;
}

}  // namespace zorvel
