#include "graphics/objects.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int Objects::commandObj(std::string_view) {
  logDebug("obj_: ", "not built yet");
  return 0;
}

}  // namespace zorvel
