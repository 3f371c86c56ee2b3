#include "graphics/viewer.h"

namespace zorvel {

// Added for the script engine and input routing: do nothing until this subsystem lands.
void Viewer::step() {}

void Viewer::onMouseDown(int, int, MouseButton) {}

void Viewer::onMouseMove(int, int) {}

void Viewer::endReplay() {}

// Added for the graphics engine: do nothing until this subsystem lands.
int Viewer::galleryIndex(std::string_view) const { return -1; }

int Viewer::galleryCount() const { return 0; }

}  // namespace zorvel
