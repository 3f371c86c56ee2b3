#include "commands.h"

namespace zrv {

int cmdLint(const Args&) { return fail("lint: not available yet"); }

}  // namespace zrv
