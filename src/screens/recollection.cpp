#include "screens/recollection.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int Recollection::commandKaisou(std::string_view) {
  logDebug("kaisou: ", "not built yet");
  return 1;
}

}  // namespace zorvel
