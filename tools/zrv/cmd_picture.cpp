#include "commands.h"

namespace zrv {

int cmdPicture(const Args&) { return fail("picture: not available yet"); }

}  // namespace zrv
