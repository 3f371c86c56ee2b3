// Makes packed pictures from Bitmaps, for game authors' tools and for tests; the engine itself
// only reads them. Output always decodes back exactly with decodePackedPicture.
#pragma once

#include <optional>

#include "base/bitmap.h"
#include "base/bytes.h"

namespace zorvel {

enum class StageChoice {
  Automatic,  // try the picture with and without the stage and keep the smaller file
  Off,
  On,
};

struct PackOptions {
  StageChoice run = StageChoice::Automatic;
  StageChoice delta = StageChoice::Automatic;
  // The most threads one picture is packed on; 0 for one per core. A caller that already packs
  // several pictures side by side gives 1. The bytes made do not depend on it.
  unsigned threads = 0;
};

// Nothing when the picture cannot be stored: wider or taller than 65,535 pixels, or larger than
// decodePackedPicture accepts.
std::optional<Bytes> encodePackedPicture(const Bitmap& picture, PackOptions options = {});

}  // namespace zorvel
