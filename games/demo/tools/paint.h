// The demo's pictures are painted with the shared painter; its names are the demo's own.
#pragma once

#include "art/paint.h"

namespace demo {
using namespace art;
}  // namespace demo
