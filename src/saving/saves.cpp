#include "saving/saves.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int Saves::commandSave(std::string_view) {
  logDebug("save: ", "not built yet");
  return 1;
}

int Saves::commandLoad(std::string_view) {
  logDebug("load: ", "not built yet");
  return 1;
}

void Saves::writeSystemData() {
}

}  // namespace zorvel
