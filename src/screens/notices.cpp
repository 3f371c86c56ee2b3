#include "screens/notices.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

}  // namespace zorvel
