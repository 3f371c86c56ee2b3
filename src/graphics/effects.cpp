#include "graphics/effects.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int Effects::commandEffect(std::string_view) {
  logDebug("effect: ", "not built yet");
  return 1;
}

int Effects::commandShake(std::string_view) {
  logDebug("shake: ", "not built yet");
  return 1;
}

int Effects::commandSpecial(std::string_view) {
  logDebug("special: ", "not built yet");
  return 1;
}

void Effects::recordCloseRequest() {
}

void Effects::recordClick() {
}

}  // namespace zorvel
