#include "commands.h"

namespace zrv {

int cmdList(const Args&) { return fail("list: not available yet"); }

int cmdExtract(const Args&) { return fail("extract: not available yet"); }

int cmdPack(const Args&) { return fail("pack: not available yet"); }

}  // namespace zrv
