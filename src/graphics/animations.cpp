#include "graphics/animations.h"

#include "base/log.h"
#include "base/sjis.h"
#include "graphics/scene.h"
#include "host/engine.h"
#include "script/argument_splitter.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int Animations::commandBgAnim(std::string_view) {
  logDebug("bg_anim: ", "not built yet");
  return 0;
}

int Animations::commandAnim(std::string_view) {
  logDebug("anim: ", "not built yet");
  return 1;
}

int Animations::commandScroll(std::string_view) {
  logDebug("scroll: ", "not built yet");
  return 1;
}

int Animations::commandManpu(std::string_view) {
  logDebug("manpu: ", "not built yet");
  return 0;
}

int Animations::commandSprmv(std::string_view argument) {
  // The INIT form only resets the sprite positions; gliding sprites come with the animations.
  SplitArguments args = splitArguments(argument);
  if (args.count == 1 && sjisEqualsNoCase(args.fields[0].text(), "INIT")) {
    resetSpritePositions("INIT");
    return 1;
  }
  logDebug("sprmv: ", "not built yet");
  return 1;
}

int Animations::commandEfxanim(std::string_view) {
  logDebug("efxanim: ", "not built yet");
  return 1;
}

void Animations::resetSpritePositions(std::string_view name) {
  if (sjisEqualsNoCase(name, "INIT")) writeDefaultSpritePositions(engine_.vars);
}

bool Animations::backgroundLoaded() const {
  return false;
}

// Added for the script engine and input routing: do nothing until this subsystem lands.
void Animations::advanceBackground(uint32_t) {}

void Animations::timerDuties() {}

int Animations::commandAnimq(std::string_view) { return 1; }

// Added for the graphics engine: do nothing until this subsystem lands.
bool Animations::backgroundRunning() const { return false; }

void Animations::restoreWindowAreasOfFrames() {}

void Animations::blendWindowIntoFrames() {}

void Animations::pasteWindowIntoFrames() {}

void Animations::removeManpu() {}

// Added for the message display: does nothing until this subsystem lands.
void Animations::drawIntoFrames(const std::function<void(Bitmap&)>&) {}

}  // namespace zorvel
