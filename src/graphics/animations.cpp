/*
 * Passes calls from the engine on to the background animation and the picture motion object, which
 * are attached later by pointer. Before that the forwarded actions do nothing and the queries
 * answer false, so callers need no check of their own.
 */
#include "graphics/animations.h"

#include "base/log.h"
#include "base/sjis.h"
#include "graphics/background_animation.h"
#include "graphics/picture_motion.h"
#include "graphics/scene_control.h"

namespace zorvel {

// Names other than INIT, compared without regard to case, leave the positions alone. This works on
// the variables directly and needs nothing attached.
void Animations::resetSpritePositions(std::string_view name) {
  if (sjisEqualsNoCase(name, "INIT")) writeDefaultSpritePositions(vars_);
}

bool Animations::backgroundLoaded() const { return backgroundRunning(); }

// The background animation's calls go to it once the engine has attached it.
void Animations::advanceBackground(uint32_t idlePass) {
  if (background_) background_->step(idlePass);
}

void Animations::timerDuties() {
  if (motion_) motion_->tickManpu();
}

bool Animations::backgroundRunning() const {
  return background_ && background_->framesShown() != 0;
}

void Animations::restoreWindowAreasOfFrames() {
  if (background_) background_->restoreWindowAreas();
}

void Animations::blendWindowIntoFrames() {
  if (background_) background_->blendWindowIntoFrames();
}

void Animations::pasteWindowIntoFrames() {
  if (background_) background_->pasteWindowIntoFrames();
}

void Animations::removeManpu() {
  if (motion_) motion_->removeManpu();
}

void Animations::drawIntoFrames(FrameDraw draw) {
  if (background_) background_->forEachFrame([&](Bitmap& frame) { draw(frame); });
}

}  // namespace zorvel
