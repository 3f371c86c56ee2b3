// The program's icon: a lighthouse on its rock under the night sky, its beam over the sea, on a
// rounded square (clear outside it).
#pragma once

#include "art/paint.h"

namespace art {

// The icon at `size` × `size` pixels, drawn at that size (not scaled from another), so the
// small sizes stay sharp.
Canvas paintIcon(int size);

}  // namespace art
