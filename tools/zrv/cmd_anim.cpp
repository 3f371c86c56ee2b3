#include "commands.h"

namespace zrv {

int cmdAnim(const Args&) { return fail("anim: not available yet"); }

}  // namespace zrv
