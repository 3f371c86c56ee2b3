#include "graphics/animations.h"

#include "base/log.h"
#include "base/sjis.h"
#include "graphics/picture_motion.h"
#include "graphics/scene.h"

namespace zorvel {

void Animations::resetSpritePositions(std::string_view name) {
  if (sjisEqualsNoCase(name, "INIT")) writeDefaultSpritePositions(vars_);
}

bool Animations::backgroundLoaded() const { return false; }

// Added for the script engine and input routing: do nothing until this subsystem lands.
void Animations::advanceBackground(uint32_t) {}

void Animations::timerDuties() {
  if (motion_) motion_->tickManpu();
}

// Added for the graphics engine: do nothing until this subsystem lands.
bool Animations::backgroundRunning() const { return false; }

void Animations::restoreWindowAreasOfFrames() {}

void Animations::blendWindowIntoFrames() {}

void Animations::pasteWindowIntoFrames() {}

void Animations::removeManpu() {
  if (motion_) motion_->removeManpu();
}

// Added for the message display: does nothing until this subsystem lands.
void Animations::drawIntoFrames(FrameDraw) {}

}  // namespace zorvel
