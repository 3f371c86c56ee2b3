#include "graphics/viewer.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int Viewer::commandViewer(std::string_view) {
  logDebug("viewer: ", "not built yet");
  return 1;
}

// Added for the script engine and input routing: do nothing until this subsystem lands.
void Viewer::step() {}

void Viewer::onMouseDown(int, int, MouseButton) {}

void Viewer::onMouseMove(int, int) {}

void Viewer::endReplay() {}

// Added for the graphics engine: do nothing until this subsystem lands.
int Viewer::galleryIndex(std::string_view) const { return -1; }

int Viewer::galleryCount() const { return 0; }

}  // namespace zorvel
