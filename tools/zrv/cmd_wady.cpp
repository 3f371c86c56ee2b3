#include "commands.h"

namespace zrv {

int cmdWady(const Args&) { return fail("wady: not available yet"); }

}  // namespace zrv
