#include "commands.h"

namespace zrv {

int cmdBuild(const Args&) { return fail("build: not available yet"); }

}  // namespace zrv
