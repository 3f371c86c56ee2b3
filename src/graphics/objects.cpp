#include "graphics/objects.h"

// Nothing here yet: "obj_" is recognised (script/commands/picture.cpp) and ignored until this
// subsystem lands.
