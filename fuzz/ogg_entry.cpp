// Ogg Vorbis archive entries decoded whole: a damaged or cut entry gives nothing or a sound,
// never a read outside the entry. The played part is never longer than what was decoded.
#include <cstddef>
#include <cstdint>

#include "formats/ogg_vorbis.h"

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto sound = decodeOggVorbis(ByteView(data, size));
  if (sound && (sound->pcm.size() > sound->decodedBytes || sound->channels <= 0)) __builtin_trap();
  return 0;
}
