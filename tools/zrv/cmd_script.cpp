#include "commands.h"

namespace zrv {

int cmdScript(const Args&) { return fail("script: not available yet"); }

}  // namespace zrv
